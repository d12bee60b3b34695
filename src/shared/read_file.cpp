/*
 * Reads one regular file into a string block by block, refusing it by its size before any byte is
 * read and again if it grows past the limit; every failure leaves through one lambda that closes
 * the descriptor and empties the string.
 */
#include "shared/read_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quend {

FileResult ReadWholeFile(const std::string& path, std::string& bytes, size_t limit) {
  bytes.clear();
  auto failed = [&](int fd, int err) {
    if (fd >= 0) close(fd);
    bytes.clear();
    return FileResult::Failed(FileOp::kRead, path, err);
  };
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  // A path that leads through a plain file has nothing at its end, so ENOTDIR counts as missing
  // too.
  if (fd < 0) return failed(-1, errno == ENOTDIR ? ENOENT : errno);
  struct stat st;
  if (fstat(fd, &st) != 0) return failed(fd, errno);
  if (!S_ISREG(st.st_mode)) return failed(fd, S_ISDIR(st.st_mode) ? EISDIR : EINVAL);
  if (static_cast<unsigned long long>(st.st_size) > limit) return failed(fd, EFBIG);
  bytes.reserve(static_cast<size_t>(st.st_size));
  char block[65536];
  for (;;) {
    const ssize_t n = read(fd, block, sizeof block);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return failed(fd, errno);
    if (n == 0) break;
    bytes.append(block, static_cast<size_t>(n));
    if (bytes.size() > limit) return failed(fd, EFBIG);  // it grew while being read
  }
  close(fd);
  return {};
}

}  // namespace quend
