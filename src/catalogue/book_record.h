#pragma once
// A library entry as bibo.dat holds it (437 bytes): thirteen counted strings at fixed offsets,
// stored plain.
#include <cstddef>
#include <cstdint>

#include "shared/counted_string.h"

namespace quend {

inline constexpr size_t kBookRecordSize = 437;

struct BookRecord {
  CountedString<10> signatur;  // the shelf mark, the entry's key
  CountedString<100> titel;
  CountedString<60> autor;
  CountedString<70> verlag;
  CountedString<70> erscheinungsort;
  CountedString<30> auflage;
  CountedString<15> isbn;
  CountedString<4> jahr;
  CountedString<4> bestand;  // the number of copies, as text
  // The one lending slot: lent when Name or Vorname is filled.
  CountedString<25> name;
  CountedString<20> vorname;
  DateText lentFrom;
  DateText lentUntil;

  bool Lent() const { return !name.empty() || !vorname.empty(); }
  friend bool operator==(const BookRecord&, const BookRecord&) = default;
};

// Byte offsets of the fields.
namespace book_record_layout {
inline constexpr size_t kSignatur = 0;
inline constexpr size_t kTitel = 11;
inline constexpr size_t kAutor = 112;
inline constexpr size_t kVerlag = 173;
inline constexpr size_t kErscheinungsort = 244;
inline constexpr size_t kAuflage = 315;
inline constexpr size_t kIsbn = 346;
inline constexpr size_t kJahr = 362;
inline constexpr size_t kBestand = 367;
inline constexpr size_t kName = 372;
inline constexpr size_t kVorname = 398;
inline constexpr size_t kLentFrom = 419;
inline constexpr size_t kLentUntil = 428;
}  // namespace book_record_layout

void EncodeBookRecord(const BookRecord& entry, uint8_t* out);
BookRecord DecodeBookRecord(const uint8_t* in);
// The shelf mark of a stored record, without decoding the rest.
CountedString<10> StoredSignatur(const uint8_t* in);

}  // namespace quend
