#pragma once
// The alarm of an appointment, DLG_TERMINALARM: the appointment shown, the minutes until it
// comes again, "&Nochmal", "&ok" and the appointment's note.
#include <cstdint>

#include "calendar/alarm_queue.h"
#include "calendar/calendar_files.h"
#include "platform/desktop_notices.h"
#include "platform/dialog.h"
#include "platform/platform.h"
#include "shared/field_binding.h"

namespace quend {

enum AlarmControl : int {
  kAlarmDate = 301,
  kAlarmStart = 302,
  kAlarmEnd = 303,
  kAlarmText = 304,
  kAlarmMinutes = 305,
  kAlarmNochmal = 153,
  kAlarmOk = 124,
  kAlarmNote = 110,
  kAlarmPicture = 903,
};

// What the dialog shows and takes.
struct AlarmFields {
  DateText date;
  TimeText startTime, endTime;
  ShortText text;
  CountedString<3> minutes;
};

const DialogTemplate& AlarmDialogTemplate();
const FieldBindings<AlarmFields>& AlarmDialogFields();

// The minutes typed for the repetition; the proposed ones when the field holds no number.
int RepeatMinutes(std::string_view typed, int proposed);

struct AlarmAnswer {
  bool repeat = false;  // "&Nochmal"; anything else confirms the alarm
  int minutes = 0;      // until the repetition
};

// The alarm as a desktop notice: the dialog's caption, the appointment's date, times and text,
// and the dialog's two answers, the notice clicked being its default button "&Nochmal".
DesktopNotice AlarmNotice(const AlarmEntry& entry);
// The actions of the alarm's notice.
inline constexpr const char* kNoticeNochmal = "nochmal";
inline constexpr const char* kNoticeOk = "ok";

// Shows the alarm modally, above every other window and with the focus, also when the desk is
// minimised: an alarm must be seen. With notices, the alarm also goes to the desktop while the
// dialog stands; an action of the notice presses the dialog's button, and the notice goes when
// the dialog is answered.
AlarmAnswer RunAlarmDialog(Platform& platform, CalendarFiles& files, const AlarmEntry& entry,
                           int proposed, DesktopNotices* notices = nullptr);

}  // namespace quend
