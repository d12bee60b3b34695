#pragma once
// The one request record through which the books talk to each other.
#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>

#include "shared/address_fields.h"
#include "shared/counted_string.h"

namespace quend {

// Addressees and senders.
enum ExchangeBook : uint16_t {
  kExchangeNobody = 0,
  kExchangeMail = 1,
  kExchangeCardIndex = 2,
  kExchangeCalendar = 4,
  kExchangeLibrary = 5,
};

// Request codes.
enum ExchangeRequest : uint16_t {
  kRequestPickCard = 7,       // card index: let the user pick a card
  kRequestSearchCards = 8,    // card index: search with the address fields given
  kRequestAddress = 9,        // to the requester: the picked card's address
  kRequestBirthday = 12,      // calendar: a saved card's birthday
  kRequestBirthdayList = 13,  // calendar: read geb.tmp
  kRequestReturnDate = 14,    // calendar: a lent library entry is due back
  kRequestReplyBy = 15,       // calendar: answer an incoming letter by the date
  kRequestReplyAwaited = 16,  // calendar: an outgoing letter awaits an answer by the date
};

// The address block (its fields inherited) follows the codes in the bytes.
struct ExchangeRecord : AddressFields {
  uint16_t addressee = 0;  // 0: the record is empty
  uint16_t sender = 0;
  uint16_t request = 0;
  uint8_t reserved[2] = {0, 0};
  // Part of the block's shape; no book fills or reads them.
  CountedString<12> extra1;
  CountedString<20> extra2, extra3, extra4;
  DateText date;
  TimeText time;  // no book fills or reads it
  CountedString<100> text;
};

// Byte offsets of the record's fields, little-endian, as the books name them.
namespace exchange_layout {
inline constexpr size_t kAddressee = 0;
inline constexpr size_t kSender = 2;
inline constexpr size_t kRequest = 4;
inline constexpr size_t kReserved = 6;
inline constexpr size_t kInstitution1 = 8;
inline constexpr size_t kInstitution2 = kInstitution1 + CountedString<50>::kBytes;
inline constexpr size_t kInstitution3 = kInstitution2 + CountedString<50>::kBytes;
inline constexpr size_t kAnrede = kInstitution3 + CountedString<50>::kBytes;
inline constexpr size_t kName = kAnrede + CountedString<10>::kBytes;
inline constexpr size_t kVorname = kName + CountedString<25>::kBytes;
inline constexpr size_t kTitel = kVorname + CountedString<20>::kBytes;
inline constexpr size_t kAmtsbezeichnung = kTitel + CountedString<30>::kBytes;
inline constexpr size_t kStreet = kAmtsbezeichnung + CountedString<30>::kBytes;
inline constexpr size_t kPlz = kStreet + CountedString<82>::kBytes;
inline constexpr size_t kOrt = kPlz + CountedString<12>::kBytes;
inline constexpr size_t kLand = kOrt + CountedString<30>::kBytes;
inline constexpr size_t kExtra1 = kLand + CountedString<25>::kBytes;
inline constexpr size_t kExtra2 = kExtra1 + CountedString<12>::kBytes;
inline constexpr size_t kExtra3 = kExtra2 + CountedString<20>::kBytes;
inline constexpr size_t kExtra4 = kExtra3 + CountedString<20>::kBytes;
inline constexpr size_t kDate = kExtra4 + CountedString<20>::kBytes;
inline constexpr size_t kTime = kDate + DateText::kBytes;
inline constexpr size_t kText = kTime + TimeText::kBytes;
inline constexpr size_t kSize = kText + CountedString<100>::kBytes;
// The address block institution 1 to Land: "offsets 8 to 408" name its first and its last
// field (Land starts at 408), so it covers the bytes from 8 up to, not including, 434.
inline constexpr size_t kAddressBlockBegin = kInstitution1;
inline constexpr size_t kAddressBlockEnd = kLand + CountedString<25>::kBytes;

static_assert(kName == 172 && kVorname == 198 && kLand == 408 && kDate == 510,
              "the books address these fields by offset");
static_assert(kAddressBlockEnd == 434 && kSize == 626, "the record's size");
}  // namespace exchange_layout

using ExchangeBytes = std::array<uint8_t, exchange_layout::kSize>;

// The record in its byte layout, and back (length bytes clamped to their capacities).
ExchangeBytes EncodeExchange(const ExchangeRecord& record);
ExchangeRecord DecodeExchange(const ExchangeBytes& bytes);

// Empties the record: the first nine bytes (codes, reserved bytes and the length of
// institution 1) 0 and every text empty; the characters behind a length byte stay as they are.
void ClearExchange(ExchangeRecord& record);

// A post: the codes of the request. The poster fills the fields it carries; the post replaces
// whatever the record held, delivered or not. A book fills a record of its own so and hands it
// to its ExchangeOutbox, which keeps it from overwriting another book's post.
void PostExchange(ExchangeRecord& record, uint16_t addressee, uint16_t sender, uint16_t request);

// The posts of one book that the record could not take yet. The record holds one post at a
// time, and one that is in it (a request the card index serves, an answer on its way) must not
// be overwritten: a book posts only into an empty record, and a post that finds it filled waits
// here and goes out, in order, once the record is empty. A book has one request for an address
// at a time: a new one takes the place of its earlier one, waiting here or in the record.
class ExchangeOutbox {
 public:
  // The post carries its codes and fields (PostExchange on a record of its own).
  void Post(ExchangeRecord& record, const ExchangeRecord& post);
  // The first waiting post goes into the record when it is empty.
  void Offer(ExchangeRecord& record);
  size_t Waiting() const { return waiting_.size(); }

 private:
  std::deque<ExchangeRecord> waiting_;
};

}  // namespace quend
