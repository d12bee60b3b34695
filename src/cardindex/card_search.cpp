#include "cardindex/card_search.h"

#include <iterator>
#include <string_view>

#include "shared/record_file.h"
#include "shared/text_ops.h"

namespace quend {

namespace {

using CardText = std::string_view (*)(const CardRecord&);

// The order in which the card pass tests the fields: the names first, where most cards fail.
constexpr CardText kCardPassOrder[] = {
    [](const CardRecord& c) { return c.name.view(); },
    [](const CardRecord& c) { return c.institution1.view(); },
    [](const CardRecord& c) { return c.institution2.view(); },
    [](const CardRecord& c) { return c.institution3.view(); },
    [](const CardRecord& c) { return c.vorname.view(); },
    [](const CardRecord& c) { return c.titel.view(); },
    [](const CardRecord& c) { return c.amtsbezeichnung.view(); },
    [](const CardRecord& c) { return c.anrede.view(); },
    [](const CardRecord& c) { return c.geb.view(); },
    [](const CardRecord& c) { return c.hausStreet.view(); },
    [](const CardRecord& c) { return c.hausPlz.view(); },
    [](const CardRecord& c) { return c.hausOrt.view(); },
    [](const CardRecord& c) { return c.postStreet.view(); },
    [](const CardRecord& c) { return c.postPlz.view(); },
    [](const CardRecord& c) { return c.postOrt.view(); },
    [](const CardRecord& c) { return c.privatStreet.view(); },
    [](const CardRecord& c) { return c.privatPlz.view(); },
    [](const CardRecord& c) { return c.privatOrt.view(); },
    [](const CardRecord& c) { return c.land.view(); },
    [](const CardRecord& c) { return c.vorwahlDienst.view(); },
    [](const CardRecord& c) { return c.telefon1Dienst.view(); },
    [](const CardRecord& c) { return c.telefon2Dienst.view(); },
    [](const CardRecord& c) { return c.zentrale.view(); },
    [](const CardRecord& c) { return c.faxDienst.view(); },
    [](const CardRecord& c) { return c.email.view(); },
    [](const CardRecord& c) { return c.vorwahlPrivat.view(); },
    [](const CardRecord& c) { return c.telefon1Privat.view(); },
    [](const CardRecord& c) { return c.telefon2Privat.view(); },
    [](const CardRecord& c) { return c.faxPrivat.view(); },
    [](const CardRecord& c) { return c.mobil1.view(); },
    [](const CardRecord& c) { return c.mobil2.view(); },
};
static_assert(std::size(kCardPassOrder) == 31);
// Where Name and Vorname stand in that order.
constexpr size_t kNameField = 0;
constexpr size_t kVornameField = 4;

void AddHit(CardSearchHits& hits, int position, std::string_view institution1,
            std::string_view institution2, std::string_view name, std::string_view vorname) {
  hits.positions.push_back(position);
  hits.lines.Insert(AddressLine(kAddressLinePlain, institution1, institution2, name, vorname, 0));
}

}  // namespace

MatchMode MatchModeOf(CardSearchKind kind) {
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
    if (i != kNameField && i != kVornameField && !kCardPassOrder[i](criteria).empty()) return false;
  return true;
}

bool CardMatches(const ListState& lists, MatchMode mode, const CardRecord& criteria,
                 const CardRecord& card) {
  for (CardText text : kCardPassOrder)
    if (!MatchField(lists, mode, text(criteria), text(card))) return false;
  return true;
}

void IndexPass(const CardFile& cards, const ListState& lists, MatchMode mode,
               const CardRecord& criteria, CardSearchHits& hits) {
  const CardIndex& index = cards.index();
  for (int p = 1; p <= index.EntryCount(); ++p) {
    const CardIndexEntry& e = *index.Entry(p);
    if (e.inUse == kCardDeleted) continue;
    if (!MatchField(lists, mode, criteria.name.view(), e.sortName.view()) ||
        !MatchField(lists, mode, criteria.vorname.view(), e.vorname.view()))
      continue;
    AddHit(hits, p, e.institution1.view(), e.institution2.view(), e.sortName.view(),
           e.vorname.view());
  }
}

FileResult CardPass(CardFile& cards, const ListState& lists, MatchMode mode,
                    const CardRecord& criteria, CardSearchHits& hits) {
  RecordFile file(cards.CardPath(), kCardRecordSize);
  std::vector<uint8_t> bytes;
  uint32_t count = 0;
  if (FileResult r = file.ReadAll(bytes, count); !r.ok()) return r;
  const CardIndex& index = cards.index();
  for (int p = 1; p <= index.EntryCount(); ++p) {
    uint16_t n = 0;
    if (index.LookupPosition(p, n) != CardStatus::kFound || n == 0 || n > count) break;
    const uint8_t* raw = bytes.data() + (static_cast<size_t>(n) - 1) * kCardRecordSize;
    // The card's own in-use byte decides, as reading the card would.
    if (raw[kCardInUseOffset] == kCardDeleted) continue;
    CardRecord card = DecodeCard(raw);
    NormaliseBirthDate(card);
    if (!CardMatches(lists, mode, criteria, card)) continue;
    AddHit(hits, p, card.institution1.view(), card.institution2.view(), card.name.view(),
           card.vorname.view());
  }
  return {};
}

FileResult SearchCards(CardFile& cards, const ListState& lists, CardSearchKind kind,
                       const CardRecord& criteria, CardSearchHits& hits) {
  const MatchMode mode = MatchModeOf(kind);
  if (kind == CardSearchKind::kLibrary || IndexPassSuffices(criteria)) {
    IndexPass(cards, lists, mode, criteria, hits);
    return {};
  }
  return CardPass(cards, lists, mode, criteria, hits);
}

}  // namespace quend
