#include "shared/save_file.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

#include "shared/file_calls.h"

namespace quend {

namespace {

constexpr char kTempMarker[] = ".tmp-";
constexpr size_t kTempMarkerSize = sizeof(kTempMarker) - 1;
constexpr size_t kTempRandomSize = 6;  // the XXXXXX of mkstemp
constexpr int kMaxLinks = 40;          // as the kernel follows them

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

// "." + name + ".tmp-" + six letters or digits: a temporary file of a replacement of name.
bool IsTempNameOf(std::string_view entry, std::string_view name) {
  if (entry.size() != 1 + name.size() + kTempMarkerSize + kTempRandomSize) return false;
  if (entry[0] != '.' || entry.substr(1, name.size()) != name) return false;
  entry.remove_prefix(1 + name.size());
  if (entry.substr(0, kTempMarkerSize) != kTempMarker) return false;
  for (char c : entry.substr(kTempMarkerSize)) {
    bool alnum = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    if (!alnum) return false;
  }
  return true;
}

// The file that path names in the end: path itself, or the file its chain of symbolic links
// ends in. A link whose target does not exist names the file to create. 0 or an errno.
int ResolveLinks(const std::string& path, std::string& target) {
  target = path;
  for (int hops = 0; hops < kMaxLinks; ++hops) {
    struct stat st;
    if (lstat(target.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return 0;
    std::vector<char> buf(static_cast<size_t>(st.st_size > 0 ? st.st_size : 255) + 1);
    ssize_t n = readlink(target.c_str(), buf.data(), buf.size());
    if (n < 0) return errno;
    if (static_cast<size_t>(n) >= buf.size()) return ENAMETOOLONG;  // changed meanwhile
    std::string link(buf.data(), static_cast<size_t>(n));
    if (link.empty()) return ENOENT;
    if (link[0] != '/') {
      std::string dir, name;
      SplitPath(target, dir, name);
      link = dir + link;
    }
    target = link;
  }
  return ELOOP;
}

void RemoveTemporariesOf(const std::string& path) {
  std::string dir, name;
  SplitPath(path, dir, name);
  if (name.empty()) return;
  std::string base = dir.empty() ? "./" : dir;
  DIR* d = opendir(base.c_str());
  if (!d) return;
  while (struct dirent* e = readdir(d)) {
    if (!IsTempNameOf(e->d_name, name)) continue;
    std::string full = base + e->d_name;
    struct stat st;
    if (lstat(full.c_str(), &st) == 0 && S_ISREG(st.st_mode)) FileUnlink(full.c_str());
  }
  closedir(d);
}

// A folder's entries reach the disk only when the folder itself is flushed. File systems that
// cannot flush a folder say so with EINVAL; that is no failure of ours.
int SyncDir(const std::string& dir) {
  int fd = open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return errno;
  int err = 0;
  if (FileSync(fd) != 0 && errno != EINVAL) err = errno;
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
  } else if (FileDataSync(fd) != 0) {
    err = errno;
    result = Step::kSyncFailed;
  }
  // A failed close can mean lost data (network file systems report late).
  if (close(fd) != 0 && result == Step::kDone) {
    err = errno;
    result = Step::kFailed;
  }
  if (result == Step::kDone && FileRename(tmp.c_str(), path.c_str()) != 0) {
    err = errno;
    result = Step::kFailed;
  }
  if (result != Step::kDone) FileUnlink(tmp.c_str());
  return result;
}

}  // namespace

bool WriteAll(int fd, const void* data, size_t size) {
  const char* p = static_cast<const char*>(data);
  while (size > 0) {
    ssize_t n = FileWrite(fd, p, size);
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

FileResult ReplaceFile(const std::string& path, std::string_view bytes) {
  auto failed = [&](int err) { return FileResult::Failed(FileOp::kReplace, path, err); };
  // Renaming over a link would put a plain file in its place and leave its target old.
  std::string target;
  if (int err = ResolveLinks(path, target)) return failed(err);
  std::string dir, name;
  SplitPath(target, dir, name);
  if (name.empty()) return failed(EISDIR);

  // The new file keeps the permissions of the one it replaces.
  mode_t mode = 0644;
  struct stat st;
  if (stat(target.c_str(), &st) == 0) mode = st.st_mode & 07777;

  std::string tmplPath = dir + "." + name + kTempMarker + std::string(kTempRandomSize, 'X');
  int err = 0;
  Step step = WriteAndRename(target, tmplPath, mode, bytes, err);
  // After a failed flush the written pages may be gone without notice: write anew from memory.
  if (step == Step::kSyncFailed) step = WriteAndRename(target, tmplPath, mode, bytes, err);
  if (step != Step::kDone) return failed(err);
  // The rename is done; the old content is gone. A folder that cannot be flushed is still
  // reported, because the new name may not survive a crash.
  err = SyncDir(dir);
  if (err != 0) return failed(err);
  return {};
}

int SyncFolderOf(const std::string& path) {
  std::string dir, name;
  SplitPath(path, dir, name);
  return SyncDir(dir);
}

void RemoveStaleTemporaries(const std::string& path) {
  RemoveTemporariesOf(path);
  std::string target;
  if (ResolveLinks(path, target) == 0 && target != path) RemoveTemporariesOf(target);
}

}  // namespace quend
