// The mail log's search at its full size: a mail file of 5000 letters read once, fifteen fields
// matched, and the hits filled into the result list of a real dialog.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "full_size_data.h"
#include "mail/mail_files.h"
#include "mail/mail_search.h"
#include "platform/ansi_text.h"
#include "platform/qt/qt_platform.h"
#include "qt_bench_main.h"
#include "shared/application.h"
#include "shared/result_list.h"

namespace quend {
namespace {

constexpr int kLetters = 5000;

QtPlatform* qt = nullptr;

// A program directory whose incoming mail file of 1996 holds kLetters letters.
struct MailDir {
  MailDir() {
    settings.programDir = dir;
    std::mt19937 rng(7);
    static const char* names[] = {"Müller"_ansi, "Meier", "Schmidt", "Schulze", "Becker", "Wagner"};
    if (!files.SelectYear("1996").ok()) abort();
    for (int i = 1; i <= kLetters; ++i) {
      MailRecord m;
      m.kind = kMailIncoming;
      m.recordNo = i;
      m.name = std::string(names[i % 6]);
      m.vorname = bench::BenchWord(rng, 3, 9);
      m.institution1 = bench::BenchWord(rng, 5, 30);
      m.street = bench::BenchWord(rng, 5, 20) + " " + std::to_string(i % 90);
      m.plz = std::to_string(10000 + i * 7 % 89999);
      m.ort = bench::BenchWord(rng, 4, 15);
      m.land = "Germany";
      m.eingang = "01.03.96";
      m.schreiben = "28.02.96";
      m.betreff = bench::BenchWord(rng, 10, 60);
      m.vermerk = bench::BenchWord(rng, 0, 40);
      m.fuerVon = bench::BenchWord(rng, 3, 12);
      if (!files.Write(m).ok()) abort();
    }
  }
  ~MailDir() { std::filesystem::remove_all(dir); }

  std::string dir = bench::BenchFolder("quend-mail");
  IniFile ini{std::filesystem::temp_directory_path() / "quend-mail-bench.ini"};
  GeneralSettings settings;
  Application app{*qt, ini, settings};
  MailFiles files{dir, qt->clock()};
};

MailDir& TheMailDir() {
  static MailDir mailDir;
  return mailDir;
}

// One search as the mail log runs it, with the hits in the list of DLG_CSEBOX.
void Search(benchmark::State& state, MailForm pattern, MatchMode mode) {
  MailDir& mailDir = TheMailDir();
  Dialog list(*qt, ResultListTemplate(ListKind::kSuchen));
  if (!list.Create()) {
    state.SkipWithError("no window");
    return;
  }
  qt->ProcessMessages();
  size_t hits = 0;
  for (auto _ : state) {
    std::vector<uint8_t> stored;
    uint32_t count = 0;
    if (!mailDir.files.ReadStored(kMailIncoming, stored, count).ok()) abort();
    MailHits lines(LineOrder::kInsertion);
    CollectMailHits(mode, pattern, stored, count, lines);
    list.ListClear(kResultListBox);
    list.ListFill(kResultListBox, lines.lines().lines());
    list.ListSelect(kResultListBox, 0);
    qt->ProcessMessages();  // the list is laid out and painted
    hits = lines.size();
  }
  state.counters["hits"] = static_cast<double>(hits);
  list.Destroy();
  qt->ProcessMessages();
}

void BM_SearchNameWildcard(benchmark::State& state) {
  MailForm p;
  p.name = "M*";
  Search(state, p, MatchMode::kSuchen);
}
void BM_SearchNameAndFirstName(benchmark::State& state) {
  MailForm p;
  p.name = "Meier";
  p.vorname = "B*";
  Search(state, p, MatchMode::kSuchen);
}
void BM_SearchEveryLetter(benchmark::State& state) {
  Search(state, MailForm(), MatchMode::kSuchen);  // an empty form: every letter a hit
}
void BM_SearchSubjectSimilar(benchmark::State& state) {
  MailForm p;
  p.betreff = "Rechnung vom Februar";
  Search(state, p, MatchMode::kVergleich);
}
BENCHMARK(BM_SearchNameWildcard)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SearchNameAndFirstName)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SearchEveryLetter)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SearchSubjectSimilar)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quend

int main(int argc, char** argv) {
  return quend::bench::RunWithQt(argc, argv, quend::qt);
}
