#pragma once
// The card of kartei.dat (1034 bytes) and the entry of index.dat (205 bytes), encoded field by
// field at their fixed offsets.
#include <cstddef>
#include <cstdint>

#include "shared/address_fields.h"
#include "shared/counted_string.h"
#include "shared/record_text.h"

namespace quend {

inline constexpr size_t kCardRecordSize = 1034;
inline constexpr size_t kCardIndexEntrySize = 205;
inline constexpr uint8_t kCardInUse = 1;
inline constexpr uint8_t kCardDeleted = 0;

// In memory a card always holds plain text; it is scrambled only on its way to the disk. Its
// person is the inherited fields.
struct CardRecord : PersonFields {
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

// Where a text field lies in the stored card.
using CardTextField = RecordTextField;
namespace card_layout {
inline constexpr CardTextField kInstitution1{0, 50, true}, kInstitution2{51, 50, true},
    kInstitution3{102, 50, true}, kAnrede{153, 10, true}, kName{164, 25, true},
    kVorname{190, 20, true}, kTitel{211, 30, true}, kAmtsbezeichnung{242, 30, true},
    kGeb{273, 10, true}, kPostStreet{284, 82, true}, kPostPlz{367, 12, true},
    kPostOrt{380, 30, true}, kHausStreet{411, 82, true}, kHausPlz{494, 12, true},
    kHausOrt{507, 30, true}, kPrivatStreet{538, 82, true}, kPrivatPlz{621, 12, true},
    kPrivatOrt{634, 30, true}, kLand{665, 25, false}, kVorwahlDienst{691, 12, true},
    kTelefon1Dienst{704, 20, true}, kTelefon2Dienst{725, 20, true}, kZentrale{746, 20, true},
    kFaxDienst{767, 20, true}, kVorwahlPrivat{788, 12, true}, kTelefon1Privat{801, 20, true},
    kTelefon2Privat{822, 20, true}, kFaxPrivat{843, 20, true}, kMobil1{864, 42, true},
    kMobil2{907, 42, true}, kEmail{950, 80, true};
}  // namespace card_layout

// Offsets of the plain bytes behind the texts.
inline constexpr size_t kCardInUseOffset = 1031;
inline constexpr size_t kCardNoteOffset = 1032;
inline constexpr size_t kCardGebOffset = card_layout::kGeb.offset;

// Applies f(field, where) to every text field of a card, in record order. The one list of the
// fields and their places: the codec and the card search both go through it.
template <typename Card, typename F>
constexpr void ForEachCardText(Card& c, F&& f) {
  using namespace card_layout;
  f(c.institution1, kInstitution1);
  f(c.institution2, kInstitution2);
  f(c.institution3, kInstitution3);
  f(c.anrede, kAnrede);
  f(c.name, kName);
  f(c.vorname, kVorname);
  f(c.titel, kTitel);
  f(c.amtsbezeichnung, kAmtsbezeichnung);
  f(c.geb, kGeb);
  f(c.postStreet, kPostStreet);
  f(c.postPlz, kPostPlz);
  f(c.postOrt, kPostOrt);
  f(c.hausStreet, kHausStreet);
  f(c.hausPlz, kHausPlz);
  f(c.hausOrt, kHausOrt);
  f(c.privatStreet, kPrivatStreet);
  f(c.privatPlz, kPrivatPlz);
  f(c.privatOrt, kPrivatOrt);
  f(c.land, kLand);  // stored plain
  f(c.vorwahlDienst, kVorwahlDienst);
  f(c.telefon1Dienst, kTelefon1Dienst);
  f(c.telefon2Dienst, kTelefon2Dienst);
  f(c.zentrale, kZentrale);
  f(c.faxDienst, kFaxDienst);
  f(c.vorwahlPrivat, kVorwahlPrivat);
  f(c.telefon1Privat, kTelefon1Privat);
  f(c.telefon2Privat, kTelefon2Privat);
  f(c.faxPrivat, kFaxPrivat);
  f(c.mobil1, kMobil1);
  f(c.mobil2, kMobil2);
  f(c.email, kEmail);
}

// The address the card gives other books and takes from them: its person, its Privatanschrift
// and Land. Texts only, as CopyAddress.
AddressFields PrivatAddressOf(const CardRecord& card);
void SetPrivatAddress(CardRecord& card, const AddressFields& address);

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
