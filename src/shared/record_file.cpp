#include "shared/record_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "shared/save_file.h"

namespace quend {

namespace {

// Closes on every path; a failing close counts as a failed operation.
class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return fd_; }
  bool Close() {
    int fd = fd_;
    fd_ = -1;
    return ::close(fd) == 0;
  }

 private:
  int fd_;
};

bool ReadAt(int fd, uint8_t* out, size_t size, off_t offset) {
  size_t done = 0;
  while (done < size) {
    ssize_t n = pread(fd, out + done, size - done, offset + static_cast<off_t>(done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

bool WriteAt(int fd, const uint8_t* data, size_t size, off_t offset) {
  size_t done = 0;
  while (done < size) {
    ssize_t n = pwrite(fd, data + done, size - done, offset + static_cast<off_t>(done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n == 0) errno = ENOSPC;
      return false;
    }
    done += static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

RecordFile::RecordFile(std::string path, size_t recordSize)
    : path_(std::move(path)), size_(recordSize) {}

FileStatus RecordFile::Fail(int err) {
  error_ = std::strerror(err);
  return err == ENOENT ? FileStatus::kMissing : FileStatus::kError;
}

bool RecordFile::Exists() const {
  struct stat st;
  return stat(path_.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

FileStatus RecordFile::Create() {
  Fd fd(open(path_.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644));
  if (fd.get() < 0) return Fail(errno);
  if (fsync(fd.get()) != 0) return Fail(errno);
  if (!fd.Close()) return Fail(errno);
  return FileStatus::kOk;
}

FileStatus RecordFile::Count(uint32_t& count) {
  count = 0;
  struct stat st;
  if (stat(path_.c_str(), &st) != 0) return Fail(errno);
  if (!S_ISREG(st.st_mode)) return Fail(EISDIR);
  uint64_t n = static_cast<uint64_t>(st.st_size) / size_;
  count = n > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(n);
  return FileStatus::kOk;
}

FileStatus RecordFile::Read(uint32_t n, uint8_t* out) {
  Fd fd(open(path_.c_str(), O_RDONLY | O_CLOEXEC));
  if (fd.get() < 0) return Fail(errno);
  struct stat st;
  if (fstat(fd.get(), &st) != 0) return Fail(errno);
  uint64_t count = static_cast<uint64_t>(st.st_size) / size_;
  if (n < 1 || n > count) return Fail(ERANGE);
  if (!ReadAt(fd.get(), out, size_, static_cast<off_t>((n - 1) * static_cast<uint64_t>(size_))))
    return Fail(errno ? errno : EIO);
  return FileStatus::kOk;
}

FileStatus RecordFile::ReadAll(std::vector<uint8_t>& out, uint32_t& count) {
  out.clear();
  count = 0;
  Fd fd(open(path_.c_str(), O_RDONLY | O_CLOEXEC));
  if (fd.get() < 0) return Fail(errno);
  struct stat st;
  if (fstat(fd.get(), &st) != 0) return Fail(errno);
  uint64_t n = static_cast<uint64_t>(st.st_size) / size_;
  out.resize(n * size_);
  if (!out.empty() && !ReadAt(fd.get(), out.data(), out.size(), 0)) {
    // The file shrank while we read it: keep what came whole.
    out.clear();
    return Fail(errno ? errno : EIO);
  }
  count = static_cast<uint32_t>(n);
  return FileStatus::kOk;
}

FileStatus RecordFile::Write(uint32_t n, const uint8_t* record) {
  Fd fd(open(path_.c_str(), O_RDWR | O_CLOEXEC));
  if (fd.get() < 0) return Fail(errno);
  struct stat st;
  if (fstat(fd.get(), &st) != 0) return Fail(errno);
  uint64_t count = static_cast<uint64_t>(st.st_size) / size_;
  if (n < 1 || n > count + 1) return Fail(ERANGE);
  if (!WriteAt(fd.get(), record, size_, static_cast<off_t>((n - 1) * static_cast<uint64_t>(size_))))
    return Fail(errno);
  if (fdatasync(fd.get()) != 0) return Fail(errno);
  if (!fd.Close()) return Fail(errno);
  return FileStatus::kOk;
}

FileStatus RecordFile::Append(const uint8_t* record, uint32_t* number) {
  uint32_t count = 0;
  FileStatus s = Count(count);
  if (s != FileStatus::kOk) return s;
  if (count == UINT32_MAX) return Fail(EFBIG);
  s = Write(count + 1, record);
  if (s == FileStatus::kOk && number) *number = count + 1;
  return s;
}

FileStatus RecordFile::ReplaceAll(std::string_view records) {
  std::string err;
  if (!ReplaceFile(path_, records, &err)) {
    error_ = err;
    return FileStatus::kError;
  }
  return FileStatus::kOk;
}

}  // namespace quend
