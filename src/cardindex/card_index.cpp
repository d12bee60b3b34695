#include "cardindex/card_index.h"

#include <algorithm>
#include <cstring>
#include <string_view>

namespace quend {

namespace {

int CompareBytes(std::string_view a, std::string_view b) {
  size_t n = std::min(a.size(), b.size());
  if (n > 0) {
    int c = std::memcmp(a.data(), b.data(), n);  // unsigned bytes: umlauts after "z"
    if (c != 0) return c;
  }
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}

}  // namespace

bool EntryBefore(const CardIndexEntry& x, const CardIndexEntry& y) {
  int c = CompareBytes(x.sortName, y.sortName);
  if (c == 0) c = CompareBytes(x.vorname, y.vorname);
  if (c == 0) c = CompareBytes(x.institution1, y.institution1);
  if (c == 0) c = CompareBytes(x.institution2, y.institution2);
  if (c == 0) c = CompareBytes(x.institution3, y.institution3);
  return c < 0;
}

void FillSortName(CardIndexEntry& entry) {
  if (entry.sortName.empty()) entry.sortName = entry.institution1.view();  // cut at 25
}

const CardIndexEntry* CardIndex::Entry(int position) const {
  if (position < 1 || position > EntryCount()) return nullptr;
  return &entries_[static_cast<size_t>(position - 1)];
}

CardStatus CardIndex::LookupPosition(int position, uint16_t& recordNumber) const {
  const CardIndexEntry* e = Entry(position);
  if (!e) return CardStatus::kNoEntry;
  recordNumber = e->recordNumber;
  return CardStatus::kFound;
}

int CardIndex::PositionOf(uint16_t recordNumber) const {
  for (size_t i = 0; i < entries_.size(); ++i)
    if (entries_[i].recordNumber == recordNumber) return static_cast<int>(i + 1);
  return 0;
}

CardStatus CardIndex::AddEntry(uint16_t recordNumber, const CardRecord& card) {
  if (Full()) return CardStatus::kIndexFull;
  entries_.push_back(EntryOfCard(card, recordNumber));
  Resort(entries_.size() - 1);
  return CardStatus::kFound;
}

uint16_t CardIndex::UpdateEntry(int position, const CardRecord& card) {
  if (position < 1 || position > EntryCount()) {
    SortIndex();
    return 0;
  }
  size_t i = static_cast<size_t>(position - 1);
  CardIndexEntry& e = entries_[i];
  e.institution1 = card.institution1;
  e.institution2 = card.institution2;
  e.institution3 = card.institution3;
  e.sortName = card.name;
  e.vorname = card.vorname;
  e.noteNumber = card.noteNumber;
  uint16_t recordNumber = e.recordNumber;
  Resort(i);
  return recordNumber;
}

CardStatus CardIndex::MarkEntryDeleted(int position) {
  if (position < 1 || position > EntryCount()) return CardStatus::kNoEntry;
  entries_[static_cast<size_t>(position - 1)].inUse = kCardDeleted;
  return CardStatus::kFound;
}

bool CardIndex::FillSortNames() {
  // Every entry of an index of two or more takes part in some comparison.
  if (entries_.size() < 2) return false;
  bool changed = false;
  for (auto& e : entries_) {
    if (e.sortName.empty() && !e.institution1.empty()) {
      FillSortName(e);
      changed = true;
    }
  }
  return changed;
}

void CardIndex::SortIndex() {
  FillSortNames();
  // Inserting each entry behind the equal ones before it is a stable sort; an index in order
  // costs one pass.
  if (std::is_sorted(entries_.begin(), entries_.end(), EntryBefore)) return;
  std::stable_sort(entries_.begin(), entries_.end(), EntryBefore);
}

void CardIndex::Resort(size_t i) {
  FillSortNames();
  size_t n = entries_.size();
  if (n < 2) return;
  auto first = entries_.begin();
  // Move the entry to the end; the others keep their order.
  std::rotate(first + static_cast<ptrdiff_t>(i), first + static_cast<ptrdiff_t>(i) + 1,
              entries_.end());
  auto restEnd = entries_.end() - 1;
  if (!std::is_sorted(first, restEnd, EntryBefore)) {
    // Restore the old order before sorting, so that ties keep it.
    std::rotate(first + static_cast<ptrdiff_t>(i), restEnd, entries_.end());
    std::stable_sort(entries_.begin(), entries_.end(), EntryBefore);
    return;
  }
  const CardIndexEntry& x = entries_.back();
  // Among its equals the entry keeps its former place: after those that stood before it.
  size_t lo = static_cast<size_t>(std::lower_bound(first, restEnd, x, EntryBefore) - first);
  size_t hi = static_cast<size_t>(std::upper_bound(first, restEnd, x, EntryBefore) - first);
  size_t at = std::clamp(i, lo, hi);
  std::rotate(first + static_cast<ptrdiff_t>(at), restEnd, entries_.end());
}

void CardIndex::Assign(std::vector<CardIndexEntry> entries) {
  if (entries.size() > static_cast<size_t>(kIndexSlots)) entries.resize(kIndexSlots);
  entries_ = std::move(entries);
}

}  // namespace quend
