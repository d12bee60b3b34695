// The calendar search over 5000 days of eight appointments each: kalend.dat read once, every
// text matched, the hits put in date order, and with the list of the hits filled as the user
// sees it (DLG_CSEBOXKAL on the offscreen Qt platform).
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "calendar/calendar_files.h"
#include "calendar/calendar_search.h"
#include "platform/qt/qt_platform.h"
#include "qt_bench_main.h"
#include "shared/date_time.h"
#include "shared/result_list.h"
#include "shared/save_file.h"

namespace {

using namespace quend;

constexpr int kDays = 5000;
// Null until main hands it to RunWithQt. Search dereferences it even in the runs without a list,
// so it has to be set before a benchmark starts.
QtPlatform* platform = nullptr;

// 5000 days from 01.01.90 in file order from the latest back, so that the date order has work
// to do; every tenth day has a doctor's appointment.
const std::string& Directory() {
  // Runs on the first call alone, so the benchmarks share one directory and one kalend.dat, which
  // they just read.
  static const std::string dir = [] {
    std::string tmpl = (std::filesystem::temp_directory_path() / "quend-search-XXXXXX").string();
    std::string d = std::string(mkdtemp(tmpl.data())) + "/";
    // The handler is registered while dir is still being initialised, so at exit it runs after dir
    // is destroyed. It therefore needs this copy, which is never freed.
    static const std::string* const keep = new std::string(d);
    std::atexit([] { std::filesystem::remove_all(*keep); });
    DateText date("01.01.90");
    // The first record gets 9 September 2003, 4999 days on; stepping back a day per record, the
    // last one (n = 4999) lands on 01.01.90.
    AddDays(date, kDays - 1);
    std::string days;
    uint8_t rec[DayRecord::kBytes];
    for (int n = 0; n < kDays; ++n, AddDays(date, -1)) {
      DayRecord r;
      r.date = date;
      static const char* const kTimes[] = {"08:00", "09:00", "10:00", "11:00",
                                           "12:00", "13:00", "14:00", "15:00"};
      for (int k = 0; k < kSlotsPerDay; ++k) {
        Appointment& a = r.appointments[static_cast<size_t>(k)];
        a.startTime = kTimes[k];
        // True for n = 0, 10, ... 4990 in the 15:00 slot: 500 of the 40000 texts contain "arzt".
        a.text = (n % 10 == 0 && k == 7) ? "Termin beim Zahnarzt Dr. Meier"
                                         : "Besprechung mit der Abteilung";
      }
      r.Encode(rec);
      days.append(reinterpret_cast<char*>(rec), DayRecord::kBytes);
    }
    if (!ReplaceFile(d + kKalendFile, days).ok()) abort();
    return d;
  }();
  return dir;
}

void Search(benchmark::State& state, MatchMode mode, const char* pattern, bool withList) {
  // Directory() is called before the timed loop, so making the file is not measured.
  RecordFile days(Directory() + kKalendFile, DayRecord::kBytes);
  Dialog list(*platform, ResultListTemplate(ListKind::kKalsuche));
  if (withList && !list.Create()) {
    state.SkipWithError("no window");
    return;
  }
  size_t hits = 0;
  for (auto _ : state) {
    // New for each pass, or the hits of earlier passes would pile up.
    DayHits lines(LineOrder::kDate);
    if (!SearchDays(days, mode, pattern, lines)) state.SkipWithError("kalend.dat");
    if (withList) {
      // The dialog stays open across passes, so the previous pass's lines have to go first.
      list.ListClear(kResultListBox);
      list.ListFill(kResultListBox, lines.lines().lines());
      list.ListSelect(kResultListBox, 0);
      // Handles the pending window events inside the timed loop, so that their cost counts too.
      platform->ProcessMessages();
    }
    hits = lines.size();
  }
  state.counters["hits"] = static_cast<double>(hits);
  if (withList) {
    list.Destroy();
    platform->ProcessMessages();
  }
}

void BM_SearchWildcard(benchmark::State& state) {
  Search(state, MatchMode::kSuchen, "*arzt*", false);
}
void BM_SearchEveryDay(benchmark::State& state) {
  Search(state, MatchMode::kSuchen, "*", false);
}
void BM_SearchSimilar(benchmark::State& state) {
  // One letter off the stored "Abteilung", so an exact comparison would find nothing.
  Search(state, MatchMode::kVergleich, "Besprechung mit der Abteilunk", false);
}
void BM_SearchWildcardWithList(benchmark::State& state) {
  Search(state, MatchMode::kSuchen, "*arzt*", true);
}
void BM_SearchEveryDayWithList(benchmark::State& state) {
  Search(state, MatchMode::kSuchen, "*", true);
}
BENCHMARK(BM_SearchWildcard)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SearchEveryDay)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SearchSimilar)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SearchWildcardWithList)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SearchEveryDayWithList)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  return quend::bench::RunWithQt(argc, argv, platform);
}
