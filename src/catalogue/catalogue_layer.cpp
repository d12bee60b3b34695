#include "catalogue/catalogue_layer.h"

namespace quend {

void CatalogueLayer::Start(Application&) {}

void CatalogueLayer::End(Application&) {}

void CatalogueLayer::Command(uint16_t code, int16_t& result, Application&) {
  // No window of the library is ever open.
  if (code == kCloseRequest) result = 0;
}

void CatalogueLayer::HandleExchange(ExchangeRecord&, Application&) {}

}  // namespace quend
