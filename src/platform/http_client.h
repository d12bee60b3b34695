#pragma once
// Requests to a web server (the calendar and address-book server of the sync). The code above
// the seam builds requests and reads answers; how bytes travel, TLS included, is the backend's.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quend {

using HttpHeaders = std::vector<std::pair<std::string, std::string>>;

struct HttpRequest {
  std::string method;  // "GET", "PUT", "PROPFIND", "REPORT", ...
  std::string url;     // absolute: http or https, host, port, path
  HttpHeaders headers;  // may carry credentials: never logged, never shown
  std::string body;
  int timeoutMs = 30000;  // no byte for this long ends the request as kTimeout
};

// Why no answer came. An answer with any status (401, 412, 500) is an answer, not a failure.
enum class HttpFailure {
  kNone,
  kUnreachable,  // no such host, connection refused, no route
  kTimeout,      // no answer within the time
  kTls,          // the certificate was refused or the handshake failed
  kDropped,      // the connection broke off before the answer was whole
  kBadUrl,       // not an http or https address
};

struct HttpResponse {
  HttpFailure failure = HttpFailure::kNone;
  int status = 0;
  HttpHeaders headers;
  std::string body;

  bool answered() const { return failure == HttpFailure::kNone; }
  // The first header of that name, without regard to case; "" when absent.
  std::string Header(std::string_view name) const;
};

class HttpClient {
 public:
  virtual ~HttpClient() = default;
  // Sends the request and waits for the whole answer. Redirects are not followed: the caller
  // decides (a well-known address answers with one).
  virtual HttpResponse Send(const HttpRequest& request) = 0;
};

// The German text of a failure, for a message naming the server ("" for kNone).
std::string HttpFailureText(HttpFailure failure);

}  // namespace quend
