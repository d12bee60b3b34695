#pragma once
// One card (with its note) as one vCard and back, without a window and without a file: what the
// export, the import and the server sync share. Cards and notes are Windows-1252, vCard texts
// UTF-8. The mapping:
//   Name, Vorname, Titel      N (family; given; ; prefix), FN
//   Anrede                    X-QUEND-ANREDE
//   Institution 1-3           ORG (three units); a card without Name is KIND:org, FN = Institution 1
//   Amtsbezeichnung           TITLE
//   Geb.                      BDAY (19601224, --1224 without year, VALUE=text for anything else)
//   Post / Haus / Privat      ADR;TYPE=postal / work / home, Land in each
//   telephones, fax, mobile   TEL;TYPE=work/home,voice/fax, cell, the Vorwahl joined with a blank;
//                             X-QUEND-FELD names the field, X-QUEND-VORWAHL keeps the Vorwahl
//   E-Mail                    EMAIL (further ones go into the note on import)
//   note                      NOTE
#include <string>
#include <string_view>
#include <vector>

#include "cardindex/card_record.h"
#include "cardindex/vcard.h"
#include "platform/clock.h"

namespace quend {

// A per-installation secret mixed into every UID, so that UIDs say nothing about the content
// to someone who has not the salt, yet stay the same from one export to the next.
// occurrence tells apart cards of equal content within one file (0 for the first).
std::string CardUid(const CardRecord& card, std::string_view note, std::string_view salt,
                    int occurrence = 0);

// The card as a vCard 4.0 text (CRLF, folded). now gives REV and the century of a two-digit
// birth year: the program's date rule (below 80: 20JJ), except that a birthday never lies after
// today, so 24.12.60 is 1960.
std::string CardToVCard(const CardRecord& card, std::string_view note, std::string_view uid,
                        const ClockTime& now);

// A vCard read into a card.
struct ImportedCard {
  CardRecord card;
  std::string note;        // the full note: notePrefix, then the vCard's NOTE
  std::string notePrefix;  // what the import adds in front: texts cut, further e-mail addresses…
  // How the card differs from the vCard (texts cut, things moved into the note, properties not
  // taken over), each in our wording; empty when it fits as it is.
  std::vector<std::string> changes;
  int replacedCharacters = 0;  // characters outside Windows-1252, stored as "?"
  bool empty = false;          // nothing a card could hold
  bool group = false;          // a group of contacts (KIND:group), no card of its own
  // Per line of the vCard: taken into a field of the card (not into the note).
  std::vector<bool> mapped;
};
ImportedCard CardFromVCard(const VCard& vcard);
// One vCard text, e.g. as a server sends it. false (and nothing) when it is not one vCard.
bool CardFromVCardText(std::string_view text, ImportedCard& out);

// The key of the duplicate check: Name, Vorname, Institution 1, Geb.
bool SameCardKey(const CardRecord& a, const CardRecord& b);

// The server's vCard with only what the card maps replaced by the card's (a photo, a second
// e-mail address, properties of other programs stay as they were). false when the original is
// not one readable vCard. The card's lines come first and its e-mail address is the preferred
// one, so that reading the result gives the card again. What the import had put in front of the
// note (notePrefix of the original) is left out of NOTE while the note still begins with it: the
// properties it came from are kept. A field the card has emptied while the server holds a further
// value of that kind (a fourth address, a second e-mail) lets that value take the field when the
// result is read again.
bool PatchVCard(std::string_view original, const CardRecord& card, std::string_view note,
                const ClockTime& now, std::string& patched);

}  // namespace quend
