// The card index's vCard exchange at full size: the export of 5000 cards with notes, and the
// preview of an import of 5000 vCards (into an empty card index and into the full one, where
// every card is a duplicate).
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "cardindex/card_exchange.h"
#include "full_size_data.h"
#include "shared/save_file.h"

namespace quend {
namespace {
using quend::bench::Require;

const ClockTime kNow{2027, 1, 2, 19, 20, 0, 6};

const bench::CardData& FullSize() {
  static const bench::CardData data = bench::FullSizeCards();
  return data;
}

struct Book {
  explicit Book(bool fill) {
    std::string tmpl = (std::filesystem::temp_directory_path() / "quend-vcard-XXXXXX").string();
    if (!mkdtemp(tmpl.data())) abort();
    dir = tmpl + "/";
    if (fill) {
      Require(ReplaceFile(dir + "kartei.dat", FullSize().records));
      Require(ReplaceFile(dir + "bemerk.dat", FullSize().notes));
    } else {
      Require(ReplaceFile(dir + "kartei.dat", ""));  // as a start of the desk leaves it
    }
    cards = std::make_unique<CardFile>(dir, dir);
    cards->BuildIndex(1);
  }
  ~Book() { std::filesystem::remove_all(dir); }
  std::string dir;
  std::unique_ptr<CardFile> cards;
};

void BM_ExportFullCardIndex(benchmark::State& state) {
  Book book(true);
  for (auto _ : state) {
    CardExport e = ExportCards(*book.cards, nullptr, "salz", kNow);
    if (e.cards != bench::kFullCards - FullSize().deleted) state.SkipWithError("cards missing");
    state.counters["cards"] = e.cards;
    state.counters["bytes"] = static_cast<double>(e.text.size());
    benchmark::DoNotOptimize(e.text.data());
  }
}
BENCHMARK(BM_ExportFullCardIndex)->Unit(benchmark::kMillisecond);

const std::string& FullExport() {
  static const std::string text = [] {
    Book book(true);
    return ExportCards(*book.cards, nullptr, "salz", kNow).text;
  }();
  return text;
}

void BM_ImportPreviewIntoEmptyIndex(benchmark::State& state) {
  Book book(false);
  const std::string& text = FullExport();
  for (auto _ : state) {
    CardImportPlan plan = PlanCardImport(*book.cards, text, "kartei.vcf");
    state.counters["vcards"] = static_cast<double>(plan.preview.lines.size());
    state.counters["new"] = static_cast<double>(plan.toStore.size());
    benchmark::DoNotOptimize(plan.preview.lines.data());
  }
}
BENCHMARK(BM_ImportPreviewIntoEmptyIndex)->Unit(benchmark::kMillisecond);

void BM_ImportPreviewIntoFullIndex(benchmark::State& state) {
  Book book(true);
  const std::string& text = FullExport();
  for (auto _ : state) {
    CardImportPlan plan = PlanCardImport(*book.cards, text, "kartei.vcf");
    state.counters["new"] = static_cast<double>(plan.toStore.size());
    benchmark::DoNotOptimize(plan.preview.lines.data());
  }
}
BENCHMARK(BM_ImportPreviewIntoFullIndex)->Unit(benchmark::kMillisecond);

// The whole round trip once: 4900 cards with their notes written into an empty card index
// (each card one commit with its flush), then checked card by card and note by note against
// the originals, and exported again byte for byte as before.
void BM_ImportIntoEmptyIndexAndCompare(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    Book full(true), empty(false);
    const std::string& text = FullExport();
    CardImportPlan plan = PlanCardImport(*empty.cards, text, "kartei.vcf");
    state.ResumeTiming();
    CardImportResult r = ImportCards(*empty.cards, plan);
    state.PauseTiming();
    const char* fault = r.ok() ? nullptr : "import failed";
    state.counters["stored"] = r.stored;
    // Card by card and note by note, in index order (the import kept the order of the file).
    auto cardsOf = [](CardFile& f) {
      std::vector<std::pair<CardRecord, std::string>> out;
      for (int p = 1; p <= f.EntryCount(); ++p) {
        CardRecord c;
        if (f.ReadCard(p, c) != CardStatus::kFound) continue;
        std::string note;
        (void)f.notes().ReadNote(c.noteNumber, note);
        c.noteNumber = 0;
        out.emplace_back(c, note);
      }
      return out;
    };
    if (cardsOf(*full.cards) != cardsOf(*empty.cards)) fault = "a card or a note differs";
    if (ExportCards(*empty.cards, nullptr, "salz", kNow).text != text)
      fault = "the second export differs";
    state.ResumeTiming();
    if (fault) {
      state.SkipWithError(fault);
      break;
    }
  }
}
BENCHMARK(BM_ImportIntoEmptyIndexAndCompare)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
}  // namespace quend

BENCHMARK_MAIN();
