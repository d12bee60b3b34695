#pragma once
// A web server scripted by the test: answers queued in order, or a handler for the rest; every
// request is kept for assertions.
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "platform/http_client.h"

namespace quend::test {

class ScriptedHttp : public HttpClient {
 public:
  using Handler = std::function<HttpResponse(const HttpRequest&)>;

  void Answer(int status, std::string body = {}, HttpHeaders headers = {});
  void Fail(HttpFailure failure);
  // Answers what the queue does not; without a handler an unqueued request is unreachable.
  void SetHandler(Handler handler) { handler_ = std::move(handler); }

  HttpResponse Send(const HttpRequest& request) override;

  const std::vector<HttpRequest>& requests() const { return requests_; }
  int Count(const std::string& method) const;

 private:
  std::deque<HttpResponse> queue_;
  Handler handler_;
  std::vector<HttpRequest> requests_;
};

// A multistatus body of 207 answers.
std::string Multistatus(const std::string& responses);

}  // namespace quend::test
