// The calendar's exchange at full size: the export of 5000 days with eight appointments, their
// notes and eight extra lines each; the preview of an import of 5000 events into an empty
// calendar (reading through libical, fitting, duplicates).
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "calendar/calendar_files.h"
#include "calendar/ical_exchange.h"
#include "calendar/ical_mapping.h"
#include "full_size_data.h"
#include "shared/save_file.h"

namespace {

using namespace quend;
using quend::bench::Require;

// The directory is made only on the first call, when the static is set. Later calls get the same
// path, whose trailing "/" lets file names be appended directly.
std::string Folder() {
  std::string tmpl = (std::filesystem::temp_directory_path() / "quend-bench-XXXXXX").string();
  // On the heap and never deleted, so the path is still valid when the exit handler reads it.
  static const std::string* const dir = new std::string(std::string(mkdtemp(tmpl.data())) + "/");
  std::atexit([] { std::filesystem::remove_all(*dir); });
  return *dir;
}

const std::string& FullCalendar() {
  // The benchmark library may enter a benchmark function several times while it settles the
  // iteration count, and two benchmarks use this calendar, so the static writes the three files
  // once per process.
  static const std::string dir = [] {
    const std::string d = Folder();
    const bench::CalendarData data = bench::FullSizeCalendar(DateText("01.01.10"), true);
    Require(ReplaceFile(d + kKalendFile, data.days));
    Require(ReplaceFile(d + kMoreFile, data.more));
    Require(ReplaceFile(d + kNoteFile, data.notes));
    return d;
  }();
  return dir;
}

// The salt and the stamp's year are constants, so each export gets the same settings whatever the
// day of the run.
IcalSettings Settings() {
  IcalSettings s;
  s.salt = "0123456789abcdef0123456789abcdef";
  s.stamp.year = 2027;
  return s;
}

void BM_ExportFullCalendar(benchmark::State& state) {
  CalendarFiles files(FullCalendar());
  // The index is ready before the loop, so its loading is not part of the measured time.
  files.LoadOrRebuildIndex(true);
  std::string out;
  for (auto _ : state) {
    ExportCount count;
    Require(ExportCalendar(files, Settings(), ExportRange{}, out, &count));
    benchmark::DoNotOptimize(out.data());
    state.counters["events"] = static_cast<double>(count.appointments + count.lines);
  }
  // out still holds the last export here; the size is in millions of bytes, not in units of 1024 *
  // 1024.
  state.counters["MB"] = static_cast<double>(out.size()) / 1e6;
}
BENCHMARK(BM_ExportFullCalendar)->Unit(benchmark::kMillisecond);

// 5000 events of another program: one appointment a day, every tenth with a zone, every
// hundredth a weekly series of four.
const std::string& OtherProgramsFile() {
  static const std::string text = [] {
    std::string t = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Andere//EN\r\n";
    DateText d("03.01.27");
    for (int i = 0; i < 5000; ++i) {
      const DateParts p = SplitDateText(d.view());
      char day[16];
      std::snprintf(day, sizeof day, "%04d%02d%02d", p.year, p.month, p.day);
      t += "BEGIN:VEVENT\r\nUID:e" + std::to_string(i) + "\r\nDTSTAMP:20270101T000000Z\r\n";
      // Multiples of 100 are also multiples of 10, so each of the 50 series carries the zone too:
      // event 0 starts on 20270103 with TZID and repeats weekly, while event 10 has the zone but
      // no RRULE.
      t += std::string(i % 10 == 0 ? "DTSTART;TZID=Europe/Berlin:" : "DTSTART:") + day +
           "T090000\r\n";
      t += "DTEND:" + std::string(day) + "T100000\r\n";
      if (i % 100 == 0) t += "RRULE:FREQ=WEEKLY;COUNT=4\r\n";
      t += "SUMMARY:Besprechung Nummer " + std::to_string(i) + " mit der Abteilung\r\n";
      // The doubled backslash puts "\," into the file, since iCalendar text values need their
      // commas escaped.
      t += "DESCRIPTION:Unterlagen mitbringen\\, Raum 3\r\n";
      t += "BEGIN:VALARM\r\nACTION:DISPLAY\r\nTRIGGER:-PT1H\r\nEND:VALARM\r\nEND:VEVENT\r\n";
      AddDays(d, 1);
    }
    return t + "END:VCALENDAR\r\n";
  }();
  return text;
}

void BM_ImportPreview5000Events(benchmark::State& state) {
  // A subfolder of its own keeps the full calendar's files, which lie directly in the shared
  // folder, out of this one.
  const std::string dir = Folder() + "empty/";
  std::filesystem::create_directories(dir);
  CalendarFiles files(dir);
  files.LoadOrRebuildIndex(true);
  // A fixed 2 January 2027, one day before the first event of the generated file, so the plan does
  // not depend on the real clock.
  ClockTime now;
  now.year = 2027;
  now.month = 1;
  now.day = 2;
  IcalWindow all;
  for (auto _ : state) {
    const IcalReadResult read = ReadIcal(OtherProgramsFile(), all);
    CalendarImport plan = PlanCalendarImport(read, files, {30, 240, 1440, 2880}, now, "f.ics");
    benchmark::DoNotOptimize(plan.added);
    state.counters["lines"] = static_cast<double>(plan.preview.lines.size());
  }
}
BENCHMARK(BM_ImportPreview5000Events)->Unit(benchmark::kMillisecond);

// The full calendar's own file read back: 40000 appointments and 40000 extra lines planned into
// an empty calendar (what a round trip reads before its preview).
void BM_ReadBackFullExport(benchmark::State& state) {
  CalendarFiles full(FullCalendar());
  full.LoadOrRebuildIndex(true);
  std::string text;
  // The export runs once before the loop; only reading the text and planning are timed.
  Require(ExportCalendar(full, Settings(), ExportRange{}, text));
  const std::string dir = Folder() + "empty2/";
  std::filesystem::create_directories(dir);
  CalendarFiles empty(dir);
  empty.LoadOrRebuildIndex(true);
  ClockTime now;
  now.year = 2027;
  now.month = 1;
  now.day = 2;
  for (auto _ : state) {
    const IcalReadResult read = ReadIcal(text, IcalWindow{});
    CalendarImport plan = PlanCalendarImport(read, empty, {30, 240, 1440, 2880}, now, "k.ics");
    benchmark::DoNotOptimize(plan.added);
    // Counts what the plan would add; no call here applies the plan.
    state.counters["stored"] = static_cast<double>(plan.added);
  }
}
BENCHMARK(BM_ReadBackFullExport)->Unit(benchmark::kMillisecond);

}  // namespace

// No widgets are used here, so the library's own main is enough and no Qt platform has to be set
// up first.
BENCHMARK_MAIN();
