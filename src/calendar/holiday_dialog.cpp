#include "calendar/holiday_dialog.h"

#include <cctype>
#include <cstring>
#include <iterator>
#include <vector>

#include "platform/ansi_text.h"
#include "platform/platform.h"
#include "shared/file_messages.h"

namespace quend {

namespace {

// In dialog units a row is 10 high with a gap of 1. Row 14, the last one, starts at 5 + 11 * 14 =
// 159 and ends at 169, which keeps it above the buttons at 180.
constexpr int kRowPitch = 11;
constexpr int kRowTop = 5;
constexpr int kRowHeight = 10;

// Labels of the check boxes 400..415, in id order.
constexpr const char* kBoxLabels[HolidayBuffer::kStandardDates] = {
    "Neujahr",          "Karfreitag",
    "Ostersonntag",     "Ostermontag",
    "Maifeiertag",      "Christi Himmelfahrt",
    "Pfingstsonntag",   "Pfingstmontag",
    "Fronleichnam",     "Mariä Himmelfahrt"_ansi,
    "Deutsche Einheit", "Allerheiligen",
    "Heiligabend",      "1. Weihnachtstag",
    "2. Weihnachtstag", "Buß- und Bettag"_ansi,
};

// Both edit limits stay one character below the size of the buffer field.
constexpr int kDateLimit = static_cast<int>(HolidayBuffer::kDateField) - 1;
constexpr int kNameLimit = static_cast<int>(HolidayBuffer::kNameField) - 1;

FieldBindings<HolidayBuffer> MakeFields() {
  FieldBindings<HolidayBuffer> f;
  // The index is captured by value because the accessors outlive this loop in the static table.
  // Index 15 yields id 226, the date of Buß- und Bettag.
  for (size_t i = 0; i < HolidayBuffer::kStandardDates; ++i)
    f.Edit(
        kHolidayFirstDate + static_cast<int>(i), [i](auto& b) -> auto& { return b.dates[i]; },
        kDateLimit);
  for (size_t n = 0; n < HolidayBuffer::kUserDates; ++n) {
    f.Edit(
        kHolidayFirstName + static_cast<int>(n), [n](auto& b) -> auto& { return b.userNames[n]; },
        kNameLimit);
    f.Edit(
        kHolidayFirstUserDate + static_cast<int>(n),
        [n](auto& b) -> auto& { return b.userDates[n]; }, kDateLimit);
  }
  // 1 is the state IsHoliday counts as active.
  for (size_t i = 0; i < HolidayBuffer::kBoxes; ++i)
    f.Check(
        kHolidayFirstBox + static_cast<int>(i),
        [i](const HolidayBuffer& b) { return b.boxes[i] == 1; },
        [i](HolidayBuffer& b, bool on) { b.boxes[i] = on ? 1 : 0; });
  return f;
}

int RowY(int row) {
  return kRowTop + kRowPitch * row;
}

DialogTemplate MakeHolidayDialog() {
  const FieldBindings<HolidayBuffer>& f = HolidayDialogFields();
  auto edit = [&f](int id, int x, int y, int w, uint32_t style = kTabStop) {
    return f.Control(id, "", x, y, w, kRowHeight, style);
  };
  DialogTemplate t;
  t.name = "DLG_FEIERTAGE";
  t.caption = "Quendelhof - Feiertage";
  t.width = 276;
  t.height = 202;
  // Left column: check box and date of the fifteen standard holidays. Right column: Buß- und
  // Bettag, then the fourteen user dates with a narrow check box, a name and a date.
  for (int i = 0; i < 15; ++i)
    t.controls.push_back(edit(kHolidayFirstDate + i, 88, RowY(i), 40, kTabStop | kDisabled));
  t.controls.push_back(edit(kHolidayBussDate, 230, RowY(0), 40));
  // The user dates have no label of their own: a screen reader names them by their row.
  auto own = [](int n) { return "Eigener Feiertag " + std::to_string(n + 1); };
  for (int n = 0; n < HolidayBuffer::kUserDates; ++n) {
    t.controls.push_back(edit(kHolidayFirstName + n, 152, RowY(n + 1), 74));
    t.controls.back().accessibleName = own(n) + ": Name";
    t.controls.push_back(edit(kHolidayFirstUserDate + n, 230, RowY(n + 1), 40));
    t.controls.back().accessibleName = own(n) + ": Datum";
  }
  for (int i = 0; i < 15; ++i)
    t.controls.push_back(f.Control(kHolidayFirstBox + i, kBoxLabels[i], 6, RowY(i), 80, 10));
  t.controls.push_back(f.Control(kHolidayFirstBox + 15, kBoxLabels[15], 138, RowY(0), 90, 10));
  for (int n = 0; n < HolidayBuffer::kUserDates; ++n) {
    t.controls.push_back(f.Control(kHolidayFirstBox + 16 + n, "", 138, RowY(n + 1), 10, 10));
    t.controls.back().accessibleName = own(n);
  }
  // The state below the left column, apart from the library's buffer; the buttons make room.
  t.controls.push_back(MakeControl(ControlKind::kStatic, kHolidayStateLabel, "&Bundesland:", 6, 182,
                                   48, 10, kNoTransfer));
  t.controls.push_back(MakeControl(ControlKind::kComboBox, kHolidayState, "", 56, 180, 98, 90,
                                   kTabStop | kReadOnly | kNoTransfer));
  t.controls.push_back(MakeControl(ControlKind::kPushButton, kHolidaySichern, "&Sichern", 160, 180,
                                   50, 16, kTabStop | kDefaultButton));
  t.controls.push_back(
      MakeControl(ControlKind::kPushButton, kHolidayAbbruch, "&Abbruch", 218, 180, 50, 16));
  // Tab goes down the left column, then along the rows of the right one: check box, name, date.
  for (int i = 0; i < 15; ++i) {
    t.tabOrder.push_back(kHolidayFirstBox + i);
    t.tabOrder.push_back(kHolidayFirstDate + i);
  }
  t.tabOrder.push_back(kHolidayFirstBox + 15);
  t.tabOrder.push_back(kHolidayBussDate);
  for (int n = 0; n < HolidayBuffer::kUserDates; ++n) {
    t.tabOrder.push_back(kHolidayFirstBox + 16 + n);
    t.tabOrder.push_back(kHolidayFirstName + n);
    t.tabOrder.push_back(kHolidayFirstUserDate + n);
  }
  t.tabOrder.push_back(kHolidayState);
  return t;
}

// An empty text is not a number, so "1..26" is not padded. The cast keeps characters such as
// umlauts from reaching isdigit as negative values, which would be undefined.
bool IsDigits(std::string_view s) {
  for (char c : s)
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
  return !s.empty();
}

// The values Get_Buffer stores, as quend.ini gives them back: a value loses its outer blanks.
bool StoredAlike(const HolidayBuffer& given, const HolidayBuffer& read) {
  auto trimmed = [](std::string_view s) {
    constexpr std::string_view kBlanks = " \t\r\n\v\f\x1A";  // as the settings file counts them
    const size_t first = s.find_first_not_of(kBlanks);
    if (first == std::string_view::npos) return std::string_view();
    return s.substr(first, s.find_last_not_of(kBlanks) - first + 1);
  };
  auto same = [&](const std::string& a, const std::string& b) { return trimmed(a) == trimmed(b); };
  const size_t buss = kHolidayBussDate - kHolidayFirstDate;
  if (!same(given.dates[buss], read.dates[buss]) || given.boxes != read.boxes) return false;
  for (int n = 0; n < HolidayBuffer::kUserDates; ++n)
    if (!same(given.userDates[n], read.userDates[n]) ||
        !same(given.userNames[n], read.userNames[n]))
      return false;
  return true;
}

// With a state chosen its law decides the standard holidays: their boxes rest, but for
// Heiligabend, which no law names, and in Bavaria Mariä Himmelfahrt, the communities' switch.
void ShowStateInBoxes(Dialog& dialog, std::string_view code) {
  for (int box = kHolidayFirstBox; box < kHolidayFirstBox + HolidayBuffer::kStandardDates; ++box) {
    const bool own = box == kHolidayFirstBox + 12 || (box == kHolidayFirstBox + 9 && code == "BY");
    dialog.Enable(box, code.empty() || own);
  }
}

// The state list lives outside the library's buffer: it is filled once the controls exist.
class HolidaySettingsDialog : public Dialog {
 public:
  HolidaySettingsDialog(Platform& platform, std::string state, bool offered)
      : Dialog(platform, HolidayDialogTemplate()), state_(std::move(state)), offered_(offered) {}

 protected:
  void SetupWindow() override {
    ListFill(kHolidayState, StateItems());
    SetText(kHolidayState, StateItems()[0]);
    for (const GermanState& s : kGermanStates)
      if (state_ == s.code) SetText(kHolidayState, s.name);
    // A library that knows no states offers none.
    if (!offered_) Enable(kHolidayState, false);
    ShowStateInBoxes(*this, state_);
  }

 private:
  std::string state_;
  bool offered_;
};

}  // namespace

const DialogTemplate& HolidayDialogTemplate() {
  static const DialogTemplate t = MakeHolidayDialog();
  return t;
}

const FieldBindings<HolidayBuffer>& HolidayDialogFields() {
  static const FieldBindings<HolidayBuffer> f = MakeFields();
  return f;
}

const std::vector<std::string>& StateItems() {
  static const std::vector<std::string> items = [] {
    std::vector<std::string> v{"keines"};
    for (const GermanState& s : kGermanStates) v.push_back(s.name);
    return v;
  }();
  return items;
}

std::string StateCodeOf(std::string_view item) {
  for (const GermanState& s : kGermanStates)
    if (item == s.name) return s.code;
  return {};
}

// For "1.5.XX" the dots are at 1 and 3, which gives "1", "5" and "XX" and the result "01.05.XX".
// Only the shape is checked, not whether such a day exists.
std::string PadDayMonth(std::string_view typed) {
  size_t p1 = typed.find('.');
  if (p1 == std::string_view::npos) return std::string(typed);
  size_t p2 = typed.find('.', p1 + 1);
  if (p2 == std::string_view::npos) return std::string(typed);
  std::string_view day = typed.substr(0, p1);
  std::string_view month = typed.substr(p1 + 1, p2 - p1 - 1);
  std::string_view year = typed.substr(p2 + 1);
  // Only the two-character year of TT.MM.JJ (digits or "XX"): a longer text is left alone.
  if (!IsDigits(day) || !IsDigits(month) || day.size() > 2 || month.size() > 2 || year.size() != 2)
    return std::string(typed);
  // The check above leaves one or two digits, so a single zero is enough.
  auto two = [](std::string_view s) {
    return s.size() == 1 ? "0" + std::string(s) : std::string(s);
  };
  return two(day) + "." + two(month) + "." + std::string(year);
}

bool RunHolidaySettings(Platform& platform, const DynamicLibrary& library) {
  auto initBuffer = reinterpret_cast<InitBufferFn>(library.Lookup("Init_Buffer"));
  if (!initBuffer) return false;
  std::vector<uint8_t> bytes(HolidayBuffer::kBytes, 0);
  initBuffer(bytes.data());

  auto initLand = reinterpret_cast<InitLandFn>(library.Lookup("Init_Land"));
  auto getLand = reinterpret_cast<GetLandFn>(library.Lookup("Get_Land"));
  auto storedState = [&] {
    uint8_t choice[StateChoice::kBytes] = {};
    if (initLand) initLand(choice);
    return StateChoice::Decode(choice).code.str();
  };

  HolidaySettingsDialog dialog(platform, storedState(), initLand && getLand);
  HolidayDialogFields().Put(dialog, HolidayBuffer::Decode(bytes.data()));
  dialog.OnCommand(kHolidaySichern, [&] {
    HolidayBuffer b;
    HolidayDialogFields().Take(dialog, b);
    // Input correction is not wired into this dialog; pad the typed dates at least, so that a
    // day like 1.5.XX is stored in the form the calendar compares.
    for (auto& d : b.userDates) d = PadDayMonth(d);
    b.dates[kHolidayBussDate - kHolidayFirstDate] =
        PadDayMonth(b.dates[kHolidayBussDate - kHolidayFirstDate]);
    b.Encode(bytes.data());
    if (auto getBuffer = reinterpret_cast<GetBufferFn>(library.Lookup("Get_Buffer"))) {
      getBuffer(bytes.data());
      // The library tells no failure: the settings read back must be the ones given. When
      // they are not, the input stays on the screen.
      std::vector<uint8_t> back(HolidayBuffer::kBytes, 0);
      initBuffer(back.data());
      StateChoice choice;
      choice.code = StateCodeOf(dialog.Text(kHolidayState));
      if (getLand) {
        uint8_t chosen[StateChoice::kBytes];
        choice.Encode(chosen);
        getLand(chosen);
      }
      if (!StoredAlike(HolidayBuffer::Decode(bytes.data()), HolidayBuffer::Decode(back.data())) ||
          (getLand && storedState() != choice.code.view())) {
        ShowFileFailure(
            platform, FileTask::kSaveSettings,
            FileResult::Failed(FileOp::kReplace, platform.SettingsDir() + "quend.ini", EIO));
        return;
      }
    }
    dialog.CloseWindow(kHolidaySichern);
  });
  dialog.OnCommand(kHolidayAbbruch, [&] { dialog.CloseWindow(kHolidayAbbruch); });
  dialog.OnNotify(kHolidayState, Notify::kSelectionChanged,
                  [&] { ShowStateInBoxes(dialog, StateCodeOf(dialog.Text(kHolidayState))); });
  RunModal(dialog);
  return true;
}

}  // namespace quend
