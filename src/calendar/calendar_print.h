#pragma once
// The calendar on paper: a day sheet, a week of seven days side by side and a month grid, laid
// out from the days as the calendar files hold them. Reading the days writes nothing, so that a
// script may print while the desk runs.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "calendar/calendar_records.h"
#include "calendar/holiday_binding.h"
#include "shared/application.h"
#include "shared/file_result.h"
#include "shared/page_layout.h"

namespace quend {

// One day as it is printed.
struct PrintedDay {
  DateText date;
  std::array<Appointment, kSlotsPerDay> appointments{};
  std::array<std::string, kSlotsPerDay> notes;  // the note of each appointment, in clear
  std::array<ExtraLine, kLinesPerDay> lines{};
  std::string holiday;  // the holiday's name, empty on a working day

  bool HasAny() const;
};

// The count days from first on (TT.MM.JJ) from kalend.dat, morekal.dat and kalbem.dat in the
// program directory; a day without a record is empty. holidayName names a date's holiday
// (empty: none); it may be empty itself. A missing file holds nothing; one that cannot be read
// fails.
FileResult ReadPrintedDays(const std::string& programDir, std::string_view first, int count,
                           const std::function<std::string(std::string_view)>& holidayName,
                           std::vector<PrintedDay>& days);

// The Monday on or before the date; the first of a month (MM, JJJJ).
DateText MondayOf(std::string_view date);

// The layouts; today is the date the pages are dated with.
std::unique_ptr<LayoutPrintout> DaySheet(const PrintedDay& day, std::string_view today);
// Seven days from a Monday.
std::unique_ptr<LayoutPrintout> WeekSheet(const std::vector<PrintedDay>& week,
                                          std::string_view today);
// The days of one month, the first to the last.
std::unique_ptr<LayoutPrintout> MonthSheet(const std::vector<PrintedDay>& month,
                                           std::string_view today);

// The days a month sheet shows: the month's count of days from its first.
int DaysInMonth(int month, int year);

enum class CalendarSheet { kDay, kWeek, kMonth };

// Prints the sheet of the date through the application's printer, over parent. The day open in
// the calendar window (open; may be nullptr) is printed as it stands on the screen, saved or
// not. A file that cannot be read is told, and nothing is printed.
void PrintCalendarSheet(Application& app, Dialog* parent, HolidayBinding& holidays,
                        CalendarSheet sheet, std::string_view date, const DayBuffer* open);

}  // namespace quend
