// The address list of a full card index (5000 cards) printed into a PDF file, as quend --pdf
// DATEI --adressen does it: reading the cards in the index's order, laying the pages out and
// writing them. Aim: at most a second.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>

#include "cardindex/card_list_print.h"
#include "full_size_data.h"
#include "platform/qt/qt_pdf_file.h"
#include "qt_bench_main.h"

namespace quend::bench {
namespace {

QtPlatform* qt = nullptr;

void BM_AddressListOf5000CardsToPdf(benchmark::State& state) {
  const std::string dir = BenchFolder("quend-print");
  {
    const CardData data = FullSizeCards();
    std::ofstream(dir + "kartei.dat", std::ios::binary) << data.records;
  }
  int pages = 0;
  for (auto _ : state) {
    std::vector<CardRecord> cards;
    if (!ReadCardsInIndexOrder(dir, cards).ok()) state.SkipWithError("kartei.dat");
    std::unique_ptr<LayoutPrintout> list = AddressList(cards, "Adressliste", "02.01.2027");
    std::string error;
    if (!WritePdfFile(dir + "adressen.pdf", *list, error)) state.SkipWithError(error.c_str());
    pages = list->PageCount();
  }
  state.counters["pages"] = pages;
  state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(dir + "adressen.pdf"));
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_AddressListOf5000CardsToPdf)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
}  // namespace quend::bench

int main(int argc, char** argv) {
  return quend::bench::RunWithQt(argc, argv, quend::bench::qt);
}
