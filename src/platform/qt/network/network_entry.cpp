// The entry points of libquendnetz.so: the sync's network and the desktop's secret store. Qt
// Network and libsecret bring some twenty libraries (Kerberos, GIO, the proxy resolver) that
// only a sync needs, so the program loads them with its first sync.
#include "platform/qt/network/qt_http_client.h"
#include "platform/qt/network/secret_service_store.h"
#include "platform/qt/network_services.h"

extern "C" __attribute__((visibility("default"))) quend::HttpClient* quend_http_client() {
  return new quend::QtHttpClient();
}

extern "C" __attribute__((visibility("default"))) quend::SecretStore* quend_secret_store() {
  return new quend::SecretServiceStore();
}
