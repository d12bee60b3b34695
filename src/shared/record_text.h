#pragma once
// A counted text field of a fixed-layout record: where it lies, how many characters it holds and
// whether it is stored scrambled. The books' layout tables are made of these, and a whole-file
// pass reads a field straight from the stored bytes with StoredFieldText.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "shared/text_ops.h"

namespace quend {

struct RecordTextField {
  size_t offset;  // of the length byte; the characters follow it
  size_t capacity;
  bool scrambled;
};

// The field's text in clear, copied into buffer (at least capacity characters). The length byte
// is clamped to the capacity: a damaged file never reads beyond its field.
inline std::string_view StoredFieldText(const uint8_t* record, const RecordTextField& field,
                                        char* buffer) {
  const uint8_t* at = record + field.offset;
  const size_t length = std::min<size_t>(at[0], field.capacity);
  std::memcpy(buffer, at + 1, length);
  if (field.scrambled) ScrambleText(buffer, length);
  return {buffer, length};
}

}  // namespace quend
