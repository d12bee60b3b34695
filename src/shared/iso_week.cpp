/*
 * Turns a date into a running day count and takes the ISO week from its distance to the Monday
 * that opens week 1. A date failing the range check returns {0, 0} before the month table or the
 * day arithmetic is used.
 */
#include "shared/iso_week.h"

namespace quend {

namespace {

bool Leap(int y) {
  return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

int DaysInMonth(int month, int year) {
  static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && Leap(year) ? 29 : kDays[month - 1];
}

// Days since 1 January 1970 (proleptic Gregorian), for any year.
long DayNumber(int day, int month, int year) {
  const long y = month <= 2 ? year - 1 : year;
  const long era = (y >= 0 ? y : y - 399) / 400;
  const long yoe = y - era * 400;
  const long m = month;
  // Months count from March, so a leap day comes last: 1 March gives 0, 1 January (153 * 10 + 2) /
  // 5 = 306.
  const long doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + day - 1;
  const long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

// 1 Monday .. 7 Sunday; 1 January 1970 was a Thursday.
int IsoWeekday(long dayNumber) {
  long r = (dayNumber + 3) % 7;
  if (r < 0) r += 7;
  return static_cast<int>(r) + 1;
}

// The Monday of week 1: the week that holds 4 January.
long FirstMonday(int year) {
  const long jan4 = DayNumber(4, 1, year);
  return jan4 - (IsoWeekday(jan4) - 1);
}

}  // namespace

IsoWeekDate IsoWeekOf(int day, int month, int year) {
  if (month < 1 || month > 12 || day < 1 || day > DaysInMonth(month, year)) return {};
  const long n = DayNumber(day, month, year);
  int weekYear = year;
  // Friday, 1 January 2021 lies before Monday, 4 January, so it gets week 53 of 2020.
  if (n < FirstMonday(year))
    weekYear = year - 1;
  else if (n >= FirstMonday(year + 1))
    weekYear = year + 1;
  return {weekYear, static_cast<int>((n - FirstMonday(weekYear)) / 7) + 1};
}

}  // namespace quend
