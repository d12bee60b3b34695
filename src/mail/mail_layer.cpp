#include "mail/mail_layer.h"

namespace quend {

void MailLayer::Start(Application&) {}

void MailLayer::End(Application&) {}

void MailLayer::Command(uint16_t code, int16_t& result, Application&) {
  if (code == kCloseRequest) result = 0;
}

void MailLayer::HandleExchange(ExchangeRecord&, Application&) {}

}  // namespace quend
