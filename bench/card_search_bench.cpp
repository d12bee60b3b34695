// The card search at the full size of the card index, 5000 cards: the index pass, the card pass
// (kartei.dat read once), and 5000 hits shown in the plain list and in the overview on the real
// widgets.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <random>
#include <string>

#include "cardindex/card_file.h"
#include "cardindex/card_search.h"
#include "full_size_data.h"
#include "platform/qt/qt_platform.h"
#include "qt_bench_main.h"
#include "shared/application.h"
#include "shared/card_overview.h"
#include "shared/result_list.h"
#include "shared/save_file.h"

namespace quend {
namespace {
using quend::bench::Require;

QtPlatform* platform = nullptr;

// 5000 cards with names, a private address and an e-mail address; every hundredth deleted.
struct Book {
  Book() {
    dir = bench::BenchFolder("quend-search");
    settings.programDir = dir;
    ini = std::make_unique<IniFile>(dir + "quend.ini");
    app = std::make_unique<Application>(*platform, *ini, settings);
    cards = std::make_unique<CardFile>(app->ProgramDir(), dir);
    std::mt19937 rng(5);
    std::string records;
    uint8_t raw[kCardRecordSize];
    for (int i = 0; i < kIndexSlots; ++i) {
      CardRecord c;
      if (i % 7 == 0) c.institution1 = bench::BenchWord(rng, 6, 40);
      c.name = bench::BenchWord(rng, 3, 14);
      c.vorname = bench::BenchWord(rng, 3, 10);
      c.geb = i % 2 ? "24.12.60" : "";
      c.privatStreet = bench::BenchWord(rng, 5, 30) + " " + std::to_string(i);
      c.privatPlz = "24103";
      c.privatOrt = bench::BenchWord(rng, 4, 20);
      c.land = "Germany";
      c.email = bench::BenchWord(rng, 4, 12) + "@example.de";
      c.inUse = i % 100 == 50 ? 0 : 1;
      EncodeCard(c, raw);
      records.append(reinterpret_cast<const char*>(raw), kCardRecordSize);
    }
    Require(ReplaceFile(dir + "kartei.dat", records));
    cards->BuildIndex(1);
  }
  ~Book() { std::filesystem::remove_all(dir); }

  std::string dir;
  GeneralSettings settings;
  std::unique_ptr<IniFile> ini;
  std::unique_ptr<Application> app;
  std::unique_ptr<CardFile> cards;
};

void Search(benchmark::State& state, CardSearchKind kind, const CardRecord& criteria) {
  Book book;
  size_t found = 0;
  for (auto _ : state) {
    CardSearchHits hits;
    if (!SearchCards(*book.cards, kind, criteria, hits).ok())
      state.SkipWithError("kartei.dat not read");
    found = hits.positions.size();
    benchmark::DoNotOptimize(hits.positions.data());
  }
  state.counters["hits"] = static_cast<double>(found);
}

// By name: the index alone.
void BM_IndexPass(benchmark::State& state) {
  CardRecord c;
  c.name = "M*";
  Search(state, CardSearchKind::kSuchen, c);
}
BENCHMARK(BM_IndexPass)->Unit(benchmark::kMillisecond);

// By town: every card decoded; most fail at their Ort.
void BM_CardPassFew(benchmark::State& state) {
  CardRecord c;
  c.privatOrt = "K*";
  Search(state, CardSearchKind::kSuchen, c);
}
BENCHMARK(BM_CardPassFew)->Unit(benchmark::kMillisecond);

// Every card in use a hit: all 31 fields tested, 4950 lines made.
void BM_CardPassAll(benchmark::State& state) {
  CardRecord c;
  c.land = "Germany";
  c.email = "*@example.de";
  Search(state, CardSearchKind::kSuchen, c);
}
BENCHMARK(BM_CardPassAll)->Unit(benchmark::kMillisecond);

// The tolerant search over a field of every card.
void BM_CardPassVergleich(benchmark::State& state) {
  CardRecord c;
  c.privatOrt = "Kalinowski";
  Search(state, CardSearchKind::kVergleich, c);
}
BENCHMARK(BM_CardPassVergleich)->Unit(benchmark::kMillisecond);

// "Ähnlich" by name: every sort name folded and, failing that, its phonetic code made.
void BM_IndexPassAehnlich(benchmark::State& state) {
  CardRecord c;
  c.name = "Meier";
  c.vorname = "Hans";
  Search(state, CardSearchKind::kAehnlich, c);
}
BENCHMARK(BM_IndexPassAehnlich)->Unit(benchmark::kMillisecond);

// "Ähnlich" over every card: the Name by sound first, then a town with an umlaut, folded at
// both widths.
void BM_CardPassAehnlich(benchmark::State& state) {
  CardRecord c;
  c.name = "M\xFCller";
  c.privatOrt = "K\xF6ln";
  Search(state, CardSearchKind::kAehnlich, c);
}
BENCHMARK(BM_CardPassAehnlich)->Unit(benchmark::kMillisecond);

// Every card in use a hit in "Ähnlich": all 31 fields folded, 4950 lines made.
void BM_CardPassAehnlichAll(benchmark::State& state) {
  CardRecord c;
  c.land = "GERMANY";
  c.email = "*@EXAMPLE.DE";
  Search(state, CardSearchKind::kAehnlich, c);
}
BENCHMARK(BM_CardPassAehnlichAll)->Unit(benchmark::kMillisecond);

// 4950 hits shown: the dialog made, its list filled, laid out and painted, and closed again.
void Show(benchmark::State& state, bool overview) {
  Book book;
  CardRecord all;
  all.land = "Germany";
  CardSearchHits hits;
  Require(SearchCards(*book.cards, CardSearchKind::kSuchen, all, hits));
  for (auto _ : state) {
    std::unique_ptr<SearchResultList> list =
        overview ? std::make_unique<CardOverview>(*platform, nullptr, hits.lines)
                 : std::make_unique<SearchResultList>(
                       *platform, ResultListTemplate(ListKind::kSuchen), nullptr, hits.lines);
    if (!list->Create()) {
      state.SkipWithError("no window");
      return;
    }
    platform->ProcessMessages();
    list->Destroy();
    platform->ProcessMessages();
  }
  state.counters["lines"] = static_cast<double>(hits.lines.size());
}

void BM_ShowHitsInTheList(benchmark::State& state) {
  Show(state, false);
}
BENCHMARK(BM_ShowHitsInTheList)->Unit(benchmark::kMillisecond);

void BM_ShowHitsInTheOverview(benchmark::State& state) {
  Show(state, true);
}
BENCHMARK(BM_ShowHitsInTheOverview)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quend

int main(int argc, char** argv) {
  return quend::bench::RunWithQt(argc, argv, quend::platform);
}
