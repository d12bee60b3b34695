#include "calendar/day_check.h"

#include <string>
#include <utility>

#include "platform/ansi_text.h"
#include "shared/date_time.h"
#include "shared/input_correction.h"

namespace quend {

namespace {

constexpr int kRowHeight = 12;

ControlTemplate Static(const char* text, int x, int y, int w) {
  return MakeControl(ControlKind::kStatic, -1, text, x, y, w, 10, kStyleNone);
}

ControlTemplate Edit(int id, int limit, int x, int y, int w, uint32_t style = kTabStop) {
  ControlTemplate c = MakeControl(ControlKind::kEdit, id, "", x, y, w, kRowHeight, style);
  c.limit = limit;
  return c;
}

constexpr int kTimeX = 10, kTextX = 42, kEndX = 194;
constexpr int kTimeW = 28, kTextW = 148;

// One row of start time, text and end time.
// row: what a screen reader calls the row ("Termin 1").
void AddRow(DialogTemplate& t, int firstId, int y, const std::string& row,
            uint32_t startStyle = kTabStop, uint32_t textStyle = kTabStop) {
  t.controls.push_back(Edit(firstId, 5, kTimeX, y, kTimeW, startStyle));
  t.controls.back().accessibleName = row + " Zeit";
  t.controls.push_back(Edit(firstId + 1, 40, kTextX, y, kTextW, textStyle));
  t.controls.back().accessibleName = row + " Kurznotiz";
  t.controls.push_back(Edit(firstId + 2, 5, kEndX, y, kTimeW));
  t.controls.back().accessibleName = row + " bis";
}

void AddHeads(DialogTemplate& t, int y) {
  t.controls.push_back(Static("Zeit", kTimeX, y, kTimeW));
  t.controls.push_back(Static("Kurznotiz", kTextX, y, kTextW));
  t.controls.push_back(Static("bis", kEndX, y, kTimeW));
}

void AddButtons(DialogTemplate& t, int y) {
  t.controls.push_back(MakeControl(ControlKind::kPushButton, kCheckSichern, "&Sichern", 54, y, 50,
                                   16, kTabStop | kDefaultButton));
  t.controls.push_back(
      MakeControl(ControlKind::kPushButton, kCheckAbbruch, "&Abbruch", 128, y, 50, 16));
}

DialogTemplate MakeDurationDialog() {
  DialogTemplate t;
  t.name = "DLG_KALDAUER";
  t.caption = "Termindauer - Korrektur";
  t.width = 232;
  t.height = 104;
  AddRow(t, kCheckFirstRow, 50, "Termin", kTabStop | kDisabled, kTabStop | kDisabled | kReadOnly);
  t.controls.push_back(Static("Der Wert im Feld 'bis' ist nicht korrekt.", 10, 6, 212));
  t.controls.push_back(
      Static("Dieser Wert muß größer sein oder keinen Eintrag "_ansi, 10, 16, 212));
  t.controls.push_back(Static("enthalten.", 10, 26, 212));
  AddHeads(t, 40);
  AddButtons(t, 78);
  return t;
}

DialogTemplate MakeOverlapDialog() {
  DialogTemplate t;
  t.name = "DLG_KALKORR";
  t.caption = "Termin - Korrektur";
  t.width = 232;
  t.height = 196;
  t.controls.push_back(Static("Diese beiden Termine überschneiden sich."_ansi, 10, 6, 150));
  t.controls.push_back(Static(" Datum:", 160, 6, 28));
  t.controls.push_back(
      MakeControl(ControlKind::kStatic, kCheckDate, "", 190, 6, 36, 10, kStyleNone));
  AddHeads(t, 20);
  AddRow(t, kCheckFirstRow, 32, "Erster Termin");
  AddRow(t, kCheckSecondRow, 32 + kRowHeight + 2, "Zweiter Termin");
  for (int k = 0; k < 6; ++k)
    AddRow(t, kCheckOtherRows + 3 * k, 66 + (kRowHeight + 2) * k,
           "Weiterer Termin " + std::to_string(k + 1));
  AddButtons(t, 172);
  return t;
}

// The date static is no transfer control: it is filled when the dialog is set up.
class OverlapDialog : public Dialog {
 public:
  OverlapDialog(Platform& platform, Dialog* owner, std::string date)
      : Dialog(platform, OverlapDialogTemplate(), owner), date_(std::move(date)) {}

 protected:
  void SetupWindow() override { SetText(kCheckDate, date_); }

 private:
  std::string date_;
};

TransferValue Text(std::string_view s) {
  TransferValue v;
  v.text = std::string(s);
  return v;
}

void AddRowValues(TransferBuffer& t, const Appointment& a) {
  t.push_back(Text(a.startTime));
  t.push_back(Text(a.text));
  t.push_back(Text(a.endTime));
}

const std::string& At(const TransferBuffer& t, size_t i) {
  static const std::string kNone;
  return i < t.size() ? t[i].text : kNone;
}

// Empty, or nothing but blanks.
bool Blank(std::string_view t) {
  return t.find_first_not_of(' ') == std::string_view::npos;
}

// An empty start time counts as later than any time.
bool StartsLater(const Appointment& a, const Appointment& b) {
  if (!a.Filled()) return b.Filled();
  if (!b.Filled()) return false;
  return CompareTimes(a.startTime, b.startTime) == 1;
}

bool Overlaps(const Appointment& a, const Appointment& next) {
  if (!next.Filled()) return false;
  if (!a.endTime.empty()) return CompareTimes(a.endTime, next.startTime) == 1;
  int c = CompareTimes(a.startTime, next.startTime);
  return c == 0 || c == 1;
}

// The appointments of rows 3 to 8: every slot but the two shown, in slot order.
std::vector<int> OtherSlots(int earlier) {
  std::vector<int> appointments;
  for (int k = 0; k < kSlotsPerDay; ++k)
    if (k != earlier && k != earlier + 1) appointments.push_back(k);
  return appointments;
}

// 0 valid, 1 corrected, anything else cancelled.
// Runs one of the two correction dialogs: true with the fields taken when "&Sichern" closed it.
bool RunCheckDialog(Dialog& dialog, TransferBuffer& taken) {
  dialog.OnCommand(kCheckSichern, [&] {
    taken = dialog.ReadTransfer();
    dialog.CloseWindow(kCheckSichern);
  });
  dialog.OnCommand(kCheckAbbruch, [&] { dialog.CloseWindow(kCheckAbbruch); });
  return RunModal(dialog) == kCheckSichern;
}

int CheckOneTime(Platform& platform, Dialog* owner, TimeText& time) {
  int result = 0;
  CheckTime(platform, owner, time, result);
  return result;
}

}  // namespace

const DialogTemplate& DurationDialogTemplate() {
  static const DialogTemplate t = MakeDurationDialog();
  return t;
}

const DialogTemplate& OverlapDialogTemplate() {
  static const DialogTemplate t = MakeOverlapDialog();
  return t;
}

TransferBuffer DurationTransfer(const Appointment& a) {
  TransferBuffer t;
  AddRowValues(t, a);
  return t;
}

TransferBuffer OverlapTransfer(const DayBuffer& day, int earlier) {
  TransferBuffer t;
  AddRowValues(t, day.record.appointments[static_cast<size_t>(earlier)]);
  AddRowValues(t, day.record.appointments[static_cast<size_t>(earlier + 1)]);
  for (int k : OtherSlots(earlier))
    AddRowValues(t, day.record.appointments[static_cast<size_t>(k)]);
  return t;
}

int CheckDay(Platform& platform, Dialog* owner, DayBuffer& day,
             const std::function<void()>& refreshFields) {
  // While the program is being ended nobody answers: the day is kept as typed after the steps
  // that ask nothing (1, 3, 6); times, end times and overlaps stay as they stand, and the next
  // save of the day asks about them. A correction that the termination ended changes nothing;
  // one answered before goes through the steps again, without the questions.
  auto ending = [&platform] { return platform.TerminationRequested(); };
  auto& appointments = day.record.appointments;
  for (;;) {
    // 1. Appointments with neither time nor text are emptied. Their notes stay in the file
    // until the day is written without them: a cancelled check or a failed write keeps them.
    for (Appointment& a : appointments)
      if (Blank(a.startTime.view()) && Blank(a.text.view())) a.Clear();

    // 2. Valid times. A text without a start time gets one through the correction, so that
    // the text is never dropped unseen.
    bool corrected = false;
    for (Appointment& a : appointments) {
      if (ending()) break;
      if (Blank(a.startTime.view()) && Blank(a.text.view())) continue;
      int r = CheckOneTime(platform, owner, a.startTime);
      if (r == 1)
        corrected = true;
      else if (r != 0 && !ending())
        return 1;
      if (a.endTime.empty() || ending()) continue;
      r = CheckOneTime(platform, owner, a.endTime);
      if (r == 1)
        corrected = true;
      else if (r != 0 && !ending())
        return 1;
    }
    if (corrected) continue;

    // 3. In order of the start times, filled appointments first.
    for (int pass = 0; pass < kSlotsPerDay; ++pass)
      for (int k = 0; k + 1 < kSlotsPerDay; ++k)
        if (StartsLater(appointments[static_cast<size_t>(k)],
                        appointments[static_cast<size_t>(k + 1)]))
          std::swap(appointments[static_cast<size_t>(k)], appointments[static_cast<size_t>(k + 1)]);

    // 4. Every end after its start.
    bool shown = false;
    for (Appointment& a : appointments) {
      if (!a.Filled() || ending()) continue;
      while (!a.endTime.empty() && CompareTimes(a.startTime, a.endTime) != -1 && !ending()) {
        shown = true;
        Dialog dialog(platform, DurationDialogTemplate(), owner);
        dialog.SetTransfer(DurationTransfer(a));
        TransferBuffer taken;
        if (!RunCheckDialog(dialog, taken)) {
          if (ending()) break;
          a.endTime.Clear();
          if (refreshFields) refreshFields();
          return 1;
        }
        a.endTime = At(taken, 2);
      }
    }
    if (shown) continue;

    // 5. No two appointments overlapping.
    bool restart = false;
    for (int r = 0; r + 1 < kSlotsPerDay && appointments[static_cast<size_t>(r)].Filled(); ++r) {
      if (ending()) break;
      if (!Overlaps(appointments[static_cast<size_t>(r)], appointments[static_cast<size_t>(r + 1)]))
        continue;
      OverlapDialog dialog(platform, owner, day.date().str());
      dialog.SetTransfer(OverlapTransfer(day, r));
      TransferBuffer taken;
      if (!RunCheckDialog(dialog, taken)) {
        if (ending()) break;
        return 1;
      }
      std::vector<int> order = {r, r + 1};
      for (int k : OtherSlots(r)) order.push_back(k);
      for (size_t row = 0; row < order.size(); ++row) {
        Appointment& a = appointments[static_cast<size_t>(order[row])];
        a.startTime = At(taken, 3 * row);
        a.text = At(taken, 3 * row + 1);
        a.endTime = At(taken, 3 * row + 2);
      }
      restart = true;
      break;
    }
    if (restart) continue;

    // 6. The extra lines without gaps.
    size_t to = 0;
    for (size_t from = 0; from < day.lines.size(); ++from)
      if (!day.lines[from].empty()) day.lines[to++] = ExtraLine(day.lines[from].view());
    for (; to < day.lines.size(); ++to) day.lines[to] = ExtraLine();
    return 0;
  }
}

}  // namespace quend
