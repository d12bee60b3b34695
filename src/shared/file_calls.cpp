/*
 * Makes each write, truncation, flush or rename directly, unless an installed hook answers with an
 * error number; the call then returns -1 with that errno. The hook is one global pointer shared by
 * all these functions.
 */
#include "shared/file_calls.h"

#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace quend {

namespace {

FileCallHook* gHook = nullptr;

// The part of a failing write that still reaches the file: half of it when it would make the
// file longer, nothing when it lies inside the file.
size_t PartWritten(int fd, size_t size, off_t offset, const FileCallFate& fate) {
  if (!fate.partial || size < 2) return 0;
  struct stat st;
  if (fstat(fd, &st) != 0) return 0;
  // FileWrite passes -1, as its data goes to the descriptor's current position.
  if (offset < 0) offset = lseek(fd, 0, SEEK_CUR);
  // With a file of 100 bytes, 40 bytes at offset 80 would end at 120, so 20 are written; at offset
  // 60 they end at 100 and none are.
  if (offset + static_cast<off_t>(size) <= st.st_size) return 0;
  return size / 2;
}

}  // namespace

// The caller keeps ownership of both hooks and can put the returned one back later.
FileCallHook* SetFileCallHook(FileCallHook* hook) {
  FileCallHook* old = gHook;
  gHook = hook;
  return old;
}

ssize_t FileWrite(int fd, const void* data, size_t size) {
  if (gHook) {
    FileCallFate fate = gHook->Before(FileCall::kWrite);
    if (fate.err != 0) {
      if (size_t part = PartWritten(fd, size, -1, fate)) (void)!::write(fd, data, part);
      // Set after the partial write, which may change errno itself.
      errno = fate.err;
      return -1;
    }
  }
  return ::write(fd, data, size);
}

ssize_t FilePwrite(int fd, const void* data, size_t size, off_t offset) {
  if (gHook) {
    FileCallFate fate = gHook->Before(FileCall::kWrite);
    if (fate.err != 0) {
      if (size_t part = PartWritten(fd, size, offset, fate))
        (void)!::pwrite(fd, data, part, offset);
      errno = fate.err;
      return -1;
    }
  }
  return ::pwrite(fd, data, size, offset);
}

int FileTruncate(int fd, off_t size) {
  // The fate's partial flag plays no part here: a failing truncation leaves the size alone.
  if (gHook)
    if (FileCallFate fate = gHook->Before(FileCall::kWrite); fate.err != 0) {
      errno = fate.err;
      return -1;
    }
  return ::ftruncate(fd, size);
}

int FileDataSync(int fd) {
  if (gHook)
    if (FileCallFate fate = gHook->Before(FileCall::kSync); fate.err != 0) {
      errno = fate.err;
      return -1;
    }
  return ::fdatasync(fd);
}

int FileSync(int fd) {
  if (gHook)
    if (FileCallFate fate = gHook->Before(FileCall::kSync); fate.err != 0) {
      errno = fate.err;
      return -1;
    }
  return ::fsync(fd);
}

int FileRename(const char* from, const char* to) {
  if (gHook)
    if (FileCallFate fate = gHook->Before(FileCall::kRename); fate.err != 0) {
      errno = fate.err;
      return -1;
    }
  return ::rename(from, to);
}

}  // namespace quend
