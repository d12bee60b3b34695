#pragma once
// Requests over Qt Network, waited for in a local event loop: the sync runs one request after
// the other. Certificate errors end the request (kTls); they are never ignored.
#include <memory>

#include "platform/http_client.h"

class QNetworkAccessManager;

namespace quend {

class QtHttpClient : public HttpClient {
 public:
  QtHttpClient();
  ~QtHttpClient() override;
  HttpResponse Send(const HttpRequest& request) override;

 private:
  std::unique_ptr<QNetworkAccessManager> manager_;
};

}  // namespace quend
