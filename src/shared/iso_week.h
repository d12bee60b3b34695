#pragma once
// Week numbers after ISO 8601: weeks start on Monday, and week 1 is the week that holds the
// year's first Thursday. A day early in January may belong to the last week of the year before,
// a day late in December to week 1 of the next.
namespace quend {

struct IsoWeekDate {
  int year = 0;  // the year the week belongs to
  int week = 0;  // 1..53
};

// The week of a Gregorian date; {0, 0} for a date that does not exist.
IsoWeekDate IsoWeekOf(int day, int month, int year);

}  // namespace quend
