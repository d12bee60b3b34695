#include "mail/mail_search.h"

#include "shared/text_ops.h"

namespace quend {

bool MailMatches(const ListState& lists, MatchMode mode, const MailForm& p, const MailRecord& m) {
  auto match = [&](std::string_view pattern, std::string_view text) {
    return MatchField(lists, mode, pattern, text);
  };
  return match(p.name, m.name) && match(p.institution1, m.institution1) &&
         match(p.institution2, m.institution2) && match(p.institution3, m.institution3) &&
         match(p.vorname, m.vorname) && match(p.street, m.street) && match(p.plz, m.plz) &&
         match(p.ort, m.ort) && match(p.land, m.land) && match(p.eingang, m.eingang) &&
         match(p.schreiben, m.schreiben) && match(p.antwort, m.antwort) &&
         match(p.fuerVon, m.fuerVon) && match(p.vermerk, m.vermerk) && match(p.betreff, m.betreff);
}

std::string MailHitLine(const MailRecord& m) {
  return AddressLine(kAddressLineNumbered, m.institution1, m.institution2, m.name, m.vorname,
                     static_cast<uint16_t>(m.recordNo));
}

void CollectMailHits(const ListState& lists, MatchMode mode, const MailForm& pattern,
                     const std::vector<MailRecord>& letters, ResultLines& lines) {
  for (const MailRecord& m : letters)
    if (MailMatches(lists, mode, pattern, m)) lines.Insert(MailHitLine(m));
}

}  // namespace quend
