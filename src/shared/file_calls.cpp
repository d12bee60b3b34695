/*
 * Puts the system calls that change files between two steps of one global hook: Before may refuse
 * a call, After hears what a call has changed. A refusal sets errno and returns -1, so the caller
 * handles it just like a failure of the system. Writes, truncations, flushes and renames pass both
 * steps, while removals and new folders pass only the second. With no hook set, the calls go
 * straight through.
 */
#include "shared/file_calls.h"

#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace quend {

namespace {

// Not owned: whoever sets a hook keeps it alive until it is replaced.
FileCallHook* gHook = nullptr;

// The part of a failing write that still reaches the file: half of it when it would make the
// file longer, nothing when it lies inside the file.
size_t PartWritten(int fd, size_t size, off_t offset, const FileCallFate& fate) {
  // Half of a single byte is nothing, so a write of 0 or 1 bytes fails whole.
  if (!fate.partial || size < 2) return 0;
  struct stat st;
  if (fstat(fd, &st) != 0) return 0;
  // A negative offset comes from FileWrite, which writes at the file position; a seek by 0 asks
  // for it without moving it.
  if (offset < 0) offset = lseek(fd, 0, SEEK_CUR);
  // In a file of 100 bytes, 40 bytes at offset 80 would end at 120, so 20 are written; at offset
  // 60 they end at exactly 100 and none are.
  if (offset + static_cast<off_t>(size) <= st.st_size) return 0;
  return size / 2;
}

void TellWrite(int fd, const void* data, ssize_t written, off_t offset) {
  // Takes the raw return value of the write: -1 and 0 tell nothing, and a short write tells just
  // the bytes that arrived.
  if (!gHook || written <= 0) return;
  FileEventArgs args;
  args.fd = fd;
  args.data = data;
  args.size = static_cast<size_t>(written);
  args.offset = offset;
  gHook->After(FileEvent::kWrite, args);
}

void TellName(FileEvent event, const char* path) {
  if (!gHook) return;
  FileEventArgs args;
  args.from = path;
  gHook->After(event, args);
}

void TellSync(int fd, int result) {
  if (!gHook || result != 0) return;
  FileEventArgs args;
  args.fd = fd;
  gHook->After(FileEvent::kSync, args);
}

}  // namespace

FileCallHook* SetFileCallHook(FileCallHook* hook) {
  FileCallHook* old = gHook;
  gHook = hook;
  return old;
}

ssize_t FileWrite(int fd, const void* data, size_t size) {
  if (gHook) {
    FileCallFate fate = gHook->Before(FileCall::kWrite);
    if (fate.err != 0) {
      if (size_t part = PartWritten(fd, size, -1, fate))
        TellWrite(fd, data, ::write(fd, data, part), -1);
      // Set last, because the partial write and the hook's After may change errno themselves.
      errno = fate.err;
      return -1;
    }
  }
  ssize_t n = ::write(fd, data, size);
  TellWrite(fd, data, n, -1);
  return n;
}

ssize_t FilePwrite(int fd, const void* data, size_t size, off_t offset) {
  if (gHook) {
    FileCallFate fate = gHook->Before(FileCall::kWrite);
    if (fate.err != 0) {
      if (size_t part = PartWritten(fd, size, offset, fate))
        TellWrite(fd, data, ::pwrite(fd, data, part, offset), offset);
      errno = fate.err;
      return -1;
    }
  }
  ssize_t n = ::pwrite(fd, data, size, offset);
  TellWrite(fd, data, n, offset);
  return n;
}

int FileTruncate(int fd, off_t size) {
  // The fate's partial flag has no effect here: a refused truncation leaves the length as it is.
  if (gHook)
    if (FileCallFate fate = gHook->Before(FileCall::kWrite); fate.err != 0) {
      errno = fate.err;
      return -1;
    }
  int r = ::ftruncate(fd, size);
  if (gHook && r == 0) {
    FileEventArgs args;
    args.fd = fd;
    args.size = static_cast<size_t>(size);
    gHook->After(FileEvent::kTruncate, args);
  }
  return r;
}

int FileDataSync(int fd) {
  if (gHook)
    if (FileCallFate fate = gHook->Before(FileCall::kSync); fate.err != 0) {
      errno = fate.err;
      return -1;
    }
  int r = ::fdatasync(fd);
  TellSync(fd, r);
  return r;
}

int FileSync(int fd) {
  if (gHook)
    if (FileCallFate fate = gHook->Before(FileCall::kSync); fate.err != 0) {
      errno = fate.err;
      return -1;
    }
  int r = ::fsync(fd);
  TellSync(fd, r);
  return r;
}

int FileRename(const char* from, const char* to) {
  if (gHook)
    if (FileCallFate fate = gHook->Before(FileCall::kRename); fate.err != 0) {
      errno = fate.err;
      return -1;
    }
  int r = ::rename(from, to);
  if (gHook && r == 0) {
    FileEventArgs args;
    args.from = from;
    args.to = to;
    gHook->After(FileEvent::kRename, args);
  }
  return r;
}

int FileUnlink(const char* path) {
  int r = ::unlink(path);
  if (r == 0) TellName(FileEvent::kUnlink, path);
  return r;
}

int FileMakeFolder(const char* path, mode_t mode) {
  int r = ::mkdir(path, mode);
  if (r == 0) TellName(FileEvent::kMakeFolder, path);
  return r;
}

char* FileMakeTempFolder(char* pattern) {
  // mkdtemp fills in the pattern in place and returns that same pointer, so the hook hears the
  // final name.
  char* made = ::mkdtemp(pattern);
  if (made) TellName(FileEvent::kMakeFolder, made);
  return made;
}

int FileRemoveFolder(const char* path) {
  int r = ::rmdir(path);
  if (r == 0) TellName(FileEvent::kRemoveFolder, path);
  return r;
}

}  // namespace quend
