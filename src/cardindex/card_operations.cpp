/*
 * Puts the user's side around the CardFile operations: each operation returns a result, its
 * failures and recoveries go to message functions, and the status is handed to the caller.
 * Start-up opens the files, checks the stored date and defragments when due. SaveCard enters the
 * same defragmentation when the index is full. DefragmentCards does the work and stores the date
 * without a message; RunCardDefragmentation puts the cursor and the messages around it.
 */
#include "cardindex/card_operations.h"

#include "platform/ansi_text.h"
#include "shared/backup.h"
#include "shared/date_time.h"
#include "shared/file_messages.h"

namespace quend {

namespace {

constexpr const char* kFullText = "Maximale Anzahl von Einträgen erreicht."_ansi;
constexpr const char* kFullQuestion = "Nach Defragmentieren der Datei nocheinmal versuchen ?";
constexpr const char* kFullCaption = "5000 Einträge erreicht"_ansi;
// The day of the last defragmentation, in [Quend].
constexpr const char* kDefragKey = "Kartei-Defrag";

}  // namespace

bool OpenCards(Application& app, CardFile& cards) {
  CardOpenResult r = cards.OpenCardFile();
  ShowRecovery(app.platform(), r.cards, RecoveryMessages("KARTEI.DAT"));
  // Without a copy bemerk.dat is created by the first note, without a word.
  RecoveryTexts notes = RecoveryMessages("BEMERK.DAT");
  notes.creating.clear();
  ShowRecovery(app.platform(), r.notes, notes);
  return r.ok();
}

bool CardDefragmentationDue(const Application& app) {
  return CardDefragmentDue(app.ini().ReadString("Quend", kDefragKey, "default", 8),
                           TodayText(app.platform().clock()).view());
}

void StartCardFile(Application& app, CardFile& cards) {
  // The opening comes first: if it fails, the date is not even looked at and nothing is
  // defragmented.
  if (OpenCards(app, cards) && CardDefragmentationDue(app)) RunCardDefragmentation(app, cards);
}

void OfferBirthdayList(ExchangeRecord& record, CardFile& cards) {
  // The record holds one request at a time; one that waits for its book (an address for the
  // mail log, say) must not be overwritten. The list follows on the first empty record.
  if (!cards.BirthdayListWaiting() || record.addressee != kExchangeNobody) return;
  // Emptied, filled, then marked as handed on. The mark comes last, so a return above leaves the
  // list waiting for a later call.
  ClearExchange(record);
  PostExchange(record, kExchangeCalendar, kExchangeCardIndex, kRequestBirthdayList);
  cards.BirthdayListHandedOn();
}

CardDefragResult DefragmentCards(Application& app, CardFile& cards) {
  CardDefragResult r = cards.Defragment();
  // Without success the stored date stays as it was and no birthday list is offered; the caller
  // gets the result with its failures still untold.
  if (!r.done()) return r;
  // A date that cannot be stored only brings the next defragmentation forward.
  (void)app.ini().WriteString("Quend", kDefragKey, TodayText(app.platform().clock()).view());
  OfferBirthdayList(app.exchange(), cards);
  return r;
}

// Writes at most twice. Only a full index leads to the second attempt, and only after a Yes; a No
// returns kIndexFull with nothing further shown.
CardStatus SaveCard(Application& app, CardFile& cards, int position, CardRecord& card,
                    const NoteEdit* note, int* storedAt) {
  Platform& p = app.platform();
  CardResult r = cards.WriteCard(position, card, note);
  if (r.status == CardStatus::kIndexFull) {
    p.MessageBox(kFullText, "", MbIcon::kStop);
    if (p.MessageBox(kFullQuestion, kFullCaption, MbIcon::kQuestion, MbButtons::kYesNo) != kIdYes)
      return CardStatus::kIndexFull;
    RunCardDefragmentation(app, cards);
    // Whether the defragmentation succeeded is not asked here: this second write shows whether
    // there is room now.
    r = cards.WriteCard(position, card, note);
    if (r.status == CardStatus::kIndexFull) {
      p.MessageBox(kFullText, "", MbIcon::kStop);
      return CardStatus::kIndexFull;
    }
  }
  ShowFileFailure(p, FileTask::kSaveCard, r.file);
  ShowFileFailure(p, FileTask::kCardNoteLeftOver, r.leftOver);
  // Set only for a card that was written; in the other cases the caller's variable keeps its
  // value, so it needs a start value.
  if (storedAt && r.status == CardStatus::kFound) *storedAt = r.position;
  return r.status;
}

CardStatus RemoveCard(Application& app, CardFile& cards, int position) {
  CardResult r = cards.DeleteCard(position);
  ShowFileFailure(app.platform(), FileTask::kSaveCard, r.file);
  ShowFileFailure(app.platform(), FileTask::kCardNoteLeftOver, r.leftOver);
  return r.status;
}

void ReportCardDefragmentation(Application& app, const CardDefragResult& result) {
  Platform& p = app.platform();
  ShowFileFailure(p, FileTask::kDefragmentCards, result.cards);
  ShowFileFailure(p, FileTask::kCompactCardNotes, result.notes);
  ShowFileFailure(p, FileTask::kBirthdayList, result.birthdays);
}

bool RunCardDefragmentation(Application& app, CardFile& cards) {
  Platform& p = app.platform();
  p.SetCursor(CursorShape::kClock);
  CardDefragResult r = DefragmentCards(app, cards);
  // The arrow returns before the report, so that no message box stands under the clock cursor.
  p.SetCursor(CursorShape::kArrow);
  ReportCardDefragmentation(app, r);
  return r.done();
}

}  // namespace quend
