#pragma once
// POSIX services shared by both backends: the file-name mapping, the instance lock, starting a
// program and loading a library at run time.
#include <string>
#include <vector>

#include "platform/platform.h"

namespace quend {

// The directory of /proc/self/exe with a trailing "/".
std::string RunningProgramDir();
// $XDG_CONFIG_HOME, else ~/.config; with a trailing "/". Created when missing.
std::string ConfigDir();
// $HOME, else the user's entry in the password database; without a trailing "/".
std::string HomeDir();

// A lock file held by flock until the process ends or Release is called.
class InstanceLock {
 public:
  InstanceLock() = default;
  ~InstanceLock();
  InstanceLock(const InstanceLock&) = delete;
  InstanceLock& operator=(const InstanceLock&) = delete;
  // kHeldElsewhere when another process holds the lock; kCannotMake when the file cannot be made
  // or the file system has no locks.
  InstanceLockResult Acquire(const std::string& path);
  void Release();

 private:
  int fd_ = -1;
};

// The running instance's door for the one thing a second start asks of it: to bring its desk to
// the front. A socket in the abstract namespace, named after the user and the lock file's device
// and inode: it needs no file of its own and goes with the process. Only processes of the same
// user are answered, and nothing they send is more than that one fixed request.
class InstanceDoor {
 public:
  InstanceDoor() = default;
  ~InstanceDoor();
  InstanceDoor(const InstanceDoor&) = delete;
  InstanceDoor& operator=(const InstanceDoor&) = delete;
  // Opens the door of the lock file this process holds. False when it cannot be opened (then a
  // second start is only refused).
  bool Open(const std::string& lockPath);
  void Close();
  // The listening socket, to watch for readability; -1 when closed.
  int fd() const { return fd_; }
  // Takes the requests waiting now and answers each proper one. True when there was one.
  bool TakeRequests();

 private:
  int fd_ = -1;
};

// A second start's request to the instance that holds the lock: bring the desk to the front.
// True when that instance answered within the time.
bool AskRunningInstanceToFront(const std::string& lockPath, int timeoutMs = 1000);

// Starts argv[0] (searched on PATH) detached, without a shell and without waiting; the child is
// reaped so that no zombie stays. False when the program could not be started.
bool SpawnDetached(const std::vector<std::string>& argv);

// A shared object loaded at run time.
class DynamicLibrary {
 public:
  DynamicLibrary() = default;
  ~DynamicLibrary();
  DynamicLibrary(const DynamicLibrary&) = delete;
  DynamicLibrary& operator=(const DynamicLibrary&) = delete;

  bool Load(const std::string& path);
  bool IsLoaded() const { return handle_ != nullptr; }
  // Looks an exported function up by name without regard to case; nullptr when absent.
  void* Lookup(const std::string& name) const;
  void Unload();

 private:
  void* handle_ = nullptr;
  std::string path_;
};

}  // namespace quend
