#pragma once
// The keys of the calendar window for what the mouse does on its painted parts: the day before
// and after, the month grid, the month list, the page tabs, and a row's marker and note.
#include <cstdint>

#include "calendar/calendar_records.h"

namespace quend {

enum class CalendarKey {
  kNone,
  kPreviousDay,    // Page Up
  kNextDay,        // Page Down
  kGridLeft,       // Alt+Left: a day to the left in the month grid
  kGridRight,      // Alt+Right
  kGridUp,         // Alt+Up: a week back
  kGridDown,       // Alt+Down
  kPreviousMonth,  // Ctrl+Page Up: the month list's month before the shown one
  kNextMonth,      // Ctrl+Page Down
  kNextPage,       // Ctrl+Tab
  kPreviousPage,   // Ctrl+Shift+Tab
  kMarker,         // Ctrl+M: the marker colour of the row with the focus
  kNote,           // Ctrl+B: the note of that row
  // What a drag does, by keys: mark the row with the focus (or, with Shift, the whole open
  // day) to be copied or moved, then put it on the open day.
  kCopy,     // Ctrl+C
  kCut,      // Ctrl+X
  kCopyDay,  // Ctrl+Shift+C
  kCutDay,   // Ctrl+Shift+X
  kPaste,    // Ctrl+V
  kPrintDay,       // Ctrl+P: the day sheet of the open day
  kPrintWeek,      // Ctrl+Shift+P: its week
  kPrintMonth,     // Ctrl+Alt+P: its month
};

CalendarKey CalendarKeyOf(int key, uint32_t mods);

// The day a grid key opens: from the open day one cell left or right, or a row up or down,
// when the open day is in the shown month; otherwise the first day of the shown month.
DateText GridStep(const DayBuffer& day, CalendarKey key);

// The appointment row (1-8) of a field of page "Termine", 0 for another control.
int AppointmentRowOf(int controlId);

}  // namespace quend
