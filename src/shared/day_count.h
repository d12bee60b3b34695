#pragma once
// Counting whole days between dates over the proleptic Gregorian calendar (the ISO week of a
// day is in iso_week.h).
#include <cstdint>
#include <string_view>

namespace quend {

// Days since a fixed day (1 March of year 0); consecutive days differ by one.
int64_t SerialDay(int year, int month, int day);
// Whole days from a to b (TT.MM.JJ); 0 when either is no date.
int DaysBetween(std::string_view a, std::string_view b);

}  // namespace quend
