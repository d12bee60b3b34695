/*
 * Makes a uniquely named directory on construction and deletes it with its contents on
 * destruction; the file helpers prefix names with its path.
 */
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace quend::test {

TempDir::TempDir() {
  std::string tmpl = (std::filesystem::temp_directory_path() / "quend-test-XXXXXX").string();
  // mkdtemp fills in the X's in place, hence the writable buffer.
  if (!mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
  path_ = tmpl + "/";
}

TempDir::~TempDir() {
  std::error_code ec;
  // Passing ec keeps filesystem errors from throwing, which would terminate the process here.
  std::filesystem::remove_all(path_, ec);
}

void TempDir::Write(const std::string& name, const std::string& bytes) const {
  std::ofstream out(File(name), std::ios::binary | std::ios::trunc);
  out << bytes;
}

std::string TempDir::Read(const std::string& name) const {
  std::ifstream in(File(name), std::ios::binary);
  // A missing file also reads as empty; Exists tells them apart.
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

bool TempDir::Exists(const std::string& name) const {
  struct stat st;
  return stat(File(name).c_str(), &st) == 0;
}

ino_t InodeOf(const std::string& path) {
  struct stat st;
  if (stat(path.c_str(), &st) != 0) {
    // Fails the running test without stopping it.
    ADD_FAILURE() << "no file " << path;
    return 0;
  }
  return st.st_ino;
}

}  // namespace quend::test
