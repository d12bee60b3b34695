/*
 * Searches response headers in order and maps each failure to a German sentence; an empty string
 * means no match or no failure.
 */
#include "platform/http_client.h"

#include <strings.h>

#include "platform/ansi_text.h"

namespace quend {

std::string HttpResponse::Header(std::string_view name) const {
  for (const auto& [key, value] : headers) {
    // Without the size check, the length-bounded compare would accept a longer key that merely
    // begins with name.
    if (key.size() == name.size() && strncasecmp(key.data(), name.data(), name.size()) == 0) {
      return value;
    }
  }
  return {};
}

std::string HttpFailureText(HttpFailure failure) {
  switch (failure) {
    case HttpFailure::kNone:
      return {};
    case HttpFailure::kUnreachable:
      return "Der Server ist nicht erreichbar.";
    case HttpFailure::kTimeout:
      return "Der Server antwortet nicht (Zeit abgelaufen).";
    case HttpFailure::kTls:
      return "Die sichere Verbindung zum Server wurde abgelehnt: sein Zertifikat ist nicht gültig."_ansi;
    case HttpFailure::kDropped:
      return "Die Verbindung zum Server ist abgebrochen.";
    case HttpFailure::kBadUrl:
      return "Die Adresse des Servers ist ungültig (sie muß mit http:// oder https:// beginnen)."_ansi;
  }
  // Reached only by a value outside the enumerators, since each has its case.
  return {};
}

}  // namespace quend
