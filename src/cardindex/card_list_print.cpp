/*
 * Reads the undeleted cards from disk into sorted order and lays a list of cards out as a
 * three-column table for printing. The reader decodes each record, sorts through a temporary index
 * of its own and hands back plain copies. The layout takes the cards in the order given, so a
 * caller can pass that result or a selection from it. Empty fields leave no label, separator or
 * line behind.
 */
#include "cardindex/card_list_print.h"

#include "cardindex/card_index.h"
#include "platform/ansi_text.h"
#include "shared/record_file.h"

namespace quend {

namespace {

std::string Joined(std::initializer_list<std::string_view> parts, std::string_view between) {
  std::string out;
  for (std::string_view p : parts) {
    if (p.empty()) continue;
    if (!out.empty()) out += between;
    out += p;
  }
  return out;
}

// Without a street the comma goes too: "Post: Weg 1, 12345 Ort" becomes "Post: 12345 Ort".
void AddAddress(Cell& cell, const char* label, std::string_view street, std::string_view plz,
                std::string_view ort) {
  const std::string place = Joined({plz, ort}, " ");
  const std::string text = Joined({street, place}, ", ");
  if (!text.empty()) cell.push_back({std::string(label) + ": " + text});
}

// The prefix is repeated before each number: "030" with "11" and "12" gives "030 11, 030 12". A
// prefix without numbers adds no line.
void AddPhone(Cell& cell, const char* label, std::string_view prefix,
              std::initializer_list<std::string_view> numbers) {
  std::string list;
  for (std::string_view n : numbers) {
    if (n.empty()) continue;
    if (!list.empty()) list += ", ";
    list += prefix.empty() ? std::string(n) : std::string(prefix) + " " + std::string(n);
  }
  if (!list.empty()) cell.push_back({std::string(label) + ": " + list});
}

}  // namespace

FileResult ReadCardsInIndexOrder(const std::string& programDir, std::vector<CardRecord>& cards) {
  // Emptied first, so a missing file or a failed read leaves no cards of an earlier call.
  cards.clear();
  RecordFile file(programDir + "kartei.dat", kCardRecordSize);
  if (!file.Exists()) return {};
  std::vector<uint8_t> bytes;
  uint32_t count = 0;
  if (FileResult r = file.ReadAll(bytes, count); !r.ok()) return r;
  std::vector<CardRecord> all;
  CardIndex index;
  // Deleted cards take no slot here, so the limit of 5000 counts only cards that are listed.
  for (uint32_t k = 0; k < count && !index.Full(); ++k) {
    CardRecord card = DecodeCard(bytes.data() + static_cast<size_t>(k) * kCardRecordSize);
    if (card.inUse == kCardDeleted) continue;
    // The entry's record number is the card's place in this vector, counted from 1, not its place
    // in kartei.dat; the copy loop below relies on that.
    all.push_back(std::move(card));
    (void)index.AddEntry(static_cast<uint16_t>(all.size()), all.back());
  }
  cards.reserve(all.size());
  for (const CardIndexEntry& e : index.entries()) cards.push_back(all[e.recordNumber - 1]);
  return {};
}

std::unique_ptr<LayoutPrintout> AddressList(const std::vector<CardRecord>& cards,
                                            std::string heading, std::string_view today) {
  auto out = std::make_unique<LayoutPrintout>(heading, heading, std::string(today));
  out->AddSubheading(std::to_string(cards.size()) + (cards.size() == 1 ? " Karte" : " Karten"));
  out->BeginTable({{"Name", 5}, {"Anschriften", 7}, {"Telefon", 6}}, 8.5);
  for (const CardRecord& c : cards) {
    Cell name;
    const std::string person = Joined({c.name.view(), c.vorname.view()}, ", ");
    // A title appears only behind a name: "Muster, Eva, Dr.". Without a person the institutions
    // take over the name's 700.
    if (!person.empty()) name.push_back({Joined({person, c.titel.view()}, ", "), 700});
    for (const auto* inst : {&c.institution1, &c.institution2, &c.institution3})
      if (!inst->empty()) name.push_back({inst->str(), person.empty() ? 700 : 400});
    if (!c.amtsbezeichnung.empty()) name.push_back({c.amtsbezeichnung.str(), 400, true});
    Cell addresses;
    AddAddress(addresses, "Post", c.postStreet, c.postPlz, c.postOrt);
    AddAddress(addresses, "Haus", c.hausStreet, c.hausPlz, c.hausOrt);
    AddAddress(addresses, "Privat", c.privatStreet, c.privatPlz, c.privatOrt);
    if (!c.land.empty()) addresses.push_back({c.land.str()});
    Cell phones;
    AddPhone(phones, "Dienst", c.vorwahlDienst, {c.telefon1Dienst, c.telefon2Dienst});
    AddPhone(phones, "Zentrale", c.vorwahlDienst, {c.zentrale});
    AddPhone(phones, "Fax", c.vorwahlDienst, {c.faxDienst});
    AddPhone(phones, "Privat", c.vorwahlPrivat, {c.telefon1Privat, c.telefon2Privat});
    AddPhone(phones, "Fax privat", c.vorwahlPrivat, {c.faxPrivat});
    AddPhone(phones, "Mobil", "", {c.mobil1, c.mobil2});
    if (!c.email.empty()) phones.push_back({"E-Mail: " + c.email.str()});
    // The cells must follow the column order given to BeginTable.
    out->AddRow({std::move(name), std::move(addresses), std::move(phones)});
  }
  out->EndTable();
  return out;
}

}  // namespace quend
