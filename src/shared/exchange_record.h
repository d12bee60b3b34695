#pragma once
// The one request record through which the books talk to each other.
#include <cstdint>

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

struct ExchangeRecord {
  uint16_t addressee = 0;  // 0: the record is empty
  uint16_t sender = 0;
  uint16_t request = 0;
  uint8_t reserved[2] = {0, 0};
  CountedString<50> institution1, institution2, institution3;
  CountedString<10> anrede;
  CountedString<25> name;
  CountedString<20> vorname;
  CountedString<30> titel;
  CountedString<30> amtsbezeichnung;
  CountedString<82> street;
  CountedString<12> plz;
  CountedString<30> ort;
  CountedString<25> land;
  CountedString<12> extra1;
  CountedString<20> extra2, extra3, extra4;
  DateText date;
  TimeText time;
  CountedString<100> text;
};

// Empties the record: codes and reserved bytes 0, every text empty (the characters behind a
// length byte stay as they are).
void ClearExchange(ExchangeRecord& record);

}  // namespace quend
