/*
 * Converts cards and index entries between their structs in memory and the bytes of the card
 * files. EncodeCard and DecodeCard walk the text fields through ForEachCardText, so both take
 * their offsets from the one layout table. The entry functions write their offsets out by hand and
 * must be kept in step with each other. An entry comes either from a card in memory or straight
 * from a stored record, which saves decoding the whole card. The static_asserts stop the build
 * when the layout no longer fits the record sizes.
 */
#include "cardindex/card_record.h"

#include <string>
#include <type_traits>

#include "shared/text_ops.h"

namespace quend {

namespace {

// Each field follows the one before it, with its capacity as the member holds it, and the
// plain bytes follow the last.
constexpr bool Contiguous() {
  CardRecord card;
  // The next expected offset: each text takes its capacity plus one byte. Institution 1 (0, 50)
  // puts Institution 2 at 51, and the E-Mail (950, 80) ends at 1031, the in-use byte.
  size_t at = 0;
  bool ok = true;
  ForEachCardText(card, [&](const auto& field, CardTextField where) {
    ok = ok && where.offset == at &&
         where.capacity == std::remove_cvref_t<decltype(field)>::kCapacity;
    at += where.capacity + 1;
  });
  return ok && at == kCardInUseOffset;
}
static_assert(Contiguous(), "the texts of the card, one after the other, up to its in-use byte");

static_assert(kCardNoteOffset + 2 == kCardRecordSize);
// Three institutions, sort name, Vorname, record number, in-use byte and note number: 153 + 26 +
// 21 + 2 + 1 + 2 = 205.
static_assert(3 * 51 + 26 + 21 + 2 + 1 + 2 == kCardIndexEntrySize);

}  // namespace

uint16_t ReadCardU16(const uint8_t* at) {
  return static_cast<uint16_t>(at[0] | (at[1] << 8));
}

void WriteCardU16(uint8_t* at, uint16_t value) {
  at[0] = static_cast<uint8_t>(value & 0xFF);
  at[1] = static_cast<uint8_t>(value >> 8);
}

void EncodeCard(const CardRecord& card, uint8_t* out, bool scramble) {
  ForEachCardText(card, [&](const auto& field, CardTextField at) {
    // Scrambles a copy, so the caller's card stays in plain text.
    auto copy = field;
    if (scramble && at.scrambled) ScrambleText(copy);
    copy.Encode(out + at.offset);
  });
  out[kCardInUseOffset] = card.inUse;
  WriteCardU16(out + kCardNoteOffset, card.noteNumber);
}

CardRecord DecodeCard(const uint8_t* in, bool unscramble) {
  CardRecord card;
  ForEachCardText(card, [&](auto& field, CardTextField at) {
    field = std::remove_reference_t<decltype(field)>::Decode(in + at.offset);
    // The same call scrambles and unscrambles, so ScrambleText has to remain its own inverse.
    if (unscramble && at.scrambled) ScrambleText(field);
  });
  card.inUse = in[kCardInUseOffset];
  card.noteNumber = ReadCardU16(in + kCardNoteOffset);
  return card;
}

AddressFields PrivatAddressOf(const CardRecord& card) {
  AddressFields a;
  CopyPerson(card, a);
  a.street = card.privatStreet.view();
  a.plz = card.privatPlz.view();
  a.ort = card.privatOrt.view();
  a.land = card.land.view();
  return a;
}

void SetPrivatAddress(CardRecord& card, const AddressFields& a) {
  CopyPerson(a, card);
  card.privatStreet = a.street.view();
  card.privatPlz = a.plz.view();
  card.privatOrt = a.ort.view();
  card.land = a.land.view();
}

void NormaliseBirthDate(CardRecord& card) {
  if (card.geb.size() != 10) return;
  std::string_view g = card.geb.view();
  // Joins "24.12." and "60" in a string of its own, because g still looks into card.geb.
  // StoredText in the card search shortens the date the same way and must agree with this.
  std::string shortForm = std::string(g.substr(0, 6)) + std::string(g.substr(8, 2));
  card.geb = shortForm;
}

void EncodeEntry(const CardIndexEntry& e, uint8_t* out) {
  e.institution1.Encode(out);
  e.institution2.Encode(out + 51);
  e.institution3.Encode(out + 102);
  e.sortName.Encode(out + 153);
  e.vorname.Encode(out + 179);
  WriteCardU16(out + 200, e.recordNumber);
  out[202] = e.inUse;
  WriteCardU16(out + 203, e.noteNumber);
}

CardIndexEntry DecodeEntry(const uint8_t* in) {
  CardIndexEntry e;
  e.institution1 = CountedString<50>::Decode(in);
  e.institution2 = CountedString<50>::Decode(in + 51);
  e.institution3 = CountedString<50>::Decode(in + 102);
  e.sortName = CountedString<25>::Decode(in + 153);
  e.vorname = CountedString<20>::Decode(in + 179);
  e.recordNumber = ReadCardU16(in + 200);
  e.inUse = in[202];
  e.noteNumber = ReadCardU16(in + 203);
  return e;
}

CardIndexEntry EntryOfCard(const CardRecord& card, uint16_t recordNumber) {
  CardIndexEntry e;
  e.institution1 = card.institution1;
  e.institution2 = card.institution2;
  e.institution3 = card.institution3;
  e.sortName = card.name;
  e.vorname = card.vorname;
  e.recordNumber = recordNumber;
  e.inUse = kCardInUse;
  e.noteNumber = card.noteNumber;
  return e;
}

CardIndexEntry EntryOfStoredCard(const uint8_t* raw, uint16_t recordNumber) {
  CardIndexEntry e;
  // Decodes first and unscrambles after, with no switch for plain records: the input must be
  // scrambled.
  e.institution1 = CountedString<50>::Decode(raw + card_layout::kInstitution1.offset);
  e.institution2 = CountedString<50>::Decode(raw + card_layout::kInstitution2.offset);
  e.institution3 = CountedString<50>::Decode(raw + card_layout::kInstitution3.offset);
  e.sortName = CountedString<25>::Decode(raw + card_layout::kName.offset);
  e.vorname = CountedString<20>::Decode(raw + card_layout::kVorname.offset);
  ScrambleText(e.institution1);
  ScrambleText(e.institution2);
  ScrambleText(e.institution3);
  ScrambleText(e.sortName);
  ScrambleText(e.vorname);
  e.recordNumber = recordNumber;
  // Taken from the record, where EntryOfCard always sets 1, so a deleted card gives a deleted
  // entry.
  e.inUse = raw[kCardInUseOffset];
  e.noteNumber = ReadCardU16(raw + kCardNoteOffset);
  return e;
}

}  // namespace quend
