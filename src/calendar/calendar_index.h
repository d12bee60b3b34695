#pragma once
// The in-memory index of the calendar: up to 5000 days, each with its record number in
// kalend.dat, whether it has extra lines, and the note numbers of its appointments. The used
// positions are contiguous from the first; lookups compare the date texts.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "calendar/calendar_records.h"
#include "shared/date_time.h"

namespace quend {

class CalendarIndex {
 public:
  static constexpr size_t kCapacity = 5000;

  CalendarIndex() { entries_.reserve(kCapacity); }

  void Clear() { entries_.clear(); }
  size_t size() const { return entries_.size(); }
  bool Full() const { return entries_.size() >= kCapacity; }
  const std::vector<IndexEntry>& entries() const { return entries_; }

  // 0 and a copy of the entry; -1 when the date has none (the copy then holds only the date).
  // An empty date matches nothing, not even the entries of free records.
  int Find(std::string_view date, IndexEntry& out) const;
  // Position n (1-based): 0 and a copy, -1 when the position is empty.
  int Get(size_t n, IndexEntry& out) const;
  // -1 when a new entry was made, else 0. Entries that mark nothing (no record and no extra
  // lines, an empty or a deleted date) are ignored; so is a new date when the index is full.
  int InsertOrUpdate(const IndexEntry& entry);
  void Remove(std::string_view date);
  // The date has extra lines; a date without entry gets one without record.
  void MarkHasMore(std::string_view date);
  // Whether the date has an entry already or there is room for one.
  bool CanTake(std::string_view date) const;

  // Start-up: an entry in the next position, as read from a file; false when full.
  bool Place(const IndexEntry& entry);
  // MarkHasMore for each date in turn, with one hash lookup per date instead of a scan.
  // Returns how many dates found no room.
  size_t MarkHasMoreAll(const std::vector<DateText>& dates);
  // Earliest first by insertion; equal dates keep their order, and an entry with an empty
  // date (a free record) is never moved by its own date. A table in order costs one pass.
  void Sort();

 private:
  const IndexEntry* Lookup(std::string_view date) const;
  IndexEntry* Lookup(std::string_view date) {
    return const_cast<IndexEntry*>(static_cast<const CalendarIndex*>(this)->Lookup(date));
  }

  std::vector<IndexEntry> entries_;
};

}  // namespace quend
