#pragma once
// The message of a day that could not be written: the calendar is full, or a file failed.
#include "calendar/calendar_files.h"
#include "platform/platform.h"

namespace quend {

// Shows why the day was not stored, or what of it was; for a stored day only a note that
// could not be freed is told.
void ShowDayFailure(Platform& platform, const DayResult& result);

}  // namespace quend
