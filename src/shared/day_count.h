#pragma once
// Counting whole days between dates, and the ISO 8601 week of a day, over the proleptic Gregorian
// calendar.
#include <cstdint>
#include <string_view>

namespace quend {

// Days since a fixed day (1 March of year 0); consecutive days differ by one.
int64_t SerialDay(int year, int month, int day);
// Whole days from a to b (TT.MM.JJ); 0 when either is no date.
int DaysBetween(std::string_view a, std::string_view b);

struct IsoWeek {
  int year = 0;  // the week's own year, which differs from the day's around New Year
  int week = 0;  // 1..53
};
// Weeks begin on Monday; week 1 is the one that holds the year's first Thursday.
IsoWeek IsoWeekOf(int year, int month, int day);

}  // namespace quend
