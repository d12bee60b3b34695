#pragma once
// GoogleTest printers, so that failures show the texts as a person reads them.
#include <ostream>

#include "platform/codepage.h"
#include "shared/counted_string.h"

namespace quend {

template <size_t N>
void PrintTo(const CountedString<N>& s, std::ostream* os) {
  *os << '"' << Cp1252ToUtf8(s.view()) << "\" (" << s.size() << '/' << N << ')';
}

}  // namespace quend
