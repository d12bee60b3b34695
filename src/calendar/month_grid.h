#pragma once
// The navigation panel's month grid and the hit-testing rules of the calendar window: plain
// functions of window coordinates, so that every zone can be tested without a window.
#include <array>
#include <functional>
#include <string_view>

namespace quend {

// Colour codes of a grid cell.
enum GridColour : int {
  kGridHoliday = 15,         // Sunday or holiday, no entries: red on white
  kGridPlain = 16,           // ordinary day, no entries: black on white
  kGridToday = 17,           // today: white on navy
  kGridEntries = 18,         // day with entries: black on light grey
  kGridHolidayEntries = 21,  // Sunday or holiday with entries: red on light grey
};

struct GridCell {
  int day = 0;  // 0: empty
  int colour = kGridPlain;
};

constexpr int kGridColumns = 7;  // Monday .. Sunday
constexpr int kGridRows = 6;

struct MonthGrid {
  // cells[row - 1][column - 1]
  std::array<std::array<GridCell, kGridColumns>, kGridRows> cells{};
  const GridCell& At(int column, int row) const {
    return cells[static_cast<size_t>(row - 1)][static_cast<size_t>(column - 1)];
  }
};

// The shown month's grid. hasEntries and isHoliday take a date text TT.MM.JJ.
MonthGrid BuildMonthGrid(int month, int year, std::string_view today,
                         const std::function<bool(std::string_view)>& hasEntries,
                         const std::function<bool(std::string_view)>& isHoliday);

// The years the arrows reach. A two-digit year of 80 and above reads as 19JJ, so 2080 would be
// shown as 1980: the arrows stop a year earlier.
constexpr int kFirstYear = 1987;
constexpr int kLastYear = 2079;

// Column and row (1-based) of a release in the month grid; false outside the 7 x 6 cells or
// outside the grid (x < 327 and y > 306).
bool GridCellAt(int x, int y, int& column, int& row);
// The month of the month list under a release (months 1-6 in the first column, 7-12 in the
// second), 0 when none.
int MonthListAt(int x, int y);
// The page of the tab strip under a press (1 "Termine", 2 "mehr Termine", 3 "Übersicht"), 0 when
// the press is outside the tabs; -1 when it is beside the strip.
int TabAt(int x, int y);
// The appointment row (1-8) whose marker square or note icon is under a press, 0 when none.
int MarkerRowAt(int x, int y);
int NoteRowAt(int x, int y);

}  // namespace quend
