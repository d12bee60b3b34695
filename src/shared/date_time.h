#pragma once
// Dates as TT.MM.JJ and times as hh:mm, and every operation on them.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/clock.h"
#include "shared/counted_string.h"

namespace quend {

struct DateParts {
  int day = 0, month = 0, year = 0;  // four-digit year by the century rule
};
struct TimeParts {
  int hours = 0, minutes = 0;
};

constexpr int kInvalidWeekday = 8;

bool IsLeapYear(int year);
DateText MakeDateText(int day, int month, int year);
DateParts SplitDateText(std::string_view date);
int WeekdayOf(std::string_view date);  // 0 Sunday .. 6 Saturday, 8 invalid
DateText TodayText(const Clock& clock);
TimeText NowText(const Clock& clock);
// For a number outside the table the caller's text is left unchanged.
void WeekdayName(int weekday, std::string& text);  // 0..7
void MonthName(int month, std::string& text);      // 1..12
std::string LongDateText(std::string_view date);   // "Montag, 01.Januar 1996"
void AddDays(DateText& date, int n);
// The first date after the given one on the weekday; status := 1.
void NextWeekday(int day, int month, int year, int weekday, DateText& result, int& status);
void AddMinutes(TimeText& time, DateText& date, int minutes);
int CompareDates(std::string_view a, std::string_view b);  // 1, 0, -1; -2 when one is empty
// The key by which CompareDates orders two dates that are not empty (its own century turn).
int32_t DateOrderKey(std::string_view date);
int CompareTimes(std::string_view a, std::string_view b);
int32_t DayDistance(std::string_view a, std::string_view b);
TimeParts SplitTimeText(std::string_view time);

}  // namespace quend
