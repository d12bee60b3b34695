// The shared services at full size: 5000 hits put in order for the result list, the matcher
// over the fields of 5000 records, and the reads of quend.ini at start-up.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <random>
#include <string>
#include <vector>

#include "full_size_data.h"
#include "shared/ini_file.h"
#include "shared/matcher.h"
#include "shared/result_list.h"
#include "shared/settings.h"

// Every allocation of the program is counted, so that a benchmark can tell how many its
// operation makes.
std::atomic<size_t> allocations{0};

void* operator new(size_t size) {
  allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
  std::free(p);
}
void operator delete(void* p, size_t) noexcept {
  std::free(p);
}

namespace {

using namespace quend;
using quend::bench::Require;

constexpr int kRecords = 5000;

// Hit lines as the calendar and the mail log make them: a date, then text; in the order a file
// holds them (random), with every date twice.
const std::vector<std::string>& DateLines() {
  static const std::vector<std::string> lines = [] {
    std::vector<std::string> v;
    DateText date("01.01.90");
    for (int n = 0; n < kRecords; ++n) {
      if (n % 2 == 0) AddDays(date, 1);
      v.push_back(date.str() + "\tBesprechung mit der Abteilung " + std::to_string(n));
    }
    std::shuffle(v.begin(), v.end(), std::mt19937(3));
    return v;
  }();
  return lines;
}

void Fill(benchmark::State& state, LineOrder order) {
  for (auto _ : state) {
    ResultLines lines(order);
    for (const std::string& l : DateLines()) lines.Add(l);
    benchmark::DoNotOptimize(lines.lines().data());
    benchmark::DoNotOptimize(lines[0].data());
  }
}

void BM_ResultLinesDateOrder(benchmark::State& state) {
  Fill(state, LineOrder::kDate);
}
void BM_ResultLinesStringOrder(benchmark::State& state) {
  Fill(state, LineOrder::kBytes);
}
void BM_ResultLinesInsertionOrder(benchmark::State& state) {
  Fill(state, LineOrder::kInsertion);
}
BENCHMARK(BM_ResultLinesDateOrder)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ResultLinesStringOrder)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ResultLinesInsertionOrder)->Unit(benchmark::kMillisecond);

// The name, first name, town and e-mail fields of 5000 cards.
const std::vector<std::vector<std::string>>& Records() {
  static const std::vector<std::vector<std::string>> records = [] {
    std::vector<std::vector<std::string>> v;
    std::mt19937 rng(7);
    for (int n = 0; n < kRecords; ++n)
      v.push_back({bench::BenchWord(rng, 3, 14), bench::BenchWord(rng, 3, 10),
                   bench::BenchWord(rng, 4, 20), bench::BenchWord(rng, 4, 12) + "@example.de"});
    return v;
  }();
  return records;
}

// One search form over every record: each field against its pattern, the record taken when
// all match (as the card index, mail log and library searches do).
void Pass(benchmark::State& state, MatchMode mode, std::vector<std::string> patterns) {
  size_t hits = 0, calls = 0;
  const size_t before = allocations.load();
  for (auto _ : state) {
    hits = 0;
    for (const auto& r : Records()) {
      bool all = true;
      for (size_t f = 0; f < r.size() && all; ++f, ++calls)
        all = MatchField(EmptyPattern::kMatchesAny, mode, patterns[f], r[f]);
      hits += all;
    }
    benchmark::DoNotOptimize(hits);
  }
  state.counters["hits"] = static_cast<double>(hits);
  state.counters["allocsPerMatch"] =
      static_cast<double>(allocations.load() - before) / static_cast<double>(calls ? calls : 1);
}

void BM_MatcherPassWildcard(benchmark::State& state) {
  Pass(state, MatchMode::kSuchen, {"*e*", "", "*", "*@example.de"});
}
void BM_MatcherPassAllFields(benchmark::State& state) {
  Pass(state, MatchMode::kSuchen, {"*", "*", "*", "*"});
}
void BM_MatcherPassSimilar(benchmark::State& state) {
  Pass(state, MatchMode::kVergleich, {"Mueller", "", "", ""});
}
BENCHMARK(BM_MatcherPassWildcard)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MatcherPassAllFields)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MatcherPassSimilar)->Unit(benchmark::kMillisecond);

void BM_MatchFieldOne(benchmark::State& state) {
  const std::string text = "Besprechung mit der Abteilung";
  for (auto _ : state)
    benchmark::DoNotOptimize(
        MatchField(EmptyPattern::kMatchesAny, MatchMode::kSuchen, "*arzt*", text));
}
BENCHMARK(BM_MatchFieldOne);

// The settings reads of a start: LoadSettings and SaveSettings on a full quend.ini.
void BM_LoadAndSaveSettings(benchmark::State& state) {
  std::string tmpl = (std::filesystem::temp_directory_path() / "quend-ini-XXXXXX").string();
  if (!mkdtemp(tmpl.data())) {
    state.SkipWithError("mkdtemp");
    return;
  }
  const std::string dir = tmpl + "/";
  IniFile ini(dir + "quend.ini");
  GeneralSettings settings;
  settings.programDir = dir;
  LoadSettings(ini, settings);
  Require(SaveSettings(ini, settings));
  for (int n = 1; n <= 14; ++n)
    Require(ini.WriteString("Feiertage", "Datum_" + std::to_string(n), "01.01.96"));
  for (auto _ : state) {
    LoadSettings(ini, settings);
    Require(SaveSettings(ini, settings));
    for (int n = 1; n <= 14; ++n)
      benchmark::DoNotOptimize(ini.ReadString("Feiertage", "Datum_" + std::to_string(n), "", 8));
  }
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_LoadAndSaveSettings)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
