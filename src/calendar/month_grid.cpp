/*
 * Lays out a month in Monday-first rows and turns window coordinates into the zones of the
 * calendar window. The grid builder tries days 1 to 31 and lets the weekday lookup end the month.
 * The hit tests are integer arithmetic on fixed pixel positions. GridCellAt and MonthListAt divide
 * the area below y = 306 at x = 327, so a point belongs to one of them at most.
 */
#include "calendar/month_grid.h"

#include <algorithm>

#include "shared/date_time.h"

namespace quend {

namespace {

// A difference that falls below the first row or column counts as that row or column.
int NonNegative(int v) {
  return std::max(v, 0);
}

}  // namespace

MonthGrid BuildMonthGrid(int month, int year, std::string_view today,
                         const std::function<bool(std::string_view)>& hasEntries,
                         const std::function<bool(std::string_view)>& isHoliday) {
  MonthGrid grid;
  int row = 1;
  for (int d = 1; d <= 31; ++d) {
    DateText date = MakeDateText(d, month, year);
    int weekday = WeekdayOf(date);
    // A day past the end of the month, such as 31 in April, has no weekday and ends the loop.
    if (weekday == kInvalidWeekday) break;
    int column = weekday == 0 ? 7 : weekday;
    // A Monday opens a new row, except on the 1st, which already has row 1.
    if (column == 1 && d != 1) ++row;
    if (row > kGridRows) break;
    int colour = kGridPlain;
    if (date.view() == today) {
      colour = kGridToday;
    } else if (hasEntries && hasEntries(date)) {
      colour = kGridEntries;
    }
    if (weekday == 0 || (isHoliday && isHoliday(date)))
      colour = colour == kGridEntries ? kGridHolidayEntries : kGridHoliday;
    GridCell& cell = grid.cells[static_cast<size_t>(row - 1)][static_cast<size_t>(column - 1)];
    cell.day = d;
    cell.colour = colour;
  }
  return grid;
}

bool GridCellAt(int x, int y, int& column, int& row) {
  if (y <= 306 || x >= 327) return false;
  column = NonNegative(x - 2) / 45 + 1;
  row = NonNegative(y - 323) / 17 + 1;
  return column >= 1 && column <= kGridColumns && row >= 1 && row <= kGridRows;
}

int MonthListAt(int x, int y) {
  if (y <= 306 || x < 327) return 0;
  int column = (x - 327) / 69 + 1;
  int row = NonNegative(y - 322) / 15 + 1;
  if (column < 1 || column > 2 || row < 1 || row > 6) return 0;
  return (column - 1) * 6 + row;
}

int TabAt(int x, int y) {
  if (x <= 472) return -1;
  if (y >= 2 && y <= 102) return 1;
  if (y >= 104 && y <= 202) return 2;
  if (y >= 204 && y <= 302) return 3;
  return 0;
}

int MarkerRowAt(int x, int y) {
  if (x < 11 || x > 23 || y < 60 || y > 262) return 0;
  int row = (y - 59) / 27 + 1;
  // The square covers offsets 0 to 13 of each 27 pixel row. y = 100 gives row 2 with offset 14,
  // just below the square, and so 0.
  return (y - 59 - 27 * (row - 1) <= 13 && row <= 8) ? row : 0;
}

int NoteRowAt(int x, int y) {
  if (x < 411 || x > 426 || y < 57 || y > 265) return 0;
  int row = NonNegative(y - 59) / 27 + 1;
  int offset = y - 59 - 27 * (row - 1);
  return (offset >= 0 && offset <= 19 && row <= 8) ? row : 0;
}

}  // namespace quend
