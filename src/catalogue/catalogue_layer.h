#pragma once
// The library of books: the layer of the desk application, its command entry and its exchange
// handler.
#include <cstdint>

#include "shared/application.h"
#include "shared/book_layer.h"

namespace quend {

class CatalogueLayer : public BookLayer {
 public:
  // The library keeps no state between its commands: there is nothing to open or to save.
  void Start(Application& app) override;
  void End(Application& app) override;
  // The desk's commands 5700 to 5705; the library takes each and does nothing with it.
  void Command(uint16_t code, int16_t& result, Application& app) override;
  // The library posts no request, so no answer comes back to it: it leaves every record alone.
  void HandleExchange(ExchangeRecord& record, Application& app) override;
  // The desk's close request before the program ends does not reach the library.
  bool AnswersCloseRequest() const override { return false; }
};

}  // namespace quend
