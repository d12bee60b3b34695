/*
 * Runs a Radicale server as a child process on a loopback port, with its users, configuration,
 * collections and log in one temporary folder. The constructor prepares the users and the
 * collections; Start writes the configuration, forks and waits until the server is ready, and Stop
 * ends and reaps it. UseTls takes effect at the next Start, since the configuration is written
 * there. Requests are counted by searching the log from logStart_ on, which Start and ResetCounts
 * move forward.
 */
#include "support/radicale_server.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

namespace quend::test {
namespace {

constexpr const char* kRadicale = "/usr/bin/radicale";

// Binding to port 0 lets the kernel choose, and getsockname tells which port it was. Once the
// socket is closed another process may take it, so Start tries several times. 0 means failure.
int FreeLoopbackPort() {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  if (fd < 0) return 0;
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof addr;
  int port = 0;
  if (bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
      getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) == 0) {
    port = ntohs(addr.sin_port);
  }
  close(fd);
  return port;
}

bool Answers(int port) {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  if (fd < 0) return false;
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  addr.sin_port = htons(static_cast<uint16_t>(port));
  const bool ok = connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
  close(fd);
  return ok;
}

}  // namespace

RadicaleServer::RadicaleServer(std::string user, std::string password)
    : user_(std::move(user)), password_(std::move(password)) {
  dir_.Write("users", user_ + ":" + password_ + "\n");
  mkdir(dir_.File("collections").c_str(), 0700);
}

RadicaleServer::~RadicaleServer() { Stop(true); }

std::string RadicaleServer::Origin() const {
  return (certificate_.empty() ? "http://127.0.0.1:" : "https://127.0.0.1:") + std::to_string(port_);
}

void RadicaleServer::UseTls(std::string certificate, std::string key) {
  certificate_ = std::move(certificate);
  key_ = std::move(key);
}

bool RadicaleServer::Start() {
  if (pid_ > 0) return true;
  // A restart keeps its port (the clients know it): it waits for the port instead.
  const bool restart = port_ != 0;
  // A first start tries up to 5 ports; a restart tries the same port up to 50 times, pausing 100
  // ms between tries.
  for (int attempt = 0; attempt < (restart ? 50 : 5); ++attempt) {
    if (restart && attempt > 0) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    if (!restart) port_ = FreeLoopbackPort();
    if (port_ == 0) continue;
    std::ostringstream config;
    config << "[server]\nhosts = 127.0.0.1:" << port_ << "\n";
    if (!certificate_.empty())
      config << "ssl = True\ncertificate = " << certificate_ << "\nkey = " << key_ << "\n";
    config
           << "[auth]\ntype = htpasswd\nhtpasswd_filename = " << dir_.File("users")
           << "\nhtpasswd_encryption = plain\ndelay = 0\n"
           << "[storage]\nfilesystem_folder = " << dir_.File("collections") << "\n"
           << "[logging]\nlevel = info\nmask_passwords = True\n"
           << "[web]\ntype = none\n";
    dir_.Write("config", config.str());

    const std::string log = dir_.File("log");
    const std::string configPath = dir_.File("config");
    // The log is appended to across starts, so the ready line of an earlier run must not count for
    // this one.
    const size_t from = Log().size();
    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid < 0) return false;
    if (pid == 0) {
      // The server ends with the test, also when the test is killed.
      prctl(PR_SET_PDEATHSIG, SIGKILL);
      // The parent may have died before prctl took effect, and then no signal would come; a
      // changed parent id shows it.
      if (getppid() != parent) _exit(127);
      const int out = open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
      const int in = open("/dev/null", O_RDONLY);
      if (out < 0 || in < 0 || dup2(in, 0) < 0 || dup2(out, 1) < 0 || dup2(out, 2) < 0) _exit(127);
      execl(kRadicale, kRadicale, "--config", configPath.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    pid_ = pid;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    while (std::chrono::steady_clock::now() < deadline) {
      int status = 0;
      if (waitpid(pid_, &status, WNOHANG) == pid_) {  // it ended: most likely the port was taken
        pid_ = -1;
        break;
      }
      // The log line shows that this server is ready, the connection that its port accepts; either
      // alone could mislead.
      if (Log().find("Radicale server ready", from) != std::string::npos && Answers(port_)) {
        logStart_ = Log().size();
        return true;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // Still running at the deadline: it is ended and reaped before the next attempt overwrites
    // pid_.
    if (pid_ > 0) Stop(true);
  }
  return false;
}

void RadicaleServer::Stop(bool hard) {
  if (pid_ <= 0) return;
  kill(pid_, hard ? SIGKILL : SIGTERM);
  int status = 0;
  // A signal can interrupt the wait, which is then repeated so that the child does not remain a
  // zombie.
  while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
  }
  pid_ = -1;
}

std::string RadicaleServer::Log() const {
  std::ifstream in(dir_.File("log"), std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

int RadicaleServer::Count(const std::string& method) const {
  const std::string log = Log();
  // The bracket before the method and the quote after the text keep the match to whole request
  // lines, such as "] PUT request for '".
  const std::string needle = "] " + method + " request for '";
  int count = 0;
  for (size_t at = log.find(needle, logStart_); at != std::string::npos;
       at = log.find(needle, at + needle.size()))
    ++count;
  return count;
}

void RadicaleServer::ResetCounts() { logStart_ = Log().size(); }

}  // namespace quend::test
