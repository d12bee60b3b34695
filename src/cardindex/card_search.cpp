#include "cardindex/card_search.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <string_view>

#include "shared/record_file.h"
#include "shared/text_ops.h"

namespace quend {

namespace {

// An empty field of the search form asks for nothing.
constexpr EmptyPattern kEmpty = EmptyPattern::kMatchesAny;

constexpr size_t kLongestField = 82;

// The order in which the card pass tests the fields: the names first, where most cards fail.
constexpr CardTextField kCardPassOrder[] = {
    card_layout::kName,
    card_layout::kInstitution1,
    card_layout::kInstitution2,
    card_layout::kInstitution3,
    card_layout::kVorname,
    card_layout::kTitel,
    card_layout::kAmtsbezeichnung,
    card_layout::kAnrede,
    card_layout::kGeb,
    card_layout::kHausStreet,
    card_layout::kHausPlz,
    card_layout::kHausOrt,
    card_layout::kPostStreet,
    card_layout::kPostPlz,
    card_layout::kPostOrt,
    card_layout::kPrivatStreet,
    card_layout::kPrivatPlz,
    card_layout::kPrivatOrt,
    card_layout::kLand,
    card_layout::kVorwahlDienst,
    card_layout::kTelefon1Dienst,
    card_layout::kTelefon2Dienst,
    card_layout::kZentrale,
    card_layout::kFaxDienst,
    card_layout::kEmail,
    card_layout::kVorwahlPrivat,
    card_layout::kTelefon1Privat,
    card_layout::kTelefon2Privat,
    card_layout::kFaxPrivat,
    card_layout::kMobil1,
    card_layout::kMobil2,
};
// Every text field of the card once, and none longer than the buffers of the pass.
constexpr bool CoversTheCard() {
  CardRecord card;
  bool ok = true;
  size_t fields = 0;
  ForEachCardText(card, [&](const auto&, CardTextField at) {
    ++fields;
    int times = 0;
    for (const CardTextField& f : kCardPassOrder)
      if (f.offset == at.offset && f.capacity == at.capacity && f.scrambled == at.scrambled)
        ++times;
    ok = ok && times == 1 && at.capacity <= kLongestField;
  });
  return ok && fields == std::size(kCardPassOrder);
}
static_assert(CoversTheCard(), "the card pass tests every field of the card");

// One field of a stored card in clear, as reading the card gives it (the birth date in its
// short form), in a buffer of kLongestField characters. Only the fields a search tests are
// decoded, and only up to a card's first mismatch.
std::string_view StoredText(const uint8_t* raw, const CardTextField& f, char* buffer) {
  const std::string_view text = StoredFieldText(raw, f, buffer);
  size_t n = text.size();
  if (f.offset == kCardGebOffset && n == 10) {
    // NormaliseBirthDate: 24.12.1960 is 24.12.60.
    buffer[6] = buffer[8];
    buffer[7] = buffer[9];
    n = 8;
  }
  return {buffer, n};
}

// A field's criterion: the text of the card's field that the layout places there.
std::string_view Criterion(const CardRecord& criteria, const CardTextField& field) {
  std::string_view text;
  ForEachCardText(criteria, [&](const auto& member, CardTextField at) {
    if (at.offset == field.offset) text = member.view();
  });
  return text;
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
  SetPrivatAddress(c, r);
  return c;
}

// Only the two names are taken over, which are fields the index can answer.
CardRecord LibrarySearchCriteria(const ExchangeRecord& r) {
  CardRecord c;
  c.name = r.name.view();
  c.vorname = r.vorname.view();
  return c;
}

bool IndexPassSuffices(const CardRecord& criteria) {
  bool suffices = true;
  ForEachCardText(criteria, [&](const auto& field, CardTextField at) {
    if (at.offset != card_layout::kName.offset && at.offset != card_layout::kVorname.offset &&
        !field.empty())
      suffices = false;
  });
  return suffices;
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
    const CardTextField* field;
    std::string_view pattern;
    bool name;
  };
  std::vector<Test> tests;
  for (const CardTextField& f : kCardPassOrder)
    if (std::string_view pattern = Criterion(criteria, f); !pattern.empty())
      tests.push_back({&f, pattern,
                       f.offset == card_layout::kName.offset ||
                           f.offset == card_layout::kVorname.offset});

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
    AddHit(hits, p, StoredText(raw, card_layout::kInstitution1, i1),
           StoredText(raw, card_layout::kInstitution2, i2),
           StoredText(raw, card_layout::kName, name),
           StoredText(raw, card_layout::kVorname, vorname));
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
