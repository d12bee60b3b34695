// The check of the books at full size, as it runs at every start: 5000 cards with their notes,
// 5000 days with notes and extra lines, two mail files of 5000 letters, 5000 library entries.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "catalogue/book_record.h"
#include "desk/book_check.h"
#include "full_size_data.h"
#include "mail/mail_record.h"

namespace quend {
namespace {

constexpr int kLetters = 5000;
constexpr int kEntries = 5000;

void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

struct FullBooks {
  FullBooks() {
    bench::CardData cards = bench::FullSizeCards();
    WriteFile(dir + "kartei.dat", cards.records);
    WriteFile(dir + "bemerk.dat", cards.notes);
    bench::CalendarData days = bench::FullSizeCalendar(DateText("01.01.96"), true);
    WriteFile(dir + "kalend.dat", days.days);
    WriteFile(dir + "morekal.dat", days.more);
    WriteFile(dir + "kalbem.dat", days.notes);
    std::mt19937 rng(7);
    for (const char* name : {"poe1996.dat", "poa1996.dat"}) {
      std::string letters;
      uint8_t raw[kMailRecordSize];
      for (int i = 1; i <= kLetters; ++i) {
        MailRecord m;
        m.recordNo = i;
        m.name = bench::BenchWord(rng, 3, 14);
        m.betreff = bench::BenchWord(rng, 10, 60);
        m.eingang = "01.03.96";
        EncodeMail(m, raw);
        letters.append(reinterpret_cast<const char*>(raw), sizeof raw);
      }
      WriteFile(dir + name, letters);
    }
    std::string entries;
    uint8_t raw[kBookRecordSize];
    for (int i = 0; i < kEntries; ++i) {
      BookRecord b;
      b.signatur = "S" + std::to_string(i);
      b.titel = bench::BenchWord(rng, 10, 80);
      b.autor = bench::BenchWord(rng, 5, 40);
      EncodeBookRecord(b, raw);
      entries.append(reinterpret_cast<const char*>(raw), sizeof raw);
    }
    WriteFile(dir + "bibo.dat", entries);
    // The data of a user is whole: a check that found damage here would time a different path.
    BookCheck check = CheckBooks(dir);
    if (!check.Whole()) {
      std::fputs(BookCheckReport(check).c_str(), stderr);
      abort();
    }
  }
  ~FullBooks() { std::filesystem::remove_all(dir); }
  std::string dir = bench::BenchFolder("quend-check");
};

void BM_CheckFullBooks(benchmark::State& state) {
  FullBooks books;
  for (auto _ : state) {
    BookCheck check = CheckBooks(books.dir);
    benchmark::DoNotOptimize(check);
  }
}
BENCHMARK(BM_CheckFullBooks)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quend

BENCHMARK_MAIN();
