#pragma once
// The mail log: the layer of the desk application, its command entry and its exchange handler.
#include <cstdint>
#include <memory>

#include "mail/mail_log.h"
#include "shared/application.h"
#include "shared/book_layer.h"

namespace quend {

class MailLayer : public BookLayer {
 public:
  MailLayer();
  ~MailLayer() override;

  // Chooses and opens the current mail files, restoring a missing one from its copy.
  void Start(Application& app) override;
  // Closes a dialog left open without a question: the desk's close request came first.
  void End(Application& app) override;
  // MailCommand: the desk's codes 5601 to 5653; code 16 asks the open dialog to close and
  // answers -1 while it stays open.
  void Command(uint16_t code, int16_t& result, Application& app) override;
  // The card index's answer with an address; every record addressed to the mail log is cleared.
  void HandleExchange(ExchangeRecord& record, Application& app) override;
  // A notice or request that waited for the record goes out once it is empty.
  void OfferWaiting(ExchangeRecord& record) override;
  void SecondTick(Application& app) override { OfferWaiting(app.exchange()); }

  // Null before Start and after End.
  MailLog* log() const { return log_.get(); }

 private:
  std::unique_ptr<MailLog> log_;
};

}  // namespace quend
