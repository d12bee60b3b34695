#pragma once
// A whole file read into memory: a settings file, a shadow, a file to import.
#include <cstddef>
#include <cstdint>
#include <string>

#include "shared/file_result.h"

namespace quend {

// Nothing a calendar or an address book holds comes near this: a larger file offered for import
// is refused rather than read into memory whole.
inline constexpr size_t kImportFileLimit = 256u << 20;

// Reads the whole regular file at path. Nothing there is ENOENT (missing()), a folder EISDIR,
// a file larger than limit EFBIG; on failure bytes is empty.
FileResult ReadWholeFile(const std::string& path, std::string& bytes, size_t limit = SIZE_MAX);

}  // namespace quend
