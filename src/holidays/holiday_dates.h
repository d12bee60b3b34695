#pragma once
// The holidays that move with Easter. Header only: the library computes them, and the tests
// check them for every year of the algorithm's range without going through the library.
#include "shared/date_time.h"

namespace quend {

struct EasterGroup {
  DateText goodFriday, sunday, monday;
};
struct PentecostGroup {
  DateText ascension, whitSunday, whitMonday, corpusChristi;
};

// Gauss's Easter algorithm for the Gregorian calendar with M = 24 and N = 5: valid from 1900
// to 2099.
inline DateParts EasterSunday(int year) {
  int a = year % 19, b = year % 4, c = year % 7;
  int d = (19 * a + 24) % 30;
  int e = (2 * b + 4 * c + 6 * d + 5) % 7;
  DateParts p;
  p.year = year;
  if (22 + d + e <= 31) {
    p.day = 22 + d + e;
    p.month = 3;
    return p;
  }
  p.day = d + e - 9;
  p.month = 4;
  // The two exceptions: Easter never falls after 25 April.
  if (p.day == 26) p.day = 19;
  if (p.day == 25 && d == 28 && e == 6) p.day = 18;
  return p;
}

inline EasterGroup EasterDates(int year) {
  DateParts s = EasterSunday(year);
  EasterGroup g;
  g.sunday = MakeDateText(s.day, s.month, s.year);
  g.monday = g.sunday;
  AddDays(g.monday, 1);
  g.goodFriday = g.sunday;
  AddDays(g.goodFriday, -2);
  return g;
}

inline PentecostGroup PentecostDates(int year) {
  const DateText sunday = EasterDates(year).sunday;
  auto after = [&sunday](int days) {
    DateText t = sunday;
    AddDays(t, days);
    return t;
  };
  return {after(39), after(49), after(50), after(60)};
}

}  // namespace quend
