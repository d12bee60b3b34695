/*
 * Answers address requests and posts birthday notices through the one exchange record shared with
 * the other books. A message that can't take the record's place goes to the outbox, and
 * OfferWaiting brings it out later.
 */
#include "cardindex/card_requests.h"

namespace quend {

namespace {

void PutAddress(ExchangeRecord& record, const CardRecord& card) {
  CopyAddress(PrivatAddressOf(card), record);
}

bool HoldsRequestOf(const ExchangeRecord& record, uint16_t requester) {
  return record.addressee == kExchangeCardIndex && record.sender == requester;
}

}  // namespace

void CardRequests::SendAddress(ExchangeRecord& record, const CardRecord& card) {
  // Kept before the reset, since the check and both postings below still need the requester.
  const uint16_t requester = pendingRequester;
  pendingRequester = 0;
  if (HoldsRequestOf(record, requester)) {
    // Cleared first, so nothing of the request remains beside the address texts copied in.
    ClearExchange(record);
    PutAddress(record, card);
    PostExchange(record, requester, kExchangeCardIndex, kRequestAddress);
    return;
  }
  ExchangeRecord answer;
  PutAddress(answer, card);
  PostExchange(answer, requester, kExchangeCardIndex, kRequestAddress);
  outbox_.Post(record, answer);
}

void CardRequests::DropRequest(ExchangeRecord& record) {
  DropRequest(record, pendingRequester);
}

// The requester comes by value, so resetting pendingRequester here doesn't change it for the
// check.
void CardRequests::DropRequest(ExchangeRecord& record, uint16_t requester) {
  pendingRequester = 0;
  // Another book's request, waiting behind this one, stays.
  if (HoldsRequestOf(record, requester)) ClearExchange(record);
  // Offered only after the clearing, which may just have emptied the record.
  OfferWaiting(record);
}

void CardRequests::PostBirthday(ExchangeRecord& record, const CardRecord& card) {
  // Without a Name the calendar could file nothing: nothing is posted.
  if (card.geb.empty() || card.name.empty()) return;
  ExchangeRecord notice;
  notice.name = card.name.view();
  notice.vorname = card.vorname.view();
  notice.date = card.geb.view();  // the stored form, eight characters
  PostExchange(notice, kExchangeCalendar, kExchangeCardIndex, kRequestBirthday);
  outbox_.Post(record, notice);
}

}  // namespace quend
