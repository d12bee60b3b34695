#pragma once
// The calendar search, DLG_KALSUCH: the days whose appointment texts match a search text,
// listed by date; the chosen day opens in the calendar window.
#include <string_view>

#include "calendar/calendar_files.h"
#include "platform/dialog.h"
#include "shared/application.h"
#include "shared/matcher.h"
#include "shared/result_list.h"

namespace quend {

class CalendarWindow;

enum CalendarSearchControl : int {
  kSearchText = 200,
  kSearchSuchen = 150,
  kSearchVergleich = 152,
  kSearchAehnlich = 153,
  kSearchAbbruch = 111,
};

const DialogTemplate& CalendarSearchTemplate();

// The hits of a search: a line per day, each keyed by its date; made with LineOrder::kDate.
using DayHits = KeyedLines<DateText>;

// The date of every day of kalend.dat with an appointment text that matches, each day once;
// free records are left out. An empty pattern finds the days with an empty text. Reads the file
// once; false when it cannot be read.
bool SearchDays(RecordFile& days, MatchMode mode, std::string_view pattern, DayHits& hits);

// The dialog, the search, the list of hits and the chosen day opened in the window.
void RunCalendarSearch(Application& app, CalendarFiles& files, CalendarWindow* window);

}  // namespace quend
