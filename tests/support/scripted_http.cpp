/*
 * Answers HTTP requests from memory: Send keeps the request, then takes the oldest queued answer,
 * else asks the handler, else reports kUnreachable. Answer and Fail fill the same queue, so
 * replies and failures come out in the order they were queued.
 */
#include "support/scripted_http.h"

namespace quend::test {

void ScriptedHttp::Answer(int status, std::string body, HttpHeaders headers) {
  HttpResponse response;
  response.status = status;
  response.body = std::move(body);
  response.headers = std::move(headers);
  queue_.push_back(std::move(response));
}

void ScriptedHttp::Fail(HttpFailure failure) {
  HttpResponse response;
  response.failure = failure;
  queue_.push_back(std::move(response));
}

HttpResponse ScriptedHttp::Send(const HttpRequest& request) {
  requests_.push_back(request);
  // A queued answer is used up by one request, whatever its method or address; the handler sees
  // just the requests that find the queue empty.
  if (!queue_.empty()) {
    HttpResponse response = std::move(queue_.front());
    queue_.pop_front();
    return response;
  }
  if (handler_) return handler_(request);
  HttpResponse response;
  response.failure = HttpFailure::kUnreachable;
  return response;
}

int ScriptedHttp::Count(const std::string& method) const {
  int count = 0;
  for (const auto& request : requests_) count += request.method == method;
  return count;
}

std::string Multistatus(const std::string& responses) {
  return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
         "<d:multistatus xmlns:d=\"DAV:\" xmlns:c=\"urn:ietf:params:xml:ns:caldav\" "
         "xmlns:r=\"urn:ietf:params:xml:ns:carddav\">" +
         responses + "</d:multistatus>";
}

}  // namespace quend::test
