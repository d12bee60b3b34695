#pragma once
// The calendar's side of the exchange record: birthdays from the card index (one card, or the
// whole list geb.tmp after its defragmentation), return dates from the library and answer
// dates from the mail log, each filed as an extra line of its day.
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "calendar/calendar_files.h"
#include "calendar/calendar_records.h"
#include "shared/exchange_record.h"

namespace quend {

class CalendarWindow;

// A line and the day it is filed under.
struct FiledLine {
  DateText date;
  ExtraLine line;
};

// Whether a text is a date of the TT.MM.JJ form that exists.
bool IsFilingDate(std::string_view date);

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

// Puts the line into the first empty one of the eight; false when it is there already or all
// eight are in use.
bool AddExtraLine(std::array<ExtraLine, kLinesPerDay>& lines, std::string_view line);

// Files the lines: a line for the day the calendar window shows goes onto its page
// "mehr Termine" (written with the window's next save), every other one into morekal.dat, and
// its day is marked in the index. morekal.dat is read once and written once.
FileResult FileLines(CalendarFiles& files, CalendarWindow* window,
                     const std::vector<FiledLine>& lines);

}  // namespace quend
