#pragma once
// The four books as the layers of the desk application, and the orders in which the desk reaches
// them: start and end, the timer's step, the delivery of the exchange record, the close request.
#include <array>
#include <cstdint>
#include <functional>

#include "shared/book_layer.h"

namespace quend {

// The books the desk reaches through their command entries.
enum class Book { kCardIndex, kCalendar, kCatalogue, kMail };

class BookChain {
 public:
  BookChain(BookLayer& cardIndex, BookLayer& calendar, BookLayer& catalogue, BookLayer& mail);

  BookLayer& Layer(Book book) const { return *layers_[static_cast<size_t>(book)]; }

  // Innermost first: card index, calendar, library, mail log. With the due work held, each
  // book leaves it to RunDueWork, whose failures ReportDueWork shows, in the same order.
  void Start(Application& app, bool holdDueWork = false) const;
  void RunDueWork(Application& app) const;
  void ReportDueWork(Application& app) const;
  // Innermost first, as at the start.
  void End(Application& app) const;
  // The once-a-second step of the desk timer, innermost first.
  void SecondTick(Application& app) const;
  // Hands the record along mail log, library, calendar, card index; the addressee acts and
  // clears it.
  void Deliver(ExchangeRecord& record, Application& app) const;
  // At program end: the notices on their way to the calendar, in the record and waiting behind
  // it, are filed; requests and answers, which nobody takes any more, are dropped.
  void FinishExchange(ExchangeRecord& record, Application& app) const;
  // The close request: asks calendar, card index, mail log and library in this order, each
  // through ask, passing over a book whose layer does not answer it. False at the first
  // nonzero answer; the books after it are not asked.
  bool MayClose(const std::function<int16_t(Book)>& ask) const;

 private:
  std::array<BookLayer*, 4> layers_;
};

}  // namespace quend
