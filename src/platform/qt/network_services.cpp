/*
 * Opens the network library on demand and wraps its two entry points. The FirstUse classes forward
 * to a real object that they request at their first call through the Make functions, which look up
 * a factory by name in the library. If that fails, they answer with a failure value and do not try
 * again.
 */
#include "platform/qt/network_services.h"

#include <dlfcn.h>

#include <string>

#include "platform/system_services.h"

namespace quend {

namespace {

// The library stays loaded: Qt Network keeps its own state past its last object.
void* Entry(const char* name) {
  // Runs once per process, and a failed load is kept as null too. RTLD_NOW makes an unresolved
  // symbol fail here, not in the middle of a later request.
  static void* library = [] {
    // The parts are joined without a separator, so the directory must end with a slash.
    const std::string path = RunningProgramDir() + kNetworkLibrary;
    return dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  }();
  return library ? dlsym(library, name) : nullptr;
}

class FirstUseHttp : public HttpClient {
 public:
  HttpResponse Send(const HttpRequest& request) override {
    if (!tried_) {
      // Set before the attempt, so a missing library costs one try and not one per request.
      tried_ = true;
      real_ = MakeHttpClient();
    }
    if (!real_) {
      HttpResponse none;
      none.failure = HttpFailure::kUnreachable;
      return none;
    }
    return real_->Send(request);
  }

 private:
  bool tried_ = false;
  std::unique_ptr<HttpClient> real_;
};

class FirstUseSecrets : public SecretStore {
 public:
  SecretLookup Lookup(const std::string& server, const std::string& user,
                      std::string& password) override {
    // Cleared here as well, because without a store no real Lookup runs to do it.
    password.clear();
    return Real() ? real_->Lookup(server, user, password) : SecretLookup::kNoStore;
  }
  bool Save(const std::string& server, const std::string& user,
            const std::string& password) override {
    return Real() && real_->Save(server, user, password);
  }
  bool Forget(const std::string& server, const std::string& user) override {
    return Real() && real_->Forget(server, user);
  }

 private:
  SecretStore* Real() {
    if (!tried_) {
      tried_ = true;
      real_ = MakeSecretStore();
    }
    return real_.get();
  }
  bool tried_ = false;
  std::unique_ptr<SecretStore> real_;
};

}  // namespace

std::unique_ptr<HttpClient> FirstUseHttpClient() { return std::make_unique<FirstUseHttp>(); }
std::unique_ptr<SecretStore> FirstUseSecretStore() { return std::make_unique<FirstUseSecrets>(); }

std::unique_ptr<HttpClient> MakeHttpClient() {
  // The name must match the extern "C" function exactly; an unknown name or missing library gives
  // an empty pointer.
  auto make = reinterpret_cast<HttpClient* (*)()>(Entry("quend_http_client"));
  return std::unique_ptr<HttpClient>(make ? make() : nullptr);
}

std::unique_ptr<SecretStore> MakeSecretStore() {
  auto make = reinterpret_cast<SecretStore* (*)()>(Entry("quend_secret_store"));
  return std::unique_ptr<SecretStore>(make ? make() : nullptr);
}

}  // namespace quend
