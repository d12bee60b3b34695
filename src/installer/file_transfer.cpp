/*
 * Moves one file into place, either expanded through libmspack or copied in blocks. Both ways
 * write through PendingFile, which owns a temporary file until Commit renames it. For expansion,
 * libmspack does its input and output through the Lz callbacks, which share one LzSystem: it
 * gathers the output, lets messages run and keeps the errno values that libmspack's own codes
 * leave out. ExpandFile reads those values afterwards to decide whether the source or the
 * destination is to blame.
 */
#include "installer/file_transfer.h"

#include <fcntl.h>
#include <mspack.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "shared/save_file.h"

namespace quend {

namespace {

// The temporary file beside the destination, named after it.
class PendingFile {
 public:
  explicit PendingFile(std::string destination) : destination_(std::move(destination)) {}
  // After a successful Commit both members are already reset and nothing happens here. On any
  // other way out, whatever was created is closed and removed.
  ~PendingFile() {
    if (fd_ >= 0) close(fd_);
    if (!temp_.empty()) unlink(temp_.c_str());
  }
  PendingFile(const PendingFile&) = delete;
  PendingFile& operator=(const PendingFile&) = delete;

  bool Create() {
    size_t slash = destination_.rfind('/');
    std::string dir = slash == std::string::npos ? "" : destination_.substr(0, slash + 1);
    std::string name = destination_.substr(dir.size());
    // For "/opt/q/alarm.wav" the pattern is "/opt/q/.alarm.wav.tmp-XXXXXX", and mkostemp replaces
    // the X's in place. The same directory keeps the later rename within one file system.
    std::string pattern = dir + "." + name + ".tmp-XXXXXX";
    fd_ = mkostemp(pattern.data(), O_CLOEXEC);
    if (fd_ < 0) return Fail(FileOp::kCreate);
    temp_ = pattern;
    return true;
  }
  int fd() const { return fd_; }
  const std::string& temp() const { return temp_; }

  // Flushes, closes and puts the file in place under its name.
  bool Commit(bool executable) {
    // mkostemp creates the file with mode 0600, so the final mode is set before the name appears.
    // The data must reach the disk before the rename, or a crash could leave the new name on
    // incomplete contents.
    if (fchmod(fd_, executable ? 0755 : 0644) != 0 || fsync(fd_) != 0) return Fail(FileOp::kWrite);
    int fd = fd_;
    // Given up before close, so that the destructor does not close the descriptor again, even when
    // close reports an error.
    fd_ = -1;
    if (close(fd) != 0) return Fail(FileOp::kWrite);
    if (rename(temp_.c_str(), destination_.c_str()) != 0) return Fail(FileOp::kReplace);
    temp_.clear();
    size_t slash = destination_.rfind('/');
    std::string dir = slash == std::string::npos ? "." : destination_.substr(0, slash + 1);
    // Makes the rename itself durable. The result is ignored, since the file is already in place.
    int dfd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
      fsync(dfd);
      close(dfd);
    }
    return true;
  }

  // The default argument takes errno at the moment of the call, so call this directly after the
  // failed operation.
  bool Fail(FileOp op, int err = errno) {
    failure_ = FileResult::Failed(op, destination_, err);
    return false;
  }
  const FileResult& failure() const { return failure_; }

 private:
  std::string destination_;
  std::string temp_;
  int fd_ = -1;
  FileResult failure_;
};

TransferResult Failed(FileResult r) {
  return {TransferOutcome::kFailed, std::move(r)};
}

// The file system as libmspack sees it: plain descriptors, every error kept with its errno.
struct LzFile {
  int fd = -1;
  bool writing = false;
  bool ownsFd = true;
};

// libmspack writes the expanded bytes in very small pieces: they are collected and written,
// with messages let run, a block at a time.
constexpr size_t kExpandBlock = 64 * 1024;

struct LzSystem {
  mspack_system sys;  // first: libmspack hands back this pointer
  int outputFd = -1;  // the temporary file, opened by the caller
  const PumpMessages* pump = nullptr;
  std::string pending;
  int readErr = 0;
  int writeErr = 0;

  // After one failed write every later call returns false without trying again, so writeErr keeps
  // the first error. EIO stands in when errno is 0, as a zero would read as success.
  bool Flush() {
    if (pending.empty() || writeErr) return writeErr == 0;
    if (!WriteAll(outputFd, pending.data(), pending.size())) {
      writeErr = errno ? errno : EIO;
      return false;
    }
    pending.clear();
    if (pump && *pump) (*pump)();
    return true;
  }
};

LzSystem* Owner(mspack_system* s) {
  return reinterpret_cast<LzSystem*>(s);
}

// Every file libmspack opens is read from or written to; the system is kept per file.
struct LzOpen {
  LzFile file;
  LzSystem* owner;
};

// In write mode the filename is ignored and the caller's descriptor is lent: with ownsFd false,
// LzClose leaves it open for PendingFile to sync and close.
mspack_file* LzOpenFile(mspack_system* self, const char* filename, int mode) {
  LzSystem* owner = Owner(self);
  auto* f = new LzOpen{{}, owner};
  if (mode == MSPACK_SYS_OPEN_READ) {
    f->file.fd = open(filename, O_RDONLY | O_CLOEXEC);
    if (f->file.fd < 0) owner->readErr = errno;
  } else {
    // The only file written is the caller's temporary file.
    f->file.fd = owner->outputFd;
    f->file.writing = true;
    f->file.ownsFd = false;
  }
  if (f->file.fd < 0) {
    delete f;
    return nullptr;
  }
  return reinterpret_cast<mspack_file*>(f);
}

// Writes the rest that never filled a block; output under 65536 bytes is written only here. A
// failure cannot be returned, so it stays in writeErr for ExpandFile to find.
void LzClose(mspack_file* file) {
  auto* f = reinterpret_cast<LzOpen*>(file);
  if (f->file.writing) f->owner->Flush();
  if (f->file.ownsFd) close(f->file.fd);
  delete f;
}

int LzRead(mspack_file* file, void* buffer, int bytes) {
  auto* f = reinterpret_cast<LzOpen*>(file);
  for (;;) {
    ssize_t n = read(f->file.fd, buffer, static_cast<size_t>(bytes));
    if (n >= 0) return static_cast<int>(n);
    if (errno == EINTR) continue;
    f->owner->readErr = errno;
    return -1;
  }
}

// Returns the full count even when the bytes are only gathered, so a disk error shows up at a
// later call or in LzClose.
int LzWrite(mspack_file* file, void* buffer, int bytes) {
  LzSystem* owner = reinterpret_cast<LzOpen*>(file)->owner;
  owner->pending.append(static_cast<const char*>(buffer), static_cast<size_t>(bytes));
  if (owner->pending.size() >= kExpandBlock && !owner->Flush()) return -1;
  return bytes;
}

int LzSeek(mspack_file* file, off_t offset, int mode) {
  auto* f = reinterpret_cast<LzOpen*>(file);
  int whence = mode == MSPACK_SYS_SEEK_START ? SEEK_SET
               : mode == MSPACK_SYS_SEEK_CUR ? SEEK_CUR
                                             : SEEK_END;
  return lseek(f->file.fd, offset, whence) < 0 ? -1 : 0;
}

off_t LzTell(mspack_file* file) {
  auto* f = reinterpret_cast<LzOpen*>(file);
  return lseek(f->file.fd, 0, SEEK_CUR);
}

void LzMessage(mspack_file*, const char*, ...) {}
void* LzAlloc(mspack_system*, size_t bytes) {
  return std::malloc(bytes);
}
void LzFree(void* p) {
  std::free(p);
}
// libmspack passes the source first, the reverse of memmove.
void LzCopy(void* src, void* dest, size_t bytes) {
  std::memmove(dest, src, bytes);
}

// Asked before anything is created, so that a source that cannot be opened counts as skipped and
// not as a failed read.
bool Readable(const std::string& path) {
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  close(fd);
  return true;
}

}  // namespace

TransferResult ExpandFile(const std::string& source, const std::string& destination,
                          bool executable, const PumpMessages& pump) {
  if (!Readable(source)) return {TransferOutcome::kSourceMissing, {}};
  PendingFile out(destination);
  if (!out.Create()) return Failed(out.failure());

  LzSystem lz{};
  lz.sys = {LzOpenFile, LzClose, LzRead, LzWrite, LzSeek, LzTell,
            LzMessage,  LzAlloc, LzFree, LzCopy,  nullptr};
  lz.outputFd = out.fd();
  lz.pump = &pump;
  msszdd_decompressor* szdd = mspack_create_szdd_decompressor(&lz.sys);
  if (!szdd) return Failed(FileResult::Failed(FileOp::kRead, source, ENOMEM));
  // The placeholder name stands for the temporary file that LzOpenFile writes to.
  int err = szdd->decompress(szdd, source.c_str(), out.temp().c_str());
  mspack_destroy_szdd_decompressor(szdd);
  // writeErr is checked besides err because the last flush happens in LzClose, which has no way to
  // report a failure to decompress.
  if (err != MSPACK_ERR_OK || lz.writeErr) {
    if (err == MSPACK_ERR_WRITE || lz.writeErr) {
      out.Fail(FileOp::kWrite, lz.writeErr ? lz.writeErr : EIO);
      return Failed(out.failure());
    }
    // A source that is not whole or not in the format cannot be expanded.
    return Failed(FileResult::Failed(FileOp::kRead, source, lz.readErr ? lz.readErr : EILSEQ));
  }
  if (!out.Commit(executable)) return Failed(out.failure());
  return {};
}

TransferResult CopyFile(const std::string& source, const std::string& destination, bool executable,
                        const PumpMessages& pump) {
  int in = open(source.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return {TransferOutcome::kSourceMissing, {}};
  struct Closer {
    int fd;
    ~Closer() { close(fd); }
  } closer{in};
  PendingFile out(destination);
  if (!out.Create()) return Failed(out.failure());
  char block[kCopyBlock];
  // A file of 5000 bytes is normally read as 2048, 2048 and 904 bytes, then 0 ends the loop;
  // messages run after each write.
  for (;;) {
    ssize_t n = read(in, block, sizeof block);
    if (n < 0) {
      if (errno == EINTR) continue;
      return Failed(FileResult::Failed(FileOp::kRead, source, errno));
    }
    if (n == 0) break;
    // The last, short block is written like every other.
    if (!WriteAll(out.fd(), block, static_cast<size_t>(n))) {
      out.Fail(FileOp::kWrite);
      return Failed(out.failure());
    }
    if (pump) pump();
  }
  if (!out.Commit(executable)) return Failed(out.failure());
  return {};
}

}  // namespace quend
