// The Qt Network client and its failures: no server, a server that never answers, one that
// breaks off mid-answer, one with a certificate nobody vouches for, and an address that is none.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <thread>

#include "support/radicale_server.h"
#include "support/temp_dir.h"
#include "sync/real_http.h"

namespace quend {
namespace {

// A loopback socket that accepts one connection, reads the request, then does what the test
// says: write these bytes and close, or stay silent until it is ended.
class RawServer {
 public:
  explicit RawServer(std::string reply, bool silent = false) : reply_(std::move(reply)), silent_(silent) {
    fd_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
    listen(fd_, 1);
    thread_ = std::thread([this] {
      const int c = accept(fd_, nullptr, nullptr);
      if (c < 0) return;
      char buffer[4096];
      (void)!read(c, buffer, sizeof buffer);
      if (!silent_) (void)!write(c, reply_.data(), reply_.size());
      while (silent_ && !done_) usleep(10000);
      close(c);
    });
  }
  ~RawServer() {
    done_ = true;
    shutdown(fd_, SHUT_RDWR);
    close(fd_);
    thread_.join();
  }
  std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }

 private:
  std::string reply_;
  bool silent_;
  int fd_ = -1;
  int port_ = 0;
  std::atomic<bool> done_{false};
  std::thread thread_;
};

HttpResponse Get(const std::string& url, int timeoutMs = 5000) {
  HttpRequest request;
  request.method = "GET";
  request.url = url;
  request.timeoutMs = timeoutMs;
  return test::RealHttp().Send(request);
}

TEST(QtHttpClient, EachFailureIsNamed) {
  int port = 0;  // a port nobody listens on once its server is gone
  {
    RawServer probe("HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n");
    port = std::stoi(probe.Url().substr(17));
    EXPECT_EQ(Get(probe.Url()).status, 200);
  }
  EXPECT_EQ(Get("http://127.0.0.1:" + std::to_string(port) + "/").failure, HttpFailure::kUnreachable);
  {
    RawServer silent("", true);
    EXPECT_EQ(Get(silent.Url(), 300).failure, HttpFailure::kTimeout);
  }
  {
    RawServer dropped("HTTP/1.1 207 Multi-Status\r\nContent-Length: 1000\r\n\r\n<d:multistatus");
    const HttpResponse response = Get(dropped.Url());
    EXPECT_EQ(response.failure, HttpFailure::kDropped);
    EXPECT_TRUE(response.body.empty());  // half an answer is no answer
  }
  for (const char* bad : {"ftp://127.0.0.1/", "127.0.0.1:5232", "http:///x", ""})
    EXPECT_EQ(Get(bad).failure, HttpFailure::kBadUrl) << bad;
  {
    RawServer answer("HTTP/1.1 412 Precondition Failed\r\nETag: \"3\"\r\nContent-Length: 2\r\n\r\nno");
    const HttpResponse response = Get(answer.Url());
    EXPECT_TRUE(response.answered());
    EXPECT_EQ(response.status, 412);
    EXPECT_EQ(response.Header("etag"), "\"3\"");
    EXPECT_EQ(response.body, "no");
  }
}

TEST(QtHttpClient, ACertificateNobodyVouchesForIsRefused) {
  test::TempDir keys;
  const std::string cmd = "openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj /CN=127.0.0.1 "
                          "-addext subjectAltName=IP:127.0.0.1 -keyout " + keys.File("key.pem") +
                          " -out " + keys.File("cert.pem") + " 2>/dev/null";
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  test::RadicaleServer server;
  server.UseTls(keys.File("cert.pem"), keys.File("key.pem"));
  ASSERT_TRUE(server.Start());
  ASSERT_EQ(server.Origin().rfind("https://", 0), 0u);
  const HttpResponse response = Get(server.Origin() + "/");
  EXPECT_EQ(response.failure, HttpFailure::kTls);
  EXPECT_EQ(server.Count("GET"), 0);  // nothing reached the server
}

}  // namespace
}  // namespace quend
