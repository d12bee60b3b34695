// The calendar's files at full size: 5000 days with eight appointments and a note each, and
// 5000 days of extra lines. Beside the operations, the time to just read the files once.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "calendar/alarm_queue.h"
#include "calendar/calendar_defrag.h"
#include "calendar/calendar_files.h"
#include "full_size_data.h"
#include "shared/date_time.h"
#include "shared/file_calls.h"
#include "shared/save_file.h"

namespace {

using namespace quend;
using quend::bench::Require;

constexpr int kDays = 5000;

struct Files {
  std::string dir;
  bench::CalendarData data;    // the days out of date order, as made
  bench::CalendarData sorted;  // the same days in date order
  const std::vector<std::string>& dates() const { return data.dates; }
};

const Files& FullSize() {
  static Files f = [] {
    Files f;
    std::string tmpl = (std::filesystem::temp_directory_path() / "quend-bench-XXXXXX").string();
    f.dir = std::string(mkdtemp(tmpl.data())) + "/";
    // Removed when the program ends; the copy outlives the static that holds the files.
    static const std::string* const dir = new std::string(f.dir);
    std::atexit([] { std::filesystem::remove_all(*dir); });
    f.data = bench::FullSizeCalendar(DateText("01.01.90"), true);
    f.sorted = bench::FullSizeCalendar(DateText("01.01.90"), false);
    return f;
  }();
  return f;
}

void Lay(const Files& f, bool inDateOrder = false) {
  const bench::CalendarData& d = inDateOrder ? f.sorted : f.data;
  Require(ReplaceFile(f.dir + kKalendFile, d.days));
  Require(ReplaceFile(f.dir + kMoreFile, d.more));
  Require(ReplaceFile(f.dir + kNoteFile, d.notes));
  unlink((f.dir + kIndexFile).c_str());
}

CalendarFiles& Loaded() {
  static CalendarFiles files = [] {
    Lay(FullSize());
    CalendarFiles c(FullSize().dir);
    c.LoadOrRebuildIndex();
    return c;
  }();
  return files;
}

void BM_ReadFilesOnce(benchmark::State& state) {
  const Files& f = FullSize();
  Lay(f);
  for (auto _ : state) {
    uint32_t count = 0;
    for (auto [name, size] :
         {std::pair{kKalendFile, DayRecord::kBytes}, std::pair{kMoreFile, MoreRecord::kBytes},
          std::pair{kNoteFile, NoteRecord::kBytes}}) {
      std::vector<uint8_t> bytes;
      Require(RecordFile(f.dir + name, size).ReadAll(bytes, count));
      benchmark::DoNotOptimize(bytes.data());
    }
  }
}
BENCHMARK(BM_ReadFilesOnce)->Unit(benchmark::kMillisecond);

// Each file alone: 0 kalend.dat, 1 morekal.dat, 2 kalbem.dat.
void BM_ReadOneFileOnce(benchmark::State& state) {
  const Files& f = FullSize();
  Lay(f);
  const std::pair<const char*, size_t> file[] = {{kKalendFile, DayRecord::kBytes},
                                                 {kMoreFile, MoreRecord::kBytes},
                                                 {kNoteFile, NoteRecord::kBytes}};
  auto [name, size] = file[state.range(0)];
  for (auto _ : state) {
    std::vector<uint8_t> bytes;
    uint32_t count = 0;
    Require(RecordFile(f.dir + name, size).ReadAll(bytes, count));
    benchmark::DoNotOptimize(bytes.data());
  }
}
BENCHMARK(BM_ReadOneFileOnce)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

// After a crash: kalend.dat and morekal.dat read and the index sorted. 0: the days out of
// date order, as normal use leaves them; 1: in date order.
void BM_RebuildIndex(benchmark::State& state) {
  const Files& f = FullSize();
  Lay(f, state.range(0) == 1);
  CalendarFiles files(f.dir);
  for (auto _ : state) {
    auto load = files.LoadOrRebuildIndex();
    benchmark::DoNotOptimize(load);
  }
  state.counters["days"] = static_cast<double>(files.index().size());
}
BENCHMARK(BM_RebuildIndex)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_LoadIndex(benchmark::State& state) {
  const Files& f = FullSize();
  Lay(f);
  CalendarFiles files(f.dir);
  files.LoadOrRebuildIndex();
  for (auto _ : state) {
    state.PauseTiming();
    Require(files.SaveIndex());
    state.ResumeTiming();
    auto load = files.LoadOrRebuildIndex();
    benchmark::DoNotOptimize(load);
  }
}
BENCHMARK(BM_LoadIndex)->Unit(benchmark::kMillisecond);

// The start's alarm scan: every unconfirmed appointment of the 5000 days looked at once.
void BM_AlarmScan(benchmark::State& state) {
  CalendarFiles& files = Loaded();
  for (auto _ : state) {
    AlarmQueue queue;
    queue.Rebuild(AlarmQueue::Mode::kFull, files);
    benchmark::DoNotOptimize(queue);
  }
}
BENCHMARK(BM_AlarmScan)->Unit(benchmark::kMillisecond);

// The day of the last records: its extra lines are the last record of morekal.dat.
void BM_ReadDay(benchmark::State& state) {
  CalendarFiles& files = Loaded();
  DayBuffer b;
  b.SetDate(FullSize().data.lastInFile);
  for (auto _ : state) benchmark::DoNotOptimize(files.ReadDay(b));
}
BENCHMARK(BM_ReadDay)->Unit(benchmark::kMillisecond);

void BM_ReadExtraLines(benchmark::State& state) {
  CalendarFiles& files = Loaded();
  DayBuffer b;
  b.SetDate(FullSize().data.lastInFile);
  for (auto _ : state) benchmark::DoNotOptimize(files.ReadExtraLines(b));
}
BENCHMARK(BM_ReadExtraLines)->Unit(benchmark::kMillisecond);

// A day that has no appointments and no extra lines, opened in the calendar window.
void BM_ReadEmptyDay(benchmark::State& state) {
  CalendarFiles& files = Loaded();
  DayBuffer b;
  b.SetDate("01.01.89");
  for (auto _ : state) benchmark::DoNotOptimize(files.ReadDay(b));
}
BENCHMARK(BM_ReadEmptyDay)->Unit(benchmark::kMillisecond);

// A note opened: the note of the last appointment of the day of the last records.
void BM_OpenNote(benchmark::State& state) {
  CalendarFiles& files = Loaded();
  DayBuffer b;
  b.SetDate(FullSize().data.lastInFile);
  Require(files.ReadDay(b));
  const uint16_t number = b.record.appointments[7].noteNumber;
  size_t length = 0;
  for (auto _ : state) {
    std::string text = files.notes().Load(number);
    length = text.size();
    benchmark::DoNotOptimize(text.data());
  }
  if (length != 94) state.SkipWithError("wrong note");
}
BENCHMARK(BM_OpenNote)->Unit(benchmark::kMillisecond);

// A changed appointment of the day of the last records, written in place with its extra lines.
void BM_WriteDay(benchmark::State& state) {
  CalendarFiles& files = Loaded();
  DayBuffer b;
  b.SetDate(FullSize().data.lastInFile);
  Require(files.ReadDay(b));
  int n = 0;
  for (auto _ : state) {
    b.record.appointments[7].text = (++n % 2) ? "Neu" : "Alt";
    benchmark::DoNotOptimize(files.WriteDay(b));
  }
}
BENCHMARK(BM_WriteDay)->Unit(benchmark::kMillisecond);

// Counts the flushes of the file code while it lives.
class SyncCounter : public FileCallHook {
 public:
  SyncCounter() { previous_ = SetFileCallHook(this); }
  ~SyncCounter() override { SetFileCallHook(previous_); }
  FileCallFate Before(FileCall call) override {
    if (call == FileCall::kSync) ++syncs;
    return {};
  }
  size_t syncs = 0;

 private:
  FileCallHook* previous_ = nullptr;
};

// An appointment note of the given length stored under a fresh number and its day written:
// one flush for the new chunks, one for the day record that makes them live, one for the
// freed old chunks, whatever the length.
void BM_SaveAppointmentNote(benchmark::State& state) {
  CalendarFiles& files = Loaded();
  DayBuffer b;
  b.SetDate(FullSize().data.lastInFile);
  Require(files.ReadDay(b));
  const std::string text(static_cast<size_t>(state.range(0)), 'n');
  SyncCounter counter;
  size_t saves = 0;
  for (auto _ : state) {
    Appointment& a = b.record.appointments[0];
    NoteNumbers current{};
    current[0] = a.noteNumber;
    uint16_t fresh = ChooseNoteNumber(files.index(), &b, &current);
    if (!files.notes().Store(fresh, text).ok()) state.SkipWithError("note failed");
    a.noteNumber = fresh;
    if (!files.WriteDay(b).ok()) state.SkipWithError("day failed");
    ++saves;
  }
  state.counters["syncsPerSave"] =
      benchmark::Counter(static_cast<double>(counter.syncs) / static_cast<double>(saves));
}
BENCHMARK(BM_SaveAppointmentNote)->Arg(47)->Arg(330)->Arg(999)->Unit(benchmark::kMillisecond);

// A pass that drops every day more than a year before the reference date, with their notes.
void BM_Defragment(benchmark::State& state) {
  const Files& f = FullSize();
  CalendarFiles files(f.dir);
  DefragPlan plan{true, true, DateText(f.dates()[kDays / 2])};
  DefragResult r;
  for (auto _ : state) {
    state.PauseTiming();
    Lay(f);
    state.ResumeTiming();
    r = Defragment(files, plan, nullptr, SystemClock());
  }
  state.counters["daysDropped"] = static_cast<double>(r.daysDropped);
  state.counters["notesRemoved"] = static_cast<double>(r.notesRemoved);
}
BENCHMARK(BM_Defragment)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
