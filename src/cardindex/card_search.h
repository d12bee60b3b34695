#pragma once
// The card search: the cards whose fields match a set of criteria, each criterion tested with
// the shared matcher. The index pass tests only Name and Vorname in the index and reads no card;
// the card pass reads kartei.dat once and tests all 31 text fields of every card in use.
#include <vector>

#include "cardindex/card_file.h"
#include "cardindex/card_record.h"
#include "shared/exchange_record.h"
#include "shared/file_result.h"
#include "shared/matcher.h"
#include "shared/result_list.h"

namespace quend {

// How a search was started: the form's three buttons, or a request of another book.
enum class CardSearchKind { kSuchen, kVergleich, kMail, kLibrary, kAehnlich };

MatchMode MatchModeOf(CardSearchKind kind);

// The mail log's address: Institution 1-3, Anrede, Name, Vorname, Titel, Amtsbezeichnung, the
// street, PLZ and Ort as the Privatanschrift, and Land; every other criterion empty.
CardRecord MailSearchCriteria(const ExchangeRecord& record);
// The library's person: Name and Vorname only.
CardRecord LibrarySearchCriteria(const ExchangeRecord& record);

// Every criterion but Name and Vorname is empty: the index alone can answer.
bool IndexPassSuffices(const CardRecord& criteria);

// The hits in index order: their positions, and for each its line (AddressLine 17 of
// Institution 1, Institution 2, Name and Vorname).
struct CardSearchHits {
  std::vector<int> positions;
  ResultLines lines{LineOrder::kInsertion};
};

// In both passes an empty criterion asks for nothing; Name and Vorname are matched as names.
//
// Name against the entry's sort name (which holds Institution 1 for an institution without a
// Name once the index has been sorted) and Vorname, over the cards in use.
void IndexPass(const CardFile& cards, MatchMode mode, const CardRecord& criteria,
               CardSearchHits& hits);
// Every field of every card in use, in the order Name, Institution 1-3, Vorname, Titel,
// Amtsbezeichnung, Anrede, Geb., the Haus, Post and Privat addresses, Land, the business
// telephones, E-Mail, the private telephones and the mobiles; a card's tests stop at its first
// mismatch. kartei.dat is read once. A position whose record the file does not hold ends the
// pass, as reading that card would. The failure when the file cannot be read (no hits then).
FileResult CardPass(CardFile& cards, MatchMode mode, const CardRecord& criteria,
                    CardSearchHits& hits);
// The pass the search needs: the index pass for the library and for criteria it can answer,
// the card pass otherwise.
FileResult SearchCards(CardFile& cards, CardSearchKind kind, const CardRecord& criteria,
                       CardSearchHits& hits);

}  // namespace quend
