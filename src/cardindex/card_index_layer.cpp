#include "cardindex/card_index_layer.h"

#include <utility>

#include "cardindex/card_operations.h"

namespace quend {

void CardIndexLayer::Start(Application& app) {
  // geb.tmp goes to the working directory, which the desk has made the program directory.
  cards_ = std::make_unique<CardFile>(app.ProgramDir());
  if (holdDueWork_)
    defragmentationDue_ = OpenCards(app, *cards_) && CardDefragmentationDue(app);
  else
    StartCardFile(app, *cards_);
  commands_ = std::make_unique<CardCommands>(app, *cards_);
}

void CardIndexLayer::RunDueWork(Application& app) {
  if (!defragmentationDue_ || !cards_) return;
  defragmentationDue_ = false;
  // The start's clock cursor stays.
  heldDefragmentation_ = DefragmentCards(app, *cards_);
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
  if (cards_) OfferBirthdayList(record, *cards_);
}

void CardIndexLayer::OfferWaiting(ExchangeRecord& record) {
  if (commands_) commands_->requests().OfferWaiting(record);
  if (cards_) OfferBirthdayList(record, *cards_);
}

}  // namespace quend
