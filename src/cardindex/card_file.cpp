#include "cardindex/card_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <vector>

#include "shared/file_calls.h"
#include "shared/record_file.h"
#include "shared/save_file.h"

namespace quend {

namespace {

bool FileExists(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace

CardFile::CardFile(const std::string& programDir, std::string birthdayDir)
    : programDir_(programDir),
      cardPath_(programDir + "kartei.dat"),
      indexPath_(programDir + "index.dat"),
      birthdayDir_(std::move(birthdayDir)),
      notes_(programDir + "bemerk.dat") {}

uint32_t CardFile::CardCount() const {
  uint32_t count = 0;
  (void)RecordFile(cardPath_, kCardRecordSize).Count(count);  // 0 when it cannot be read
  return count;
}

CardOpenResult CardFile::OpenCardFile() {
  CardOpenResult result;
  result.cards = RecoverDataFile(cardPath_, programDir_ + "kartei.bak");
  // A restored or new file does not fit the saved index.
  if (result.cards.changed()) FileUnlink(indexPath_.c_str());
  // The notes come back from their copy too; without a copy the file is created by the first
  // note, as ever.
  if (!FileExists(notes_.path()) && FileExists(programDir_ + "bemerk.bak"))
    result.notes = RecoverDataFile(notes_.path(), programDir_ + "bemerk.bak");
  else
    (void)FinishInterruptedRecordWrite(notes_.path());
  BuildIndex(0);
  // Until the next orderly end the index lives in memory only: a crash makes the next start
  // rebuild it. Its removal is flushed, or a cut of power could bring back an index of the
  // old cards beside the saved ones.
  if (FileUnlink(indexPath_.c_str()) == 0) (void)SyncFolderOf(indexPath_);
  return result;
}

void CardFile::CloseCardFile() {
  (void)SaveIndex();  // without index.dat the next start builds the index anew
  index_.FreeIndex();
}

bool CardFile::LoadIndexFile(uint32_t cardCount) {
  struct stat st;
  if (stat(indexPath_.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  // A truncated or foreign file is not the saved index.
  if (st.st_size % static_cast<off_t>(kCardIndexEntrySize) != 0) return false;
  if (st.st_size > static_cast<off_t>(kIndexSlots * kCardIndexEntrySize)) return false;
  RecordView bytes;
  if (!RecordFile(indexPath_, kCardIndexEntrySize).View(bytes).ok()) return false;
  const uint32_t count = bytes.count();
  // The index is trusted on the time stamp alone; it must at least name every card of the
  // file once, or a defragmentation walking it would drop the cards it misses.
  uint32_t expected = std::min<uint32_t>(cardCount, kIndexSlots);
  if (count != expected) return false;
  std::vector<CardIndexEntry> entries;
  entries.reserve(count);
  std::vector<bool> seen(static_cast<size_t>(cardCount) + 1, false);
  for (uint32_t k = 0; k < count; ++k) {
    CardIndexEntry e = DecodeEntry(bytes.record(k));
    if (e.recordNumber < 1 || e.recordNumber > cardCount || seen[e.recordNumber]) return false;
    seen[e.recordNumber] = true;
    entries.push_back(e);
  }
  index_.Assign(std::move(entries));
  return true;
}

CardStatus CardFile::BuildIndex(int position) {
  index_.FreeIndex();
  RecordFile file(cardPath_, kCardRecordSize);
  uint32_t cardCount = 0;
  bool counted = file.Count(cardCount).ok();
  if (position == 0 && counted && LoadIndexFile(cardCount))
    return index_.EntryCount() == 0 ? CardStatus::kNoEntry : CardStatus::kFound;
  if (!counted) return CardStatus::kNoEntry;
  if (cardCount == 0) return CardStatus::kEmptyFile;
  RecordView records;
  if (!file.View(records).ok()) return CardStatus::kNoEntry;
  IndexRecords(records.data(), records.count());
  return CardStatus::kFound;
}

void CardFile::IndexRecords(const uint8_t* records, uint32_t count) {
  // Only the first 5000 records of a foreign file find a slot.
  uint32_t taken = std::min<uint32_t>(count, kIndexSlots);
  std::vector<CardIndexEntry> entries;
  entries.reserve(taken);
  for (uint32_t k = 0; k < taken; ++k)
    entries.push_back(
        EntryOfStoredCard(records + k * kCardRecordSize, static_cast<uint16_t>(k + 1)));
  index_.Assign(std::move(entries));
  index_.SortIndex();
}

FileResult CardFile::SaveIndex() {
  std::string bytes(static_cast<size_t>(index_.EntryCount()) * kCardIndexEntrySize, '\0');
  uint8_t* out = reinterpret_cast<uint8_t*>(bytes.data());
  for (const auto& e : index_.entries()) {
    EncodeEntry(e, out);
    out += kCardIndexEntrySize;
  }
  // A failure costs only a rebuild at the next start: no index.dat is left behind.
  return RecordFile(indexPath_, kCardIndexEntrySize).ReplaceAll(bytes);
}

CardStatus CardFile::ReadCard(int position, CardRecord& card) {
  uint16_t n = 0;
  if (index_.LookupPosition(position, n) != CardStatus::kFound) return CardStatus::kNoEntry;
  uint8_t raw[kCardRecordSize];
  if (!RecordFile(cardPath_, kCardRecordSize).Read(n, raw).ok()) return CardStatus::kNoEntry;
  card = DecodeCard(raw);
  NormaliseBirthDate(card);
  return card.inUse == kCardDeleted ? CardStatus::kDeleted : CardStatus::kFound;
}

CardStatus CardFile::ReadCardSummary(int position, CardRecord& card) const {
  const CardIndexEntry* e = index_.Entry(position);
  if (!e) return CardStatus::kNoEntry;
  card.institution1 = e->institution1;
  card.institution2 = e->institution2;
  card.institution3 = e->institution3;
  card.name = e->sortName;
  card.vorname = e->vorname;
  card.inUse = e->inUse;
  card.noteNumber = e->noteNumber;
  return e->inUse == kCardDeleted ? CardStatus::kDeleted : CardStatus::kFound;
}

void CardFile::TakeBack(uint32_t n, const uint8_t* oldRecord, uint32_t count, CardRecord& card,
                        const NoteSave& save) {
  RecordFile file(cardPath_, kCardRecordSize);
  // A write that failed at its flush may still be in the file: the old card is written again
  // (a new one cut off). While that is not sure the new chunks stay, as the card may name them.
  FileResult back = oldRecord ? file.Write(n, oldRecord) : file.Truncate(count);
  if (back.ok()) {
    notes_.TakeBackNote(card, save);
  } else if (save.active) {
    card.noteNumber = save.before;
  }
}

CardResult CardFile::WriteCard(int position, CardRecord& card, const NoteEdit* note) {
  RecordFile file(cardPath_, kCardRecordSize);
  uint32_t count = 0;
  if (FileResult r = file.Count(count); !r.ok()) return {CardStatus::kWriteError, r, {}};
  if (position < 0 || static_cast<uint32_t>(position) > count)
    return {CardStatus::kNoEntry, {}, {}};
  NormaliseBirthDate(card);
  if (position == 0) return AppendCard(card, note);

  uint16_t n = 0;
  if (index_.LookupPosition(position, n) != CardStatus::kFound || n < 1 || n > count)
    return {CardStatus::kNoEntry, {}, {}};
  // The card as stored: its note is the one given up, and it goes back when the write fails.
  uint8_t old[kCardRecordSize];
  if (FileResult r = file.Read(n, old); !r.ok()) return {CardStatus::kWriteError, r, {}};
  NoteSave save;
  if (FileResult r = notes_.WriteNote(note, card, index_, ReadCardU16(old + kCardNoteOffset), save);
      !r.ok())
    return {CardStatus::kWriteError, r, {}};
  uint8_t raw[kCardRecordSize];
  EncodeCard(card, raw);
  // The one write that makes the new card and its note live.
  if (FileResult r = file.Write(n, raw); !r.ok()) {
    TakeBack(n, old, count, card, save);
    return {CardStatus::kWriteError, r, {}};
  }
  // The index changes only for a card that is on the disk.
  index_.UpdateEntry(position, card);
  return {CardStatus::kFound, {}, notes_.FinishNote(save), index_.PositionOf(n)};
}

CardResult CardFile::AppendCard(CardRecord& card, const NoteEdit* note) {
  if (index_.Full()) return {CardStatus::kIndexFull, {}, {}};
  RecordFile file(cardPath_, kCardRecordSize);
  uint32_t count = 0;
  if (FileResult r = file.Count(count); !r.ok()) return {CardStatus::kWriteError, r, {}};
  // Record numbers are 16 bits wide.
  if (count >= UINT16_MAX)
    return {CardStatus::kWriteError, FileResult::Failed(FileOp::kWrite, cardPath_, EFBIG), {}};
  NoteSave save;
  if (FileResult r = notes_.WriteNote(note, card, index_, 0, save); !r.ok())
    return {CardStatus::kWriteError, r, {}};
  uint8_t raw[kCardRecordSize];
  EncodeCard(card, raw);
  uint32_t number = 0;
  FileResult r = file.Append(raw, &number);
  if (r.ok() && number != count + 1) r = FileResult::Failed(FileOp::kWrite, cardPath_, EIO);
  if (!r.ok()) {
    TakeBack(count + 1, nullptr, count, card, save);
    return {CardStatus::kWriteError, r, {}};
  }
  index_.AddEntry(static_cast<uint16_t>(number), card);
  return {CardStatus::kFound, {}, {}, index_.PositionOf(static_cast<uint16_t>(number))};
}

CardStatus CardFile::BlankCard(CardRecord& card, const ExchangeRecord* pending) {
  card = CardRecord{};
  card.land = "Germany";
  if (pending) {
    // A requester's address arrives as the card's private address, Land included.
    SetPrivatAddress(card, *pending);
  }
  return CardStatus::kFound;
}

CardResult CardFile::DeleteCard(int position) {
  if (position == 0) return {};
  RecordFile file(cardPath_, kCardRecordSize);
  uint32_t count = 0;
  if (!file.Count(count).ok() || position < 0 || static_cast<uint32_t>(position) > count)
    return {CardStatus::kNoEntry, {}, {}};
  uint16_t n = 0;
  if (index_.LookupPosition(position, n) != CardStatus::kFound)
    return {CardStatus::kNoEntry, {}, {}};
  uint8_t old[kCardRecordSize], raw[kCardRecordSize];
  if (!file.Read(n, old).ok()) return {CardStatus::kNoEntry, {}, {}};
  std::copy(old, old + kCardRecordSize, raw);
  raw[kCardInUseOffset] = kCardDeleted;  // the texts go back as read, still scrambled
  if (FileResult r = file.Write(n, raw); !r.ok()) {
    // A write that failed at its flush may be in the file all the same. The failure told is
    // the first one.
    (void)file.Write(n, old);
    return {CardStatus::kWriteError, r, {}};
  }
  index_.MarkEntryDeleted(position);
  // The card first, its note second: a card that stays never loses its note. A note that
  // could not be freed keeps its number taken (the deleted card still names it) and goes with
  // the next defragmentation, which keeps only the notes of the cards it keeps.
  return {CardStatus::kFound, {}, notes_.FreeNote(ReadCardU16(raw + kCardNoteOffset))};
}

}  // namespace quend
