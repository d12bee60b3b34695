// The library at 5000 entries on the real Qt widgets: the two pick lists and the borrower search
// (bibo.dat read once, the lines built and shown), and saving an entry with its flush.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "catalogue/catalogue_layer.h"
#include "catalogue/library_entry_window.h"
#include "catalogue/library_file.h"
#include "catalogue/library_lists.h"
#include "full_size_data.h"
#include "platform/qt/qt_platform.h"
#include "qt_bench_main.h"
#include "shared/application.h"
#include "shared/card_overview.h"
#include "shared/ini_file.h"
#include "shared/settings.h"

namespace quend {
namespace {
using quend::bench::Require;

constexpr int kEntries = 5000;
constexpr int kBorrowed = 40;  // entries lent to the searched person

QtPlatform* qt = nullptr;

// A program directory with 5000 entries, every 125th of them lent to Berg.
struct Catalogue {
  Catalogue() {
    dir = bench::BenchFolder("quend-entries");
    settings.programDir = dir;
    std::mt19937 rng(19);
    LibraryFile file(dir);
    std::vector<BookRecord> entries;
    std::string bytes;
    for (int i = 0; i < kEntries; ++i) {
      BookRecord b;
      b.signatur = "S" + std::to_string(i);
      b.titel = bench::BenchWord(rng, 5, 14) + " " + bench::BenchWord(rng, 3, 10) + " " +
                bench::BenchWord(rng, 4, 12);
      b.autor = bench::BenchWord(rng, 4, 12) + ", " + bench::BenchWord(rng, 3, 8);
      b.verlag = bench::BenchWord(rng, 5, 12);
      b.erscheinungsort = bench::BenchWord(rng, 4, 10);
      b.jahr = std::to_string(1950 + i % 50);
      b.bestand = "1";
      if (i % (kEntries / kBorrowed) == 0) {
        b.name = "Berg";
        b.vorname = "Anna";
        b.lentFrom = "10.05.96";
      }
      uint8_t record[kBookRecordSize];
      EncodeBookRecord(b, record);
      bytes.append(reinterpret_cast<const char*>(record), kBookRecordSize);
    }
    FILE* f = fopen((dir + kLibraryFileName).c_str(), "wb");
    if (!f || fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size() || fclose(f) != 0) abort();
    app = std::make_unique<Application>(*qt, ini, settings);
    layer.Start(*app);
  }
  ~Catalogue() {
    layer.End(*app);
    std::filesystem::remove_all(dir);
  }

  std::string dir;
  IniFile ini{(std::filesystem::temp_directory_path() / "quend-entries.ini").string()};
  GeneralSettings settings;
  std::unique_ptr<Application> app;
  CatalogueLayer layer;
};

Catalogue& TheCatalogue() {
  static Catalogue c;
  return c;
}

// Shows the lines as the command does, in the plain list or in the overview, and closes again
// once the window is laid out and painted.
void Show(ListKind kind, const ResultLines& lines) {
  std::unique_ptr<SearchResultList> list;
  if (lines.size() <= 10)
    list = std::make_unique<SearchResultList>(*qt, ResultListTemplate(kind), nullptr, lines);
  else
    list = std::make_unique<CardOverview>(*qt, nullptr, lines);
  list->Create();
  qt->ProcessMessages();
  list->Destroy();
  qt->ProcessMessages();
}

void List(benchmark::State& state, bool borrower, LibraryListOrder order) {
  Catalogue& c = TheCatalogue();
  size_t shown = 0;
  for (auto _ : state) {
    std::vector<BookRecord> entries;
    if (!c.layer.file()->ReadAll(entries).ok()) state.SkipWithError("bibo.dat not read");
    LibraryLines lines(LineOrder::kBytes);
    if (borrower)
      FillBorrowedLines(entries, "Berg", lines);
    else
      FillLibraryLines(entries, order, lines);
    Show(borrower ? ListKind::kBiboNut : ListKind::kBibo, lines.lines());
    shown = lines.size();
  }
  state.counters["lines"] = static_cast<double>(shown);
}

void BM_ListByAuthor(benchmark::State& state) {
  List(state, false, LibraryListOrder::kByAuthor);
}
void BM_ListByTitle(benchmark::State& state) {
  List(state, false, LibraryListOrder::kByTitle);
}
void BM_BorrowerSearch(benchmark::State& state) {
  List(state, true, LibraryListOrder::kByAuthor);
}

// Sichern in the entry dialog of the last entry in the file: the checks, the scan for its
// previous shelf mark, the write in place with its flush, and the dialog closing.
void BM_SaveEntry(benchmark::State& state) {
  Catalogue& c = TheCatalogue();
  BookRecord last;
  bool found = false;
  Require(c.layer.file()->Find("S" + std::to_string(kEntries - 1), last, found));
  if (!found) state.SkipWithError("no last entry");
  int round = 0;
  for (auto _ : state) {
    state.PauseTiming();
    LibraryEntryWindow& window = *c.layer.window();
    window.Open(last, false);
    window.dialog()->SetText(kEntryTitel, "Titel " + std::to_string(++round));
    qt->ProcessMessages();
    state.ResumeTiming();
    window.dialog()->DispatchCommand(kEntrySichern);
    if (window.IsOpen()) state.SkipWithError("not saved");
  }
}

// Deleting an entry: the whole file written anew beside the old one, flushed and renamed.
void BM_DeleteEntry(benchmark::State& state) {
  Catalogue& c = TheCatalogue();
  BookRecord spare;
  spare.signatur = "Z0";
  spare.titel = "Ersatz";
  spare.autor = "Niemand";
  spare.bestand = "1";
  for (auto _ : state) {
    state.PauseTiming();
    Require(c.layer.file()->Save(spare, ""));
    state.ResumeTiming();
    if (!c.layer.file()->Delete("Z0").ok()) state.SkipWithError("not deleted");
  }
}

BENCHMARK(BM_ListByAuthor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ListByTitle)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BorrowerSearch)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveEntry)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DeleteEntry)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quend

int main(int argc, char** argv) {
  return quend::bench::RunWithQt(argc, argv, quend::qt);
}
