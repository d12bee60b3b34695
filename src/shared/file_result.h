#pragma once
// The one result of every file operation: what failed, on which file, and the system's reason.
// File code returns it and shows nothing; the caller turns a failure into its message
// (file_messages.h).
#include <cerrno>
#include <cstdint>
#include <string>
#include <utility>

namespace quend {

enum class FileOp : uint8_t {
  kNone,     // nothing failed
  kRead,     // opening, measuring or reading
  kWrite,    // writing in place or appending, flush and close included
  kCreate,   // creating a new, empty file
  kReplace,  // writing a whole file anew (temporary file, flush, rename)
};

struct [[nodiscard]] FileResult {
  FileOp op = FileOp::kNone;
  std::string file;  // the path as the caller named it
  int err = 0;       // errno of the failed call

  bool ok() const { return op == FileOp::kNone; }
  explicit operator bool() const { return ok(); }
  // The file is not there to be read: for many callers no failure but an empty file.
  bool missing() const { return op == FileOp::kRead && err == ENOENT; }

  static FileResult Failed(FileOp op, std::string file, int err) {
    return FileResult{op, std::move(file), err == 0 ? EIO : err};
  }
};

}  // namespace quend
