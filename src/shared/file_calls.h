#pragma once
// The system calls by which the program changes its files: writes, flushes and renames. Every
// file code that writes goes through these, so that one hook can watch them (how many flushes
// a save costs) or disturb them (a full disk, a broken disk, a crash at a given call). Without
// a hook they are the plain calls.
#include <sys/types.h>

#include <cstddef>
#include <cstdint>

namespace quend {

// A truncation counts as a write.
enum class FileCall : uint8_t { kWrite, kSync, kRename };

// What a call that was made did, for a hook that follows the files themselves (a model of
// what a power cut would leave). A removal and a new folder are only told, never disturbed.
enum class FileEvent : uint8_t { kWrite, kTruncate, kSync, kRename, kUnlink, kMakeFolder,
                                 kRemoveFolder };
struct FileEventArgs {
  int fd = -1;                    // write, truncation, flush (of a file or a folder)
  const void* data = nullptr;     // the bytes that reached the file
  size_t size = 0;                // their count; a truncation's new length
  off_t offset = -1;              // where they start; -1: at the file position, now behind them
  const char* from = nullptr;     // a rename's old name; the name removed or made
  const char* to = nullptr;       // a rename's new name
};

// What the hook lets happen to one call.
struct FileCallFate {
  int err = 0;  // 0: the call is made; else it fails with this errno
  // A failing write that would make its file longer first writes half of its bytes, as a disk
  // that fills up half-way. A write inside the file fails whole (its blocks exist already).
  bool partial = true;
};

class FileCallHook {
 public:
  virtual ~FileCallHook() = default;
  // Runs before each call. It may also throw, to end the operation right there, as a crash.
  virtual FileCallFate Before(FileCall call) = 0;
  // Runs after each call that changed something (a failing write that wrote a part of its
  // bytes included), with what it did. A removal runs only this.
  virtual void After(FileEvent event, const FileEventArgs& args) {
    (void)event;
    (void)args;
  }
};

// One hook at a time; nullptr removes it. Returns the hook it replaces.
FileCallHook* SetFileCallHook(FileCallHook* hook);

ssize_t FileWrite(int fd, const void* data, size_t size);
ssize_t FilePwrite(int fd, const void* data, size_t size, off_t offset);
int FileTruncate(int fd, off_t size);
int FileDataSync(int fd);
int FileSync(int fd);
int FileRename(const char* from, const char* to);
// Removes a name, as unlink; a hook that follows the files hears of it afterwards.
int FileUnlink(const char* path);
// Folders made and removed, as mkdir, mkdtemp and rmdir; a hook hears of them afterwards.
int FileMakeFolder(const char* path, mode_t mode);
char* FileMakeTempFolder(char* pattern);
int FileRemoveFolder(const char* path);

}  // namespace quend
