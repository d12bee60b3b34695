#pragma once
// What the painted parts of the calendar pages tell: the tip of a grid day, and the parts that
// assistive technology reads (the 42 grid cells, the tabs, the month list, the markers and note
// icons of page "Termine", the bars of page "Übersicht").
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "calendar/calendar_records.h"
#include "calendar/month_grid.h"
#include "calendar/overview_page.h"
#include "platform/accessible.h"

namespace quend {

// "Sonntag, 10. Januar 2027" for a date TT.MM.JJ.
std::string SpokenDate(std::string_view date);

// The tip of a grid day: the date, the holiday's name, each appointment with its times, and the
// number of lines on "mehr Termine". day is null when the day could not be read.
std::string GridDayTip(std::string_view date, std::string_view holidayName, const DayBuffer* day);

// The client rectangle of a grid cell, column and row 1-based.
Rect GridCellRect(int column, int row);

struct PageParts {
  int page = 0;
  const DayBuffer* openDay = nullptr;  // with the fields as typed
  const MonthGrid* grid = nullptr;
  const OverviewPage* overview = nullptr;
  // A day of the shown month: its holiday's name (empty for none) and its appointments and
  // lines (-1 when it could not be read).
  std::function<std::string(std::string_view date)> holidayName;
  std::function<int(std::string_view date)> entries;
};

std::vector<AccessiblePart> CalendarPageParts(const PageParts& in);

}  // namespace quend
