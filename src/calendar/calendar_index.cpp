#include "calendar/calendar_index.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>

namespace quend {

namespace {

constexpr int32_t kNoKey = -1;  // an empty date: never earlier or later than another

// The two-character field at pos as CompareDates reads it: 0 when missing or not digits.
int FieldOrZero(std::string_view text, size_t pos) {
  if (pos >= text.size()) return 0;
  std::string_view f = text.substr(pos, 2);
  int value = 0;
  for (char c : f) {
    if (c < '0' || c > '9') return 0;
    value = value * 10 + (c - '0');
  }
  return value;
}

bool Marks(const IndexEntry& e) {
  return !(e.recordNumber == 0 && e.hasMore == 0) && !e.date.empty() && e.date != kDeletedDate;
}

}  // namespace

int32_t DateOrderKey(std::string_view date) {
  int yy = FieldOrZero(date, 6);
  int year = yy > 81 ? 1900 + yy : 2000 + yy;
  return (year * 100 + FieldOrZero(date, 3)) * 100 + FieldOrZero(date, 0);
}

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
  const size_t n = entries_.size();
  std::vector<int32_t> keys(n);
  for (size_t i = 0; i < n; ++i)
    keys[i] = entries_[i].date.empty() ? kNoKey : DateOrderKey(entries_[i].date);
  // The dated entries in front of position i are in order at every step, so the latest of
  // them is their last one: an entry not earlier than that stays where it is.
  bool any = false;
  int32_t latest = 0;
  for (size_t i = 0; i < n; ++i) {
    const int32_t k = keys[i];
    if (k == kNoKey) continue;
    if (!any || k >= latest) {
      any = true;
      latest = k;
      continue;
    }
    // In front of the first dated entry that is later; undated ones on the way are passed.
    size_t target = i;
    for (size_t p = i; p-- > 0;) {
      if (keys[p] == kNoKey) continue;
      if (keys[p] <= k) break;
      target = p;
    }
    std::rotate(entries_.begin() + target, entries_.begin() + i, entries_.begin() + i + 1);
    std::rotate(keys.begin() + target, keys.begin() + i, keys.begin() + i + 1);
  }
}

}  // namespace quend
