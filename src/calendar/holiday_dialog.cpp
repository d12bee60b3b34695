#include "calendar/holiday_dialog.h"

#include <cctype>
#include <cstring>
#include <vector>

#include "platform/ansi_text.h"
#include "platform/platform.h"

namespace quend {

namespace {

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

ControlTemplate Edit(int id, int limit, int x, int y, int w, uint32_t style = kTabStop) {
  ControlTemplate c = MakeControl(ControlKind::kEdit, id, "", x, y, w, kRowHeight, style);
  c.limit = limit;
  return c;
}

int RowY(int row) {
  return kRowTop + kRowPitch * row;
}

DialogTemplate MakeHolidayDialog() {
  DialogTemplate t;
  t.name = "DLG_FEIERTAGE";
  t.caption = "Quendelhof - Feiertage";
  t.width = 276;
  t.height = 202;
  // Left column: check box and date of the fifteen standard holidays. Right column: Buß- und
  // Bettag, then the fourteen user dates with a narrow check box, a name and a date.
  const int dateLimit = static_cast<int>(HolidayBuffer::kDateField) - 1;
  const int nameLimit = static_cast<int>(HolidayBuffer::kNameField) - 1;
  for (int i = 0; i < 15; ++i)
    t.controls.push_back(
        Edit(kHolidayFirstDate + i, dateLimit, 88, RowY(i), 40, kTabStop | kDisabled));
  t.controls.push_back(Edit(kHolidayBussDate, dateLimit, 230, RowY(0), 40));
  for (int n = 0; n < HolidayBuffer::kUserDates; ++n) {
    t.controls.push_back(Edit(kHolidayFirstName + n, nameLimit, 152, RowY(n + 1), 74));
    t.controls.push_back(Edit(kHolidayFirstUserDate + n, dateLimit, 230, RowY(n + 1), 40));
  }
  for (int i = 0; i < 15; ++i)
    t.controls.push_back(MakeControl(ControlKind::kCheckBox, kHolidayFirstBox + i, kBoxLabels[i], 6,
                                     RowY(i), 80, 10));
  t.controls.push_back(MakeControl(ControlKind::kCheckBox, kHolidayFirstBox + 15, kBoxLabels[15],
                                   138, RowY(0), 90, 10));
  for (int n = 0; n < HolidayBuffer::kUserDates; ++n)
    t.controls.push_back(MakeControl(ControlKind::kCheckBox, kHolidayFirstBox + 16 + n, "", 138,
                                     RowY(n + 1), 10, 10));
  t.controls.push_back(MakeControl(ControlKind::kPushButton, kHolidaySichern, "&Sichern", 80, 180,
                                   50, 16, kTabStop | kDefaultButton));
  t.controls.push_back(
      MakeControl(ControlKind::kPushButton, kHolidayAbbruch, "&Abbruch", 146, 180, 50, 16));
  return t;
}

bool IsDigits(std::string_view s) {
  for (char c : s)
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
  return !s.empty();
}

}  // namespace

const DialogTemplate& HolidayDialogTemplate() {
  static const DialogTemplate t = MakeHolidayDialog();
  return t;
}

TransferBuffer HolidayTransfer(const HolidayBuffer& b) {
  TransferBuffer t;
  auto text = [&t](const std::string& s) {
    TransferValue v;
    v.text = s;
    t.push_back(std::move(v));
  };
  for (const auto& d : b.dates) text(d);
  for (int n = 0; n < HolidayBuffer::kUserDates; ++n) {
    text(b.userNames[n]);
    text(b.userDates[n]);
  }
  for (uint16_t box : b.boxes) {
    TransferValue v;
    v.checked = box == 1;  // the state IsHoliday counts as active
    t.push_back(std::move(v));
  }
  return t;
}

HolidayBuffer HolidayFromTransfer(const TransferBuffer& t) {
  HolidayBuffer b;
  size_t i = 0;
  auto next = [&t, &i]() -> const TransferValue& {
    static const TransferValue kNone;
    return i < t.size() ? t[i++] : kNone;
  };
  for (auto& d : b.dates) d = next().text;
  for (int n = 0; n < HolidayBuffer::kUserDates; ++n) {
    b.userNames[n] = next().text;
    b.userDates[n] = next().text;
  }
  for (auto& box : b.boxes) box = next().checked ? 1 : 0;
  return b;
}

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

  Dialog dialog(platform, HolidayDialogTemplate());
  dialog.SetTransfer(HolidayTransfer(HolidayBuffer::Decode(bytes.data())));
  dialog.OnCommand(kHolidaySichern, [&] {
    HolidayBuffer b = HolidayFromTransfer(dialog.ReadTransfer());
    // Input correction is not wired into this dialog; pad the typed dates at least, so that a
    // day like 1.5.XX is stored in the form the calendar compares.
    for (auto& d : b.userDates) d = PadDayMonth(d);
    b.dates[kHolidayBussDate - kHolidayFirstDate] =
        PadDayMonth(b.dates[kHolidayBussDate - kHolidayFirstDate]);
    b.Encode(bytes.data());
    if (auto getBuffer = reinterpret_cast<GetBufferFn>(library.Lookup("Get_Buffer")))
      getBuffer(bytes.data());
    dialog.CloseWindow(kHolidaySichern);
  });
  dialog.OnCommand(kHolidayAbbruch, [&] { dialog.CloseWindow(kHolidayAbbruch); });
  RunModal(dialog);
  return true;
}

}  // namespace quend
