#pragma once
// A letter of the mail log as it lies in poe<year>.dat and poa<year>.dat: 762 bytes, encoded
// field by field at fixed offsets, nine text fields scrambled on the disk.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "shared/address_fields.h"
#include "shared/counted_string.h"
#include "shared/record_text.h"

namespace quend {

inline constexpr size_t kMailRecordSize = 762;

enum MailKind : uint16_t {
  kMailIncoming = 20,  // Posteingang
  kMailOutgoing = 21,  // Postausgang
};

// In memory a letter always holds plain text. Its address block is the inherited fields.
struct MailRecord : AddressFields {
  int32_t recordNo = 0;  // 1-based position in its mail file
  uint16_t kind = kMailIncoming;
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

// Where a text field lies in the stored letter.
using MailTextField = RecordTextField;
namespace mail_layout {
inline constexpr MailTextField kInstitution1{6, 50, true}, kInstitution2{57, 50, true},
    kInstitution3{108, 50, true}, kAnrede{159, 10, false}, kName{170, 25, true},
    kVorname{196, 20, true}, kTitel{217, 30, true}, kAmtsbezeichnung{248, 30, false},
    kStreet{279, 82, false}, kPlz{362, 12, false}, kOrt{375, 30, false}, kLand{406, 25, false},
    kEingang{432, 8, false}, kSchreiben{441, 8, false}, kAntwort{450, 8, false},
    kFuerVon{459, 100, true}, kVermerk{560, 100, true}, kBetreff{661, 100, true};
}  // namespace mail_layout

// The bytes as stored: the nine fields scrambled.
void EncodeMail(const MailRecord& mail, uint8_t* out);
MailRecord DecodeMail(const uint8_t* in);

}  // namespace quend
