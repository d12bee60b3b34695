#pragma once
// The card operations as the user meets them: the file operation, then its failure shown, and
// for a full index the question whether to defragment and try again. They stand below the card
// window and the card index's layer, which both call them.
#include "cardindex/card_file.h"
#include "shared/application.h"
#include "shared/exchange_record.h"

namespace quend {

// Start-up: the files opened (a recovery from the copies told) and the defragmentation run when
// it is due.
void StartCardFile(Application& app, CardFile& cards);
// The files opened and the recovery told; true when kartei.dat is there.
bool OpenCards(Application& app, CardFile& cards);
// Kartei-Defrag against today's date.
bool CardDefragmentationDue(const Application& app);
// The defragmentation without the cursor and without its messages: on success the date goes to
// Kartei-Defrag, and the calendar is asked to read the birthday list once the exchange record
// is free.
CardDefragResult DefragmentCards(Application& app, CardFile& cards);
// A birthday list that waits goes out into an empty exchange record.
void OfferBirthdayList(ExchangeRecord& record, CardFile& cards);
// note: the card window's note of the card, stored with it when edited (CardFile::WriteCard);
// the defragmentation of a full index leaves it as it is. storedAt: where a written card
// stands in the sorted index afterwards.
[[nodiscard]] CardStatus SaveCard(Application& app, CardFile& cards, int position, CardRecord& card,
                                  const NoteEdit* note = nullptr, int* storedAt = nullptr);
[[nodiscard]] CardStatus RemoveCard(Application& app, CardFile& cards, int position);
// The defragmentation with the clock cursor, its failures told. True when kartei.dat was
// replaced.
bool RunCardDefragmentation(Application& app, CardFile& cards);
// The failures of a defragmentation, each in its own message.
void ReportCardDefragmentation(Application& app, const CardDefragResult& result);

}  // namespace quend
