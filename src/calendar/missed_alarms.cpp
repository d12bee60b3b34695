/*
 * Shows the missed alarms as one sorted list and passes each answer to the caller's step. The
 * vector of alarms is the working state: a row of the list box is an index into it, so each single
 * answer erases its entry and fills the list again. The buttons, and the desktop notice when there
 * is one, go through the same dialog commands. Whatever is still in the vector when the modal loop
 * ends is answered as a repeat.
 */
#include "calendar/missed_alarms.h"

#include <algorithm>
#include <utility>

#include "platform/ansi_text.h"
#include "shared/date_time.h"

namespace quend {

namespace {

ControlTemplate Label(std::string text, int x, int y, int width) {
  return MakeControl(ControlKind::kStatic, -1, std::move(text), x, y + 2, width, 10, kStyleNone);
}

DialogTemplate MakeMissedAlarms() {
  DialogTemplate t;
  t.name = "DLG_VERPASST";
  t.caption = "Verpasste Erinnerungen";
  t.width = 264;
  t.height = 146;
  ControlTemplate list =
      MakeControl(ControlKind::kListBox, kMissedList, "", 8, 18, 248, 72, kTabStop | kHScroll);
  // The two stops belong to the two tabs MissedAlarmRow writes: times start at 44, texts at 96.
  list.tabStops = {44, 96};
  t.controls = {
      MakeControl(ControlKind::kStatic, -1, "Fällige Erinnerungen, nach Datum und Zeit:"_ansi, 8,
                  5, 248, 10, kStyleNone),
      list,
      Label("Wiederholung in", 8, 96, 62),
      MakeControl(ControlKind::kEdit, kMissedMinutes, "", 72, 96, 20, 12, kTabStop, 3),
      Label("Minuten", 96, 96, 40),
      MakeControl(ControlKind::kPushButton, kMissedNochmal, "&Nochmal", 8, 122, 54, 16,
                  kTabStop | kDefaultButton),
      MakeControl(ControlKind::kPushButton, kMissedOk, "&ok", 68, 122, 54, 16),
      MakeControl(ControlKind::kPushButton, kMissedAllOk, "&Alle bestätigen"_ansi, 128, 122, 70,
                  16),
      MakeControl(ControlKind::kPushButton, kMissedClose, "&Schließen"_ansi, 204, 122, 52, 16),
  };
  return t;
}

// Above the other windows and active, as the single alarm is.
class MissedAlarmsDialog : public Dialog {
 public:
  MissedAlarmsDialog(Platform& platform, std::function<void()> fill)
      : Dialog(platform, MissedAlarmsTemplate()), fill_(std::move(fill)) {}

 protected:
  void SetupWindow() override {
    // The rows and the minutes are set before the focus goes to the list, so it opens with its
    // first row selected.
    fill_();
    SetTopmost(true);
    Activate();
    Focus(kMissedList);
  }

 private:
  std::function<void()> fill_;
};

// By the appointment's date, then its start time.
bool EarlierAppointment(const AlarmEntry& a, const AlarmEntry& b) {
  // The dates are compared by their order key because the text TT.MM.JJ starts with the day and
  // would sort wrongly as it stands.
  const int32_t da = DateOrderKey(a.date), db = DateOrderKey(b.date);
  if (da != db) return da < db;
  return CompareTimes(a.startTime, b.startTime) < 0;
}

}  // namespace

const DialogTemplate& MissedAlarmsTemplate() {
  static const DialogTemplate t = MakeMissedAlarms();
  return t;
}

std::string MissedAlarmRow(const AlarmEntry& alarm) {
  std::string row = alarm.date.str() + "\t" + alarm.startTime.str();
  const std::string end = alarm.endTime.str();
  // An end time that is empty or only blanks adds nothing, so such a row shows the start time
  // without a dash.
  if (end.find_first_not_of(' ') != std::string::npos) row += " - " + end;
  return row + "\t" + alarm.text.str();
}

DesktopNotice MissedAlarmsNotice(const std::vector<AlarmEntry>& alarms) {
  // Four rows tell what the list is about; the list itself holds them all.
  constexpr size_t kRowsShown = 4;
  DesktopNotice notice;
  notice.summary = AlarmDialogTemplate().caption;
  notice.body = std::to_string(alarms.size()) + " verpasste Erinnerungen";
  for (size_t i = 0; i < alarms.size() && i < kRowsShown; ++i) {
    const AlarmEntry& a = alarms[i];
    notice.body += "\n" + a.date.str() + ", " + a.startTime.str() + " Uhr";
    if (!a.text.empty()) notice.body += " " + a.text.str();
  }
  // With four alarms all rows are shown and no dots follow; with five the first line says 5, four
  // rows follow and the dots stand for the last.
  if (alarms.size() > kRowsShown) notice.body += "\n...";
  notice.critical = true;
  notice.resident = true;
  // Clicking the notice brings the list forward; it answers nothing unseen.
  notice.actions = {{kNoticeDefaultAction, "Anzeigen"}, {kNoticeAllOk, "Alle bestätigen"_ansi}};
  return notice;
}

void RunMissedAlarms(Platform& platform, std::vector<AlarmEntry> alarms, int proposed,
                     const AlarmAnswerStep& answer, DesktopNotices* notices) {
  // Stable, so alarms with the same date and start time keep the order in which they were passed
  // in.
  std::stable_sort(alarms.begin(), alarms.end(), EarlierAppointment);
  // No owner: the list stands on its own, also over a minimised desk.
  std::function<void(int)> fill;
  // The setup step calls fill through a reference, while fill itself needs the dialog. That is why
  // fill is declared first and assigned after the dialog; it must be assigned before the window is
  // set up, as calling an empty std::function throws.
  MissedAlarmsDialog dialog(platform, [&] {
    dialog.SetText(kMissedMinutes, std::to_string(proposed));
    fill(0);
  });
  // Builds all rows anew and selects the given row, or the last one when the list has become
  // shorter. After the answer to row 4 of five alarms, four are left and min(4, 3) selects row 3.
  fill = [&](int select) {
    std::vector<std::string> rows;
    rows.reserve(alarms.size());
    for (const AlarmEntry& a : alarms) rows.push_back(MissedAlarmRow(a));
    dialog.ListClear(kMissedList);
    dialog.ListFill(kMissedList, rows);
    if (!alarms.empty())
      dialog.ListSelect(kMissedList, std::min<int>(select, static_cast<int>(alarms.size()) - 1));
  };
  auto answerSelected = [&](bool repeat) {
    const int row = dialog.ListSelection(kMissedList);
    // Without a valid selection nothing is answered; the user only hears the beep.
    if (row < 0 || row >= static_cast<int>(alarms.size())) {
      platform.Beep();
      return;
    }
    AlarmAnswer a;
    a.repeat = repeat;
    if (repeat) a.minutes = RepeatMinutes(dialog.Text(kMissedMinutes), proposed);
    // Copied before the erase, since a reference would then name the next alarm or none at all.
    // The entry leaves the vector before answer runs, so it no longer counts as open while the
    // answer is carried out.
    const AlarmEntry entry = alarms[static_cast<size_t>(row)];
    alarms.erase(alarms.begin() + row);
    answer(entry, a);
    if (alarms.empty())
      dialog.CloseWindow(kMissedOk);
    else
      fill(row);
  };
  dialog.OnCommand(kMissedNochmal, [&] { answerSelected(true); });
  dialog.OnCommand(kMissedOk, [&] { answerSelected(false); });
  dialog.OnCommand(kMissedAllOk, [&] {
    // Taken out of alarms first, so that the loop runs over its own vector and the step after the
    // modal loop finds nothing left to repeat. The clear makes the moved-from vector surely empty.
    std::vector<AlarmEntry> all = std::move(alarms);
    alarms.clear();
    for (const AlarmEntry& a : all) answer(a, AlarmAnswer{});
    dialog.CloseWindow(kMissedAllOk);
  });
  dialog.OnCommand(kMissedClose, [&] { dialog.CloseWindow(kMissedClose); });
  uint32_t notice = 0;
  if (notices) {
    // The callback holds the dialog by reference, so the notice has to be withdrawn before this
    // function returns.
    notice = notices->Send(MissedAlarmsNotice(alarms), [&dialog](const std::string& key) {
      if (key == kNoticeAllOk)
        dialog.DispatchCommand(kMissedAllOk);
      else if (key == kNoticeDefaultAction)
        dialog.Activate();
    });
  }
  RunModal(dialog);
  if (notices) notices->Withdraw(notice);
  // Reached however the dialog was closed. Of three alarms with one confirmed, the other two are
  // repeated here after the proposed minutes, not after those typed in the field.
  std::vector<AlarmEntry> left = std::move(alarms);
  for (const AlarmEntry& a : left) answer(a, AlarmAnswer{true, proposed});
}

}  // namespace quend
