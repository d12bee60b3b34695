#pragma once
// The calendar settings, DLG_KALEINSTELL: the lead time of each marker colour, the minutes
// proposed for repeating an alarm, the standard length of an appointment and the alarm sound.
#include <array>
#include <string>
#include <string_view>

#include "platform/dialog.h"
#include "shared/application.h"
#include "shared/field_binding.h"

namespace quend {

enum CalendarSettingsControl : int {
  kSettingsFirstLead = 200,  // 200..211: days, hours, minutes of white, green, yellow, red
  kSettingsRepeat = 212,
  kSettingsDuration = 213,
  kSettingsSoundFile = 214,
  kSettingsSound = 230,
  kSettingsNotices = 232,  // check box: alarms also as desktop notices
  kSettingsOldAlarms = 231,  // check box: old alarms confirmed at start
  kSettingsOldDays = 215,    // after how many days
  kSettingsWeekNumbers = 233,  // check box: week numbers beside the month grid
  kSettingsSwatchRed = 450,  // 450 red, 451 white, 452 green, 453 yellow
  kSettingsSichern = 116,
  kSettingsAbbruch = 111,
};

// The dialog's values as texts, in the order of its transfer data.
struct CalendarSettingsFields {
  struct Lead {
    CountedString<1> days;
    CountedString<2> hours, minutes;
  };
  std::array<Lead, 4> leads;  // white, green, yellow, red
  CountedString<2> repeat, duration;
  bool sound = false;
  CountedString<254> soundFile;
  bool notices = true;  // alarms also as desktop notices
  // [Kalender] Alarm_Verfall_d: 0 keeps every alarm until it is answered.
  bool confirmOld = false;
  CountedString<3> oldDays;
  bool weekNumbers = true;  // [Kalender] Kalenderwochen
};

// Alarm_Verfall_d beyond this is none: a hand-edited quend.ini must not confirm recent alarms.
constexpr uint32_t kMaxOldAlarmDays = 999;
// The days of Alarm_Verfall_d as typed: 1..kMaxOldAlarmDays, else 0.
uint32_t OldAlarmDays(std::string_view typed);

// [Kalender] Desktop-Mitteilung: whether an alarm also goes to the desktop's notification
// service (1, the default) or shows only its dialog (0). It applies at once.
bool DesktopNoticesOn(const IniFile& ini);
// [Kalender] Kalenderwochen: whether the month grid shows the ISO week of each row (1, the
// default) or not (0). It applies at once.
bool WeekNumbersOn(const IniFile& ini);

const DialogTemplate& CalendarSettingsTemplate();
const FieldBindings<CalendarSettingsFields>& CalendarSettingsBindings();

// The values as quend.ini and the desk settings hold them now.
CalendarSettingsFields ReadCalendarSettings(const Application& app);
// Writes the sixteen [Kalender] keys as entered and the sound settings with one replacement of
// quend.ini; a sound file that cannot be read becomes the program directory's alarm.wav. The
// sound applies at once, the rest from the next start. Failed when the file could not be read
// or replaced: then the file and the settings in memory are as they were. Shows nothing.
FileResult StoreCalendarSettings(Application& app, const CalendarSettingsFields& fields);

// Runs the dialog; true when it was closed with "&Sichern" and the settings were stored. A
// failed save is told and the dialog stays open with the input.
bool RunCalendarSettings(Application& app);

}  // namespace quend
