#include "calendar/holiday_binding.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "calendar/holiday_dialog.h"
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
  DynamicLibrary lib;
  if (lib.Load(library_)) {
    if (auto read = reinterpret_cast<ReadFeiertagCacheFn>(lib.Lookup("Read_Feiertag_Cache"))) {
      uint8_t dateBytes[DateText::kBytes];
      DateText(date).Encode(dateBytes);
      read(dateBytes, bytes);
    }
    lib.Unload();
  }
  cache_ = HolidayCache::Decode(bytes);
}

bool HolidayBinding::IsHoliday(std::string_view date) {
  if (date.empty()) return false;
  // The computed holidays belong to one year: a date of another year fills the cache anew.
  const int year = SplitDateText(date).year;
  if (!loaded_ || year != cacheYear_) Fill(date, year);
  for (const HolidayEntry& e : cache_.entries) {
    // An empty entry holds no date (a user date never filled in).
    if (e.date.empty()) continue;
    if (Matches(e.date.view(), date)) return e.status == 1;
  }
  return false;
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
