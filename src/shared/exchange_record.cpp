/*
 * Moves the request record to and from its fixed byte layout, and holds posts back while the
 * shared record is taken. Encoding, decoding and clearing use one walk over the text fields, so
 * each field is paired with its offset in a single place. A poster fills a record of its own, sets
 * the codes with PostExchange and hands it to its outbox. Addressee 0 marks the shared record as
 * free; each Offer call then moves at most one waiting post into it.
 */
#include "shared/exchange_record.h"

#include <type_traits>

namespace quend {

namespace {

// Applies f(field, offset) to every text field, in record order.
template <typename Record, typename F>
void ForEachText(Record& r, F&& f) {
  namespace L = exchange_layout;
  f(r.institution1, L::kInstitution1);
  f(r.institution2, L::kInstitution2);
  f(r.institution3, L::kInstitution3);
  f(r.anrede, L::kAnrede);
  f(r.name, L::kName);
  f(r.vorname, L::kVorname);
  f(r.titel, L::kTitel);
  f(r.amtsbezeichnung, L::kAmtsbezeichnung);
  f(r.street, L::kStreet);
  f(r.plz, L::kPlz);
  f(r.ort, L::kOrt);
  f(r.land, L::kLand);
  f(r.extra1, L::kExtra1);
  f(r.extra2, L::kExtra2);
  f(r.extra3, L::kExtra3);
  f(r.extra4, L::kExtra4);
  f(r.date, L::kDate);
  f(r.time, L::kTime);
  f(r.text, L::kText);
}

void PutU16(uint8_t* at, uint16_t v) {
  // Low byte first whatever the machine's own order: 0x0102 is stored as 02 01.
  at[0] = static_cast<uint8_t>(v & 0xFF);
  at[1] = static_cast<uint8_t>(v >> 8);
}

uint16_t GetU16(const uint8_t* at) {
  return static_cast<uint16_t>(at[0] | (at[1] << 8));
}

}  // namespace

ExchangeBytes EncodeExchange(const ExchangeRecord& r) {
  namespace L = exchange_layout;
  ExchangeBytes out{};
  PutU16(out.data() + L::kAddressee, r.addressee);
  PutU16(out.data() + L::kSender, r.sender);
  PutU16(out.data() + L::kRequest, r.request);
  out[L::kReserved] = r.reserved[0];
  out[L::kReserved + 1] = r.reserved[1];
  ForEachText(r, [&](const auto& field, size_t offset) { field.Encode(out.data() + offset); });
  return out;
}

ExchangeRecord DecodeExchange(const ExchangeBytes& in) {
  namespace L = exchange_layout;
  ExchangeRecord r;
  r.addressee = GetU16(in.data() + L::kAddressee);
  r.sender = GetU16(in.data() + L::kSender);
  r.request = GetU16(in.data() + L::kRequest);
  r.reserved[0] = in[L::kReserved];
  r.reserved[1] = in[L::kReserved + 1];
  ForEachText(r, [&](auto& field, size_t offset) {
    // field is a reference here; its bare type selects the Decode for that field's own capacity.
    field = std::remove_reference_t<decltype(field)>::Decode(in.data() + offset);
  });
  return r;
}

void ClearExchange(ExchangeRecord& r) {
  r.addressee = r.sender = r.request = 0;
  r.reserved[0] = r.reserved[1] = 0;
  ForEachText(r, [](auto& field, size_t) { field.Clear(); });
}

void PostExchange(ExchangeRecord& r, uint16_t addressee, uint16_t sender, uint16_t request) {
  r.addressee = addressee;
  r.sender = sender;
  r.request = request;
}

void ExchangeOutbox::Post(ExchangeRecord& record, const ExchangeRecord& post) {
  if (post.addressee == kExchangeCardIndex) {
    std::erase_if(waiting_,
                  [](const ExchangeRecord& w) { return w.addressee == kExchangeCardIndex; });
    // The card index has not answered it yet; its answer goes to the same book.
    if (record.addressee == kExchangeCardIndex && record.sender == post.sender) {
      // Overwritten in place, because Offer would wait for an empty record; a request from another
      // sender stays, and the post queues.
      record = post;
      return;
    }
  }
  waiting_.push_back(post);
  // Offer takes the front of the queue, so an older post may go out before this one.
  Offer(record);
}

void ExchangeOutbox::Offer(ExchangeRecord& record) {
  if (waiting_.empty() || record.addressee != kExchangeNobody) return;
  record = waiting_.front();
  waiting_.pop_front();
}

}  // namespace quend
