#pragma once
// The whole calendar as one iCalendar file and a file of another program into the calendar:
// the export, the import's plan (its preview) and the import's writing. Through the stores
// only; no window, no quend.ini: a command line and the calendar window use the same calls.
#include <array>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "calendar/calendar_files.h"
#include "calendar/ical_mapping.h"
#include "shared/file_result.h"
#include "shared/import_preview.h"

namespace quend {

// Days from .. to, inclusive (DateTexts); both empty: the whole calendar.
struct ExportRange {
  DateText from, to;
  bool All() const { return from.empty() && to.empty(); }
};

struct ExportCount {
  size_t days = 0, appointments = 0, lines = 0;
};

// Every day of the range in date order: its appointments (with their notes) and its extra
// lines, as one VCALENDAR. Failed when kalend.dat cannot be read; out is then empty.
FileResult ExportCalendar(CalendarFiles& files, const IcalSettings& settings,
                          const ExportRange& range, std::string& out, ExportCount* count = nullptr);

// One day as the import will write it: the working copy and, slot by slot, the notes that are
// still to be stored for the new appointments.
struct ImportDay {
  DayBuffer buffer;
  std::array<std::string, kSlotsPerDay> newNotes;
  bool changed = false;
  // The entries the day held before the import, by content, not yet matched by one of the
  // file: each matches one entry of the file, so that equal entries of a day all arrive.
  std::map<std::string, int> unmatched;
};

struct CalendarImport {
  ImportPreview preview;
  std::vector<ImportDay> days;  // in the order they were first touched
  FileResult readFailure;       // a day of the calendar could not be read: nothing may be written
  size_t added = 0;             // entries that will be stored (changed ones included)
};

// What the events read from a file become in the calendar as it is now: added, present
// (same date, start and text; an extra line by date and text), or not fitting with the reason.
// now decides which alarms are stored confirmed. Writes nothing.
CalendarImport PlanCalendarImport(const IcalReadResult& read, CalendarFiles& files,
                                  const std::array<uint32_t, 4>& leadTimes, const ClockTime& now,
                                  std::string fileName);

struct ImportOutcome {
  FileResult file;  // the backup copy or a day that could not be written
  bool backupFailed = false;
  bool full = false;  // the index had no room for a day
  size_t daysWritten = 0;
  bool ok() const { return file.ok() && !full; }
};

// One backup copy of kalend.dat, morekal.dat and kalbem.dat first (their ".bak" files), then
// the notes of each day and the day through the calendar's own save, day by day. Nothing is
// written when the copy fails; a day that fails stops the import (the days before it stay).
ImportOutcome ApplyCalendarImport(CalendarImport& plan, CalendarFiles& files);

}  // namespace quend
