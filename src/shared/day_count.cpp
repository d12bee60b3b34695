/*
 * Turns each date into a running day number, so that a span across months, leap years and
 * centuries becomes one subtraction.
 */
#include "shared/day_count.h"

#include "shared/date_time.h"

namespace quend {

int64_t SerialDay(int y, int m, int d) {
  // Years start in March, so a leap day comes last and shifts no month: January 2024 is month 10
  // of 2023.
  y -= m <= 2;
  // Rounds down below zero too: year -1 gives era -1, yoe 399.
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe;
}

namespace {

bool IsDateText(std::string_view d) {
  if (d.size() != 8 || d[2] != '.' || d[5] != '.') return false;
  for (size_t i : {0, 1, 3, 4, 6, 7})
    if (d[i] < '0' || d[i] > '9') return false;
  return true;
}

}  // namespace

int DaysBetween(std::string_view a, std::string_view b) {
  if (!IsDateText(a) || !IsDateText(b)) return 0;
  const DateParts x = SplitDateText(a), y = SplitDateText(b);
  if (x.month < 1 || x.month > 12 || y.month < 1 || y.month > 12) return 0;
  return static_cast<int>(SerialDay(y.year, y.month, y.day) - SerialDay(x.year, x.month, x.day));
}

}  // namespace quend
