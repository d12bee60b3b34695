#pragma once
// A real Radicale server for a test: its own throwaway folder, config and password file, a free
// loopback port, started as a child process and ended by its PID. Radicale's request log is
// read back so that a test can count the requests of each method.
#include <sys/types.h>

#include <string>

#include "support/temp_dir.h"

namespace quend::test {

class RadicaleServer {
 public:
  // One user with a plain password.
  RadicaleServer(std::string user = "anna", std::string password = "geheim");
  ~RadicaleServer();
  RadicaleServer(const RadicaleServer&) = delete;
  RadicaleServer& operator=(const RadicaleServer&) = delete;

  // Starts the server and waits until it answers; false when it did not come up. A restart
  // keeps the port and the stored collections.
  bool Start();
  // Ends the server (SIGKILL when hard: no chance to finish a request) and reaps it.
  void Stop(bool hard = false);
  bool running() const { return pid_ > 0; }

  // Serves https with this certificate and key (PEM files), from the next start on.
  void UseTls(std::string certificate, std::string key);

  // "http://127.0.0.1:PORT" (https with TLS)
  std::string Origin() const;
  const std::string& user() const { return user_; }
  const std::string& password() const { return password_; }
  const std::string& folder() const { return dir_.path(); }

  // How many requests of that method reached the server since the start or the last Reset.
  int Count(const std::string& method) const;
  void ResetCounts();

 private:
  std::string Log() const;

  TempDir dir_;
  std::string user_, password_;
  int port_ = 0;
  pid_t pid_ = -1;
  size_t logStart_ = 0;
  std::string certificate_, key_;
};

}  // namespace quend::test
