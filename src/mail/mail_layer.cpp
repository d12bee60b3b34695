#include "mail/mail_layer.h"

namespace quend {

// The book's files, windows and requests arrive with the book itself; until then its command
// entry takes every code and does nothing.
void MailLayer::Start(Application&) {}

void MailLayer::End(Application&) {}

void MailLayer::Command(uint16_t code, int16_t& result, Application&) {
  if (code == kCloseRequest) result = 0;
}

void MailLayer::HandleExchange(ExchangeRecord&, Application&) {}

}  // namespace quend
