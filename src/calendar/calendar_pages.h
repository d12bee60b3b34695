#pragma once
// The three pages of the calendar window as templates: equal size, pixel geometry, painted
// backgrounds with the fields and buttons on top.
#include "calendar/calendar_records.h"
#include "platform/dialog_template.h"
#include "shared/field_binding.h"

namespace quend {

enum CalendarPageIndex : int { kPageTermine = 0, kPageMehr = 1, kPageUebersicht = 2 };
constexpr int kCalendarPages = 3;

enum CalendarControl : int {
  kFirstAppointmentField = 100,  // start, text, end of row k: 100 + 3(k-1) .. 102 + 3(k-1)
  kFirstLineField = 200,         // line k: 200 + (k-1)
  kNextMonth = 302,
  kPreviousMonth = 303,
  kNextYear = 304,
  kPreviousYear = 305,
  kToday = 306,
};

// The client area: the size of the background pictures.
constexpr int kPageWidth = 496;
constexpr int kPageHeight = 427;
// The window with its frame.
constexpr int kWindowWidth = 498;
constexpr int kWindowHeight = 448;

const DialogTemplate& CalendarPageTemplate(int page);
// The fields of a page over the open day: the appointments of "Termine", the extra lines of
// "mehr Termine"; "Übersicht" has none.
const FieldBindings<DayBuffer>& CalendarPageFields(int page);
// The background picture of a page: TERMIN_BMP1 .. TERMIN_BMP3.
const char* PageBackground(int page);

}  // namespace quend
