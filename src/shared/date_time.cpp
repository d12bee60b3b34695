#include "shared/date_time.h"
#include "platform/ansi_text.h"

#include <cstdio>
#include <optional>

namespace quend {

namespace {

constexpr int kDaysPerMonth[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
constexpr int kDaysBeforeMonth[12] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
constexpr const char* kMonthNames[12] = {"Januar",    "Februar", "März"_ansi, "April",
                                         "Mai",       "Juni",    "Juli",      "August",
                                         "September", "Oktober", "November",  "Dezember"};
constexpr const char* kWeekdayNames[8] = {"Sonntag",    "Montag",  "Dienstag",  "Mittwoch",
                                          "Donnerstag", "Freitag", "Sonnabend", "Sonntag"};

// The decimal number of the up to two characters at pos (0-based); nothing when the field is
// missing or holds anything but digits. A text shorter than the form gives a shorter field.
std::optional<int> Field(std::string_view text, size_t pos) {
  if (pos >= text.size()) return std::nullopt;
  std::string_view f = text.substr(pos, 2);
  int value = 0;
  for (char c : f) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  return value;
}

int FieldOrZero(std::string_view text, size_t pos) {
  return Field(text, pos).value_or(0);
}

std::string TwoDigits(int n) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d", n);
  return buf;
}

bool IsValidDate(int day, int month, int year) {
  if (month < 1 || month > 12) return false;
  if (day >= 1 && day <= kDaysPerMonth[month - 1]) return true;
  return month == 2 && day == 29 && IsLeapYear(year);
}

// Moves one step back or forth into the day-31 grid of months, carrying into month and year.
void Normalise(int& day, int& month, int& year) {
  if (day < 1) {
    day = 31;
    if (--month < 1) {
      month = 12;
      --year;
    }
  } else if (day > 31) {
    day = 1;
    if (++month > 12) {
      month = 1;
      ++year;
    }
  }
}

}  // namespace

bool IsLeapYear(int year) {
  return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

DateText MakeDateText(int day, int month, int year) {
  int yy = year % 100;
  if (yy < 0) yy += 100;
  return DateText(TwoDigits(day) + "." + TwoDigits(month) + "." + TwoDigits(yy));
}

DateParts SplitDateText(std::string_view date) {
  DateParts p;
  p.day = FieldOrZero(date, 0);
  p.month = FieldOrZero(date, 3);
  int yy = FieldOrZero(date, 6);
  p.year = yy < 80 ? 2000 + yy : 1900 + yy;
  return p;
}

int WeekdayOf(std::string_view date) {
  DateParts p = SplitDateText(date);
  if (!IsValidDate(p.day, p.month, p.year)) return kInvalidWeekday;
  int m, y;
  if (p.month > 2) {
    m = p.month - 2;
    y = p.year;
  } else {
    m = p.month + 10;
    y = p.year - 1;
  }
  int j = y / 100, k = y % 100;
  int w = ((26 * m - 2) / 10 + p.day + k + k / 4 + j / 4 - 2 * j) % 7;
  if (w < 0) w += 7;
  return w;
}

DateText TodayText(const Clock& clock) {
  ClockTime t = clock.Now();
  return MakeDateText(t.day, t.month, t.year);
}

TimeText NowText(const Clock& clock) {
  ClockTime t = clock.Now();
  return TimeText(TwoDigits(t.hour) + ":" + TwoDigits(t.minute));
}

void WeekdayName(int weekday, std::string& text) {
  if (weekday >= 0 && weekday <= 7) text = kWeekdayNames[weekday];
}

void MonthName(int month, std::string& text) {
  if (month >= 1 && month <= 12) text = kMonthNames[month - 1];
}

std::string LongDateText(std::string_view date) {
  int weekday = WeekdayOf(date);
  // Without a real date the parts would read as nonsense ("00. 2000").
  if (weekday == kInvalidWeekday) return {};
  DateParts p = SplitDateText(date);
  std::string weekdayName, monthName;
  WeekdayName(weekday, weekdayName);
  MonthName(p.month, monthName);
  return weekdayName + ", " + TwoDigits(p.day) + "." + monthName + " " + std::to_string(p.year);
}

void AddDays(DateText& date, int n) {
  // No date stays no date; zero steps leave the text as it is.
  if (n == 0 || date.empty()) return;
  DateParts p = SplitDateText(date);
  int s = n > 0 ? 1 : -1;
  long long steps = n > 0 ? static_cast<long long>(n) : -static_cast<long long>(n);
  for (long long i = 0; i < steps; ++i) {
    p.day += s;
    Normalise(p.day, p.month, p.year);
    while (!IsValidDate(p.day, p.month, p.year)) {
      p.day += s;
      Normalise(p.day, p.month, p.year);
    }
  }
  date = MakeDateText(p.day, p.month, p.year);
}

void NextWeekday(int day, int month, int year, int weekday, DateText& result, int& status) {
  // Below 0 every step would give an invalid text anyway; start at 0 to keep the walk short.
  if (day < 0) day = 0;
  // An unknown weekday never matches: take the first existing day instead of walking forever.
  bool anyDay = weekday < 0 || weekday > 6;
  for (;;) {
    if (day <= 30) {
      ++day;
    } else {
      day = 1;
      if (month > 11) {
        month = 1;
        ++year;
      } else {
        ++month;
      }
    }
    result = MakeDateText(day, month, year);
    int w = WeekdayOf(result);
    if (w == kInvalidWeekday) continue;
    if (anyDay || w == weekday) break;
  }
  status = 1;
}

void AddMinutes(TimeText& time, DateText& date, int minutes) {
  TimeParts t = SplitTimeText(time);
  long long h = t.hours, m = t.minutes;
  long long carry = 0;
  if (minutes >= 0) {
    h += minutes / 60;
    m += minutes % 60;
    while (m >= 60) {
      m -= 60;
      ++h;
    }
    if (h > 23) {
      carry = h / 24;
      h %= 24;
    }
  } else {
    long long a = -static_cast<long long>(minutes);
    h -= a / 60;
    m -= a % 60;
    while (m < 0) {
      m += 60;
      --h;
    }
    if (h < 0) {
      long long days = (-h + 23) / 24;
      h += 24 * days;
      carry = -days;
    }
  }
  time = TimeText(TwoDigits(static_cast<int>(h)) + ":" + TwoDigits(static_cast<int>(m)));
  // |carry| stays below 2^31 / 1440, so it fits an int.
  if (carry != 0) AddDays(date, static_cast<int>(carry));
}

int32_t DateOrderKey(std::string_view date) {
  // This comparison has its own century turn: 80 and 81 count as 2080 and 2081.
  int yy = FieldOrZero(date, 6);
  int year = yy > 81 ? 1900 + yy : 2000 + yy;
  return (year * 100 + FieldOrZero(date, 3)) * 100 + FieldOrZero(date, 0);
}

int CompareDates(std::string_view a, std::string_view b) {
  if (a.empty() || b.empty()) return -2;
  int32_t ka = DateOrderKey(a), kb = DateOrderKey(b);
  return ka > kb ? 1 : (ka < kb ? -1 : 0);
}

int CompareTimes(std::string_view a, std::string_view b) {
  if (a.empty() && b.empty()) return 0;
  if (a.empty()) return 1;
  if (b.empty()) return -1;
  std::optional<int> ha = Field(a, 0), ma = Field(a, 3), hb = Field(b, 0), mb = Field(b, 3);
  if (!ha || !ma || !hb || !mb) return -2;
  int ka = *ha * 100 + *ma, kb = *hb * 100 + *mb;
  return ka > kb ? 1 : (ka < kb ? -1 : 0);
}

int32_t DayDistance(std::string_view a, std::string_view b) {
  // Leap days are not counted; a month outside 1..12 has no days before it.
  auto dayNumber = [](std::string_view d) {
    DateParts p = SplitDateText(d);
    int before = p.month >= 1 && p.month <= 12 ? kDaysBeforeMonth[p.month - 1] : 0;
    return static_cast<int32_t>(before + p.day + 365 * p.year);
  };
  return dayNumber(a) - dayNumber(b);
}

TimeParts SplitTimeText(std::string_view time) {
  return {FieldOrZero(time, 0), FieldOrZero(time, 3)};
}

}  // namespace quend
