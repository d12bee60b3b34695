#pragma once
// The sorted index of all cards, held in memory: at most 5000 entries at positions 1..5000,
// deleted cards included until the next defragmentation.
#include <cstdint>
#include <vector>

#include "cardindex/card_record.h"

namespace quend {

enum class CardStatus : int16_t {
  kFound = 0,
  kDeleted = 1,
  kNoEntry = -1,
  kEmptyFile = -2,
  kIndexFull = -10,
  // A file operation failed (the run time's number for a failed disk write); never -1, so that
  // no caller takes a failed write for a missing card and stores the card a second time.
  kWriteError = 101,
};

inline constexpr int kIndexSlots = 5000;

// Byte order, shorter first on a common prefix, over sort name, Vorname, Institution 1-3.
bool EntryBefore(const CardIndexEntry& x, const CardIndexEntry& y);
// An empty sort name takes the first 25 characters of Institution 1.
void FillSortName(CardIndexEntry& entry);

class CardIndex {
 public:
  int EntryCount() const { return static_cast<int>(entries_.size()); }
  bool Full() const { return EntryCount() >= kIndexSlots; }
  const std::vector<CardIndexEntry>& entries() const { return entries_; }
  // The entry at a position 1..EntryCount, nullptr otherwise.
  const CardIndexEntry* Entry(int position) const;

  // Found and the record number, or NoEntry (the in-use byte is not looked at).
  CardStatus LookupPosition(int position, uint16_t& recordNumber) const;
  // The position of the entry of a record, 0 when no entry names it.
  int PositionOf(uint16_t recordNumber) const;
  // Found, or IndexFull when every slot is used (nothing changes then).
  CardStatus AddEntry(uint16_t recordNumber, const CardRecord& card);
  // The record number of the card at the position, or 0 when there is none; sorted again.
  uint16_t UpdateEntry(int position, const CardRecord& card);
  CardStatus MarkEntryDeleted(int position);
  // Orders the whole index. Stable, and the same order as inserting every entry behind its
  // equals in turn; sort names are filled only when at least two entries are compared.
  void SortIndex();
  void FreeIndex() { entries_.clear(); }
  // Takes entries as they are (a loaded index.dat), cut to 5000, not sorted again.
  void Assign(std::vector<CardIndexEntry> entries);

 private:
  // Places the one entry at index i among the others, which are in order already (else the
  // whole index is sorted).
  void Resort(size_t i);
  bool FillSortNames();

  std::vector<CardIndexEntry> entries_;
};

}  // namespace quend
