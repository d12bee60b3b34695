#include "calendar/calendar_index.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <unordered_map>

namespace quend {

namespace {

bool Marks(const IndexEntry& e) {
  return !(e.recordNumber == 0 && e.hasMore == 0) && !e.date.empty() && e.date != kDeletedDate;
}

}  // namespace

const IndexEntry* CalendarIndex::Lookup(std::string_view date) const {
  if (date.empty()) return nullptr;
  for (const IndexEntry& e : entries_)
    if (e.date.size() == date.size() && std::memcmp(e.date.data(), date.data(), date.size()) == 0)
      return &e;
  return nullptr;
}

int CalendarIndex::Find(std::string_view date, IndexEntry& out) const {
  if (const IndexEntry* e = Lookup(date)) {
    out = *e;
    return 0;
  }
  out = IndexEntry();
  out.date = date;
  return -1;
}

int CalendarIndex::Get(size_t n, IndexEntry& out) const {
  if (n < 1 || n > entries_.size()) {
    out = IndexEntry();
    return -1;
  }
  out = entries_[n - 1];
  return 0;
}

int CalendarIndex::InsertOrUpdate(const IndexEntry& entry) {
  if (!Marks(entry)) return 0;
  if (IndexEntry* e = Lookup(entry.date)) {
    e->hasMore = entry.hasMore;
    e->recordNumber = entry.recordNumber;
    e->noteNumbers = entry.noteNumbers;
    return 0;
  }
  if (Full()) return 0;
  entries_.push_back(entry);
  return -1;
}

void CalendarIndex::Remove(std::string_view date) {
  if (const IndexEntry* e = Lookup(date)) entries_.erase(entries_.begin() + (e - entries_.data()));
}

void CalendarIndex::MarkHasMore(std::string_view date) {
  if (IndexEntry* e = Lookup(date)) {
    e->hasMore = 1;
    return;
  }
  IndexEntry n;
  n.date = date;
  n.hasMore = 1;
  InsertOrUpdate(n);
}

bool CalendarIndex::CanTake(std::string_view date) const {
  return !Full() || Lookup(date) != nullptr;
}

bool CalendarIndex::Place(const IndexEntry& entry) {
  if (Full()) return false;
  entries_.push_back(entry);
  return true;
}

size_t CalendarIndex::MarkHasMoreAll(const std::vector<DateText>& dates) {
  // The first position of each date, as a scan would find it.
  std::unordered_map<std::string, size_t> first;
  first.reserve(entries_.size() + dates.size());
  for (size_t i = 0; i < entries_.size(); ++i)
    if (!entries_[i].date.empty()) first.emplace(entries_[i].date.str(), i);
  size_t leftOut = 0;
  for (const DateText& date : dates) {
    if (date.empty() || date == kDeletedDate) continue;
    auto it = first.find(date.str());
    if (it != first.end()) {
      entries_[it->second].hasMore = 1;
      continue;
    }
    if (Full()) {
      ++leftOut;
      continue;
    }
    IndexEntry n;
    n.date = date;
    n.hasMore = 1;
    entries_.push_back(n);
    first.emplace(date.str(), entries_.size() - 1);
  }
  return leftOut;
}

void CalendarIndex::Sort() {
  // The insertion moves each dated entry in front of the first earlier one that is later, so
  // the dated entries end in stable date order. An undated entry is never moved by its own
  // date: it is passed only by a later entry earlier than the latest dated one in front of
  // it, which is where a stable sort puts it when it carries that latest date as its key.
  const size_t n = entries_.size();
  struct Keyed {
    int32_t key;
    uint32_t at;
  };
  std::vector<Keyed> keyed(n);
  int32_t latest = std::numeric_limits<int32_t>::min();
  bool sorted = true;
  for (size_t i = 0; i < n; ++i) {
    int32_t k = latest;
    if (!entries_[i].date.empty()) {
      k = DateOrderKey(entries_[i].date);
      if (k < latest) sorted = false;
      latest = std::max(latest, k);
    }
    keyed[i] = {k, static_cast<uint32_t>(i)};
  }
  if (sorted) return;
  std::stable_sort(keyed.begin(), keyed.end(),
                   [](const Keyed& a, const Keyed& b) { return a.key < b.key; });
  std::vector<IndexEntry> ordered;
  ordered.reserve(kCapacity);
  for (const Keyed& k : keyed) ordered.push_back(entries_[k.at]);
  entries_ = std::move(ordered);
}

}  // namespace quend
