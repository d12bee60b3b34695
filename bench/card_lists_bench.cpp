// The card overview of a full card index (5000 cards) on the real Qt widgets: opening it on its
// first letter group, switching groups, and the worst case of every card in one group. Each run
// builds the lines as the list of all cards does (one AddressLine per index entry).
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/ansi_text.h"
#include "platform/qt/qt_platform.h"
#include "qt_bench_main.h"
#include "shared/card_overview.h"
#include "shared/text_ops.h"

namespace {

using namespace quend::literals;

constexpr int kCards = 5000;

quend::QtPlatform* platform = nullptr;

struct Entry {
  std::string name, vorname, institution1;
};

// Surnames spread over the alphabet like a real card index, in index order; with oneLetter all
// of them start with "M".
std::vector<Entry> Entries(bool oneLetter) {
  static const char* stems[] = {"Adam",    "Bauer",       "Becker",  "Cramer", "Dietz",  "Engel",
                                "Fuchs",   "Graf",        "Hahn",    "Jung",   "Koch",   "Lang",
                                "Meier",   "Müller"_ansi, "Neumann", "Otto",   "Peters", "Richter",
                                "Schmidt", "Schulz",      "Thiel",   "Vogel",  "Wagner", "Zorn"};
  constexpr size_t kStems = sizeof stems / sizeof stems[0];
  std::vector<Entry> entries;
  for (int i = 0; i < kCards; ++i) {
    size_t stem = static_cast<size_t>(i) * kStems / kCards;
    Entry e;
    e.name = std::string(oneLetter ? "M" : "") + stems[stem] + std::to_string(i % 300);
    e.vorname = "Hans";
    if (i % 7 == 0) e.institution1 = "Stadtwerke";
    entries.push_back(std::move(e));
  }
  return entries;
}

quend::ResultLines Lines(const std::vector<Entry>& entries) {
  quend::ResultLines lines(quend::LineOrder::kInsertion);
  for (const Entry& e : entries)
    lines.Insert(
        quend::AddressLine(quend::kAddressLinePlain, e.institution1, "", e.name, e.vorname, 0));
  return lines;
}

// Lines built, the overview opened, its first group laid out and painted, and closed again.
void Open(benchmark::State& state, bool oneLetter, char letter) {
  const std::vector<Entry> entries = Entries(oneLetter);
  size_t shown = 0;
  for (auto _ : state) {
    quend::ResultLines lines = Lines(entries);
    quend::CardOverview overview(*platform, nullptr, lines);
    if (!overview.Create()) {
      state.SkipWithError("no window");
      return;
    }
    if (letter) overview.DispatchCommand(quend::kOverviewLetterA + (letter - 'A'));
    platform->ProcessMessages();
    shown = overview.Group().lines.size();
    overview.Destroy();
    platform->ProcessMessages();
  }
  state.counters["shown"] = static_cast<double>(shown);
}

void BM_OverviewOpen(benchmark::State& state) {
  Open(state, false, 0);
}
void BM_OverviewOpenAndLetterS(benchmark::State& state) {
  Open(state, false, 'S');
}
void BM_OverviewAllInOneGroup(benchmark::State& state) {
  Open(state, true, 0);
}
BENCHMARK(BM_OverviewOpen)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OverviewOpenAndLetterS)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OverviewAllInOneGroup)->Unit(benchmark::kMillisecond);

// Switching between two letter groups in an open overview.
void BM_OverviewSwitchGroups(benchmark::State& state) {
  const std::vector<Entry> entries = Entries(false);
  quend::ResultLines lines = Lines(entries);
  quend::CardOverview overview(*platform, nullptr, lines);
  if (!overview.Create()) {
    state.SkipWithError("no window");
    return;
  }
  bool m = false;
  for (auto _ : state) {
    overview.DispatchCommand(quend::kOverviewLetterA + ((m = !m) ? 'M' - 'A' : 'S' - 'A'));
    platform->ProcessMessages();
  }
  overview.Destroy();
  platform->ProcessMessages();
}
BENCHMARK(BM_OverviewSwitchGroups)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  return quend::bench::RunWithQt(argc, argv, platform);
}
