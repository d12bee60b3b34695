#pragma once
// The per-installation salt of the UIDs that exports write ([Quend] Export-Kennung in
// quend.ini): made once at random, then kept, so that the same entry exported twice gets the same
// UID here and never the UID of another installation's entry.
#include <string>

#include "shared/file_result.h"

namespace quend {

class IniFile;

inline constexpr const char* kSaltSection = "Quend";
inline constexpr const char* kSaltKey = "Export-Kennung";

// The salt of quend.ini; when there is none (or one not of 32 hex digits) a new one is made and
// written. A write that fails leaves the new salt for this export only: written tells.
std::string ExchangeSalt(IniFile& ini, FileResult* written = nullptr);

}  // namespace quend
