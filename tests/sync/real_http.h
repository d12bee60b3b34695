#pragma once
// The Qt Network client for tests against a real server, with the application object it needs.
#include "platform/http_client.h"

namespace quend::test {

HttpClient& RealHttp();

}  // namespace quend::test
