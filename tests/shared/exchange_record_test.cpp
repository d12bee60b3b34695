#include "shared/exchange_record.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/ansi_text.h"
#include "support/printers.h"

namespace quend {
namespace {

namespace L = exchange_layout;

// One text field: where it lies, how much it holds, how to reach it.
struct TextField {
  const char* name;
  size_t offset;
  size_t capacity;
  std::function<void(ExchangeRecord&, std::string_view)> set;
  std::function<std::string(const ExchangeRecord&)> get;
};

// The member may be one of the address block the record inherits.
template <size_t N, class Owner>
TextField Field(const char* name, size_t offset, CountedString<N> Owner::*member) {
  return {name, offset, N, [member](ExchangeRecord& r, std::string_view s) { r.*member = s; },
          [member](const ExchangeRecord& r) { return (r.*member).str(); }};
}

// The offsets written out by hand, so that a wrong capacity in the record cannot hide.
std::vector<TextField> Fields() {
  return {
      Field("institution1", 8, &ExchangeRecord::institution1),
      Field("institution2", 59, &ExchangeRecord::institution2),
      Field("institution3", 110, &ExchangeRecord::institution3),
      Field("anrede", 161, &ExchangeRecord::anrede),
      Field("name", 172, &ExchangeRecord::name),
      Field("vorname", 198, &ExchangeRecord::vorname),
      Field("titel", 219, &ExchangeRecord::titel),
      Field("amtsbezeichnung", 250, &ExchangeRecord::amtsbezeichnung),
      Field("street", 281, &ExchangeRecord::street),
      Field("plz", 364, &ExchangeRecord::plz),
      Field("ort", 377, &ExchangeRecord::ort),
      Field("land", 408, &ExchangeRecord::land),
      Field("extra1", 434, &ExchangeRecord::extra1),
      Field("extra2", 447, &ExchangeRecord::extra2),
      Field("extra3", 468, &ExchangeRecord::extra3),
      Field("extra4", 489, &ExchangeRecord::extra4),
      Field("date", 510, &ExchangeRecord::date),
      Field("time", 519, &ExchangeRecord::time),
      Field("text", 525, &ExchangeRecord::text),
  };
}

// Every field filled to its capacity with a pattern of its own.
ExchangeRecord FullRecord() {
  ExchangeRecord r;
  r.addressee = 0x0102;
  r.sender = 0x0304;
  r.request = 0x0506;
  r.reserved[0] = 0xA1;
  r.reserved[1] = 0xA2;
  char c = 'A';
  for (const auto& f : Fields()) {
    f.set(r, std::string(f.capacity, c));
    c = static_cast<char>(c == 'Z' ? 'a' : c + 1);
  }
  return r;
}

TEST(ExchangeRecordTest, FieldsLieAtTheirOffsets) {
  ExchangeRecord r = FullRecord();
  ExchangeBytes b = EncodeExchange(r);
  ASSERT_EQ(b.size(), 626u);
  // Little-endian codes, then the reserved bytes.
  EXPECT_EQ(b[0], 0x02);
  EXPECT_EQ(b[1], 0x01);
  EXPECT_EQ(b[2], 0x04);
  EXPECT_EQ(b[4], 0x06);
  EXPECT_EQ(b[5], 0x05);
  EXPECT_EQ(b[6], 0xA1);
  EXPECT_EQ(b[7], 0xA2);
  size_t next = 8;
  for (const auto& f : Fields()) {
    SCOPED_TRACE(f.name);
    EXPECT_EQ(f.offset, next);  // no gaps between fields
    EXPECT_EQ(b[f.offset], f.capacity);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&b[f.offset + 1]), f.capacity), f.get(r));
    next = f.offset + 1 + f.capacity;
  }
  EXPECT_EQ(next, 626u);
  // The address block as the card index copies it: institution 1 up to the end of Land.
  EXPECT_EQ(L::kAddressBlockBegin, 8u);
  EXPECT_EQ(L::kAddressBlockEnd, 408u + 26u);
}

TEST(ExchangeRecordTest, DecodeRoundTripsAndClampsLengths) {
  ExchangeRecord r = FullRecord();
  r.name = "Müller"_ansi;
  ExchangeBytes b = EncodeExchange(r);
  EXPECT_EQ(EncodeExchange(DecodeExchange(b)), b);

  b[L::kName] = 200;  // beyond the capacity of 25
  b[L::kDate] = 9;
  ExchangeRecord d = DecodeExchange(b);
  EXPECT_EQ(d.name.size(), 25u);
  EXPECT_EQ(d.date.size(), 8u);
  EXPECT_EQ(d.addressee, 0x0102);
}

TEST(ExchangeRecordTest, ClearZeroesCodesAndLengthsAndKeepsTheCharacters) {
  ExchangeRecord r = FullRecord();
  ExchangeBytes before = EncodeExchange(r);
  ClearExchange(r);
  ExchangeBytes after = EncodeExchange(r);

  std::vector<bool> zeroed(after.size(), false);
  for (size_t i = 0; i < 9; ++i) zeroed[i] = true;  // codes, reserved, length of institution 1
  for (const auto& f : Fields()) zeroed[f.offset] = true;
  for (size_t i = 0; i < after.size(); ++i) {
    if (zeroed[i]) {
      EXPECT_EQ(after[i], 0) << "byte " << i;
    } else {
      EXPECT_EQ(after[i], before[i]) << "byte " << i;
    }
  }
  // A reader that respects the lengths sees an empty record.
  ExchangeRecord d = DecodeExchange(after);
  EXPECT_EQ(d.addressee, kExchangeNobody);
  for (const auto& f : Fields()) EXPECT_EQ(f.get(d), "") << f.name;
}

ExchangeRecord Made(uint16_t addressee, uint16_t sender, uint16_t request, const char* name) {
  ExchangeRecord r;
  r.name = name;
  PostExchange(r, addressee, sender, request);
  return r;
}

TEST(ExchangeOutboxTest, APostWaitsForAnEmptyRecordAndTheWaitingGoOutInOrder) {
  ExchangeRecord record;
  ExchangeOutbox mail, library;
  mail.Post(record, Made(kExchangeCardIndex, kExchangeMail, kRequestPickCard, "Absender"));
  EXPECT_EQ(record.name, "Absender") << "an empty record takes the post at once";

  // The card index serves the mail log's request: nothing overwrites it.
  library.Post(record, Made(kExchangeCalendar, kExchangeLibrary, kRequestReturnDate, "A1"));
  library.Post(record, Made(kExchangeCalendar, kExchangeLibrary, kRequestReturnDate, "B2"));
  mail.Post(record, Made(kExchangeCalendar, kExchangeMail, kRequestReplyBy, "Brief"));
  EXPECT_EQ(record.name, "Absender");
  EXPECT_EQ(library.Waiting(), 2u) << "two entries lent are two notices";
  library.Offer(record);
  EXPECT_EQ(record.name, "Absender") << "a filled record takes nothing";

  // The answer takes the request's place; once it is taken, the notices follow one by one.
  record = Made(kExchangeMail, kExchangeCardIndex, kRequestAddress, "Meier");
  mail.Offer(record);
  EXPECT_EQ(record.name, "Meier");
  ClearExchange(record);
  std::string filed;
  for (int tick = 0; tick < 4; ++tick) {
    mail.Offer(record);
    library.Offer(record);
    filed += record.name.str() + "|";
    ClearExchange(record);
  }
  EXPECT_EQ(filed, "Brief|A1|B2||");
  EXPECT_EQ(mail.Waiting() + library.Waiting(), 0u);
}

TEST(ExchangeOutboxTest, ANewRequestForAnAddressTakesThePlaceOfTheBooksOwnEarlierOne) {
  ExchangeRecord record;
  ExchangeOutbox mail, library;
  library.Post(record, Made(kExchangeCardIndex, kExchangeLibrary, kRequestPickCard, ""));
  library.Post(record, Made(kExchangeCardIndex, kExchangeLibrary, kRequestSearchCards, "Ber"));
  EXPECT_EQ(record.request, kRequestSearchCards);
  EXPECT_EQ(record.name, "Ber");
  EXPECT_EQ(library.Waiting(), 0u);

  // Behind another book's request the newer of two waits, and the other book's stays.
  mail.Post(record, Made(kExchangeCardIndex, kExchangeMail, kRequestPickCard, "erst"));
  mail.Post(record, Made(kExchangeCardIndex, kExchangeMail, kRequestSearchCards, "dann"));
  EXPECT_EQ(record.sender, kExchangeLibrary);
  EXPECT_EQ(record.name, "Ber");
  ASSERT_EQ(mail.Waiting(), 1u);
  ClearExchange(record);
  mail.Offer(record);
  EXPECT_EQ(record.sender, kExchangeMail);
  EXPECT_EQ(record.name, "dann");
}

}  // namespace
}  // namespace quend
