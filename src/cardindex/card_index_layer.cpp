#include "cardindex/card_index_layer.h"

namespace quend {

// The book's files, windows and requests arrive with the book itself; until then its command
// entry takes every code and does nothing.
void CardIndexLayer::Start(Application&) {}

void CardIndexLayer::End(Application&) {}

void CardIndexLayer::Command(uint16_t code, int16_t& result, Application&) {
  if (code == kCloseRequest) result = 0;
}

void CardIndexLayer::HandleExchange(ExchangeRecord&, Application&) {}

}  // namespace quend
