#include "cardindex/card_index_layer.h"

namespace quend {

void CardIndexLayer::Start(Application& app) {
  // geb.tmp goes to the working directory, which the desk has made the program directory.
  cards_ = std::make_unique<CardFile>(app);
  cards_->OpenCardFile();
}

void CardIndexLayer::End(Application&) {
  if (!cards_) return;
  cards_->CloseCardFile();
  cards_.reset();
}

void CardIndexLayer::Command(uint16_t code, int16_t& result, Application&) {
  if (code == kCloseRequest) result = 0;
  if (code == kCardDefragment && cards_) cards_->DefragmentCards();
}

void CardIndexLayer::HandleExchange(ExchangeRecord& record, Application&) {
  // The last handler of the chain sees the record emptied by its book: a birthday list that
  // waited for it goes out now.
  if (cards_) cards_->OfferBirthdayRequest(record);
}

}  // namespace quend
