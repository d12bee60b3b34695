#pragma once
// The mail log: the layer of the desk application, its command entry and its exchange handler.
#include <cstdint>

#include "shared/application.h"
#include "shared/book_layer.h"

namespace quend {

class MailLayer : public BookLayer {
 public:
  // The mail log keeps no state between its commands: there is nothing to open or to save.
  void Start(Application& app) override;
  void End(Application& app) override;
  // The desk's commands 5601 to 5653: the mail log takes each and does nothing with it. Code 16
  // asks the book to close its windows; it has none open and answers 0.
  void Command(uint16_t code, int16_t& result, Application& app) override;
  // The mail log posts no request, so no answer comes back to it: it leaves every record alone.
  void HandleExchange(ExchangeRecord& record, Application& app) override;
};

}  // namespace quend
