#include "calendar/calendar_defrag.h"

#include <unistd.h>

#include <bitset>
#include <memory>
#include <vector>

#include "shared/date_time.h"
#include "shared/file_calls.h"

namespace quend {

namespace {

constexpr const char* kDefragKey = "Kal-Defrag";

}  // namespace

DefragPlan DefragDue(const IniFile& ini, const Clock& clock) {
  DefragPlan plan;
  std::string last = ini.ReadString("Quend", kDefragKey, "default", 8);
  // A stored text that is no date has no distance to today: it counts as never run.
  if (last == "default" || last.size() != 8 || WeekdayOf(last) == kInvalidWeekday) {
    plan.due = true;
    return plan;
  }
  if (DayDistance(last, TodayText(clock)) < -90) {
    plan.due = true;
    plan.hasReference = true;
    plan.reference = last;
  }
  return plan;
}

DefragResult Defragment(CalendarFiles& files, const DefragPlan& plan, IniFile* ini,
                        const Clock& clock) {
  DefragResult result;
  // The pass goes on past a failure; the first one is the result.
  auto failed = [&result](FileResult r) {
    if (result.file.ok()) result.file = std::move(r);
  };
  FileUnlink(files.Path(kIndexFile).c_str());

  // The days: free records go, and with a reference date the days a year or more before it.
  std::vector<uint8_t> bytes;
  uint32_t count = 0;
  RecordFile& days = files.dayFile();
  FileResult readDays = days.ReadAll(bytes, count);
  const bool haveDays = readDays.ok();
  if (!readDays.missing()) failed(readDays);
  std::string keptDays;
  std::vector<uint16_t> keptNotes, droppedNotes;
  if (haveDays) {
    keptDays.reserve(bytes.size());
    for (uint32_t n = 0; n < count; ++n) {
      const uint8_t* rec = bytes.data() + n * DayRecord::kBytes;
      DayRecord r = DayRecord::Decode(rec);
      if (r.date.empty()) continue;
      const bool keep = !plan.hasReference || DayDistance(r.date, plan.reference) > -365;
      for (const Appointment& a : r.appointments) {
        if (a.noteNumber == 0) continue;
        (keep ? keptNotes : droppedNotes).push_back(a.noteNumber);
      }
      if (keep)
        keptDays.append(reinterpret_cast<const char*>(rec), DayRecord::kBytes);
      else
        ++result.daysDropped;
    }
  }

  // The notes of the dropped days, all in one copy of kalbem.dat. A number that a kept day
  // still uses stays.
  std::vector<uint16_t> remove;
  auto taken = std::make_unique<std::bitset<0x10000>>();
  for (uint16_t n : keptNotes) taken->set(n);
  for (uint16_t n : droppedNotes) {
    if (taken->test(n)) continue;
    taken->set(n);
    remove.push_back(n);
  }
  if (!remove.empty() && files.notes().file().Exists()) {
    FileResult removed = files.notes().Remove(remove);
    if (removed.ok())
      result.notesRemoved = remove.size();
    else
      failed(removed);
  }

  // Written after the notes: an interruption in between leaves days whose notes are gone, but
  // Kal-Defrag unchanged, so the next start drops them again.
  // Replaced even when nothing was dropped: a partial last record goes too.
  if (haveDays) failed(days.ReplaceAll(keptDays));

  // The extra lines survive only until the first pass after their day.
  RecordFile& more = files.moreFile();
  if (more.Exists()) {
    if (FileResult read = more.ReadAll(bytes, count); read.ok()) {
      std::string kept;
      kept.reserve(bytes.size());
      for (uint32_t n = 0; n < count; ++n) {
        const uint8_t* rec = bytes.data() + n * MoreRecord::kBytes;
        MoreRecord r = MoreRecord::Decode(rec);
        bool keep = !r.lines[0].empty() && !r.date.empty() && r.date != kDeletedDate &&
                    (!plan.hasReference || CompareDates(r.date, plan.reference) != -1);
        if (keep)
          kept.append(reinterpret_cast<const char*>(rec), MoreRecord::kBytes);
        else
          ++result.linesDropped;
      }
      failed(more.ReplaceAll(kept));
    } else {
      failed(read);
    }
  }

  if (result.done() && ini) failed(ini->WriteString("Quend", kDefragKey, TodayText(clock).view()));
  return result;
}

}  // namespace quend
