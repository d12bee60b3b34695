#pragma once
// The person and address fields that the card, the letter, the mail form and the exchange record
// share, with their capacities: plain values, for stores and codecs as well as for the dialogs.
#include "shared/counted_string.h"

namespace quend {

// Characters of each field (the capacities of the address fields of the records).
enum AddressLimit : int {
  kInstitutionLimit = 50,
  kAnredeLimit = 10,
  kNameLimit = 25,
  kVornameLimit = 20,
  kTitelLimit = 30,
  kAmtsbezeichnungLimit = 30,
  kGebLimit = 10,  // a four-digit year fits; the card stores TT.MM.JJ
  kStreetLimit = 82,
  kPlzLimit = 12,
  kOrtLimit = 30,
  kLandLimit = 25,
};

// Who a card or a letter is about, as Institution 1-3, Anrede, Name, Vorname, Titel and
// Amtsbezeichnung hold it: the same on the card, the letter, the mail form and the exchange
// record, which hold these fields as their first ones.
struct PersonFields {
  CountedString<kInstitutionLimit> institution1, institution2, institution3;
  CountedString<kAnredeLimit> anrede;
  CountedString<kNameLimit> name;
  CountedString<kVornameLimit> vorname;
  CountedString<kTitelLimit> titel;
  CountedString<kAmtsbezeichnungLimit> amtsbezeichnung;

  friend bool operator==(const PersonFields&, const PersonFields&) = default;
};

// The person with one address: the block of the letter, the mail form and the exchange record.
// The card holds three addresses; the one it gives and takes is its Privatanschrift.
struct AddressFields : PersonFields {
  CountedString<kStreetLimit> street;
  CountedString<kPlzLimit> plz;
  CountedString<kOrtLimit> ort;
  CountedString<kLandLimit> land;

  friend bool operator==(const AddressFields&, const AddressFields&) = default;
};

// The texts of one block into another. Only the texts go over: the bytes behind a length stay
// clear, so that a record carries nothing of the one its address came from.
void CopyPerson(const PersonFields& from, PersonFields& to);
void CopyAddress(const AddressFields& from, AddressFields& to);

}  // namespace quend
