#pragma once
// The Secret Service of the desktop session through libsecret.
#include "platform/secret_store.h"

namespace quend {

class SecretServiceStore : public SecretStore {
 public:
  SecretLookup Lookup(const std::string& server, const std::string& user,
                      std::string& password) override;
  bool Save(const std::string& server, const std::string& user,
            const std::string& password) override;
  bool Forget(const std::string& server, const std::string& user) override;
};

}  // namespace quend
