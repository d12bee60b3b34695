/*
 * Shows a due appointment in a modal dialog and hands back whether, and in how many minutes, it
 * shall come again. One set of field bindings serves both ends: the template takes its edit
 * controls from it, and RunAlarmDialog fills them and reads the minutes back through it. The
 * template and the bindings are built on first use and then shared. An optional desktop notice is
 * sent before the modal loop starts and withdrawn after it.
 */
#include "calendar/alarm_dialog.h"

#include <cctype>
#include <string>

#include "calendar/calendar_note_dialog.h"
#include "platform/ansi_text.h"

namespace quend {

namespace {

FieldBindings<AlarmFields> MakeFields() {
  FieldBindings<AlarmFields> f;
  f.Edit(kAlarmDate, &AlarmFields::date)
      .Edit(kAlarmStart, &AlarmFields::startTime)
      .Edit(kAlarmEnd, &AlarmFields::endTime)
      .Edit(kAlarmText, &AlarmFields::text)
      .Edit(kAlarmMinutes, &AlarmFields::minutes);
  return f;
}

// The text starts two units lower than a field given the same y and is two units shorter, so both
// end alike: with y 8 the label spans 10 to 20, a field of height 12 spans 8 to 20.
ControlTemplate Label(std::string text, int x, int y, int width) {
  return MakeControl(ControlKind::kStatic, -1, std::move(text), x, y + 2, width, 10, kStyleNone);
}

DialogTemplate MakeAlarmDialog() {
  const FieldBindings<AlarmFields>& f = AlarmDialogFields();
  DialogTemplate t;
  t.name = "DLG_TERMINALARM";
  t.caption = "Quendelhof - Terminerinnerung";
  t.width = 232;
  t.height = 128;
  // Shown to be read, not changed: read-only rather than disabled, so that the text reads as
  // text and a long one can be scrolled and copied.
  constexpr uint32_t kShown = kTabStop | kReadOnly;
  ControlTemplate picture =
      MakeControl(ControlKind::kBitmapButton, kAlarmPicture, "", 8, 8, 32, 32, kStyleNone);
  picture.accessibleName = "Alarm";
  // The minutes go without kShown, being the one value the user may change.
  t.controls = {
      picture,
      Label(" Datum:", 48, 8, 40),
      f.Control(kAlarmDate, "", 90, 8, 44, 12, kShown),
      Label("     Zeit:", 48, 24, 40),
      f.Control(kAlarmStart, "", 90, 24, 30, 12, kShown),
      Label(" Uhr", 122, 24, 20),
      Label("     bis:", 144, 24, 30),
      f.Control(kAlarmEnd, "", 176, 24, 30, 12, kShown),
      Label(" Uhr", 208, 24, 20),
      Label(" Eintrag:", 48, 40, 40),
      f.Control(kAlarmText, "", 90, 40, 134, 12, kShown),
      Label("Wiederholung in", 48, 64, 62),
      f.Control(kAlarmMinutes, "", 112, 64, 20, 12),
      Label("Minuten", 136, 64, 40),
      MakeControl(ControlKind::kPushButton, kAlarmNochmal, "&Nochmal", 16, 100, 56, 16,
                  kTabStop | kDefaultButton),
      MakeControl(ControlKind::kPushButton, kAlarmOk, "&ok", 88, 100, 56, 16),
      MakeControl(ControlKind::kPushButton, kAlarmNote, "&Bemerkung", 160, 100, 56, 16),
      MakeControl(ControlKind::kFrame, -1, "", 4, 4, 224, 80, kStyleNone),
      MakeControl(ControlKind::kFrame, -1, "", 4, 92, 224, 32, kStyleNone),
  };
  return t;
}

// Above the other windows and active: the desk may be minimised or covered when the alarm is
// due, and an alarm that nobody sees is none.
class AlarmDialog : public Dialog {
 public:
  using Dialog::Dialog;

 protected:
  void SetupWindow() override {
    SetTopmost(true);
    Activate();
    Focus(kAlarmNochmal);
  }
};

}  // namespace

const DialogTemplate& AlarmDialogTemplate() {
  static const DialogTemplate t = MakeAlarmDialog();
  return t;
}

const FieldBindings<AlarmFields>& AlarmDialogFields() {
  static const FieldBindings<AlarmFields> f = MakeFields();
  return f;
}

// Spaces around the number are dropped, and a single character that is no digit voids the whole
// input: " 15 " gives 15, while "1a" and "-5" give the proposed minutes. A typed 0 is returned as
// 0.
int RepeatMinutes(std::string_view typed, int proposed) {
  while (!typed.empty() && typed.front() == ' ') typed.remove_prefix(1);
  while (!typed.empty() && typed.back() == ' ') typed.remove_suffix(1);
  if (typed.empty()) return proposed;
  int minutes = 0;
  for (char c : typed) {
    if (!std::isdigit(static_cast<unsigned char>(c))) return proposed;
    minutes = minutes * 10 + (c - '0');
  }
  return minutes;
}

// An entry on 02.01.27 from 09:00 to 10:00 reads "02.01.27, 09:00 - 10:00 Uhr", with its text on a
// second line; an empty end time or text leaves its part out.
DesktopNotice AlarmNotice(const AlarmEntry& entry) {
  DesktopNotice notice;
  notice.summary = AlarmDialogTemplate().caption;
  notice.body = entry.date.str() + ", " + entry.startTime.str();
  if (!entry.endTime.empty()) notice.body += " - " + entry.endTime.str();
  notice.body += " Uhr";
  if (!entry.text.empty()) notice.body += "\n" + entry.text.str();
  // Urgent and resident: like the dialog, it stays until it is answered.
  notice.critical = true;
  notice.resident = true;
  notice.actions = {
      {kNoticeDefaultAction, "Nochmal"}, {kNoticeNochmal, "Nochmal"}, {kNoticeOk, "OK"}};
  return notice;
}

AlarmAnswer RunAlarmDialog(Platform& platform, CalendarFiles& files, const AlarmEntry& entry,
                           int proposed, DesktopNotices* notices) {
  AlarmFields shown;
  shown.date = entry.date;
  shown.startTime = entry.startTime;
  shown.endTime = entry.endTime;
  shown.text = entry.text;
  shown.minutes = std::to_string(proposed);
  // No owner: the alarm stands on its own, also over a minimised desk.
  AlarmDialog dialog(platform, AlarmDialogTemplate());
  AlarmDialogFields().Put(dialog, shown);
  AlarmAnswer answer;
  dialog.OnCommand(kAlarmNochmal, [&] {
    // The field is read before the window is closed, and into a copy, so that shown keeps the
    // proposal.
    AlarmFields taken = shown;
    AlarmDialogFields().Take(dialog, taken);
    answer.repeat = true;
    answer.minutes = RepeatMinutes(taken.minutes, proposed);
    dialog.CloseWindow(kAlarmNochmal);
  });
  dialog.OnCommand(kAlarmOk, [&] { dialog.CloseWindow(kAlarmOk); });
  // This handler does not close the dialog, so the alarm still wants an answer after the note.
  // NoteCommand gets a copy of the number, entry being const.
  dialog.OnCommand(kAlarmNote, [&] {
    uint16_t number = entry.noteNumber;
    NoteCommand(files, platform, kNoteShowOnly, &dialog, number);
  });
  // The notice answers through the dialog's own buttons, so both answer alike.
  uint32_t notice = 0;
  if (notices) {
    notice = notices->Send(AlarmNotice(entry), [&dialog](const std::string& key) {
      if (key == kNoticeOk)
        dialog.DispatchCommand(kAlarmOk);
      else if (key == kNoticeNochmal || key == kNoticeDefaultAction)
        dialog.DispatchCommand(kAlarmNochmal);
    });
  }
  const int result = RunModal(dialog);
  // The notice's callback holds a reference to dialog, so the notice has to go before this
  // function returns and dialog ends with it.
  if (notices) notices->Withdraw(notice);
  if (result != kAlarmNochmal) answer.repeat = false;
  return answer;
}

}  // namespace quend
