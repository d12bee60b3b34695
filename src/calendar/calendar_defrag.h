#pragma once
// The calendar defragmentation at start-up: kalend.dat and morekal.dat rewritten without free
// and deleted records and without old days, the notes of the dropped days removed from
// kalbem.dat, and the day of the pass stored in [Quend] Kal-Defrag.
#include <string>

#include "calendar/calendar_files.h"
#include "platform/clock.h"
#include "shared/counted_string.h"
#include "shared/file_result.h"
#include "shared/ini_file.h"

namespace quend {

struct DefragPlan {
  bool due = false;
  // Without a reference date (never run, or no valid date stored) only dead records go.
  bool hasReference = false;
  DateText reference;  // the last defragmentation: days are dropped relative to it
};

// Due when Kal-Defrag is "default" or not a valid date, or when at least 91 days have passed.
DefragPlan DefragDue(const IniFile& ini, const Clock& clock);

struct [[nodiscard]] DefragResult {
  FileResult file;  // the first file that could not be read or replaced; the pass says nothing
  size_t daysDropped = 0, linesDropped = 0, notesRemoved = 0;
  // Every file was replaced (or had nothing to replace).
  bool done() const { return file.ok(); }
};

// The pass. kalindex.dat is deleted, so the index must be rebuilt afterwards. Kal-Defrag is
// set to today only when every file could be written, so that a failed pass runs again.
DefragResult Defragment(CalendarFiles& files, const DefragPlan& plan, IniFile* ini,
                        const Clock& clock);

}  // namespace quend
