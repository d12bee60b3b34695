/*
 * Fills the one exchange record that the books share, either with the answer to a request or with
 * a birthday notice. Notices queue in waiting_ and go out oldest first, one for each call of
 * OfferWaiting, and only while the record is addressed to nobody. Someone therefore has to call
 * OfferWaiting again once the record is free.
 */
#include "cardindex/card_requests.h"

namespace quend {

void CardRequests::SendAddress(ExchangeRecord& record, const CardRecord& card) {
  const uint16_t requester = pendingRequester;
  ClearExchange(record);
  record.institution1 = card.institution1.view();
  record.institution2 = card.institution2.view();
  record.institution3 = card.institution3.view();
  record.anrede = card.anrede.view();
  record.name = card.name.view();
  record.vorname = card.vorname.view();
  record.titel = card.titel.view();
  record.amtsbezeichnung = card.amtsbezeichnung.view();
  record.street = card.privatStreet.view();
  record.plz = card.privatPlz.view();
  record.ort = card.privatOrt.view();
  record.land = card.land.view();
  PostExchange(record, requester, kExchangeCardIndex, kRequestAddress);
  pendingRequester = 0;
}

void CardRequests::DropRequest(ExchangeRecord& record) {
  pendingRequester = 0;
  if (record.addressee == kExchangeCardIndex) ClearExchange(record);
  // Comes last, since a record just cleared can take a waiting notice at once.
  OfferWaiting(record);
}

void CardRequests::PostBirthday(ExchangeRecord& record, const CardRecord& card) {
  // Without a Name the calendar could file nothing: nothing is posted.
  if (card.geb.empty() || card.name.empty()) return;
  Notice n;
  n.name = card.name.view();
  n.vorname = card.vorname.view();
  n.date = card.geb.view();  // the stored form, eight characters
  waiting_.push_back(n);
  // Posts the front of the queue, which may be an older notice than the one just added.
  OfferWaiting(record);
}

void CardRequests::OfferWaiting(ExchangeRecord& record) {
  if (waiting_.empty() || record.addressee != kExchangeNobody) return;
  // Copied, because pop_front destroys the element.
  const Notice n = waiting_.front();
  waiting_.pop_front();
  ClearExchange(record);
  record.name = n.name.view();
  record.vorname = n.vorname.view();
  record.date = n.date.view();
  PostExchange(record, kExchangeCalendar, kExchangeCardIndex, kRequestBirthday);
}

}  // namespace quend
