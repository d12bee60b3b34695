#pragma once
// Alarms that fell due together (a start after days closed, a resume after a long suspend): one
// list DLG_VERPASST instead of one alarm window after another, each row answered on its own.
#include <functional>
#include <string>
#include <vector>

#include "calendar/alarm_dialog.h"
#include "calendar/alarm_queue.h"
#include "platform/dialog.h"
#include "platform/platform.h"

namespace quend {

enum MissedAlarmControl : int {
  kMissedList = 101,
  kMissedMinutes = 305,
  kMissedNochmal = 153,
  kMissedOk = 124,
  kMissedAllOk = 125,
  kMissedClose = 111,
};

const DialogTemplate& MissedAlarmsTemplate();

// A row of the list: appointment date, start time (with its end) and text, in columns.
std::string MissedAlarmRow(const AlarmEntry& alarm);

// Answers one alarm as the alarm window's buttons do.
using AlarmAnswerStep = std::function<void(const AlarmEntry&, const AlarmAnswer&)>;

// Shows the alarms by the appointments' date and time, modally. "&ok" confirms the selected row,
// "&Nochmal" repeats it after the minutes typed, "&Alle bestätigen" confirms every row left;
// each answer goes through answer at once, so that it is kept whatever follows. Rows still
// open when the list is closed come again after the proposed minutes: none is lost and none
// is confirmed unseen. The list closes by itself once every row is answered.
// With notices, the list is also told on the desktop in one notice, whose "Alle bestätigen"
// answers as the list's button does; the notice goes when the list closes.
void RunMissedAlarms(Platform& platform, std::vector<AlarmEntry> alarms, int proposed,
                     const AlarmAnswerStep& answer, DesktopNotices* notices = nullptr);

// The desktop notice of a list of missed alarms (sorted): their number and the first rows.
DesktopNotice MissedAlarmsNotice(const std::vector<AlarmEntry>& alarms);
inline constexpr const char* kNoticeAllOk = "alle";

}  // namespace quend
