#pragma once
// The desktop's store of secrets (the Secret Service), for the sync's server password: kept
// under application=quendelhof, server=…, user=…, never in quend.ini and never logged.
#include <string>

namespace quend {

enum class SecretLookup {
  kFound,
  kNone,     // the store answers, but holds no password for this server and user
  kNoStore,  // no store on this desktop (or it refused): ask each time the program runs
};

class SecretStore {
 public:
  virtual ~SecretStore() = default;
  // Strings UTF-8.
  virtual SecretLookup Lookup(const std::string& server, const std::string& user,
                              std::string& password) = 0;
  // False when there is no store or it refused.
  virtual bool Save(const std::string& server, const std::string& user,
                    const std::string& password) = 0;
  virtual bool Forget(const std::string& server, const std::string& user) = 0;
};

}  // namespace quend
