#pragma once
// A letter of the mail log as it lies in poe<year>.dat and poa<year>.dat: 762 bytes, encoded
// field by field at fixed offsets, nine text fields scrambled on the disk.
#include <cstddef>
#include <cstdint>

#include "shared/counted_string.h"

namespace quend {

inline constexpr size_t kMailRecordSize = 762;

enum MailKind : uint16_t {
  kMailIncoming = 20,  // Posteingang
  kMailOutgoing = 21,  // Postausgang
};

// In memory a letter always holds plain text.
struct MailRecord {
  int32_t recordNo = 0;  // 1-based position in its book
  uint16_t kind = kMailIncoming;
  CountedString<50> institution1, institution2, institution3;
  CountedString<10> anrede;
  CountedString<25> name;
  CountedString<20> vorname;
  CountedString<30> titel;
  CountedString<30> amtsbezeichnung;
  CountedString<82> street;
  CountedString<12> plz;
  CountedString<30> ort;
  CountedString<25> land;
  DateText eingang;            // Datum des Eingangs: the day the entry was made
  DateText schreiben;          // Datum des Schreibens
  DateText antwort;            // Antwort bis
  CountedString<100> fuerVon;  // incoming: for whom; outgoing: from whom
  CountedString<100> vermerk;
  CountedString<100> betreff;

  friend bool operator==(const MailRecord&, const MailRecord&) = default;
};

// Offsets of the fields that are not text.
inline constexpr size_t kMailRecordNoOffset = 0;
inline constexpr size_t kMailKindOffset = 4;

// The bytes as stored: the nine fields scrambled.
void EncodeMail(const MailRecord& mail, uint8_t* out);
MailRecord DecodeMail(const uint8_t* in);

}  // namespace quend
