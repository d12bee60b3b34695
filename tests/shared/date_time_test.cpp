/*
 * Pins the arithmetic on dates and times kept as short texts, "dd.mm.yy" and "hh:mm", and the
 * fixed results for unreadable input. The table tests run their cases through one function and
 * name the failing input in the message, while one test walks the whole range of dates against
 * std::chrono. AddDays and AddMinutes change their arguments in place, so the table tests build
 * fresh texts for each case. Only the last test needs a clock, and it gets one that stands still.
 */
#include "shared/date_time.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "platform/ansi_text.h"
#include "support/printers.h"

namespace quend {
namespace {

// A clock that gives the same time on every call. It holds its own copy, so a later change to the
// caller's ClockTime does not reach it.
class FixedClock : public Clock {
 public:
  explicit FixedClock(ClockTime t) : t_(t) {}
  ClockTime Now() const override { return t_; }

 private:
  ClockTime t_;
};

TEST(DateTextTest, MakeDateTextPadsAndTakesYearModulo100) {
  struct Case {
    int day, month, year;
    const char* want;
  } cases[] = {
      {5, 3, 2005, "05.03.05"},
      {31, 12, 1999, "31.12.99"},
      {1, 1, 2000, "01.01.00"},
      {10, 10, 1980, "10.10.80"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MakeDateText(c.day, c.month, c.year), c.want)
        << c.day << "." << c.month << "." << c.year;
  }
}

// Two-digit years from 80 up belong to 1980 to 1999, those below 80 to 2000 to 2079. A missing
// year counts as 0 and so becomes 2000. Each field is read on its own: a bad day does not spoil
// month or year.
TEST(DateTextTest, SplitDateTextFieldsAndCenturyTurn) {
  struct Case {
    const char* text;
    int day, month, year;
  } cases[] = {
      {"05.03.96", 5, 3, 1996},
      {"01.01.79", 1, 1, 2079},
      {"01.01.80", 1, 1, 1980},
      {"31.12.00", 31, 12, 2000},
      // A field that is not a number gives 0.
      {"x5.03.96", 0, 3, 1996},
      {"05.3 .96", 5, 0, 1996},
      // Short texts never read beyond their end.
      {"05.03.9", 5, 3, 2009},
      {"05", 5, 0, 2000},
      {"", 0, 0, 2000},
  };
  for (const Case& c : cases) {
    DateParts p = SplitDateText(c.text);
    EXPECT_EQ(p.day, c.day) << c.text;
    EXPECT_EQ(p.month, c.month) << c.text;
    EXPECT_EQ(p.year, c.year) << c.text;
  }
}

// The function takes full years, so the century rule can be checked beyond the two-digit range:
// 1900 and 2100 are not leap years, 2000 is, being divisible by 400.
TEST(DateTextTest, LeapYears) {
  EXPECT_TRUE(IsLeapYear(1996));
  EXPECT_TRUE(IsLeapYear(2000));
  EXPECT_FALSE(IsLeapYear(1997));
  EXPECT_FALSE(IsLeapYear(1900));
  EXPECT_FALSE(IsLeapYear(2100));
}

// Sunday is 0 and Saturday 6; 8 marks a date that does not exist or cannot be read. "31.12.79" is
// the last day of 2079, not of 1979.
TEST(DateTextTest, WeekdayOfKnownAndInvalidDates) {
  struct Case {
    const char* text;
    int want;
  } cases[] = {
      {"16.04.95", 0}, {"25.05.95", 4}, {"01.01.96", 1}, {"29.02.96", 4},
      {"29.02.00", 2}, {"01.03.00", 3}, {"01.01.80", 2}, {"31.12.79", 0},
      {"29.02.97", 8}, {"31.04.96", 8}, {"00.01.96", 8}, {"01.13.96", 8},
      {"01.00.96", 8}, {"32.01.96", 8}, {"ab.01.96", 8}, {"", 8},
  };
  for (const Case& c : cases) EXPECT_EQ(WeekdayOf(c.text), c.want) << c.text;
}

// Walks every day of the hundred years the form can hold, one step at a time, against the
// standard library's calendar: catches wrong month ends, leap days and weekday drift.
TEST(DateTextTest, AddDaysAndWeekdayFollowTheCalendarFor100Years) {
  using namespace std::chrono;
  sys_days want = year{1980} / January / 1;
  const sys_days end = year{2079} / December / 31;
  DateText date("01.01.80");
  for (; want < end; want += days{1}) {
    year_month_day ymd{want};
    // ASSERT rather than EXPECT: date carries over from step to step, so one wrong step would make
    // the following days fail as well.
    ASSERT_EQ(date, MakeDateText(static_cast<unsigned>(ymd.day()),
                                 static_cast<unsigned>(ymd.month()), static_cast<int>(ymd.year())));
    ASSERT_EQ(WeekdayOf(date), static_cast<int>(weekday{want}.c_encoding())) << date.str();
    AddDays(date, 1);
  }
  // The loop stops before the last day, so that day is checked here. The range has 100 * 365 + 25
  // leap days = 36525 days, hence 36524 steps from the first to the last.
  EXPECT_EQ(date, "31.12.79");
  AddDays(date, -36524);  // all the way back in one call
  EXPECT_EQ(date, "01.01.80");
}

TEST(DateTextTest, AddDaysSteps) {
  struct Case {
    const char* from;
    int n;
    const char* want;
  } cases[] = {
      {"28.02.96", 1, "29.02.96"},
      {"28.02.97", 1, "01.03.97"},
      {"01.01.96", -1, "31.12.95"},
      {"30.01.96", 30, "29.02.96"},
      {"01.03.96", -1, "29.02.96"},
      {"01.03.97", -1, "28.02.97"},
      {"31.12.99", 1, "01.01.00"},
      {"01.01.00", -1, "31.12.99"},
      {"15.06.96", 365, "15.06.97"},
      {"15.06.97", -365, "15.06.96"},
      {"31.03.96", 30, "30.04.96"},
      {"05.03.96", 0, "05.03.96"},  // zero steps leave the date
      {"", 5, ""},                  // no date stays no date
  };
  for (const Case& c : cases) {
    DateText date(c.from);
    AddDays(date, c.n);
    EXPECT_EQ(date, c.want) << c.from << " + " << c.n;
  }
}

// Unlike an empty text, which stays empty, an impossible date is stepped onto some existing day.
// Which day that is stays open here; only its validity is checked.
TEST(DateTextTest, AddDaysFromAnInvalidDateEndsOnARealDate) {
  for (const char* from : {"31.04.96", "00.00.96", "99.99.96", "ab.cd.96"}) {
    for (int n : {1, -1}) {
      DateText date(from);
      AddDays(date, n);
      EXPECT_NE(WeekdayOf(date), kInvalidWeekday) << from << " + " << n << " -> " << date.str();
    }
  }
}

// The search starts on the day after the given one, so a match lies one to seven days ahead. 7
// finds no match here, although WeekdayName accepts it as Sunday.
TEST(DateTextTest, NextWeekday) {
  struct Case {
    int day, month, year, weekday;
    const char* want;
  } cases[] = {
      {1, 1, 1996, 1, "08.01.96"},    // a Monday is followed by the next Monday, not by itself
      {31, 12, 1995, 1, "01.01.96"},  // across the year
      {28, 2, 1996, 4, "29.02.96"},   // lands on the leap day
      {28, 2, 1997, 6, "01.03.97"},   // skips the missing 29th to 31st
      {29, 2, 1996, 3, "06.03.96"},  {31, 12, 1999, 6, "01.01.00"},
      {28, 2, 1997, 7, "01.03.97"},  // no such weekday: the next existing day
      {31, 1, 1996, -1, "01.02.96"},
  };
  for (const Case& c : cases) {
    DateText result;
    int status = 0;
    NextWeekday(c.day, c.month, c.year, c.weekday, result, status);
    EXPECT_EQ(result, c.want) << c.day << "." << c.month << "." << c.year << " w" << c.weekday;
    // The status is 1 even when the weekday does not exist, so it cannot be used to detect a bad
    // weekday number.
    EXPECT_EQ(status, 1);
  }
}

// Minutes beyond either end of the day carry whole days into the date. For 10:00 plus 3 * 1440 +
// 14 * 60 the time reaches 600 + 840 = 1440, one more full day, so the date moves by 4 and the
// time is 00:00. Going back, 00:10 less 20 minutes is -10, which becomes 23:50 on the day before.
TEST(DateTextTest, AddMinutesWithDayCarry) {
  struct Case {
    const char* time;
    const char* date;
    int minutes;
    const char* wantTime;
    const char* wantDate;
  } cases[] = {
      {"23:50", "31.12.95", 15, "00:05", "01.01.96"},
      {"00:10", "01.03.96", -20, "23:50", "29.02.96"},
      {"12:00", "01.03.96", -2880, "12:00", "28.02.96"},
      {"08:00", "05.03.96", 75, "09:15", "05.03.96"},
      {"08:45", "05.03.96", -45, "08:00", "05.03.96"},
      {"08:00", "05.03.96", 0, "08:00", "05.03.96"},
      {"23:59", "28.02.97", 1, "00:00", "01.03.97"},
      {"00:00", "05.03.96", -1, "23:59", "04.03.96"},
      {"10:00", "05.03.96", 3 * 1440 + 14 * 60, "00:00", "09.03.96"},
      {"10:00", "05.03.96", -(3 * 1440 + 11 * 60), "23:00", "01.03.96"},
      {"10:00", "xx", 30, "10:30", "xx"},  // no carry: the date text is not touched
  };
  for (const Case& c : cases) {
    TimeText time(c.time);
    DateText date(c.date);
    AddMinutes(time, date, c.minutes);
    EXPECT_EQ(time, c.wantTime) << c.time << " " << c.date << " + " << c.minutes;
    EXPECT_EQ(date, c.wantDate) << c.time << " " << c.date << " + " << c.minutes;
  }
}

// The result is 1 when a is later, -1 when it is earlier, 0 when they are equal and -2 when either
// text is empty. Callers must test for -2 before they treat a negative result as "earlier". The
// century turns at 82 here, not at 80 as in SplitDateText.
TEST(DateTextTest, CompareDates) {
  struct Case {
    const char* a;
    const char* b;
    int want;
  } cases[] = {
      {"01.01.80", "01.01.95", 1},  // 80 and 81 count as 2080 and 2081 here
      {"31.12.81", "01.01.95", 1},
      {"01.01.82", "01.01.95", -1},
      {"", "01.01.95", -2},
      {"01.01.95", "", -2},
      {"", "", -2},
      {"05.03.96", "05.03.96", 0},
      {"01.04.96", "31.03.96", 1},
      {"30.03.96", "31.03.96", -1},
      {"01.01.00", "31.12.99", 1},
      {"01.01.79", "31.12.99", 1},
  };
  for (const Case& c : cases) EXPECT_EQ(CompareDates(c.a, c.b), c.want) << c.a << " vs " << c.b;
}

// An empty time sorts after any readable one, and two empty times are equal. -2 means a field
// could not be read. A single minute digit is accepted, but missing minutes are not, although
// SplitTimeText reads them as 0.
TEST(DateTextTest, CompareTimes) {
  struct Case {
    const char* a;
    const char* b;
    int want;
  } cases[] = {
      {"", "", 0},
      {"", "08:00", 1},
      {"08:00", "", -1},
      {"8x:00", "08:00", -2},
      {"08:00", "08:x0", -2},
      {"08:0", "08:00", 0},
      {"08", "08:00", -2},
      {"08:00", "08:00", 0},
      {"09:00", "08:59", 1},
      {"08:01", "08:02", -1},
      {"23:59", "00:00", 1},
  };
  for (const Case& c : cases) EXPECT_EQ(CompareTimes(c.a, c.b), c.want) << c.a << " vs " << c.b;
}

// The distance is a minus b with every year taken as 365 days. 1 March is day 31 + 28 + 1 = 60 and
// 28 February day 59, so they are 1 apart even in 1996. It therefore does not match the steps
// AddDays takes across a leap day.
TEST(DateTextTest, DayDistanceIgnoresLeapDays) {
  struct Case {
    const char* a;
    const char* b;
    int32_t want;
  } cases[] = {
      {"01.03.96", "28.02.96", 1},  // the 29th is not counted
      {"28.02.96", "01.03.96", -1},        {"01.01.96", "31.12.95", 1},
      {"05.03.96", "05.03.96", 0},         {"01.01.97", "01.01.96", 365},
      {"01.01.80", "01.01.79", -99 * 365},  // 1980 against 2079
      {"01.13.96", "01.01.96", 0},          // no month table entry: no days before it
  };
  for (const Case& c : cases) EXPECT_EQ(DayDistance(c.a, c.b), c.want) << c.a << " - " << c.b;
}

// Hours and minutes are read separately: unreadable hours give 0 and leave the minutes intact.
TEST(DateTextTest, SplitTimeText) {
  struct Case {
    const char* text;
    int hours, minutes;
  } cases[] = {
      {"08:05", 8, 5}, {"23:59", 23, 59}, {"8x:05", 0, 5}, {"12", 12, 0}, {"", 0, 0},
  };
  for (const Case& c : cases) {
    TimeParts t = SplitTimeText(c.text);
    EXPECT_EQ(t.hours, c.hours) << c.text;
    EXPECT_EQ(t.minutes, c.minutes) << c.text;
  }
}

TEST(DateTextTest, NamesLeaveTheTextForUnknownNumbers) {
  std::string text;
  WeekdayName(0, text);
  EXPECT_EQ(text, "Sonntag");
  WeekdayName(6, text);
  EXPECT_EQ(text, "Sonnabend");
  WeekdayName(7, text);
  EXPECT_EQ(text, "Sonntag");
  // The numbers just outside 0 to 7. The marker text shows that the output is not even cleared, so
  // a caller must set it beforehand.
  for (int n : {-1, 8}) {
    text = "bleibt";
    WeekdayName(n, text);
    EXPECT_EQ(text, "bleibt") << n;
  }

  MonthName(1, text);
  EXPECT_EQ(text, "Januar");
  MonthName(3, text);
  EXPECT_EQ(text, "März"_ansi);  // Windows-1252, one byte for the umlaut
  MonthName(12, text);
  EXPECT_EQ(text, "Dezember");
  for (int n : {0, 13}) {
    text = "bleibt";
    MonthName(n, text);
    EXPECT_EQ(text, "bleibt") << n;
  }
}

// The day keeps its leading zero and the year is written in full, so "79" appears as 2079. A date
// that does not exist gives an empty text.
TEST(DateTextTest, LongDateText) {
  EXPECT_EQ(LongDateText("01.01.96"), "Montag, 01.Januar 1996");
  EXPECT_EQ(LongDateText("05.03.79"), "Sonntag, 05.März 2079"_ansi);
  EXPECT_EQ(LongDateText("04.10.97"), "Sonnabend, 04.Oktober 1997");
  EXPECT_EQ(LongDateText("31.04.96"), "");
  EXPECT_EQ(LongDateText(""), "");
}

TEST(DateTextTest, TodayAndNowFromTheClock) {
  ClockTime t;
  t.year = 2005;
  t.month = 3;
  t.day = 5;
  t.hour = 8;
  t.minute = 5;
  t.second = 59;  // dropped, never rounded
  FixedClock clock(t);
  EXPECT_EQ(TodayText(clock), "05.03.05");
  EXPECT_EQ(NowText(clock), "08:05");

  t = {1999, 12, 31, 23, 59, 0, 5};
  EXPECT_EQ(TodayText(FixedClock(t)), "31.12.99");
  EXPECT_EQ(NowText(FixedClock(t)), "23:59");
}

}  // namespace
}  // namespace quend
