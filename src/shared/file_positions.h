#pragma once
// Where records lie in a file, kept in memory while the file is as this program left it, so
// that an operation touches only the records it needs instead of reading the whole file. The
// file's identity (inode, size, change times) is taken after every write of our own; a file
// that differs from it (changed by another program, or after a write that failed) is read
// whole again.
#include <sys/types.h>

#include <cstdint>
#include <string>

namespace quend {

struct FileIdentity {
  dev_t device = 0;
  ino_t inode = 0;
  off_t size = -1;
  int64_t modified = 0, changed = 0;  // nanoseconds
  // false when the file cannot be looked at (missing).
  static bool Of(const std::string& path, FileIdentity& out);
  bool operator==(const FileIdentity&) const = default;
};

}  // namespace quend
