/*
 * Moves a card and its index entry between memory and their fixed byte layouts. EncodeCard and
 * DecodeCard walk the same table, ForEachCardText, so both use the same offsets and agree on which
 * fields are scrambled. ScrambleText serves both directions: a scrambled text passed through it
 * once more is readable again, so it must run exactly once each way. Callers provide buffers of
 * the full record or entry size, as no length is checked here.
 */
#include "cardindex/card_record.h"

#include <string>
#include <type_traits>

#include "shared/text_ops.h"

namespace quend {

namespace {

// Applies f(field, offset, scrambled) to every text field, in record order.
template <typename Card, typename F>
void ForEachCardText(Card& c, F&& f) {
  // Each offset is the one before plus that field's capacity and one length byte: Anrede at 153
  // with 10 characters puts Name at 164. A changed capacity would move every field behind it and
  // make existing files unreadable.
  f(c.institution1, 0, true);
  f(c.institution2, 51, true);
  f(c.institution3, 102, true);
  f(c.anrede, 153, true);
  f(c.name, 164, true);
  f(c.vorname, 190, true);
  f(c.titel, 211, true);
  f(c.amtsbezeichnung, 242, true);
  f(c.geb, 273, true);
  f(c.postStreet, 284, true);
  f(c.postPlz, 367, true);
  f(c.postOrt, 380, true);
  f(c.hausStreet, 411, true);
  f(c.hausPlz, 494, true);
  f(c.hausOrt, 507, true);
  f(c.privatStreet, 538, true);
  f(c.privatPlz, 621, true);
  f(c.privatOrt, 634, true);
  f(c.land, 665, false);
  f(c.vorwahlDienst, 691, true);
  f(c.telefon1Dienst, 704, true);
  f(c.telefon2Dienst, 725, true);
  f(c.zentrale, 746, true);
  f(c.faxDienst, 767, true);
  f(c.vorwahlPrivat, 788, true);
  f(c.telefon1Privat, 801, true);
  f(c.telefon2Privat, 822, true);
  f(c.faxPrivat, 843, true);
  f(c.mobil1, 864, true);
  f(c.mobil2, 907, true);
  f(c.email, 950, true);
}

// Ties the end of the last text to the in-use byte: 950 + 81 = 1031. The offsets in between are
// not covered by these checks.
static_assert(950 + CountedString<80>::kBytes == kCardInUseOffset);
static_assert(kCardNoteOffset + 2 == kCardRecordSize);
static_assert(3 * 51 + 26 + 21 + 2 + 1 + 2 == kCardIndexEntrySize);

}  // namespace

// Put together byte by byte, so neither the machine's byte order nor an odd address matters. The
// bytes 34 12 (hex) give 0x1234.
uint16_t ReadCardU16(const uint8_t* at) {
  return static_cast<uint16_t>(at[0] | (at[1] << 8));
}

void WriteCardU16(uint8_t* at, uint16_t value) {
  at[0] = static_cast<uint8_t>(value & 0xFF);
  at[1] = static_cast<uint8_t>(value >> 8);
}

void EncodeCard(const CardRecord& card, uint8_t* out, bool scramble) {
  ForEachCardText(card, [&](const auto& field, size_t offset, bool scrambled) {
    // Scrambling works in place, so it is done on a copy and the caller's card stays plain.
    auto copy = field;
    if (scramble && scrambled) ScrambleText(copy);
    copy.Encode(out + offset);
  });
  out[kCardInUseOffset] = card.inUse;
  WriteCardU16(out + kCardNoteOffset, card.noteNumber);
}

CardRecord DecodeCard(const uint8_t* in, bool unscramble) {
  CardRecord card;
  ForEachCardText(card, [&](auto& field, size_t offset, bool scrambled) {
    field = std::remove_reference_t<decltype(field)>::Decode(in + offset);
    // Comes after Decode because only the characters are scrambled; the length byte is stored
    // plain.
    if (unscramble && scrambled) ScrambleText(field);
  });
  card.inUse = in[kCardInUseOffset];
  card.noteNumber = ReadCardU16(in + kCardNoteOffset);
  return card;
}

void NormaliseBirthDate(CardRecord& card) {
  if (card.geb.size() != 10) return;
  std::string_view g = card.geb.view();
  // Built as a separate string, because g looks into the very field that is assigned next.
  // Characters 0 to 5 and 8 to 9 are kept, so the century is lost.
  std::string shortForm = std::string(g.substr(0, 6)) + std::string(g.substr(8, 2));
  card.geb = shortForm;
}

// Unlike the card, the entry is written without scrambling.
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
  // Set whatever card.inUse says, whereas EntryOfStoredCard takes over the byte of the record.
  e.inUse = kCardInUse;
  e.noteNumber = card.noteNumber;
  return e;
}

CardIndexEntry EntryOfStoredCard(const uint8_t* raw, uint16_t recordNumber) {
  CardIndexEntry e;
  e.institution1 = CountedString<50>::Decode(raw);
  e.institution2 = CountedString<50>::Decode(raw + 51);
  e.institution3 = CountedString<50>::Decode(raw + 102);
  // Name and Vorname lie further back than in an entry (164 and 190, not 153 and 179), because the
  // card has Anrede before them.
  e.sortName = CountedString<25>::Decode(raw + 164);
  e.vorname = CountedString<20>::Decode(raw + 190);
  ScrambleText(e.institution1);
  ScrambleText(e.institution2);
  ScrambleText(e.institution3);
  ScrambleText(e.sortName);
  ScrambleText(e.vorname);
  e.recordNumber = recordNumber;
  e.inUse = raw[kCardInUseOffset];
  e.noteNumber = ReadCardU16(raw + kCardNoteOffset);
  return e;
}

}  // namespace quend
