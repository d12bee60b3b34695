#pragma once
// The card index: the layer of the desk application, its command entry and its exchange handler.
#include <cstdint>

#include "shared/application.h"

namespace quend {

class CardIndexLayer {
 public:
  // Opens the book's files (with recovery from the backup copies).
  void Start(Application& app);
  // Saves and frees the book's state at program end.
  void End(Application& app);
  // The desk's commands; code 16 asks the book to close its windows: result 0 when none stays
  // open. The result of every other code is ignored.
  void Command(uint16_t code, int16_t& result, Application& app);
  // A request in the exchange record; records addressed to another book are left alone.
  void HandleExchange(ExchangeRecord& record, Application& app);
};

}  // namespace quend
