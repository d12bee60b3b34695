#pragma once
// What the card index posts to the other books: the address of a card to the book that asked for
// one, and the birthday notice of a saved card to the calendar.
#include <cstdint>

#include "cardindex/card_record.h"
#include "shared/exchange_record.h"

namespace quend {

// PendingRequester: 0 none, the sender of a request being served (1 the mail log, 5 the
// library), or 100 from the answer on "Sichern" until the card window closes.
inline constexpr uint16_t kRequestAnswered = 100;

class CardRequests {
 public:
  uint16_t pendingRequester = 0;

  // A request of another book waits for its answer.
  bool Pending() const { return pendingRequester != 0 && pendingRequester != kRequestAnswered; }
  // Request 9 with the card's Privatanschrift to the requester; then no request is pending.
  // The answer takes the place of the request it answers; a record that holds anything else
  // keeps it, and the answer waits until the record is empty.
  void SendAddress(ExchangeRecord& record, const CardRecord& card);
  // The request ends without an answer: the record is cleared when it still holds that request;
  // waiting notices may go out then.
  void DropRequest(ExchangeRecord& record);
  // The same for a request whose requester the card window has already forgotten.
  void DropRequest(ExchangeRecord& record, uint16_t requester);
  // Request 12 with Name, Vorname and the birth date, for a card with both a Name and a birth
  // date. It goes out at once when the record is empty, otherwise it waits for the record to
  // be free, so that it never overwrites a request or an answer.
  void PostBirthday(ExchangeRecord& record, const CardRecord& card);
  // Posts the first waiting answer or notice into an empty record.
  void OfferWaiting(ExchangeRecord& record) { outbox_.Offer(record); }
  size_t WaitingNotices() const { return outbox_.Waiting(); }

 private:
  ExchangeOutbox outbox_;
};

}  // namespace quend
