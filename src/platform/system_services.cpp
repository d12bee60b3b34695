/*
 * Finds the program's directories, lets one process hold an instance lock, starts other programs
 * and loads shared libraries. Lock and door work on the same path: InstanceLock::Acquire creates
 * the file, and its device and inode numbers name the door's socket, so the file must exist before
 * InstanceDoor::Open. A second start calls AskRunningInstanceToFront, which the holder answers
 * from TakeRequests. DynamicLibrary keeps the path it loaded, because a symbol not found by its
 * exact name is looked up in that file's symbol table.
 */
#include "platform/system_services.h"

#include "platform/platform.h"

#include <dlfcn.h>
#include <elf.h>
#include <fcntl.h>
#include <poll.h>
#include <pwd.h>
#include <signal.h>
#include <spawn.h>
#include <strings.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <fstream>

extern char** environ;

namespace quend {

std::string RunningProgramDir() {
  char buf[PATH_MAX];
  ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return "./";
  // readlink writes no terminating NUL; the length it returns makes the string.
  std::string path(buf, static_cast<size_t>(n));
  auto slash = path.rfind('/');
  // The slash stays, so a file name can be appended as it is: "/opt/q/quend" gives "/opt/q/".
  return slash == std::string::npos ? std::string("./") : path.substr(0, slash + 1);
}

// A relative XDG_CONFIG_HOME is passed over, as an unset one is. The result ends in "/". The mkdir
// makes the last level only and simply fails when the directory is there already.
std::string ConfigDir() {
  std::string dir;
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  if (xdg && *xdg == '/') {
    dir = xdg;
  } else {
    const char* home = std::getenv("HOME");
    dir = std::string(home && *home ? home : "/tmp") + "/.config";
  }
  if (dir.back() != '/') dir += '/';
  mkdir(dir.c_str(), 0700);
  return dir;
}

std::string Platform::UserHomeDir() const {
  return HomeDir();
}

// Falls back from an absolute HOME to the user database, then to /tmp. Unlike the directories
// above, the result has no trailing slash: "/home/a//" becomes "/home/a", while "/" alone stays.
std::string HomeDir() {
  const char* home = std::getenv("HOME");
  std::string dir;
  if (home && *home == '/') {
    dir = home;
  } else if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) {
    dir = pw->pw_dir;
  } else {
    dir = "/tmp";
  }
  while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
  return dir;
}

InstanceLock::~InstanceLock() { Release(); }

InstanceLockResult InstanceLock::Acquire(const std::string& path) {
  // The lock held so far is given up first, so a failed call leaves none held.
  Release();
  int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) return InstanceLockResult::kCannotMake;
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    // Only EWOULDBLOCK means a holder; a file system without locks tells nothing.
    bool held = errno == EWOULDBLOCK;
    // errno has been read by now; close could overwrite it.
    close(fd);
    return held ? InstanceLockResult::kHeldElsewhere : InstanceLockResult::kCannotMake;
  }
  fd_ = fd;
  return InstanceLockResult::kAcquired;
}

void InstanceLock::Release() {
  if (fd_ >= 0) {
    flock(fd_, LOCK_UN);
    close(fd_);
    fd_ = -1;
  }
}

namespace {

constexpr char kFrontRequest[] = "front\n";
constexpr char kFrontAnswer[] = "ok\n";

// The door's address: NUL first (the abstract namespace), then a name only this user's holder
// of that very lock file uses.
bool DoorAddress(const std::string& lockPath, sockaddr_un& addr, socklen_t& len) {
  struct stat st {};
  if (stat(lockPath.c_str(), &st) != 0) return false;
  addr = {};
  addr.sun_family = AF_UNIX;
  const std::string name = "quendelhof-" + std::to_string(getuid()) + "-" +
                           std::to_string(st.st_dev) + "-" + std::to_string(st.st_ino);
  if (name.size() + 1 > sizeof addr.sun_path) return false;
  std::memcpy(addr.sun_path + 1, name.data(), name.size());
  // An abstract name is not NUL-terminated: its length is part of the address, so both sides must
  // count only the bytes used. User 1000, device 2049 and inode 77 give "quendelhof-1000-2049-77",
  // 23 characters, and a length of 2 + 1 + 23 = 26.
  len = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + name.size());
  return true;
}

// The kernel supplies these credentials, so the peer cannot state a user of its own choosing. Both
// ends check: the door its callers, the caller the door.
bool PeerIsOurUser(int fd) {
  ucred cred{};
  socklen_t len = sizeof cred;
  return getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) == 0 && len == sizeof cred &&
         cred.uid == getuid();
}

// Reads what the peer sends within the time, at most `limit` bytes, until it stops.
std::string ReadShort(int fd, size_t limit, int timeoutMs) {
  std::string got;
  while (got.size() < limit) {
    pollfd p{fd, POLLIN, 0};
    int r = poll(&p, 1, timeoutMs);
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) break;
    char buf[16];
    // Never asks for more than is left of the limit: with a limit of 6 and "fro" received, the
    // next call takes at most 3 bytes.
    ssize_t n = recv(fd, buf, std::min(sizeof buf, limit - got.size()), 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got.append(buf, static_cast<size_t>(n));
    if (got.back() == '\n') break;
  }
  return got;
}

}  // namespace

InstanceDoor::~InstanceDoor() {
  Close();
}

bool InstanceDoor::Open(const std::string& lockPath) {
  Close();
  sockaddr_un addr;
  socklen_t len;
  if (!DoorAddress(lockPath, addr, len)) return false;
  int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) return false;
  // bind fails while another socket holds the name. An abstract name goes with its last
  // descriptor, so no stale socket file has to be removed first.
  if (bind(fd, reinterpret_cast<sockaddr*>(&addr), len) != 0 || listen(fd, 4) != 0) {
    close(fd);
    return false;
  }
  fd_ = fd;
  return true;
}

void InstanceDoor::Close() {
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
}

bool InstanceDoor::TakeRequests() {
  bool any = false;
  for (;;) {
    // The listening socket does not block, so the loop empties the queue and ends; several waiting
    // requests give a single true.
    int c = accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (c < 0) {
      if (errno == EINTR) continue;
      break;  // none waiting (or the door is closed)
    }
    // The request comes with the connection; a peer that sends nothing holds the desk only
    // briefly.
    if (PeerIsOurUser(c) && ReadShort(c, sizeof kFrontRequest - 1, 200) == kFrontRequest) {
      any = true;
      (void)!send(c, kFrontAnswer, sizeof kFrontAnswer - 1, MSG_NOSIGNAL);
    }
    close(c);
  }
  return any;
}

bool AskRunningInstanceToFront(const std::string& lockPath, int timeoutMs) {
  sockaddr_un addr;
  socklen_t len;
  if (!DoorAddress(lockPath, addr, len)) return false;
  int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  bool answered = false;
  // The door is another user's when its holder is not us: it is told nothing.
  if (connect(fd, reinterpret_cast<sockaddr*>(&addr), len) == 0 && PeerIsOurUser(fd) &&
      send(fd, kFrontRequest, sizeof kFrontRequest - 1, MSG_NOSIGNAL) ==
          static_cast<ssize_t>(sizeof kFrontRequest - 1))
    answered = ReadShort(fd, sizeof kFrontAnswer - 1, timeoutMs) == kFrontAnswer;
  close(fd);
  return answered;
}

bool SpawnDetached(const std::vector<std::string>& argv) {
  if (argv.empty() || argv[0].empty()) return false;
  std::vector<char*> args;
  // The pointers lead into argv's own strings, which must outlive the exec. The list is built
  // before the fork, so the child allocates nothing.
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);

  // A pipe tells the parent whether the grandchild's exec worked: it closes on exec.
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) return false;
  pid_t child = fork();
  if (child < 0) {
    close(fds[0]);
    close(fds[1]);
    return false;
  }
  if (child == 0) {
    // The intermediate child starts the program and ends at once, so the program is reaped by
    // init and never becomes our zombie.
    close(fds[0]);
    setsid();
    pid_t grand = fork();
    if (grand == 0) {
      signal(SIGPIPE, SIG_DFL);
      execvp(args[0], args.data());
      char fail = 1;
      (void)!write(fds[1], &fail, 1);
      _exit(127);
    }
    _exit(grand < 0 ? 1 : 0);
  }
  // The parent's writing end must go before the read below, which would otherwise never see the
  // end of the pipe.
  close(fds[1]);
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  char fail = 0;
  ssize_t n;
  do {
    n = read(fds[0], &fail, 1);
  } while (n < 0 && errno == EINTR);
  close(fds[0]);
  // Success needs both: the intermediate child managed its fork (exit code 0), and the pipe closed
  // without a byte (n == 0). A failed exec sends one byte, so n is 1.
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 && n == 0;
}

namespace {

// The exact spelling of an exported symbol whose name matches without regard to case, read from
// the file's dynamic symbol table. Nothing in the file is trusted: every offset is checked.
std::string FindExportSpelling(const std::string& path, const std::string& name) {
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in) return {};
  std::streamoff size = in.tellg();
  if (size <= 0 || size > (std::streamoff{1} << 30)) return {};
  std::string file(static_cast<size_t>(size), '\0');
  in.seekg(0);
  if (!in.read(file.data(), size)) return {};
  if (file.size() < sizeof(Elf64_Ehdr)) return {};
  Elf64_Ehdr eh;
  std::memcpy(&eh, file.data(), sizeof eh);
  if (std::memcmp(eh.e_ident, ELFMAG, SELFMAG) != 0 || eh.e_ident[EI_CLASS] != ELFCLASS64)
    return {};
  // The offset is compared first so that the subtraction cannot wrap. In a file of 1000 bytes, a
  // table at 900 with two headers of 64 bytes needs 128, but only 100 are left: refused.
  if (eh.e_shentsize != sizeof(Elf64_Shdr) || eh.e_shoff > file.size() ||
      static_cast<uint64_t>(eh.e_shnum) * sizeof(Elf64_Shdr) > file.size() - eh.e_shoff)
    return {};
  auto section = [&](size_t i) {
    Elf64_Shdr sh;
    // Copied out, because an offset taken from the file need not be aligned for the structure.
    std::memcpy(&sh, file.data() + eh.e_shoff + i * sizeof sh, sizeof sh);
    return sh;
  };
  for (size_t i = 0; i < eh.e_shnum; ++i) {
    Elf64_Shdr sym = section(i);
    if (sym.sh_type != SHT_DYNSYM || sym.sh_link >= eh.e_shnum) continue;
    Elf64_Shdr str = section(sym.sh_link);
    if (sym.sh_offset > file.size() || sym.sh_size > file.size() - sym.sh_offset) return {};
    if (str.sh_offset > file.size() || str.sh_size > file.size() - str.sh_offset) return {};
    size_t count = sym.sh_size / sizeof(Elf64_Sym);
    for (size_t k = 0; k < count; ++k) {
      Elf64_Sym s;
      std::memcpy(&s, file.data() + sym.sh_offset + k * sizeof s, sizeof s);
      // An undefined symbol is one the library imports, not one it offers.
      if (s.st_shndx == SHN_UNDEF || s.st_name >= str.sh_size) continue;
      const char* begin = file.data() + str.sh_offset + s.st_name;
      size_t maxLen = str.sh_size - s.st_name;
      size_t len = strnlen(begin, maxLen);
      // No NUL before the end of the string table: the name is cut off and does not count.
      if (len == maxLen) continue;
      if (len == name.size() && strncasecmp(begin, name.c_str(), len) == 0)
        return std::string(begin, len);
    }
  }
  return {};
}

}  // namespace

DynamicLibrary::~DynamicLibrary() {
  Unload();
}

bool DynamicLibrary::Load(const std::string& path) {
  Unload();
  handle_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle_) path_ = path;
  return handle_ != nullptr;
}

void* DynamicLibrary::Lookup(const std::string& name) const {
  if (!handle_ || name.empty()) return nullptr;
  // The exact name costs no file access; only when it fails is the library file read for another
  // spelling, which dlsym then resolves.
  if (void* p = dlsym(handle_, name.c_str())) return p;
  std::string spelling = FindExportSpelling(path_, name);
  if (spelling.empty()) return nullptr;
  return dlsym(handle_, spelling.c_str());
}

// Pointers got from Lookup must not be used after this, nor after another Load, which unloads
// first.
void DynamicLibrary::Unload() {
  if (handle_) dlclose(handle_);
  handle_ = nullptr;
  path_.clear();
}

}  // namespace quend
