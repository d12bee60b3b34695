#pragma once
// The calendar's side of the exchange record: the lines that birthdays from the card index (one
// card, or the whole list geb.tmp after its defragmentation), return dates from the library and
// answer dates from the mail log make, each with the day it is filed under.
#include <string>
#include <string_view>
#include <vector>

#include "calendar/calendar_records.h"
#include "shared/exchange_record.h"

namespace quend {

// The day on which a birthday is filed: day and month of the birth date in this year, or in the
// next one when that day is today or past. A 29 February falls on the 28th in years without
// it. Empty when the birth date has no valid day and month.
DateText NextBirthday(std::string_view birthDate, std::string_view today);

// "Vorname Name", the Name alone, or without a Name the first two address lines joined.
std::string RequestPerson(const ExchangeRecord& record);

// The lines a request files: one for 12, 14, 15 and 16, one per usable line of the birthday
// list for 13 (birthdayList is its text). A request without person or without a valid date,
// and any other code, files nothing.
std::vector<FiledLine> RequestLines(const ExchangeRecord& record, std::string_view today,
                                    std::string_view birthdayList = {});

}  // namespace quend
