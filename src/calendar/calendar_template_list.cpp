/*
 * Collects the dialog templates of the calendar's pages and dialogs into one vector, built anew at
 * each call and handed to the caller by value.
 */
#include "calendar/calendar_template_list.h"

#include "calendar/alarm_dialog.h"
#include "calendar/bubble_help.h"
#include "calendar/calendar_note_dialog.h"
#include "calendar/calendar_pages.h"
#include "calendar/calendar_search.h"
#include "calendar/calendar_settings.h"
#include "calendar/day_check.h"
#include "calendar/holiday_dialog.h"
#include "calendar/ical_dialogs.h"
#include "calendar/missed_alarms.h"
#include "calendar/reminder_list.h"

namespace quend {

std::vector<DialogTemplate> CalendarTemplates() {
  std::vector<DialogTemplate> all;
  // The pages go in first, in page order, so that indexes 0 to kCalendarPages - 1 equal the page
  // numbers; the single dialogs begin at index kCalendarPages.
  for (int page = 0; page < kCalendarPages; ++page) all.push_back(CalendarPageTemplate(page));
  all.push_back(DurationDialogTemplate());
  all.push_back(OverlapDialogTemplate());
  all.push_back(NoteDialogTemplate());
  all.push_back(NoteAlarmDialogTemplate());
  all.push_back(HolidayDialogTemplate());
  all.push_back(AlarmDialogTemplate());
  all.push_back(MissedAlarmsTemplate());
  all.push_back(ReminderListTemplate());
  all.push_back(CalendarSettingsTemplate());
  all.push_back(CalendarSearchTemplate());
  all.push_back(BubbleTemplate());
  all.push_back(CalendarExportTemplate());
  return all;
}

}  // namespace quend
