#pragma once
// A fresh directory per test under the system's temporary folder, removed afterwards.
#include <sys/types.h>

#include <string>

namespace quend::test {

class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  // With a trailing "/".
  const std::string& path() const { return path_; }
  std::string File(const std::string& name) const { return path_ + name; }
  void Write(const std::string& name, const std::string& bytes) const;
  std::string Read(const std::string& name) const;
  bool Exists(const std::string& name) const;

 private:
  std::string path_;
};

// The inode of a file: a replaced file gets a new one, a file left alone keeps it.
ino_t InodeOf(const std::string& path);

}  // namespace quend::test
