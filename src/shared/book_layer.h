#pragma once
// One book as a layer of the desk application. The desk reaches every book only through this
// interface: it opens the books at start, gives them the timer's steps, hands the exchange record
// along, asks them to close their windows, sends their commands and ends them at program end.
#include <cstdint>

#include "shared/application.h"
#include "shared/exchange_record.h"

namespace quend {

class BookLayer {
 public:
  virtual ~BookLayer() = default;

  // Opens the book's files (with recovery from the backup copies) at program start.
  virtual void Start(Application& app) = 0;
  // Asked before Start: the book leaves its due maintenance (a defragmentation and what must
  // follow it) to RunDueWork, which the desk runs while its splash picture stands, and keeps
  // the failures for ReportDueWork, which comes once the picture has gone. A book asked nothing
  // does it all in Start.
  virtual void HoldDueWork() {}
  virtual void RunDueWork(Application&) {}
  virtual void ReportDueWork(Application&) {}
  // Saves and frees the book's state at program end.
  virtual void End(Application& app) = 0;
  // The book's command entry. Code 16 (kCloseRequest) asks the book to close its windows: result
  // 0 when none stays open, nonzero when one does. The result of every other code is ignored.
  virtual void Command(uint16_t code, int16_t& result, Application& app) = 0;
  // A request in the exchange record; records addressed to another book are left alone.
  virtual void HandleExchange(ExchangeRecord& record, Application& app) = 0;
  // A post of the book that waited for the record goes into it when it is empty.
  virtual void OfferWaiting(ExchangeRecord&) {}
  // The desk timer's step once a second; a book without timed work ignores it.
  virtual void SecondTick(Application&) {}
  // Whether the desk's close request before the program ends reaches this book.
  virtual bool AnswersCloseRequest() const { return true; }
};

}  // namespace quend
