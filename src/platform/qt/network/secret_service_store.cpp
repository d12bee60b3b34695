/*
 * Stores, finds and removes sync passwords through libsecret's blocking calls. The three methods
 * pass the same application, server and user attributes, which is how Lookup and Forget find what
 * Save wrote; a change to one call must be made in all of them.
 */
#include "platform/qt/network/secret_service_store.h"

#include <libsecret/secret.h>

namespace quend {
namespace {

// Items are matched by their attributes alone, not by the schema's name. The null entry ends the
// attribute list.
const SecretSchema* Schema() {
  static const SecretSchema schema = {
      "org.quendelhof.Abgleich",
      SECRET_SCHEMA_DONT_MATCH_NAME,
      {{"application", SECRET_SCHEMA_ATTRIBUTE_STRING},
       {"server", SECRET_SCHEMA_ATTRIBUTE_STRING},
       {"user", SECRET_SCHEMA_ATTRIBUTE_STRING},
       {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING}},
      0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
  return &schema;
}

}  // namespace

SecretLookup SecretServiceStore::Lookup(const std::string& server, const std::string& user,
                                        std::string& password) {
  // Cleared first, so the caller holds no old password after kNone or kNoStore.
  password.clear();
  GError* error = nullptr;
  gchar* found = secret_password_lookup_sync(Schema(), nullptr, &error, "application", "quendelhof",
                                             "server", server.c_str(), "user", user.c_str(), nullptr);
  if (error) {
    g_error_free(error);  // its message may name the bus, never the password: not kept either
    if (found) secret_password_free(found);
    return SecretLookup::kNoStore;
  }
  // Null without an error means that the store answered but has no such entry.
  if (!found) return SecretLookup::kNone;
  password = found;
  secret_password_free(found);  // wiped before it is freed
  return SecretLookup::kFound;
}

bool SecretServiceStore::Save(const std::string& server, const std::string& user,
                              const std::string& password) {
  GError* error = nullptr;
  const std::string label = "Quendelhof: Abgleich " + user + " @ " + server;
  // Saving again for the same server and user updates the entry instead of adding a second one.
  const gboolean ok = secret_password_store_sync(
      Schema(), SECRET_COLLECTION_DEFAULT, label.c_str(), password.c_str(), nullptr, &error,
      "application", "quendelhof", "server", server.c_str(), "user", user.c_str(), nullptr);
  if (error) g_error_free(error);
  return ok && !error;
}

bool SecretServiceStore::Forget(const std::string& server, const std::string& user) {
  GError* error = nullptr;
  // The call's own result is not used: it is also false when nothing matched, and forgetting an
  // absent password counts as success here.
  secret_password_clear_sync(Schema(), nullptr, &error, "application", "quendelhof", "server",
                             server.c_str(), "user", user.c_str(), nullptr);
  if (error) {
    g_error_free(error);
    return false;
  }
  return true;
}

}  // namespace quend
