#include "cardindex/card_index_layer.h"

#include <utility>

#include "platform/ansi_text.h"
#include "shared/file_messages.h"

namespace quend {

namespace {

constexpr const char* kFullText = "Maximale Anzahl von Einträgen erreicht."_ansi;
constexpr const char* kFullQuestion = "Nach Defragmentieren der Datei nocheinmal versuchen ?";
constexpr const char* kFullCaption = "5000 Einträge erreicht"_ansi;

}  // namespace

void StartCardFile(Application& app, CardFile& cards) {
  if (cards.OpenCardFile() && cards.DefragmentDue()) RunCardDefragmentation(app, cards);
}

CardStatus SaveCard(Application& app, CardFile& cards, int position, CardRecord& card,
                    int* storedAt) {
  Platform& p = app.platform();
  CardResult r = cards.WriteCard(position, card);
  if (r.status == CardStatus::kIndexFull) {
    p.MessageBox(kFullText, "", MbIcon::kStop);
    if (p.MessageBox(kFullQuestion, kFullCaption, MbIcon::kQuestion, MbButtons::kYesNo) != kIdYes)
      return CardStatus::kIndexFull;
    // The defragmentation forgets the working note; the new card's note must survive it.
    CardNotes pending = cards.notes();
    RunCardDefragmentation(app, cards);
    cards.notes() = pending;
    r = cards.WriteCard(position, card);
    if (r.status == CardStatus::kIndexFull) {
      p.MessageBox(kFullText, "", MbIcon::kStop);
      return CardStatus::kIndexFull;
    }
  }
  ShowFileFailure(p, FileTask::kSaveCard, r.file);
  ShowFileFailure(p, FileTask::kCardNoteLeftOver, r.leftOver);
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
  CardDefragResult r = cards.DefragmentCards();
  ReportCardDefragmentation(app, r);
  return r.done();
}

void CardIndexLayer::Start(Application& app) {
  // geb.tmp goes to the working directory, which the desk has made the program directory.
  cards_ = std::make_unique<CardFile>(app);
  if (holdDueWork_)
    defragmentationDue_ = cards_->OpenCardFile() && cards_->DefragmentDue();
  else
    StartCardFile(app, *cards_);
  commands_ = std::make_unique<CardCommands>(app, *cards_);
}

void CardIndexLayer::RunDueWork(Application&) {
  if (!defragmentationDue_ || !cards_) return;
  defragmentationDue_ = false;
  // The start's clock cursor stays.
  heldDefragmentation_ = cards_->Defragment();
}

void CardIndexLayer::ReportDueWork(Application& app) {
  ReportCardDefragmentation(app, std::exchange(heldDefragmentation_, {}));
}

void CardIndexLayer::End(Application&) {
  // The window's pages belong to the desk window, which goes after the books.
  commands_.reset();
  if (!cards_) return;
  cards_->CloseCardFile();
  cards_.reset();
}

void CardIndexLayer::Command(uint16_t code, int16_t& result, Application&) {
  if (code == kCloseRequest) result = 0;
  if (commands_) commands_->CardIndexCommand(code, result);
}

void CardIndexLayer::HandleExchange(ExchangeRecord& record, Application&) {
  if (commands_) commands_->HandleCardRequest(record);
  // The last handler of the chain sees the record emptied by its book: a birthday list that
  // waited for it goes out now.
  if (cards_) cards_->OfferBirthdayRequest(record);
}

void CardIndexLayer::OfferWaiting(ExchangeRecord& record) {
  if (commands_) commands_->requests().OfferWaiting(record);
  if (cards_) cards_->OfferBirthdayRequest(record);
}

}  // namespace quend
