/*
 * Shows the extra lines of a day in a modal dialog of disabled fields. One set of field bindings
 * serves both to build the controls and to fill them, so line k and its control id stay together.
 * The text of overdue things, when given, goes into a copy of the template with an extra line.
 */
#include "calendar/reminder_list.h"

#include "platform/ansi_text.h"

namespace quend {

namespace {

constexpr int kLinePitch = 14;

FieldBindings<ReminderLines> MakeFields() {
  FieldBindings<ReminderLines> f;
  for (size_t k = 0; k < kLinesPerDay; ++k)
    f.Edit(
        kReminderFirstLine + static_cast<int>(k), [k](auto& lines) -> auto& { return lines[k]; });
  return f;
}

DialogTemplate MakeReminderList() {
  const FieldBindings<ReminderLines>& f = ReminderListFields();
  DialogTemplate t;
  t.name = "DLG_TERMINEPLUS";
  t.caption = "Wichtige Dinge für den Tag"_ansi;
  t.width = 280;
  // Eight lines take 8 + 8 * 14 = 120 units; the button starts 8 below them at 128, and the height
  // is 150.
  t.height = 8 + kLinesPerDay * kLinePitch + 30;
  for (int k = 0; k < kLinesPerDay; ++k) {
    t.controls.push_back(
        f.Control(kReminderFirstLine + k, "", 8, 8 + k * kLinePitch, 264, 12, kDisabled));
    t.controls.back().accessibleName = "Zeile " + std::to_string(k + 1);
  }
  const int buttons = 8 + kLinesPerDay * kLinePitch + 8;
  t.controls.push_back(MakeControl(ControlKind::kPushButton, kReminderOk, "&Ok", 115, buttons, 50,
                                   16, kTabStop | kDefaultButton));
  return t;
}

}  // namespace

const DialogTemplate& ReminderListTemplate() {
  static const DialogTemplate t = MakeReminderList();
  return t;
}

DialogTemplate ReminderListWithOverdueTemplate(std::string overdue) {
  // Works on a copy, so the shared template stays without the extra line.
  DialogTemplate t = ReminderListTemplate();
  const int y = 8 + kLinesPerDay * kLinePitch + 2;
  // The button moves down by one line, from 128 to 142, to make room for the text at 122.
  for (ControlTemplate& c : t.controls)
    if (c.id == kReminderOk) c.y += kLinePitch;
  t.height += kLinePitch;
  t.controls.push_back(MakeControl(ControlKind::kStatic, kReminderOverdue, std::move(overdue), 8,
                                   y, 264, 10, kStyleNone));
  return t;
}

const FieldBindings<ReminderLines>& ReminderListFields() {
  static const FieldBindings<ReminderLines> f = MakeFields();
  return f;
}

bool ShowReminderList(Platform& platform, CalendarFiles& files, std::string_view today,
                      Dialog* owner, const std::function<void(bool)>& shown,
                      const std::string& overdue) {
  DayBuffer day;
  day.SetDate(today);
  (void)files.ReadExtraLines(day);  // creates a missing morekal.dat; unreadable gives no list
  // Only the first line decides: a day whose first line is empty counts as having none, even when
  // later lines are filled.
  if (day.lines[0].empty() && overdue.empty()) return false;
  // A named variable, so that it lives longer than the dialog built from it.
  const DialogTemplate withOverdue =
      overdue.empty() ? DialogTemplate() : ReminderListWithOverdueTemplate(overdue);
  Dialog dialog(platform, overdue.empty() ? ReminderListTemplate() : withOverdue, owner);
  // Filled in one direction only; nothing is read back after the dialog closes.
  ReminderListFields().Put(dialog, day.lines);
  dialog.OnCommand(kReminderOk, [&] { dialog.CloseWindow(kReminderOk); });
  if (shown) shown(true);
  RunModal(dialog);
  if (shown) shown(false);
  return true;
}

}  // namespace quend
