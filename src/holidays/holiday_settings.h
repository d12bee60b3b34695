#pragma once
// The library's work on the section [Feiertage] of quend.ini. Every call reads the file anew.
#include <string_view>

#include "holidays/holiday_buffers.h"
#include "shared/ini_file.h"

namespace quend {

// Writes the default date of every holiday whose key reads as "default"; nothing else. One
// replacement of the file; failed when it could not be made, and then the file is as it was.
FileResult InitHolidayDefaults(IniFile& ini);
// The 30 holidays of the year of the date.
HolidayCache ReadHolidayCache(const IniFile& ini, std::string_view date);
// The dialog's buffer: the settings, and the next Easter and Pentecost dates counted from today.
HolidayBuffer InitHolidayBuffer(const IniFile& ini, const DateText& today);
// Stores the user dates, their names, every check state and an edited Buß- und Bettag date,
// with one replacement of the file; failed when it could not be made, as above.
FileResult StoreHolidayBuffer(IniFile& ini, const HolidayBuffer& buffer);

}  // namespace quend
