#include "desk/book_chain.h"

namespace quend {

namespace {

// The chain from the innermost layer: the books open their files in this order, and end in it.
constexpr Book kChain[] = {Book::kCardIndex, Book::kCalendar, Book::kCatalogue, Book::kMail};
// A pending request travels from the outermost book inwards.
constexpr Book kDelivery[] = {Book::kMail, Book::kCatalogue, Book::kCalendar, Book::kCardIndex};
// Who is asked to close before the program ends.
constexpr Book kCloseRound[] = {Book::kCalendar, Book::kCardIndex, Book::kMail, Book::kCatalogue};

}  // namespace

BookChain::BookChain(BookLayer& cardIndex, BookLayer& calendar, BookLayer& catalogue,
                     BookLayer& mail) {
  layers_[static_cast<size_t>(Book::kCardIndex)] = &cardIndex;
  layers_[static_cast<size_t>(Book::kCalendar)] = &calendar;
  layers_[static_cast<size_t>(Book::kCatalogue)] = &catalogue;
  layers_[static_cast<size_t>(Book::kMail)] = &mail;
}

void BookChain::Start(Application& app, bool holdDueWork) const {
  for (Book b : kChain) {
    if (holdDueWork) Layer(b).HoldDueWork();
    Layer(b).Start(app);
  }
}

void BookChain::RunDueWork(Application& app) const {
  for (Book b : kChain) Layer(b).RunDueWork(app);
}

void BookChain::ReportDueWork(Application& app) const {
  for (Book b : kChain) Layer(b).ReportDueWork(app);
}

void BookChain::End(Application& app) const {
  for (Book b : kChain) Layer(b).End(app);
}

void BookChain::SecondTick(Application& app) const {
  for (Book b : kChain) Layer(b).SecondTick(app);
}

void BookChain::Deliver(ExchangeRecord& record, Application& app) const {
  // Every book sees the record, an emptied one too: the card index sends a waiting birthday
  // list once the record is free.
  for (Book b : kDelivery) Layer(b).HandleExchange(record, app);
}

void BookChain::FinishExchange(ExchangeRecord& record, Application& app) const {
  for (;;) {
    for (Book b : kDelivery) Layer(b).OfferWaiting(record);
    if (record.addressee == kExchangeNobody) return;
    if (record.addressee == kExchangeCalendar) Layer(Book::kCalendar).HandleExchange(record, app);
    ClearExchange(record);
  }
}

bool BookChain::MayClose(const std::function<int16_t(Book)>& ask) const {
  for (Book b : kCloseRound) {
    if (!Layer(b).AnswersCloseRequest()) continue;
    if (ask(b) != 0) return false;
  }
  return true;
}

}  // namespace quend
