/*
 * Moves the calendar's options between quend.ini, the settings in memory and the dialog. One set
 * of field bindings describes the input controls; the template takes its controls from it, and the
 * dialog uses it to show the values and to collect them again. Reading fills a
 * CalendarSettingsFields with texts, and storing writes such a set back inside one batch. The
 * sound settings in memory change only after that batch has succeeded. Values that need
 * interpretation, such as the age of old alarms, pass through the same parser whether they come
 * from the file or from the screen.
 */
#include "calendar/calendar_settings.h"

#include <fcntl.h>
#include <unistd.h>

#include "platform/ansi_text.h"
#include "shared/file_messages.h"
#include "shared/settings.h"

namespace quend {

namespace {

// One row per marker colour, in the order of CalendarSettingsFields::leads. The suffixes "d", "h"
// and "min" complete each prefix. The numbers are the lead times used for missing keys: 30 minutes
// for white, 4 hours for green, one day for yellow and two days for red.
struct LeadKeys {
  const char* readPrefix;   // as the calendar reads them (keys are case-blind)
  const char* writePrefix;  // as the dialog writes them
  uint16_t days, hours, minutes;
};
constexpr LeadKeys kLeadKeys[4] = {{"Alarm_Weiss_", "Alarm_Weiss_", 0, 0, 30},
                                   {"Alarm_Gruen_", "Alarm_gruen_", 0, 4, 0},
                                   {"Alarm_Gelb_", "Alarm_gelb_", 1, 0, 0},
                                   {"Alarm_Rot_", "Alarm_rot_", 2, 0, 0}};
constexpr const char* kNoticesKey = "Desktop-Mitteilung";
constexpr const char* kWeekNumbersKey = "Kalenderwochen";
// The swatch of each row, white to red.
constexpr int kSwatches[4] = {451, 452, 453, 450};

// Each colour takes three consecutive ids from kSettingsFirstLead on: yellow is row 2 and gets
// 206, 207 and 208. The accessors return auto&, which keeps the constness of the fields passed in,
// so the same one can read from a const set and write into a mutable one.
FieldBindings<CalendarSettingsFields> MakeBindings() {
  FieldBindings<CalendarSettingsFields> f;
  for (size_t i = 0; i < 4; ++i) {
    const int id = kSettingsFirstLead + 3 * static_cast<int>(i);
    f.Edit(
        id, [i](auto& s) -> auto& { return s.leads[i].days; });
    f.Edit(
        id + 1, [i](auto& s) -> auto& { return s.leads[i].hours; });
    f.Edit(
        id + 2, [i](auto& s) -> auto& { return s.leads[i].minutes; });
  }
  f.Edit(kSettingsRepeat, &CalendarSettingsFields::repeat)
      .Edit(kSettingsDuration, &CalendarSettingsFields::duration)
      .Check(kSettingsSound, &CalendarSettingsFields::sound)
      .Edit(kSettingsSoundFile, &CalendarSettingsFields::soundFile)
      .Check(kSettingsNotices, &CalendarSettingsFields::notices)
      .Check(kSettingsOldAlarms, &CalendarSettingsFields::confirmOld)
      .Edit(kSettingsOldDays, &CalendarSettingsFields::oldDays)
      .Check(kSettingsWeekNumbers, &CalendarSettingsFields::weekNumbers);
  return f;
}

ControlTemplate Text(std::string text, int x, int y, int width, uint32_t style = kStyleNone) {
  return MakeControl(ControlKind::kStatic, -1, std::move(text), x, y, width, 10, style);
}

DialogTemplate MakeTemplate() {
  const FieldBindings<CalendarSettingsFields>& f = CalendarSettingsBindings();
  DialogTemplate t;
  t.name = "DLG_KALEINSTELL";
  t.caption = "Quendelhof - Kalendereinstellungen";
  // Wide enough for the question's first line on one line, with room for a wider font.
  t.width = 240;
  t.height = 288;
  t.controls.push_back(
      Text("Grundeinstellungen für den Terminkalender"_ansi, 8, 6, 224, kHeading | kCenter));
  t.controls.push_back(
      Text("Wieviel Zeit soll zwischen dem Termin und dem Hinweis darauf", 8, 22, 226));
  t.controls.push_back(Text("liegen ?", 8, 32, 224));
  t.controls.push_back(Text("Markierung", 20, 48, 50));
  t.controls.push_back(Text("Tage   :  Stunden : Minuten", 84, 48, 120));
  // Transfer order: the four rows, Erinnerung, Termindauer, the check box, the sound file.
  static const char* const kRowNames[4] = {"Weiß"_ansi, "Grün"_ansi, "Gelb", "Rot"};
  for (int row = 0; row < 4; ++row) {
    // The rows are 16 units apart, white at 62 and red at 110. The swatches added further down
    // repeat this formula and must move along with it.
    const int y = 62 + 16 * row;
    const int id = kSettingsFirstLead + 3 * row;
    // The three edit fields of a row have no caption of their own, so each gets a spoken name
    // built from colour and unit, for instance "Vorlauf Gelb: Stunden" for control 207.
    const std::string spoken = std::string("Vorlauf ") + kRowNames[row] + ": ";
    t.controls.push_back(f.Control(id, "", 92, y, 14, 12));
    t.controls.back().accessibleName = spoken + "Tage";
    t.controls.push_back(Text(":", 114, y + 2, 6));
    t.controls.push_back(f.Control(id + 1, "", 124, y, 20, 12));
    t.controls.back().accessibleName = spoken + "Stunden";
    t.controls.push_back(Text(":", 152, y + 2, 6));
    t.controls.push_back(f.Control(id + 2, "", 162, y, 20, 12));
    t.controls.back().accessibleName = spoken + "Minuten";
  }
  t.controls.push_back(Text("Alarmwiederholung:", 8, 134, 80));
  t.controls.push_back(f.Control(kSettingsRepeat, "", 92, 132, 20, 12));
  t.controls.push_back(Text("min", 116, 134, 20));
  t.controls.push_back(Text("Standardterminlänge:"_ansi, 8, 150, 80));
  t.controls.push_back(f.Control(kSettingsDuration, "", 92, 148, 20, 12));
  t.controls.push_back(Text("min", 116, 150, 20));
  t.controls.push_back(f.Control(kSettingsSound, "Alarmhinweisklang", 8, 166, 90, 12));
  t.controls.push_back(f.Control(kSettingsSoundFile, "", 8, 180, 224, 12));
  t.controls.push_back(
      f.Control(kSettingsNotices, "Erinnerungen auch als Desktop-Mitteilung", 8, 198, 224, 12));
  t.controls.push_back(f.Control(kSettingsOldAlarms, "Alte Erinnerungen beim Start bestätigen"_ansi,
                                 8, 214, 224, 12));
  t.controls.push_back(Text("älter als"_ansi, 20, 230, 36));
  t.controls.push_back(f.Control(kSettingsOldDays, "", 58, 228, 20, 12));
  t.controls.push_back(Text("Tage", 82, 230, 30));
  t.controls.push_back(
      f.Control(kSettingsWeekNumbers, "Kalenderwochen im Monatsblatt zeigen", 8, 246, 224, 12));
  static const char* const kSwatchNames[4] = {"Farbe weiß"_ansi, "Farbe grün"_ansi,
                                              "Farbe gelb", "Farbe rot"};
  // The swatch ids do not run with the rows: red, the last row, has the lowest id, 450. They are
  // therefore looked up in kSwatches and not calculated.
  for (int row = 0; row < 4; ++row) {
    ControlTemplate swatch = MakeControl(ControlKind::kBitmapButton, kSwatches[row], "", 30,
                                         62 + 16 * row, 24, 12, kStyleNone);
    swatch.accessibleName = kSwatchNames[row];
    t.controls.push_back(std::move(swatch));
  }
  t.controls.push_back(MakeControl(ControlKind::kPushButton, kSettingsSichern, "&Sichern", 54, 266,
                                   56, 16, kTabStop | kDefaultButton));
  t.controls.push_back(
      MakeControl(ControlKind::kPushButton, kSettingsAbbruch, "&Abbruch", 130, 266, 56, 16));
  return t;
}

// Tries a real open and closes the descriptor at once; an empty path counts as unreadable without
// asking the system.
bool Readable(const std::string& path) {
  if (path.empty()) return false;
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  close(fd);
  return true;
}

}  // namespace

// Zero stands both for "switched off" and for input that is no valid number. Only blanks at the
// ends are forgiven: " 30 " gives 30 and "007" gives 7, while "-5", "1 0" and "1000" give 0. The
// limit of three characters also keeps the sum far from overflowing.
uint32_t OldAlarmDays(std::string_view typed) {
  while (!typed.empty() && typed.front() == ' ') typed.remove_prefix(1);
  while (!typed.empty() && typed.back() == ' ') typed.remove_suffix(1);
  if (typed.empty() || typed.size() > 3) return 0;
  uint32_t days = 0;
  for (char c : typed) {
    if (c < '0' || c > '9') return 0;
    days = days * 10 + static_cast<uint32_t>(c - '0');
  }
  // Three digits cannot exceed the present maximum of 999; the test takes effect once
  // kMaxOldAlarmDays is lowered.
  return days <= kMaxOldAlarmDays ? days : 0;
}

bool DesktopNoticesOn(const IniFile& ini) {
  return ini.ReadInt("Kalender", kNoticesKey, 1) != 0;
}

bool WeekNumbersOn(const IniFile& ini) {
  return ini.ReadInt("Kalender", kWeekNumbersKey, 1) != 0;
}

const DialogTemplate& CalendarSettingsTemplate() {
  static const DialogTemplate t = MakeTemplate();
  return t;
}

// Built on the first call and shared afterwards. The template's construction calls this function,
// so MakeBindings must not ask for the template in return: the two static initialisations would
// then wait on each other.
const FieldBindings<CalendarSettingsFields>& CalendarSettingsBindings() {
  static const FieldBindings<CalendarSettingsFields> f = MakeBindings();
  return f;
}

CalendarSettingsFields ReadCalendarSettings(const Application& app) {
  const IniFile& ini = app.ini();
  CalendarSettingsFields s;
  for (size_t i = 0; i < 4; ++i) {
    const std::string prefix = kLeadKeys[i].readPrefix;
    s.leads[i].days = std::to_string(ini.ReadInt("Kalender", prefix + "d", kLeadKeys[i].days));
    s.leads[i].hours = std::to_string(ini.ReadInt("Kalender", prefix + "h", kLeadKeys[i].hours));
    s.leads[i].minutes =
        std::to_string(ini.ReadInt("Kalender", prefix + "min", kLeadKeys[i].minutes));
  }
  s.repeat = std::to_string(ini.ReadInt("Kalender", "Erinnerung", 5));
  s.duration = std::to_string(ini.ReadInt("Kalender", "Termindauer", 30));
  // The sound comes from the settings in memory and not from the file; a successful save keeps the
  // two in step. Only the value 1 counts as on.
  s.sound = app.settings().sound == 1;
  s.soundFile = app.settings().soundFile;
  s.notices = DesktopNoticesOn(ini);
  s.weekNumbers = WeekNumbersOn(ini);
  // The value is read as text and parsed like typed input, so an unusable entry in the file leaves
  // the box unchecked.
  const uint32_t old = OldAlarmDays(ini.ReadString("Kalender", "Alarm_Verfall_d", "0", 8));
  s.confirmOld = old > 0;
  s.oldDays = std::to_string(old > 0 ? old : 30);  // proposed when the box is checked
  return s;
}

FileResult StoreCalendarSettings(Application& app, const CalendarSettingsFields& s) {
  IniFile& ini = app.ini();
  // The calendar's keys and the desk's go into the file with one replacement: all or none.
  IniFile::Batch batch(ini);
  // Starts out as success and keeps the first failure. Later keys are still written to the batch,
  // but their results no longer change what is reported.
  FileResult failed;
  auto write = [&](const std::string& key, std::string_view value) {
    FileResult r = ini.WriteString("Kalender", key, value);
    if (failed.ok()) failed = std::move(r);
  };
  for (size_t i = 0; i < 4; ++i) {
    const std::string prefix = kLeadKeys[i].writePrefix;
    write(prefix + "d", s.leads[i].days.view());
    write(prefix + "h", s.leads[i].hours.view());
    write(prefix + "min", s.leads[i].minutes.view());
  }
  write("Erinnerung", s.repeat.view());
  write("Termindauer", s.duration.view());
  write(kNoticesKey, s.notices ? "1" : "0");
  write(kWeekNumbersKey, s.weekNumbers ? "1" : "0");
  // An unchecked box stores 0 and not the number beside it: 45 days with the box off are written
  // as 0, and the next dialog proposes 30 again.
  write("Alarm_Verfall_d",
        std::to_string(s.confirmOld ? OldAlarmDays(s.oldDays.view()) : 0));

  // The changes go into a copy, so that a failed save leaves the settings in memory as they were.
  GeneralSettings changed = app.settings();
  changed.sound = s.sound ? 1 : 0;
  changed.soundFile = s.soundFile.str();
  if (!Readable(changed.soundFile)) changed.soundFile = app.ProgramDir() + "alarm.wav";
  // Has to come before batch.End(), otherwise the desk's keys would miss the common replacement.
  // The result reported is the first failure among the calendar keys, then the desk's, then the
  // batch's own.
  FileResult desk = SaveSettings(ini, changed);
  FileResult stored = batch.End();
  if (failed.ok()) failed = desk.ok() ? stored : desk;
  // The sound in memory is the one in the file.
  if (!failed.ok()) return failed;
  app.settings().sound = changed.sound;
  app.settings().soundFile = changed.soundFile;
  return {};
}

bool RunCalendarSettings(Application& app) {
  Dialog dialog(app.platform(), CalendarSettingsTemplate(), app.MainWindow());
  const CalendarSettingsFields shown = ReadCalendarSettings(app);
  CalendarSettingsBindings().Put(dialog, shown);
  bool saved = false;
  dialog.OnCommand(kSettingsSichern, [&] {
    // Each press starts from the values first shown, so a refused attempt leaves no traces in the
    // next one.
    CalendarSettingsFields taken = shown;
    CalendarSettingsBindings().Take(dialog, taken);
    // The number of days matters only with the box checked. Zero from the parser covers an empty
    // field as well as letters, and the dialog stays open with the field focused.
    if (taken.confirmOld && OldAlarmDays(taken.oldDays.view()) == 0) {
      app.platform().MessageBox(
          "Bitte geben Sie an, nach wie vielen Tagen (1 bis 999) alte Erinnerungen beim Start "
          "bestätigt werden."_ansi,
          "Terminkalender", MbIcon::kExclamation);
      dialog.Focus(kSettingsOldDays);
      return;
    }
    // A file that cannot be written leaves the input on the screen.
    if (ShowFileFailure(app.platform(), FileTask::kSaveSettings, StoreCalendarSettings(app, taken)))
      return;
    saved = true;
    dialog.CloseWindow(kSettingsSichern);
  });
  dialog.OnCommand(kSettingsAbbruch, [&] { dialog.CloseWindow(kSettingsAbbruch); });
  // While the dialog is open the shared result already reads as cancelled; the real one replaces
  // it when the modal loop ends.
  app.lists().DialogResult = kIdAbbruch;
  app.lists().DialogResult = RunModal(dialog);
  return saved;
}

}  // namespace quend
