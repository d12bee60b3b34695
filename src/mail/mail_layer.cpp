/*
 * Passes the desk's calls on to one MailLog, which exists from Start to End; outside that span a
 * command yields 0 and exchange records are left as they are.
 */
#include "mail/mail_layer.h"

namespace quend {

MailLayer::MailLayer() = default;
MailLayer::~MailLayer() = default;

void MailLayer::Start(Application& app) {
  log_ = std::make_unique<MailLog>(app);
  log_->Start();
}

void MailLayer::End(Application&) {
  log_.reset();
}

void MailLayer::Command(uint16_t code, int16_t& result, Application&) {
  result = log_ ? log_->Command(code) : 0;
}

void MailLayer::HandleExchange(ExchangeRecord& record, Application&) {
  if (log_) log_->HandleExchange(record);
}

void MailLayer::OfferWaiting(ExchangeRecord& record) {
  if (log_) log_->OfferWaiting(record);
}

}  // namespace quend
