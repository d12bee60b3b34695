/*
 * Searches the stored letters without decoding whole records. The form is reduced to its filled
 * fields, each record's matching fields are read straight from the bytes, and a record that passes
 * them all becomes a numbered line in the hit list.
 */
#include "mail/mail_search.h"

#include "shared/text_ops.h"

namespace quend {

namespace {

// The pattern is a view into the form, so the form must outlive the list built from it.
struct Compared {
  std::string_view pattern;
  MailTextField field;
  bool name = false;  // matched as a name
};

// The fifteen fields of the search with their patterns. An empty pattern matches any text, so
// such a field need not be read at all.
std::vector<Compared> ComparedFields(const MailForm& p) {
  using namespace mail_layout;
  // Anrede, Titel and Amtsbezeichnung are not compared, so typing in them does not narrow the
  // search.
  const Compared all[] = {
      {p.name, kName, true},
      {p.institution1, kInstitution1},
      {p.institution2, kInstitution2},
      {p.institution3, kInstitution3},
      {p.vorname, kVorname, true},
      {p.street, kStreet},
      {p.plz, kPlz},
      {p.ort, kOrt},
      {p.land, kLand},
      {p.eingang, kEingang},
      {p.schreiben, kSchreiben},
      {p.antwort, kAntwort},
      {p.fuerVon, kFuerVon},
      {p.vermerk, kVermerk},
      {p.betreff, kBetreff},
  };
  std::vector<Compared> used;
  for (const Compared& c : all)
    if (!c.pattern.empty()) used.push_back(c);
  return used;
}

// Ends at the first field that fails. With no fields, from an empty form, every record matches.
bool Matches(MatchMode mode, const std::vector<Compared>& fields, const uint8_t* record) {
  char buffer[256];
  for (const Compared& c : fields)
    if (!(c.name ? MatchName : MatchField)(EmptyPattern::kMatchesAny, mode, c.pattern,
                                           StoredFieldText(record, c.field, buffer)))
      return false;
  return true;
}

}  // namespace

bool StoredMailMatches(MatchMode mode, const MailForm& pattern, const uint8_t* record) {
  return Matches(mode, ComparedFields(pattern), record);
}

std::string StoredMailHitLine(const uint8_t* record, uint32_t number) {
  using namespace mail_layout;
  // Four buffers, because all four texts must remain readable until AddressLine has joined them;
  // Matches needs one text at a time and reuses its buffer.
  char i1[256], i2[256], name[256], vorname[256];
  return AddressLine(kAddressLineNumbered, StoredFieldText(record, kInstitution1, i1),
                     StoredFieldText(record, kInstitution2, i2), StoredFieldText(record, kName, name),
                     StoredFieldText(record, kVorname, vorname), static_cast<uint16_t>(number));
}

void CollectMailHits(MatchMode mode, const MailForm& pattern, const std::vector<uint8_t>& stored,
                     uint32_t count, MailHits& hits) {
  // Built once for the whole run, as the pattern is the same for every record.
  const std::vector<Compared> fields = ComparedFields(pattern);
  // Bounded by the bytes as well as by count: with a count of 3 but only 1600 bytes, the third
  // record would end at 2286 and is not read.
  for (uint32_t n = 1; n <= count && static_cast<size_t>(n) * kMailRecordSize <= stored.size();
       ++n) {
    const uint8_t* record = stored.data() + static_cast<size_t>(n - 1) * kMailRecordSize;
    if (Matches(mode, fields, record)) hits.Add(StoredMailHitLine(record, n), n);
  }
}

}  // namespace quend
