#include "calendar/holiday_binding.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "calendar/holiday_dialog.h"
#include "platform/ansi_text.h"
#include "platform/system_services.h"
#include "shared/date_time.h"
#include "shared/text_ops.h"

namespace quend {

namespace {

// A stored date with "XX" as its year (in any case) stands for that day in every year.
bool Matches(std::string_view entry, std::string_view date) {
  std::string year(entry.substr(std::min<size_t>(6, entry.size()), 2));
  UpcaseText(year);
  if (year == "XX") return entry.substr(0, 6) == date.substr(0, std::min<size_t>(6, date.size()));
  return entry == date;
}

// The names of the cache's standard entries 1..16, as the holiday dialog labels them.
constexpr const char* kEntryNames[kEntryFirstUserDate - 1] = {
    "Deutsche Einheit",
    "Christi Himmelfahrt",
    "Pfingstsonntag",
    "Pfingstmontag",
    "Fronleichnam",
    "Allerheiligen",
    "Buß- und Bettag"_ansi,
    "1. Weihnachtstag",
    "2. Weihnachtstag",
    "Heiligabend",
    "Neujahr",
    "Maifeiertag",
    "Ostersonntag",
    "Ostermontag",
    "Karfreitag",
    "Mariä Himmelfahrt"_ansi,
};

// With a state chosen its statutory days decide; of the standard entries only Heiligabend,
// which no law makes a holiday, is still the user's to mark.
bool CountsBesideState(int entry) {
  return entry == kEntryHeiligabend || entry >= kEntryFirstUserDate;
}

}  // namespace

void HolidayBinding::StartUp(Platform& platform) {
  DynamicLibrary lib;
  if (!lib.Load(library_)) {
    platform.MessageBox("\rFEIER.DLL nicht gefunden.Das Programm wird nicht korrekt arbeiten.",
                        "Datei fehlt", MbIcon::kStop);
    return;
  }
  if (auto init = reinterpret_cast<InitFeiertagFn>(lib.Lookup("Init_Feiertag"))) init();
  lib.Unload();
}

void HolidayBinding::Fill(std::string_view date, int year) {
  loaded_ = true;
  cacheYear_ = year;
  // Every status 0 and every text empty: what a missing library or export leaves.
  uint8_t bytes[HolidayCache::kBytes] = {};
  // No state and no names: what a library without the state export leaves.
  std::vector<uint8_t> stateBytes(StateHolidayList::kBytes, 0);
  std::vector<uint8_t> bufferBytes(HolidayBuffer::kBytes, 0);
  DynamicLibrary lib;
  if (lib.Load(library_)) {
    uint8_t dateBytes[DateText::kBytes];
    DateText(date).Encode(dateBytes);
    if (auto read = reinterpret_cast<ReadFeiertagCacheFn>(lib.Lookup("Read_Feiertag_Cache")))
      read(dateBytes, bytes);
    if (auto read = reinterpret_cast<ReadLandFeiertageFn>(lib.Lookup("Read_Land_Feiertage")))
      read(dateBytes, stateBytes.data());
    // The user dates' names, for the calendar's naming and the holiday list.
    if (auto init = reinterpret_cast<InitBufferFn>(lib.Lookup("Init_Buffer")))
      init(bufferBytes.data());
    lib.Unload();
  }
  cache_ = HolidayCache::Decode(bytes);
  stateDays_ = StateHolidayList::Decode(stateBytes.data());
  userNames_ = HolidayBuffer::Decode(bufferBytes.data()).userNames;
}

void HolidayBinding::Need(std::string_view date) {
  // The computed holidays belong to one year: a date of another year fills the cache anew.
  const int year = SplitDateText(date).year;
  if (!loaded_ || year != cacheYear_) Fill(date, year);
}

const HolidayEntry* HolidayBinding::Decide(std::string_view date, std::string& name) {
  name.clear();
  if (date.empty()) return nullptr;
  Need(date);
  static const HolidayEntry kStateDay{DateText(), 1};
  const bool state = !stateDays_.state.empty();
  if (state) {
    for (const auto& d : stateDays_.days) {
      if (d.date.view() != date) continue;
      name = d.name.str();
      return &kStateDay;
    }
  }
  for (int k = 1; k <= kHolidayCount; ++k) {
    const HolidayEntry& e = cache_.Entry(k);
    // An empty entry holds no date (a user date never filled in).
    if (e.date.empty() || (state && !CountsBesideState(k))) continue;
    if (!Matches(e.date.view(), date)) continue;
    if (k < kEntryFirstUserDate) {
      name = kEntryNames[k - 1];
    } else {
      name = userNames_[static_cast<size_t>(k - kEntryFirstUserDate)];
      if (name.empty()) name = "Feiertag";
    }
    return &e;
  }
  return nullptr;
}

bool HolidayBinding::IsHoliday(std::string_view date) {
  // The first entry that matches decides.
  std::string name;
  const HolidayEntry* e = Decide(date, name);
  return e && e->status == 1;
}

std::string HolidayBinding::HolidayName(std::string_view date) {
  std::string name;
  const HolidayEntry* e = Decide(date, name);
  return e && e->status == 1 ? name : std::string();
}

bool HolidayBinding::StateChosen(std::string_view date) {
  if (date.empty()) return false;
  Need(date);
  return !stateDays_.state.empty();
}

std::vector<HolidayBinding::NamedHoliday> HolidayBinding::HolidaysOfYear(int year) {
  std::vector<NamedHoliday> days;
  if (year < 1980 || year > 2079) return days;
  for (DateText d = MakeDateText(1, 1, year); SplitDateText(d).year == year; AddDays(d, 1)) {
    std::string name;
    const HolidayEntry* e = Decide(d.view(), name);
    if (e && e->status == 1) days.push_back({d, std::move(name)});
    if (d.view().substr(0, 5) == "31.12") break;
  }
  return days;
}

void HolidayBinding::RunDialog(Platform& platform) {
  if (dialogOpen_) return;
  DynamicLibrary lib;
  if (!lib.Load(library_)) return;
  dialogOpen_ = true;
  bool shown = RunHolidaySettings(platform, lib);
  lib.Unload();
  dialogOpen_ = false;
  MarkStale();
  if (shown && changed_) changed_();
}

}  // namespace quend
