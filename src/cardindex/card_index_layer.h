#pragma once
// The card index: the layer of the desk application, its command entry and its exchange handler.
#include <cstdint>
#include <memory>

#include "cardindex/card_commands.h"
#include "cardindex/card_file.h"
#include "shared/application.h"
#include "shared/book_layer.h"

namespace quend {

class CardIndexLayer : public BookLayer {
 public:
  // Opens the book's files (with recovery from the backup copies) and, unless it is held, runs
  // the defragmentation when it is due.
  void Start(Application& app) override;
  void HoldDueWork() override { holdDueWork_ = true; }
  // The due defragmentation, its failures kept for ReportDueWork.
  void RunDueWork(Application& app) override;
  void ReportDueWork(Application& app) override;
  // Saves and frees the book's state at program end.
  void End(Application& app) override;
  // The desk's commands 4900, 4901, 4902, 5100 and 5017; code 16 asks the book to close its
  // window: result 0 when it is closed, -1 when it stays open. The result of every other code
  // is ignored.
  void Command(uint16_t code, int16_t& result, Application& app) override;
  // A request in the exchange record addressed to the card index; every other record is
  // offered what the card index waits to post.
  void HandleExchange(ExchangeRecord& record, Application& app) override;
  // An answer, a birthday notice or a birthday list that waits for an empty record goes out at
  // the first tick that finds one.
  void OfferWaiting(ExchangeRecord& record) override;
  void SecondTick(Application& app) override { OfferWaiting(app.exchange()); }

  // The card file and its index; null before Start and after End.
  CardFile* cards() const { return cards_.get(); }
  // The command entry with the card window; null before Start and after End.
  CardCommands* commands() const { return commands_.get(); }

 private:
  std::unique_ptr<CardFile> cards_;
  std::unique_ptr<CardCommands> commands_;
  bool holdDueWork_ = false;
  bool defragmentationDue_ = false;
  CardDefragResult heldDefragmentation_;
};

}  // namespace quend
