#include "platform/qt/network_services.h"

#include <dlfcn.h>

#include <string>

#include "platform/system_services.h"

namespace quend {

namespace {

// The library stays loaded: Qt Network keeps its own state past its last object.
void* Entry(const char* name) {
  static void* library = [] {
    const std::string path = RunningProgramDir() + kNetworkLibrary;
    return dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  }();
  return library ? dlsym(library, name) : nullptr;
}

}  // namespace

std::unique_ptr<HttpClient> MakeHttpClient() {
  auto make = reinterpret_cast<HttpClient* (*)()>(Entry("quend_http_client"));
  return std::unique_ptr<HttpClient>(make ? make() : nullptr);
}

std::unique_ptr<SecretStore> MakeSecretStore() {
  auto make = reinterpret_cast<SecretStore* (*)()>(Entry("quend_secret_store"));
  return std::unique_ptr<SecretStore>(make ? make() : nullptr);
}

}  // namespace quend
