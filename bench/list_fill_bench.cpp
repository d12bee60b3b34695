// Filling the list box of a real dialog with as many lines as a search of the card index, the
// mail log or the library can return, sorted and unsorted.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/ansi_text.h"
#include "platform/dialog.h"
#include "platform/qt/qt_platform.h"
#include "qt_bench_main.h"

namespace {

using namespace quend::literals;

constexpr int kList = 401;
constexpr int kLines = 5000;

quend::QtPlatform* platform = nullptr;

quend::DialogTemplate ListTemplate(bool sorted) {
  quend::DialogTemplate t;
  t.name = "DLG_LISTE";
  t.caption = "Liste";
  t.width = 240;
  t.height = 160;
  quend::ControlTemplate list;
  list.id = kList;
  list.kind = quend::ControlKind::kListBox;
  list.x = 4;
  list.y = 4;
  list.width = 232;
  list.height = 150;
  list.style = quend::kTabStop | (sorted ? quend::kSorted : 0u);
  t.controls = {list};
  return t;
}

// Names and dates in no order, some of them equal, as search hits come.
std::vector<std::string> Hits() {
  static const char* names[] = {"Müller"_ansi, "Meier", "Schmidt", "Schulze", "Becker", "Wagner"};
  std::vector<std::string> lines;
  uint32_t x = 12345;
  for (int i = 0; i < kLines; ++i) {
    x = x * 1103515245u + 12345u;
    const uint32_t r = x >> 8;
    lines.push_back(std::string(names[r % 6]) + ", Hans " + std::to_string(r % 4000) + "\t" +
                    std::to_string(1 + r % 28) + ".03.96");
  }
  return lines;
}

void Fill(benchmark::State& state, bool sorted, bool oneByOne) {
  const std::vector<std::string> lines = Hits();
  quend::Dialog dialog(*platform, ListTemplate(sorted));
  if (!dialog.Create()) {
    state.SkipWithError("no window");
    return;
  }
  platform->ProcessMessages();
  for (auto _ : state) {
    dialog.ListClear(kList);
    if (oneByOne) {
      for (const auto& line : lines) dialog.ListAdd(kList, line);
    } else {
      dialog.ListFill(kList, lines);
    }
    dialog.ListSelect(kList, 0);
    platform->ProcessMessages();  // the list is laid out and painted
  }
  state.counters["lines"] = static_cast<double>(dialog.ListItems(kList).size());
  dialog.Destroy();
  platform->ProcessMessages();
}

void BM_FillSorted(benchmark::State& state) {
  Fill(state, true, false);
}
void BM_FillUnsorted(benchmark::State& state) {
  Fill(state, false, false);
}
void BM_AddSortedOneByOne(benchmark::State& state) {
  Fill(state, true, true);
}
BENCHMARK(BM_FillSorted)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FillUnsorted)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AddSortedOneByOne)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  return quend::bench::RunWithQt(argc, argv, platform);
}
