#pragma once
// The card of kartei.dat (1034 bytes) and the entry of index.dat (205 bytes), encoded field by
// field at their fixed offsets.
#include <cstddef>
#include <cstdint>

#include "shared/counted_string.h"

namespace quend {

inline constexpr size_t kCardRecordSize = 1034;
inline constexpr size_t kCardIndexEntrySize = 205;
inline constexpr uint8_t kCardInUse = 1;
inline constexpr uint8_t kCardDeleted = 0;

// In memory a card always holds plain text; it is scrambled only on its way to the disk.
struct CardRecord {
  CountedString<50> institution1, institution2, institution3;
  CountedString<10> anrede;
  CountedString<25> name;
  CountedString<20> vorname;
  CountedString<30> titel;
  CountedString<30> amtsbezeichnung;
  CountedString<10> geb;
  CountedString<82> postStreet;
  CountedString<12> postPlz;
  CountedString<30> postOrt;
  CountedString<82> hausStreet;
  CountedString<12> hausPlz;
  CountedString<30> hausOrt;
  CountedString<82> privatStreet;
  CountedString<12> privatPlz;
  CountedString<30> privatOrt;
  CountedString<25> land;  // stored plain
  CountedString<12> vorwahlDienst;
  CountedString<20> telefon1Dienst, telefon2Dienst, zentrale, faxDienst;
  CountedString<12> vorwahlPrivat;
  CountedString<20> telefon1Privat, telefon2Privat, faxPrivat;
  CountedString<42> mobil1, mobil2;
  CountedString<80> email;
  uint8_t inUse = kCardInUse;  // 0: deleted
  uint16_t noteNumber = 0;     // 0: no note

  friend bool operator==(const CardRecord&, const CardRecord&) = default;
};

// Offsets of the plain bytes behind the texts.
inline constexpr size_t kCardInUseOffset = 1031;
inline constexpr size_t kCardNoteOffset = 1032;
inline constexpr size_t kCardGebOffset = 273;

// Scrambles the 30 text fields other than Land when scramble is set.
void EncodeCard(const CardRecord& card, uint8_t* out, bool scramble = true);
CardRecord DecodeCard(const uint8_t* in, bool unscramble = true);
// 24.12.1960 becomes 24.12.60; any other length stays.
void NormaliseBirthDate(CardRecord& card);

struct CardIndexEntry {
  CountedString<50> institution1, institution2, institution3;
  CountedString<25> sortName;  // the Name; Institution 1 once the entry took part in a sort
  CountedString<20> vorname;
  uint16_t recordNumber = 0;  // 1-based in kartei.dat
  uint8_t inUse = kCardInUse;
  uint16_t noteNumber = 0;

  friend bool operator==(const CardIndexEntry&, const CardIndexEntry&) = default;
};

void EncodeEntry(const CardIndexEntry& entry, uint8_t* out);
CardIndexEntry DecodeEntry(const uint8_t* in);
// The entry of a card: in use 1, the Name as sort name.
CardIndexEntry EntryOfCard(const CardRecord& card, uint16_t recordNumber);
// The entry of a stored (scrambled) record, its in-use byte included; reads only the fields
// the index holds.
CardIndexEntry EntryOfStoredCard(const uint8_t* raw, uint16_t recordNumber);

// Little-endian 16-bit numbers of the card files.
uint16_t ReadCardU16(const uint8_t* at);
void WriteCardU16(uint8_t* at, uint16_t value);

}  // namespace quend
