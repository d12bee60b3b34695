/*
 * Turns key presses and control ids of the calendar window into what they mean there, without
 * keeping any state. A key with its modifiers becomes a CalendarKey, a grid key together with the
 * open day becomes the date to open, and a control id becomes an appointment row.
 */
#include "calendar/calendar_keys.h"

#include "calendar/calendar_pages.h"
#include "platform/dialog.h"
#include "shared/date_time.h"

namespace quend {

CalendarKey CalendarKeyOf(int key, uint32_t mods) {
  // Other modifier bits are dropped, then each case compares for equality: an extra Shift, Control
  // or Alt makes a different combination, so Alt+Shift+Left gives kNone.
  const uint32_t keys = mods & (kModShift | kModControl | kModAlt);
  switch (key) {
    case kVkPageUp:
      if (keys == 0) return CalendarKey::kPreviousDay;
      if (keys == kModControl) return CalendarKey::kPreviousMonth;
      break;
    case kVkPageDown:
      if (keys == 0) return CalendarKey::kNextDay;
      if (keys == kModControl) return CalendarKey::kNextMonth;
      break;
    case kVkLeft:
      if (keys == kModAlt) return CalendarKey::kGridLeft;
      break;
    case kVkRight:
      if (keys == kModAlt) return CalendarKey::kGridRight;
      break;
    case kVkUp:
      if (keys == kModAlt) return CalendarKey::kGridUp;
      break;
    case kVkDown:
      if (keys == kModAlt) return CalendarKey::kGridDown;
      break;
    case kVkTab:
      if (keys == kModControl) return CalendarKey::kNextPage;
      if (keys == (kModControl | kModShift)) return CalendarKey::kPreviousPage;
      break;
    case 'M':
      if (keys == kModControl) return CalendarKey::kMarker;
      break;
    case 'P':
      if (keys == kModControl) return CalendarKey::kPrintDay;
      if (keys == (kModControl | kModShift)) return CalendarKey::kPrintWeek;
      if (keys == (kModControl | kModAlt)) return CalendarKey::kPrintMonth;
      break;
    case 'B':
      if (keys == kModControl) return CalendarKey::kNote;
      break;
    case 'C':
      if (keys == kModControl) return CalendarKey::kCopy;
      if (keys == (kModControl | kModShift)) return CalendarKey::kCopyDay;
      break;
    case 'X':
      if (keys == kModControl) return CalendarKey::kCut;
      if (keys == (kModControl | kModShift)) return CalendarKey::kCutDay;
      break;
    case 'V':
      if (keys == kModControl) return CalendarKey::kPaste;
      break;
    default:
      break;
  }
  return CalendarKey::kNone;
}

DateText GridStep(const DayBuffer& day, CalendarKey key) {
  // Here the direction of the key does not matter; month and year must both match before a step
  // counts from the open day.
  if (day.month != day.shownMonth || day.year != day.shownYear)
    return MakeDateText(1, day.shownMonth, day.shownYear);
  // Stays 0 for a key that is not a grid key, which gives back the open day's own date.
  int step = 0;
  switch (key) {
    case CalendarKey::kGridLeft:
      step = -1;
      break;
    case CalendarKey::kGridRight:
      step = 1;
      break;
    case CalendarKey::kGridUp:
      step = -7;
      break;
    case CalendarKey::kGridDown:
      step = 7;
      break;
    default:
      break;
  }
  DateText date = day.date();
  AddDays(date, step);
  return date;
}

int AppointmentRowOf(int controlId) {
  const int first = kFirstAppointmentField;
  // Must come before the division, which truncates toward zero: an id one below the first field
  // would otherwise count as row 1.
  if (controlId < first || controlId >= first + 3 * kSlotsPerDay) return 0;
  // Each row owns three consecutive ids: offsets 0 to 2 give row 1, offset 7 gives 7 / 3 + 1 = 3.
  return (controlId - first) / 3 + 1;
}

}  // namespace quend
