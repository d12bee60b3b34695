#include "sync/real_http.h"

#include <QCoreApplication>

#include "platform/qt/qt_http_client.h"

namespace quend::test {

HttpClient& RealHttp() {
  static int argc = 1;
  static char name[] = "test_sync";
  static char* argv[] = {name, nullptr};
  static QCoreApplication* app = QCoreApplication::instance() ? nullptr : new QCoreApplication(argc, argv);
  (void)app;
  static QtHttpClient* client = new QtHttpClient();
  return *client;
}

}  // namespace quend::test
