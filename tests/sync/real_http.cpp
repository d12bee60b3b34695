#include "sync/real_http.h"

#include <QCoreApplication>
#include <cstdlib>

#include "platform/qt/network_services.h"

namespace quend::test {

HttpClient& RealHttp() {
  static int argc = 1;
  static char name[] = "test_sync";
  static char* argv[] = {name, nullptr};
  static QCoreApplication* app = QCoreApplication::instance() ? nullptr : new QCoreApplication(argc, argv);
  (void)app;
  // The program's own way to it: the library loaded from beside the test program.
  static HttpClient* client = MakeHttpClient().release();
  if (!client) abort();
  return *client;
}

}  // namespace quend::test
