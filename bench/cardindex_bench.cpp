// The card index at its full size: 5000 cards with notes.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "cardindex/card_file.h"
#include "full_size_data.h"
#include "shared/file_calls.h"
#include "shared/record_file.h"
#include "shared/save_file.h"

namespace quend {
namespace {
using quend::bench::Require;

std::string Word(std::mt19937& rng, size_t min, size_t max) {
  return bench::BenchWord(rng, min, max);
}

const bench::CardData& FullSize() {
  static const bench::CardData data = bench::FullSizeCards();
  return data;
}

struct Book {
  Book() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "quend-cards-XXXXXX").string();
    if (!mkdtemp(tmpl.data())) abort();
    dir = tmpl + "/";
    cards = std::make_unique<CardFile>(dir, dir);
  }
  ~Book() { std::filesystem::remove_all(dir); }

  // The full-size card file and its notes, the index rebuilt.
  void Fill() {
    Require(ReplaceFile(dir + "kartei.dat", FullSize().records));
    Require(ReplaceFile(dir + "bemerk.dat", FullSize().notes));
    cards->BuildIndex(1);
  }

  std::string dir;
  std::unique_ptr<CardFile> cards;
};

void BM_ReadCardFileOnce(benchmark::State& state) {
  Book book;
  book.Fill();
  RecordFile file(book.cards->CardPath(), kCardRecordSize);
  std::vector<uint8_t> bytes;
  uint32_t count = 0;
  for (auto _ : state) {
    Require(file.ReadAll(bytes, count));
    benchmark::DoNotOptimize(bytes.data());
  }
}
BENCHMARK(BM_ReadCardFileOnce)->Unit(benchmark::kMillisecond);

void BM_BuildIndexFromIndexFile(benchmark::State& state) {
  Book book;
  book.Fill();
  Require(book.cards->SaveIndex());
  for (auto _ : state) benchmark::DoNotOptimize(book.cards->BuildIndex(0));
  if (book.cards->EntryCount() != kIndexSlots) state.SkipWithError("index.dat not taken");
}
BENCHMARK(BM_BuildIndexFromIndexFile)->Unit(benchmark::kMillisecond);

void BM_BuildIndexRebuilt(benchmark::State& state) {
  Book book;
  book.Fill();
  for (auto _ : state) benchmark::DoNotOptimize(book.cards->BuildIndex(1));
}
BENCHMARK(BM_BuildIndexRebuilt)->Unit(benchmark::kMillisecond);

// One changed card written to the disk (flushed), the index sorted again.
void BM_WriteCardChanged(benchmark::State& state) {
  Book book;
  book.Fill();
  std::mt19937 rng(9);
  std::uniform_int_distribution<int> position(1, kIndexSlots);
  CardRecord c;
  for (auto _ : state) {
    state.PauseTiming();
    int p = position(rng);
    book.cards->ReadCard(p, c);
    c.name = Word(rng, 3, 14);
    state.ResumeTiming();
    if (book.cards->WriteCard(p, c).status != CardStatus::kFound)
      state.SkipWithError("write failed");
  }
}
BENCHMARK(BM_WriteCardChanged)->Unit(benchmark::kMillisecond);

// Counts the flushes of the file code while it lives.
class SyncCounter : public FileCallHook {
 public:
  SyncCounter() { previous_ = SetFileCallHook(this); }
  ~SyncCounter() override { SetFileCallHook(previous_); }
  FileCallFate Before(FileCall call) override {
    if (call == FileCall::kSync) ++syncs;
    return {};
  }
  size_t syncs = 0;

 private:
  FileCallHook* previous_ = nullptr;
};

// A card saved with an edited note of the given length, whatever the length: the new chunks
// cost one flush; the card that makes them live one, or three when its changes reach across a
// sector of the disk (its redo record goes first: that file and its folder, then the card);
// the freed old chunks one.
void BM_WriteCardWithNote(benchmark::State& state) {
  Book book;
  book.Fill();
  std::mt19937 rng(11);
  std::uniform_int_distribution<int> position(1, kIndexSlots);
  const size_t length = static_cast<size_t>(state.range(0));
  CardRecord c;
  NoteEdit note;
  SyncCounter counter;
  size_t saves = 0;
  for (auto _ : state) {
    state.PauseTiming();
    int p = position(rng);
    book.cards->ReadCard(p, c);
    note.text = Word(rng, length, length);
    note.state = NoteState::kEdited;
    if (c.noteNumber == 0) c.noteNumber = kNoteNumberPending;
    state.ResumeTiming();
    if (book.cards->WriteCard(p, c, &note).status != CardStatus::kFound)
      state.SkipWithError("write failed");
    ++saves;
  }
  state.counters["syncsPerSave"] =
      benchmark::Counter(static_cast<double>(counter.syncs) / static_cast<double>(saves));
}
BENCHMARK(BM_WriteCardWithNote)->Arg(47)->Arg(330)->Arg(1000)->Unit(benchmark::kMillisecond);

// A card's note opened: the note of the last card, whose chunks are the last of bemerk.dat.
void BM_OpenNote(benchmark::State& state) {
  Book book;
  book.Fill();
  const uint16_t number = static_cast<uint16_t>(kIndexSlots);
  std::string text;
  for (auto _ : state) benchmark::DoNotOptimize(book.cards->notes().ReadNote(number, text));
  if (text.size() != (4 + (kIndexSlots - 1) % 9) * kNoteChunkChars)
    state.SkipWithError("wrong note");
}
BENCHMARK(BM_OpenNote)->Unit(benchmark::kMillisecond);

// The sort alone after one changed entry, without the disk.
void BM_SortAfterOneChange(benchmark::State& state) {
  Book book;
  book.Fill();
  std::mt19937 rng(3);
  std::uniform_int_distribution<int> position(1, kIndexSlots);
  CardRecord c;
  for (auto _ : state) {
    state.PauseTiming();
    int p = position(rng);
    book.cards->ReadCard(p, c);
    c.name = Word(rng, 3, 14);
    state.ResumeTiming();
    book.cards->index().UpdateEntry(p, c);
  }
}
BENCHMARK(BM_SortAfterOneChange)->Unit(benchmark::kMicrosecond);

void BM_AllocateNoteNumber(benchmark::State& state) {
  Book book;
  book.Fill();
  for (auto _ : state) benchmark::DoNotOptimize(AllocateNoteNumber(book.cards->index()));
}
BENCHMARK(BM_AllocateNoteNumber)->Unit(benchmark::kMicrosecond);

// The whole defragmentation: 5000 cards, 100 of them deleted with their notes, the free chunks
// compacted away, geb.tmp, kartei.dat replaced and the index rebuilt.
void BM_DefragmentCards(benchmark::State& state) {
  Book book;
  for (auto _ : state) {
    state.PauseTiming();
    book.Fill();
    state.ResumeTiming();
    if (!book.cards->Defragment().done()) state.SkipWithError("defragmentation failed");
  }
  if (book.cards->EntryCount() != kIndexSlots - FullSize().deleted)
    state.SkipWithError("wrong entry count");
  state.counters["deleted"] = FullSize().deleted;
  state.counters["deletedWithNotes"] = FullSize().deletedWithNotes;
}
BENCHMARK(BM_DefragmentCards)->Unit(benchmark::kMillisecond)->Iterations(30);

}  // namespace
}  // namespace quend

BENCHMARK_MAIN();
