// Easter and the holidays that follow it, against Easter dates that were not computed here.
#include <gtest/gtest.h>

#include "holidays/holiday_buffers.h"
#include "holidays/holiday_dates.h"
#include "holidays/holiday_fixture.h"
#include "platform/system_services.h"
#include "support/printers.h"
#include "support/temp_dir.h"

namespace quend {
namespace {

TEST(EasterDatesTest, EveryYearFrom1900To2099MatchesTheReference) {
  const auto reference = test::ReferenceEasterSundays();
  ASSERT_EQ(reference.size(), 200u);
  for (int year = 1900; year <= 2099; ++year) {
    ASSERT_EQ(reference.count(year), 1u) << year;
    const DateParts& p = reference.at(year);
    EXPECT_EQ(EasterDates(year).sunday, MakeDateText(p.day, p.month, year)) << year;
  }
}

TEST(EasterDatesTest, FollowingHolidaysFallOnTheirWeekdays) {
  // WeekdayOf reads two-digit years as 1980..2079.
  for (int year = 1980; year <= 2079; ++year) {
    SCOPED_TRACE(year);
    EasterGroup e = EasterDates(year);
    PentecostGroup p = PentecostDates(year);
    EXPECT_EQ(WeekdayOf(e.goodFriday), 5);
    EXPECT_EQ(WeekdayOf(e.monday), 1);
    EXPECT_EQ(WeekdayOf(p.ascension), 4);
    EXPECT_EQ(WeekdayOf(p.whitSunday), 0);
    EXPECT_EQ(WeekdayOf(p.whitMonday), 1);
    EXPECT_EQ(WeekdayOf(p.corpusChristi), 4);
    // Ascension is the fortieth day of Easter: 39 days after its Sunday.
    EXPECT_EQ(DayDistance(p.ascension, e.sunday), 39);
    EXPECT_EQ(DayDistance(p.corpusChristi, e.sunday), 60);
  }
}

// The library itself, for every year a date text can name.
TEST(EasterDatesTest, LibraryCacheMatchesTheReference) {
  test::TempDir settings;
  test::SettingsHome home(settings.path());
  DynamicLibrary lib;
  ASSERT_TRUE(lib.Load(QUEND_FEIER_LIBRARY));
  auto read = reinterpret_cast<ReadFeiertagCacheFn>(lib.Lookup("READ_FEIERTAG_CACHE"));
  ASSERT_NE(read, nullptr);
  const auto reference = test::ReferenceEasterSundays();
  for (int year = 1980; year <= 2079; ++year) {
    uint8_t date[DateText::kBytes];
    MakeDateText(1, 7, year).Encode(date);
    uint8_t bytes[HolidayCache::kBytes] = {};
    read(date, bytes);
    const DateParts& p = reference.at(year);
    EXPECT_EQ(HolidayCache::Decode(bytes).Entry(kEntryOstersonntag).date,
              MakeDateText(p.day, p.month, year))
        << year;
  }
}

}  // namespace
}  // namespace quend
