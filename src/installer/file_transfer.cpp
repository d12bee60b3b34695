/*
 * Installs files in two phases: each source is expanded with libmspack or copied into a temporary
 * file beside its destination, and the finished temporaries are then renamed into place.
 * PendingFile owns a temporary while it is written, StagedFile from then until the rename; both
 * delete it if they go away early. TransferAll stages the whole list before CommitFiles renames
 * anything, so a failure while staging leaves every destination as it was. ExpandFile and CopyFile
 * take the same path for a single file.
 */
#include "installer/file_transfer.h"

#include <fcntl.h>
#include <mspack.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <string>
#include <utility>

#include "shared/file_calls.h"
#include "shared/save_file.h"

namespace quend {

namespace {

// Keeps the slash, so folder and file name can simply be joined: "a/b.txt" gives "a/", and "b.txt"
// gives an empty text.
std::string FolderOf(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? "" : path.substr(0, slash + 1);
}

// The temporary file beside the destination, named after it, while it is being written.
class PendingFile {
 public:
  explicit PendingFile(std::string destination) : destination_(std::move(destination)) {}
  // Cleans up on every early return and also when the message pump throws. After a successful
  // Finish both members are empty and nothing happens here.
  ~PendingFile() {
    if (fd_ >= 0) close(fd_);
    if (!temp_.empty()) unlink(temp_.c_str());
  }
  PendingFile(const PendingFile&) = delete;
  PendingFile& operator=(const PendingFile&) = delete;

  // The temporary must be in the destination's folder, since rename can't cross file systems. For
  // "/x/app" the pattern is "/x/.app.tmp-XXXXXX", and mkostemp replaces the X's in place. temp_ is
  // set only on success, so a failed attempt leaves nothing to unlink.
  bool Create() {
    std::string dir = FolderOf(destination_);
    std::string pattern = dir + "." + destination_.substr(dir.size()) + ".tmp-XXXXXX";
    fd_ = mkostemp(pattern.data(), O_CLOEXEC);
    if (fd_ < 0) return Fail(FileOp::kCreate);
    temp_ = pattern;
    return true;
  }
  int fd() const { return fd_; }
  const std::string& temp() const { return temp_; }

  // Flushes and closes the file and hands it on, still under its temporary name.
  std::shared_ptr<StagedFile> Finish(bool executable) {
    // mkostemp creates the file for its owner alone, so the final mode is set here; fchmod ignores
    // the umask. The sync comes before any rename, so that after a crash the final name doesn't
    // stand for data that never reached the disk.
    if (fchmod(fd_, executable ? 0755 : 0644) != 0 || FileSync(fd_) != 0) {
      Fail(FileOp::kWrite);
      return nullptr;
    }
    // Given up before close is called: the descriptor must not be closed a second time by the
    // destructor, even when close reports an error.
    int fd = std::exchange(fd_, -1);
    // A failed close can mean lost data (network file systems report late).
    if (close(fd) != 0) {
      Fail(FileOp::kWrite);
      return nullptr;
    }
    // Emptying temp_ passes the duty to delete the file on to the StagedFile.
    return std::make_shared<StagedFile>(destination_, std::exchange(temp_, {}));
  }

  // The default argument reads errno at the call, before anything in here can change it. The
  // constant false lets Create return the failure in one step.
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
  return {TransferOutcome::kFailed, std::move(r), nullptr};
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
  off_t written = 0;  // expanded bytes, pending ones included
  int readErr = 0;
  int writeErr = 0;

  std::exception_ptr thrown;  // caught in a callback, thrown again once libmspack has returned

  // Once a write has failed or an exception was caught, nothing more is written and every further
  // call returns false. The pump runs after pending is cleared, so an exception from it can't
  // cause the block to be written twice.
  bool Flush() {
    if (pending.empty() || writeErr || thrown) return writeErr == 0 && !thrown;
    // No exception may pass through libmspack's C frames: it would leave its state unfreed.
    try {
      if (!WriteAll(outputFd, pending.data(), pending.size())) {
        // writeErr is also the flag for failure, so it must not stay 0 when errno does.
        writeErr = errno ? errno : EIO;
        return false;
      }
      pending.clear();
      if (pump && *pump) (*pump)();
    } catch (...) {
      thrown = std::current_exception();
      return false;
    }
    return true;
  }
};

// Valid only while sys is the first member of LzSystem.
LzSystem* Owner(mspack_system* s) {
  return reinterpret_cast<LzSystem*>(s);
}

// Every file libmspack opens is read from or written to; the system is kept per file.
struct LzOpen {
  LzFile file;
  LzSystem* owner;
};

// libmspack's open callback. The LzOpen made here is handed out as an opaque mspack_file and
// deleted by LzClose. On failure the errno is left in the owner, as libmspack itself only learns
// that there is no file.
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
    // The descriptor belongs to PendingFile, which still has to sync and close it after libmspack
    // is done.
    f->file.ownsFd = false;
  }
  if (f->file.fd < 0) {
    delete f;
    return nullptr;
  }
  return reinterpret_cast<mspack_file*>(f);
}

// Writes out the last, partly filled block. This callback can't return an error, so a failure here
// shows only in writeErr or thrown, which StageExpand checks afterwards.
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

// Reports success as soon as the bytes are collected, so an error may surface only at a later call
// or in LzClose. With 100 KiB of output the first write happens once 64 KiB have gathered, and
// LzClose writes the rest.
int LzWrite(mspack_file* file, void* buffer, int bytes) {
  LzSystem* owner = reinterpret_cast<LzOpen*>(file)->owner;
  owner->pending.append(static_cast<const char*>(buffer), static_cast<size_t>(bytes));
  owner->written += bytes;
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

// Messages are dropped: failures are taken from the error codes and the errno values kept in
// LzSystem.
void LzMessage(mspack_file*, const char*, ...) {}
void* LzAlloc(mspack_system*, size_t bytes) {
  return std::malloc(bytes);
}
void LzFree(void* p) {
  std::free(p);
}
// libmspack passes the source first, memmove wants the destination first.
void LzCopy(void* src, void* dest, size_t bytes) {
  std::memmove(dest, src, bytes);
}

// Tells a source that can't be opened from one that fails to expand, before a temporary file is
// made. Every failed open counts, missing permission as well as a missing file; StageCopy draws
// the line in the same way.
bool Readable(const std::string& path) {
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  close(fd);
  return true;
}

}  // namespace

StagedFile::StagedFile(std::string destination, std::string temp)
    : destination_(std::move(destination)), temp_(std::move(temp)) {}

StagedFile::~StagedFile() {
  if (!temp_.empty()) unlink(temp_.c_str());
}

FileResult StagedFile::Rename() {
  if (FileRename(temp_.c_str(), destination_.c_str()) != 0)
    return FileResult::Failed(FileOp::kReplace, destination_, errno);
  // An empty name tells the destructor that there is no temporary file left to delete. After a
  // failed rename the name stays and the file is removed.
  temp_.clear();
  return {};
}

TransferResult StageExpand(const std::string& source, const std::string& destination,
                           bool executable, const PumpMessages& pump) {
  if (!Readable(source)) return {TransferOutcome::kSourceMissing, {}, nullptr};
  PendingFile out(destination);
  if (!out.Create()) return Failed(out.failure());

  LzSystem lz{};
  // The callbacks are filled in by position, so their order must be that of mspack_system. The
  // closing null pointer is part of the structure.
  lz.sys = {LzOpenFile, LzClose, LzRead, LzWrite, LzSeek, LzTell,
            LzMessage,  LzAlloc, LzFree, LzCopy,  nullptr};
  lz.outputFd = out.fd();
  lz.pump = &pump;
  msszdd_decompressor* szdd = mspack_create_szdd_decompressor(&lz.sys);
  if (!szdd) return Failed(FileResult::Failed(FileOp::kRead, source, ENOMEM));
  int err = MSPACK_ERR_OK;
  off_t expected = -1;
  if (msszddd_header* header = szdd->open(szdd, source.c_str())) {
    // Copied now, because the header is freed by the close below.
    expected = header->length;
    // The placeholder name stands for the temporary file that LzOpenFile writes to.
    err = szdd->extract(szdd, header, out.temp().c_str());
    szdd->close(szdd, header);
  } else {
    err = szdd->last_error(szdd);
  }
  mspack_destroy_szdd_decompressor(szdd);
  // Waits until the decompressor is destroyed, so that its memory is released before the exception
  // leaves.
  if (lz.thrown) std::rethrow_exception(lz.thrown);
  // writeErr counts even if extract reported success: the last block is written in LzClose, whose
  // failure libmspack never sees. The length check below wouldn't notice either, since written
  // includes bytes that were only collected.
  if (err == MSPACK_ERR_WRITE || lz.writeErr) {
    out.Fail(FileOp::kWrite, lz.writeErr ? lz.writeErr : EIO);
    return Failed(out.failure());
  }
  // The expansion runs to the end of whatever is there: a cut file gives too few bytes, one
  // with bytes appended too many. Either is not the file that was packed.
  if (err != MSPACK_ERR_OK || lz.written != expected)
    return Failed(FileResult::Failed(FileOp::kRead, source, lz.readErr ? lz.readErr : EILSEQ));
  std::shared_ptr<StagedFile> staged = out.Finish(executable);
  if (!staged) return Failed(out.failure());
  return {TransferOutcome::kDone, {}, std::move(staged)};
}

TransferResult StageCopy(const std::string& source, const std::string& destination, bool executable,
                         const PumpMessages& pump) {
  int in = open(source.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return {TransferOutcome::kSourceMissing, {}, nullptr};
  // Closes the source on every way out, including an exception from the pump.
  struct Closer {
    int fd;
    ~Closer() { close(fd); }
  } closer{in};
  PendingFile out(destination);
  if (!out.Create()) return Failed(out.failure());
  char block[kCopyBlock];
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
  std::shared_ptr<StagedFile> staged = out.Finish(executable);
  if (!staged) return Failed(out.failure());
  return {TransferOutcome::kDone, {}, std::move(staged)};
}

// The renames are one by one, not a single step: if the third fails, the first two files are
// already replaced, while the rest remain staged and are deleted along with their StagedFile
// objects. The folders are synced afterwards, each once, because a rename is lasting only when its
// folder has reached the disk.
FileResult CommitFiles(std::vector<std::shared_ptr<StagedFile>>& files) {
  std::vector<std::string> folders;
  for (const auto& f : files) {
    if (FileResult r = f->Rename(); !r) return r;
    std::string folder = FolderOf(f->destination());
    if (std::find(folders.begin(), folders.end(), folder) == folders.end())
      folders.push_back(folder);
  }
  for (const std::string& folder : folders)
    if (int err = SyncFolderOf(folder)) {
      return FileResult::Failed(FileOp::kWrite, folder.empty() ? "./" : folder, err);
    }
  return {};
}

namespace {

// Passes a missing source or a failure through unchanged; only a staged file is committed.
TransferResult Committed(TransferResult r) {
  if (r.outcome != TransferOutcome::kDone) return r;
  std::vector<std::shared_ptr<StagedFile>> files;
  files.push_back(std::move(r.staged));
  if (FileResult c = CommitFiles(files); !c) return Failed(std::move(c));
  return {};
}

}  // namespace

TransferResult ExpandFile(const std::string& source, const std::string& destination,
                          bool executable, const PumpMessages& pump) {
  return Committed(StageExpand(source, destination, executable, pump));
}

TransferResult CopyFile(const std::string& source, const std::string& destination, bool executable,
                        const PumpMessages& pump) {
  return Committed(StageCopy(source, destination, executable, pump));
}

void RemoveStaleInstallTemporaries(const std::string& targetDir,
                                   std::span<const InstallFile> files) {
  for (const InstallFile& f : files) RemoveStaleTemporaries(targetDir + std::string(f.destination));
}

TransferResult TransferAll(const std::string& sourceDir, const std::string& targetDir,
                           std::span<const InstallFile> files, const StartingFile& starting,
                           const PumpMessages& pump) {
  // Has to come before the first staging, so that it can't meet the temporaries of this run.
  RemoveStaleInstallTemporaries(targetDir, files);
  std::vector<std::shared_ptr<StagedFile>> staged;
  for (const InstallFile& f : files) {
    const std::string source = sourceDir + std::string(f.source);
    const std::string target = targetDir + std::string(f.destination);
    // Announced before the source is opened, so also for files that turn out to be missing.
    if (starting) starting(source, target);
    TransferResult r = f.how == InstallHow::kExpand
                           ? StageExpand(source, target, f.executable, pump)
                           : StageCopy(source, target, f.executable, pump);
    // Leaving here destroys the list of staged files and with it all their temporaries; no
    // destination has been touched yet.
    if (r.outcome == TransferOutcome::kFailed) return r;
    // A missing source has nothing staged: it is passed over, and the remaining files are still
    // installed.
    if (r.staged) staged.push_back(std::move(r.staged));
  }
  if (FileResult c = CommitFiles(staged); !c) return Failed(std::move(c));
  return {};
}

}  // namespace quend
