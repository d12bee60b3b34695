#pragma once
// The desk program's side of the holiday library: libfeier.so is loaded, asked and unloaded
// again for every use, never kept loaded. A missing library leaves every date without holiday.
#include <functional>
#include <string>
#include <string_view>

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
  // The next question fills the cache anew.
  void MarkStale() { loaded_ = false; }
  bool Loaded() const { return loaded_; }
  const HolidayCache& Cache() const { return cache_; }

  // The holiday settings dialog; does nothing while it is open already or when the library is
  // missing. Afterwards the cache is stale and the changed hook runs.
  void RunDialog(Platform& platform);
  bool DialogOpen() const { return dialogOpen_; }
  // Called after the dialog: the calendar redraws its month grid with the holidays as stored.
  void SetChangedHook(std::function<void()> hook) { changed_ = std::move(hook); }

 private:
  void Fill(std::string_view date, int year);

  std::string library_;
  HolidayCache cache_;
  bool loaded_ = false;
  int cacheYear_ = 0;
  bool dialogOpen_ = false;
  std::function<void()> changed_;
};

}  // namespace quend
