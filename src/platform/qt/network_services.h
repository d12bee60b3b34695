#pragma once
// The sync's network and the desktop's secret store, from libquendnetz.so in the directory of the
// running program, loaded at the first use. Null when the library is missing or cannot be
// loaded: the caller tells the user that the sync is not available.
#include <memory>

#include "platform/http_client.h"
#include "platform/secret_store.h"

namespace quend {

inline constexpr const char* kNetworkLibrary = "libquendnetz.so";

// Requests wait in a local event loop: a QCoreApplication (or QApplication) must exist.
std::unique_ptr<HttpClient> MakeHttpClient();
std::unique_ptr<SecretStore> MakeSecretStore();

// The same, for the desk: the library is loaded at the first request or lookup, not at the
// start. Without it every request is unreachable and there is no secret store.
std::unique_ptr<HttpClient> FirstUseHttpClient();
std::unique_ptr<SecretStore> FirstUseSecretStore();

}  // namespace quend
