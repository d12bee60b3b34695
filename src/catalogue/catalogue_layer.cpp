#include "catalogue/catalogue_layer.h"

namespace quend {

// The book's files, windows and requests arrive with the book itself; until then its command
// entry takes every code and does nothing.
void CatalogueLayer::Start(Application&) {}

void CatalogueLayer::End(Application&) {}

void CatalogueLayer::Command(uint16_t code, int16_t& result, Application&) {
  if (code == kCloseRequest) result = 0;
}

void CatalogueLayer::HandleExchange(ExchangeRecord&, Application&) {}

}  // namespace quend
