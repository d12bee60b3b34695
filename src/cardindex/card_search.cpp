#include "cardindex/card_search.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <string_view>
#include <type_traits>
#include <utility>

#include "shared/record_file.h"
#include "shared/text_ops.h"

namespace quend {

namespace {

// An empty field of the search form asks for nothing.
constexpr EmptyPattern kEmpty = EmptyPattern::kMatchesAny;

using CardText = std::string_view (*)(const CardRecord&);

// A text field of the card: its criterion, and where the stored card holds it.
struct PassField {
  CardText text;
  size_t offset;
  size_t capacity;
  bool scrambled;
};

template <auto Member>
constexpr PassField Field(size_t offset, bool scrambled = true) {
  using Text = std::remove_cvref_t<decltype(std::declval<CardRecord>().*Member)>;
  return {[](const CardRecord& c) { return (c.*Member).view(); }, offset, Text::kCapacity,
          scrambled};
}

// The order in which the card pass tests the fields: the names first, where most cards fail.
constexpr PassField kCardPassOrder[] = {
    Field<&CardRecord::name>(164),
    Field<&CardRecord::institution1>(0),
    Field<&CardRecord::institution2>(51),
    Field<&CardRecord::institution3>(102),
    Field<&CardRecord::vorname>(190),
    Field<&CardRecord::titel>(211),
    Field<&CardRecord::amtsbezeichnung>(242),
    Field<&CardRecord::anrede>(153),
    Field<&CardRecord::geb>(kCardGebOffset),
    Field<&CardRecord::hausStreet>(411),
    Field<&CardRecord::hausPlz>(494),
    Field<&CardRecord::hausOrt>(507),
    Field<&CardRecord::postStreet>(284),
    Field<&CardRecord::postPlz>(367),
    Field<&CardRecord::postOrt>(380),
    Field<&CardRecord::privatStreet>(538),
    Field<&CardRecord::privatPlz>(621),
    Field<&CardRecord::privatOrt>(634),
    Field<&CardRecord::land>(665, false),  // stored plain
    Field<&CardRecord::vorwahlDienst>(691),
    Field<&CardRecord::telefon1Dienst>(704),
    Field<&CardRecord::telefon2Dienst>(725),
    Field<&CardRecord::zentrale>(746),
    Field<&CardRecord::faxDienst>(767),
    Field<&CardRecord::email>(950),
    Field<&CardRecord::vorwahlPrivat>(788),
    Field<&CardRecord::telefon1Privat>(801),
    Field<&CardRecord::telefon2Privat>(822),
    Field<&CardRecord::faxPrivat>(843),
    Field<&CardRecord::mobil1>(864),
    Field<&CardRecord::mobil2>(907),
};
static_assert(std::size(kCardPassOrder) == 31);
// Where Name, Institution 1, Institution 2 and Vorname stand in that order.
constexpr size_t kNameField = 0;
constexpr size_t kInstitution1Field = 1;
constexpr size_t kInstitution2Field = 2;
constexpr size_t kVornameField = 4;
constexpr size_t kLongestField = 82;

// One field of a stored card in clear, as reading the card gives it (the birth date in its
// short form), in a buffer of kLongestField characters. Only the fields a search tests are
// decoded, and only up to a card's first mismatch.
std::string_view StoredText(const uint8_t* raw, const PassField& f, char* buffer) {
  size_t n = std::min<size_t>(raw[f.offset], f.capacity);  // never trust the disk
  std::memcpy(buffer, raw + f.offset + 1, n);
  if (f.scrambled) ScrambleText(buffer, n);
  if (f.offset == kCardGebOffset && n == 10) {
    // NormaliseBirthDate: 24.12.1960 is 24.12.60.
    buffer[6] = buffer[8];
    buffer[7] = buffer[9];
    n = 8;
  }
  return {buffer, n};
}

void AddHit(CardSearchHits& hits, int position, std::string_view institution1,
            std::string_view institution2, std::string_view name, std::string_view vorname) {
  hits.positions.push_back(position);
  hits.lines.Insert(AddressLine(kAddressLinePlain, institution1, institution2, name, vorname, 0));
}

}  // namespace

MatchMode MatchModeOf(CardSearchKind kind) {
  if (kind == CardSearchKind::kAehnlich) return MatchMode::kAehnlich;
  return kind == CardSearchKind::kVergleich ? MatchMode::kVergleich : MatchMode::kSuchen;
}

CardRecord MailSearchCriteria(const ExchangeRecord& r) {
  CardRecord c;
  c.institution1 = r.institution1.view();
  c.institution2 = r.institution2.view();
  c.institution3 = r.institution3.view();
  c.anrede = r.anrede.view();
  c.name = r.name.view();
  c.vorname = r.vorname.view();
  c.titel = r.titel.view();
  c.amtsbezeichnung = r.amtsbezeichnung.view();
  c.privatStreet = r.street.view();
  c.privatPlz = r.plz.view();
  c.privatOrt = r.ort.view();
  c.land = r.land.view();
  return c;
}

CardRecord LibrarySearchCriteria(const ExchangeRecord& r) {
  CardRecord c;
  c.name = r.name.view();
  c.vorname = r.vorname.view();
  return c;
}

bool IndexPassSuffices(const CardRecord& criteria) {
  for (size_t i = 0; i < std::size(kCardPassOrder); ++i)
    if (i != kNameField && i != kVornameField && !kCardPassOrder[i].text(criteria).empty())
      return false;
  return true;
}

void IndexPass(const CardFile& cards, MatchMode mode, const CardRecord& criteria,
               CardSearchHits& hits) {
  const CardIndex& index = cards.index();
  for (int p = 1; p <= index.EntryCount(); ++p) {
    const CardIndexEntry& e = *index.Entry(p);
    if (e.inUse == kCardDeleted) continue;
    if (!MatchName(kEmpty, mode, criteria.name.view(), e.sortName.view()) ||
        !MatchName(kEmpty, mode, criteria.vorname.view(), e.vorname.view()))
      continue;
    AddHit(hits, p, e.institution1.view(), e.institution2.view(), e.sortName.view(),
           e.vorname.view());
  }
}

FileResult CardPass(CardFile& cards, MatchMode mode, const CardRecord& criteria,
                    CardSearchHits& hits) {
  RecordFile file(cards.CardPath(), kCardRecordSize);
  RecordView bytes;
  if (FileResult r = file.View(bytes); !r.ok()) return r;
  const uint32_t count = bytes.count();
  // An empty criterion stands for any value and needs no test.
  struct Test {
    const PassField* field;
    std::string_view pattern;
    bool name;
  };
  std::vector<Test> tests;
  for (const PassField& f : kCardPassOrder)
    if (!f.text(criteria).empty())
      tests.push_back({&f, f.text(criteria),
                       &f == &kCardPassOrder[kNameField] || &f == &kCardPassOrder[kVornameField]});

  const CardIndex& index = cards.index();
  char buffer[kLongestField];
  for (int p = 1; p <= index.EntryCount(); ++p) {
    uint16_t n = 0;
    if (index.LookupPosition(p, n) != CardStatus::kFound || n == 0 || n > count) break;
    const uint8_t* raw = bytes.record(n - 1u);
    // The card's own in-use byte decides, as reading the card would.
    if (raw[kCardInUseOffset] == kCardDeleted) continue;
    bool match = true;
    for (const Test& t : tests)
      if (!(t.name ? MatchName : MatchField)(kEmpty, mode, t.pattern,
                                             StoredText(raw, *t.field, buffer))) {
        match = false;
        break;
      }
    if (!match) continue;
    char i1[kLongestField], i2[kLongestField], name[kLongestField], vorname[kLongestField];
    AddHit(hits, p, StoredText(raw, kCardPassOrder[kInstitution1Field], i1),
           StoredText(raw, kCardPassOrder[kInstitution2Field], i2),
           StoredText(raw, kCardPassOrder[kNameField], name),
           StoredText(raw, kCardPassOrder[kVornameField], vorname));
  }
  return {};
}

FileResult SearchCards(CardFile& cards, CardSearchKind kind, const CardRecord& criteria,
                       CardSearchHits& hits) {
  const MatchMode mode = MatchModeOf(kind);
  if (kind == CardSearchKind::kLibrary || IndexPassSuffices(criteria)) {
    IndexPass(cards, mode, criteria, hits);
    return {};
  }
  return CardPass(cards, mode, criteria, hits);
}

}  // namespace quend
