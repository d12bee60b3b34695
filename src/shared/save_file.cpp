#include "shared/save_file.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quend {

namespace {

constexpr char kTempMarker[] = ".tmp-";
constexpr size_t kTempMarkerSize = sizeof(kTempMarker) - 1;
constexpr size_t kTempRandomSize = 6;  // the XXXXXX of mkstemp

void SetError(std::string* error, int err) {
  if (error) *error = strerror(err);
}

// Folder part with its trailing "/" ("" for a bare name) and the name itself.
void SplitPath(const std::string& path, std::string& dir, std::string& name) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) {
    dir.clear();
    name = path;
  } else {
    dir = path.substr(0, slash + 1);
    name = path.substr(slash + 1);
  }
}

bool IsTempName(const char* name) {
  size_t len = strlen(name);
  if (len < 1 + kTempMarkerSize + kTempRandomSize || name[0] != '.') return false;
  const char* marker = name + len - kTempRandomSize - kTempMarkerSize;
  if (memcmp(marker, kTempMarker, kTempMarkerSize) != 0) return false;
  for (const char* p = marker + kTempMarkerSize; *p; ++p) {
    char c = *p;
    bool alnum = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    if (!alnum) return false;
  }
  return true;
}

// A folder's entries reach the disk only when the folder itself is flushed. File systems that
// cannot flush a folder say so with EINVAL; that is no failure of ours.
int SyncDir(const std::string& dir) {
  int fd = open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return errno;
  int err = 0;
  if (fsync(fd) != 0 && errno != EINVAL) err = errno;
  if (close(fd) != 0 && err == 0 && errno != EINTR) err = errno;
  return err;
}

enum class Step { kDone, kFailed, kSyncFailed };

// One attempt: a fresh temporary file, written and flushed, renamed over path.
Step WriteAndRename(const std::string& path, const std::string& tmplPath, mode_t mode,
                    std::string_view bytes, int& err) {
  std::string tmp = tmplPath;
  int fd = mkostemp(tmp.data(), O_CLOEXEC);
  if (fd < 0) {
    err = errno;
    return Step::kFailed;
  }
  Step result = Step::kDone;
  if (fchmod(fd, mode) != 0 || !WriteAll(fd, bytes.data(), bytes.size())) {
    err = errno;
    result = Step::kFailed;
  } else if (fdatasync(fd) != 0) {
    err = errno;
    result = Step::kSyncFailed;
  }
  // A failed close can mean lost data (network file systems report late).
  if (close(fd) != 0 && result == Step::kDone) {
    err = errno;
    result = Step::kFailed;
  }
  if (result == Step::kDone && rename(tmp.c_str(), path.c_str()) != 0) {
    err = errno;
    result = Step::kFailed;
  }
  if (result != Step::kDone) unlink(tmp.c_str());
  return result;
}

}  // namespace

bool WriteAll(int fd, const void* data, size_t size) {
  const char* p = static_cast<const char*>(data);
  while (size > 0) {
    ssize_t n = write(fd, p, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (n == 0) {  // no progress: nothing more will fit
      errno = ENOSPC;
      return false;
    }
    p += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

bool ReplaceFile(const std::string& path, std::string_view bytes, std::string* error) {
  std::string dir, name;
  SplitPath(path, dir, name);
  if (name.empty()) {
    SetError(error, EISDIR);
    return false;
  }

  // The new file keeps the permissions of the one it replaces.
  mode_t mode = 0644;
  struct stat st;
  if (stat(path.c_str(), &st) == 0) mode = st.st_mode & 07777;

  std::string tmplPath = dir + "." + name + kTempMarker + std::string(kTempRandomSize, 'X');
  int err = 0;
  Step step = WriteAndRename(path, tmplPath, mode, bytes, err);
  // After a failed flush the written pages may be gone without notice: write anew from memory.
  if (step == Step::kSyncFailed) step = WriteAndRename(path, tmplPath, mode, bytes, err);
  if (step != Step::kDone) {
    SetError(error, err);
    return false;
  }
  // The rename is done; the old content is gone. A folder that cannot be flushed is still
  // reported, because the new name may not survive a crash.
  err = SyncDir(dir);
  if (err != 0) {
    SetError(error, err);
    return false;
  }
  return true;
}

void RemoveStaleTemporaries(const std::string& dir) {
  std::string base = dir.empty() ? "./" : dir;
  if (base.back() != '/') base += '/';
  DIR* d = opendir(base.c_str());
  if (!d) return;
  while (struct dirent* e = readdir(d)) {
    if (!IsTempName(e->d_name)) continue;
    std::string full = base + e->d_name;
    struct stat st;
    if (lstat(full.c_str(), &st) == 0 && S_ISREG(st.st_mode)) unlink(full.c_str());
  }
  closedir(d);
}

}  // namespace quend
