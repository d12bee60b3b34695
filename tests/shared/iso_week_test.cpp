/*
 * Compares IsoWeekOf with Python's calendar for a whole century of days, then checks that
 * impossible dates report week 0.
 */
#include "shared/iso_week.h"
#include "support/command_output.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <tuple>

namespace quend {
namespace {

// Python's date.isocalendar() for every day 1980..2079, one "Y M D weekyear week" line a day.
std::string PythonWeeks() {
  const char* script =
      "import datetime\n"
      "d = datetime.date(1980, 1, 1)\n"
      "while d.year < 2080:\n"
      "    y, w, _ = d.isocalendar()\n"
      "    print(d.year, d.month, d.day, y, w)\n"
      "    d += datetime.timedelta(days=1)\n";
  // The shell gets the script inside single quotes, so the Python code must not contain any
  // itself.
  const std::string command = "/usr/bin/python3 -c '" + std::string(script) + "'";
  int status = 0;
  std::string all = test::CommandOutput(command, &status);
  EXPECT_EQ(status, 0);
  return all;
}

TEST(IsoWeek, EveryDayOfTheCalendarsYearsAgreesWithPython) {
  std::istringstream in(PythonWeeks());
  int y, m, d, wy, w, days = 0, mismatches = 0;
  while (in >> y >> m >> d >> wy >> w) {
    ++days;
    const IsoWeekDate got = IsoWeekOf(d, m, y);
    if (got.year != wy || got.week != w) {
      // Only the first five differences are printed in detail; the total is still checked below.
      if (++mismatches <= 5)
        ADD_FAILURE() << d << "." << m << "." << y << ": " << got.week << "/" << got.year
                      << ", python " << w << "/" << wy;
    }
  }
  // Guards against empty or truncated output, which would end the loop early without a mismatch:
  // 100 * 365 + 25 = 36525.
  EXPECT_EQ(days, 36525);  // 1980..2079, 25 leap years
  EXPECT_EQ(mismatches, 0);
}

TEST(IsoWeek, DatesThatDoNotExistHaveNoWeek) {
  for (auto [d, m, y] :
       {std::tuple{29, 2, 2027}, {31, 4, 2026}, {0, 1, 2026}, {1, 13, 2026}, {32, 12, 2026}})
    EXPECT_EQ(IsoWeekOf(d, m, y).week, 0) << d << "." << m << "." << y;
  // Counterpart to 29.2.2027: in a leap year the day exists.
  EXPECT_EQ(IsoWeekOf(29, 2, 2000).week, 9);
}

}  // namespace
}  // namespace quend
