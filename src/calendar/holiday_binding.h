#pragma once
// The desk program's side of the holiday library: libfeier.so is loaded, asked and unloaded
// again for every use, never kept loaded. A missing library leaves every date without holiday.
#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "holidays/holiday_buffers.h"
#include "platform/platform.h"

namespace quend {

// The library's file name in the program directory.
inline constexpr const char* kFeierLibrary = "libfeier.so";

class HolidayBinding {
 public:
  // The full path of the library.
  void SetLibrary(std::string path) { library_ = std::move(path); }
  const std::string& Library() const { return library_; }

  // At calendar start: writes the missing holiday defaults; a missing library is reported.
  void StartUp(Platform& platform);

  // Whether the date is an active holiday. The cache is filled for the date's year and filled
  // again whenever a date of another year is asked.
  bool IsHoliday(std::string_view date);
  // The name of the active holiday on the date (Windows-1252); empty when it is none.
  std::string HolidayName(std::string_view date);
  // Whether a Bundesland is chosen, for the date's year: its statutory days then stand in for
  // the fifteen standard holidays, and the calendar names the holidays it shows.
  bool StateChosen(std::string_view date);
  struct NamedHoliday {
    DateText date;
    std::string name;  // Windows-1252
  };
  // Every active holiday of the year 1980..2079, in date order, as IsHoliday counts them.
  std::vector<NamedHoliday> HolidaysOfYear(int year);
  // The next question fills the cache anew.
  void MarkStale() { loaded_ = false; }
  bool Loaded() const { return loaded_; }
  const HolidayCache& Cache() const { return cache_; }
  const StateHolidayList& StateDays() const { return stateDays_; }

  // The holiday settings dialog; does nothing while it is open already or when the library is
  // missing. Afterwards the cache is stale and the changed hook runs.
  void RunDialog(Platform& platform);
  bool DialogOpen() const { return dialogOpen_; }
  // Called after the dialog: the calendar redraws its month grid with the holidays as stored.
  void SetChangedHook(std::function<void()> hook) { changed_ = std::move(hook); }

 private:
  void Fill(std::string_view date, int year);
  // The cache of the date's year, filled when it is not.
  void Need(std::string_view date);
  // The holiday that decides the date: nullptr for none; sets name.
  const HolidayEntry* Decide(std::string_view date, std::string& name);

  std::string library_;
  HolidayCache cache_;
  StateHolidayList stateDays_;
  std::array<std::string, HolidayBuffer::kUserDates> userNames_;
  bool loaded_ = false;
  int cacheYear_ = 0;
  bool dialogOpen_ = false;
  std::function<void()> changed_;
};

}  // namespace quend
