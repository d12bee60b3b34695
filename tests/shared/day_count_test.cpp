// Whole days between dates and the ISO week of a day, against the C library's own reckoning.
#include <gtest/gtest.h>

#include <ctime>

#include "shared/day_count.h"
#include "shared/iso_week.h"

namespace quend {
namespace {

// timegm and gmtime_r work in UTC, so the machine's time zone cannot shift a day.
TEST(DayCount, IsoWeekOfEveryDayMatchesTheCLibrary) {
  for (int y = 1980; y <= 2079; ++y)
    for (int m = 1; m <= 12; ++m)
      for (int d = 1; d <= 31; ++d) {
        std::tm t{};
        t.tm_year = y - 1900;
        t.tm_mon = m - 1;
        t.tm_mday = d;
        t.tm_hour = 12;
        const std::time_t at = timegm(&t);
        std::tm back{};
        gmtime_r(&at, &back);
        // timegm carries a surplus day into the next month: 31.4. comes back as 1.5., so the day
        // differs and is skipped.
        if (back.tm_mday != d) continue;  // no such day
        char text[16];
        // %G is the year the week belongs to: 1.1.2027, a Friday, gives "2026 53".
        std::strftime(text, sizeof text, "%G %V", &back);
        const IsoWeekDate w = IsoWeekOf(d, m, y);
        char mine[16];
        std::snprintf(mine, sizeof mine, "%04d %02d", w.year, w.week);
        ASSERT_STREQ(mine, text) << d << '.' << m << '.' << y;
      }
}

TEST(DayCount, DaysBetweenCountsLeapDaysAndCenturies) {
  EXPECT_EQ(DaysBetween("28.02.96", "01.03.96"), 2);
  EXPECT_EQ(DaysBetween("31.12.99", "01.01.00"), 1);
  EXPECT_EQ(DaysBetween("01.03.97", "01.02.97"), -28);
  // An unreadable date on either side counts as 0, the same answer as for equal days.
  EXPECT_EQ(DaysBetween("", "01.02.97"), 0);
  EXPECT_EQ(DaysBetween("1x.02.97", "01.02.97"), 0);
}

}  // namespace
}  // namespace quend
