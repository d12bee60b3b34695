#include "calendar/calendar_files.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace quend {

namespace {

constexpr uint32_t kMaxRecordNumber = 0xFFFF;

bool SameDate(const uint8_t* encoded, std::string_view date) {
  return DateText::Decode(encoded).view() == date;
}

// The number of the first record of the date (1-based), 0 when there is none.
uint32_t FirstWithDate(const std::vector<uint8_t>& bytes, uint32_t count, size_t size,
                       std::string_view date) {
  for (uint32_t n = 0; n < count; ++n)
    if (SameDate(bytes.data() + n * size, date)) return n + 1;
  return 0;
}

bool InUse(const std::vector<uint16_t>& list, uint16_t n) {
  return std::find(list.begin(), list.end(), n) != list.end();
}

}  // namespace

CalendarFiles::CalendarFiles(std::string programDir)
    : days_("", DayRecord::kBytes),
      more_("", MoreRecord::kBytes),
      indexFile_("", IndexEntry::kBytes),
      notes_("") {
  SetProgramDir(std::move(programDir));
}

void CalendarFiles::SetProgramDir(std::string programDir) {
  dir_ = std::move(programDir);
  days_ = RecordFile(Path(kKalendFile), DayRecord::kBytes);
  more_ = RecordFile(Path(kMoreFile), MoreRecord::kBytes);
  indexFile_ = RecordFile(Path(kIndexFile), IndexEntry::kBytes);
  notes_ = NoteFile(Path(kNoteFile));
}

void CalendarFiles::DayWritten() {
  // The window's month grid shows which days have entries; the alarm queue holds the day's
  // appointments. Both are rebuilt lazily by their owners.
  if (monthGridStale_) monthGridStale_();
  if (alarmQueue_) alarmQueue_();
}

DayResult CalendarFiles::ReadDay(DayBuffer& buffer) {
  uint32_t count = 0;
  if (FileResult r = days_.Count(count); !r.ok()) return {r};
  IndexEntry entry;
  index_.Find(buffer.date(), entry);
  DayRecord record;
  bool found = false;
  // A record number from kalindex.dat is not trusted: the record must exist and be the day's.
  if (entry.recordNumber != 0 && entry.recordNumber <= count) {
    std::vector<uint8_t> bytes(DayRecord::kBytes);
    if (FileResult r = days_.Read(entry.recordNumber, bytes.data()); !r.ok()) return {r};
    if (SameDate(bytes.data(), buffer.date().view())) {
      record = DayRecord::Decode(bytes.data());
      found = true;
    }
  }
  buffer.SetDate(buffer.date().view());
  for (int k = 0; k < kSlotsPerDay; ++k) {
    if (found)
      buffer.slot(k) = record.appointments[static_cast<size_t>(k)];
    else
      buffer.slot(k).Clear();
  }
  // A day of the index without extra lines has no MoreRecord to look for.
  if (entry.recordNumber != 0 && entry.hasMore == 0) {
    for (auto& line : buffer.lines) line = ExtraLine();
    if (!more_.Exists()) more_.Create();
    return {};
  }
  ReadExtraLines(buffer);
  return {};
}

DayResult CalendarFiles::WriteDay(const DayBuffer& buffer) {
  const std::string_view date = buffer.record.date.view();
  uint32_t count = 0;
  if (FileResult r = days_.Count(count); !r.ok()) return {r};
  IndexEntry entry;
  const bool known = index_.Find(date, entry) == 0;
  const bool hasAppointments = buffer.record.appointments[0].Filled();
  const bool hasLines = !buffer.lines[0].empty();
  // A day the index cannot take would be written and never found again.
  if (!known && (hasAppointments || hasLines) && index_.Full()) return {{}, true};

  std::vector<uint8_t> stored(DayRecord::kBytes);
  bool storedValid = false;
  if (entry.recordNumber != 0 && entry.recordNumber <= count) {
    if (FileResult r = days_.Read(entry.recordNumber, stored.data()); !r.ok()) return {r};
    storedValid = SameDate(stored.data(), date);
  }
  // The notes the day gives up: those of the stored record and those handed to appointments that
  // are empty now.
  std::vector<uint16_t> dropped;
  if (storedValid) {
    DayRecord old = DayRecord::Decode(stored.data());
    for (const Appointment& a : old.appointments)
      if (a.noteNumber) dropped.push_back(a.noteNumber);
  }
  for (const Appointment& a : buffer.record.appointments)
    if (a.noteNumber && (!hasAppointments || !a.Filled())) dropped.push_back(a.noteNumber);

  // 1. The day record: the one write that makes the appointments and their notes live. The
  // notes the day gives up are freed only after it, and only once nothing names them.
  IndexEntry next = entry;
  next.recordNumber = 0;
  next.noteNumbers.fill(0);
  bool appended = false, written = false;
  FileResult commit;
  if (hasAppointments) {
    DayRecord record;
    record.date = buffer.record.date;
    for (size_t k = 0; k < record.appointments.size(); ++k) {
      const Appointment& from = buffer.record.appointments[k];
      Appointment& to = record.appointments[k];
      to.startTime = from.startTime;
      to.endTime = from.endTime;
      to.level = from.level;
      to.text = from.text;
      if (from.Filled()) {
        to.noteNumber = from.noteNumber;
        to.alarmDone = from.alarmDone;
      }
      next.noteNumbers[k] = to.noteNumber;
    }
    std::vector<uint8_t> bytes(DayRecord::kBytes);
    record.Encode(bytes.data());
    uint32_t number = entry.recordNumber;
    if (storedValid) {
      // An unchanged record is not written again: a save that changes only the extra lines
      // then has one commit point.
      if (bytes != stored) {
        written = true;
        commit = days_.Write(number, bytes.data());
      }
    } else if (count + 1 > kMaxRecordNumber) {
      return {{}, true};
    } else {
      appended = written = true;
      number = count + 1;
      commit = days_.Append(bytes.data());
    }
    next.recordNumber = static_cast<uint16_t>(number);
  } else if (storedValid) {
    std::vector<uint8_t> freed = stored;
    freed[0] = 0;  // a free record until the next defragmentation
    written = true;
    commit = days_.Write(entry.recordNumber, freed.data());
  }
  // Puts the day record back as it was; true when that is sure.
  auto putBack = [&]() -> bool {
    if (!written) return true;
    if (storedValid) return days_.Write(entry.recordNumber, stored.data()).ok();
    if (appended) return days_.Truncate(count).ok();
    return true;
  };
  if (!commit.ok()) {
    // A write that failed at its flush may be in the file all the same.
    if (!putBack() && appended) {
      // The record may stand behind the others: the index names it, so that the next save
      // writes it in place instead of adding a second record of the day.
      next.hasMore = entry.hasMore;
      index_.InsertOrUpdate(next);
    }
    return {commit};
  }

  // 2. The extra lines. When they fail, the day record goes back, so that the day is as it
  // was; if even that fails, the appointments stand and the index says so.
  DayResult result;
  FileResult lines = hasLines ? WriteExtraLines(buffer) : DeleteExtraLines(date);
  next.hasMore = hasLines ? 1 : 0;
  if (!lines.ok()) {
    if (putBack()) return {lines};
    result.file = std::move(lines);
    result.appointmentsStored = true;
    next.hasMore = entry.hasMore;
  }

  // 3. The index follows the files.
  if (next.recordNumber == 0 && next.hasMore == 0)
    index_.Remove(date);
  else
    index_.InsertOrUpdate(next);

  // 4. The notes no record names any more. A note that another day still refers to stays
  // (older files may share numbers).
  std::vector<uint16_t> kept(next.noteNumbers.begin(), next.noteNumbers.end());
  std::vector<uint16_t> free;
  for (uint16_t n : dropped) {
    if (InUse(kept, n) || InUse(free, n)) continue;
    bool elsewhere = false;
    for (const IndexEntry& e : index_.entries()) {
      if (e.date == date) continue;
      if (std::find(e.noteNumbers.begin(), e.noteNumbers.end(), n) != e.noteNumbers.end()) {
        elsewhere = true;
        break;
      }
    }
    if (!elsewhere) free.push_back(n);
  }
  // The day is stored: a note that cannot be freed only takes room, and is freed when its
  // number is given out again (a store frees what it finds under the number).
  if (!free.empty()) result.leftOver = notes_.Delete(free);

  DayWritten();
  return result;
}

void CalendarFiles::MapMore(const std::vector<uint8_t>& bytes, uint32_t count) {
  MorePositions& m = moreAt_;
  m.first.clear();
  m.repeated.clear();
  m.first.reserve(count);
  for (uint32_t n = 0; n < count; ++n) {
    std::string date = MoreRecord::DecodeDate(bytes.data() + n * MoreRecord::kBytes).str();
    if (!m.first.emplace(date, n + 1).second) m.repeated.insert(std::move(date));
  }
  m.count = count;
  m.valid = FileIdentity::Of(more_.path(), m.identity);
}

FileResult CalendarFiles::FindMore(std::string_view date, uint32_t& n,
                                   std::vector<uint8_t>& record) {
  n = 0;
  record.assign(MoreRecord::kBytes, 0);
  FileIdentity now;
  if (moreAt_.valid && FileIdentity::Of(more_.path(), now) && now == moreAt_.identity) {
    auto it = moreAt_.first.find(std::string(date));
    if (it == moreAt_.first.end()) return {};
    // The record must still be the date's: else the file is read whole.
    if (more_.Read(it->second, record.data()).ok() && SameDate(record.data(), date)) {
      n = it->second;
      return {};
    }
  }
  std::vector<uint8_t> bytes;
  uint32_t count = 0;
  moreAt_.valid = false;
  if (FileResult r = more_.ReadAll(bytes, count); !r.ok()) return r;
  MapMore(bytes, count);
  n = FirstWithDate(bytes, count, MoreRecord::kBytes, date);
  if (n)
    std::copy_n(bytes.begin() + (n - 1) * MoreRecord::kBytes, MoreRecord::kBytes, record.begin());
  return {};
}

FileResult CalendarFiles::ReadExtraLines(DayBuffer& buffer) {
  for (auto& line : buffer.lines) line = ExtraLine();
  if (!more_.Exists()) {
    more_.Create();
    return {};
  }
  uint32_t n = 0;
  std::vector<uint8_t> record;
  if (!FindMore(buffer.date().view(), n, record).ok()) return {};
  if (n) buffer.lines = MoreRecord::Decode(record.data()).lines;
  return {};
}

FileResult CalendarFiles::WriteExtraLines(const DayBuffer& buffer) {
  if (!more_.Exists())
    if (FileResult r = more_.Create(); !r.ok()) return r;
  uint32_t n = 0;
  std::vector<uint8_t> old;
  if (FileResult r = FindMore(buffer.date().view(), n, old); !r.ok()) return r;
  const uint32_t count = moreAt_.count;
  MoreRecord r;
  r.date = buffer.date();
  r.lines = buffer.lines;
  std::vector<uint8_t> record(MoreRecord::kBytes);
  r.Encode(record.data());
  if (n && record == old) return {};  // unchanged lines are not written again
  moreAt_.valid = false;
  FileResult w = n ? more_.Write(n, record.data()) : more_.Append(record.data());
  // A write that failed at its flush may be in the file all the same: the old record goes back.
  if (!w.ok()) {
    if (n)
      more_.Write(n, old.data());
    else
      more_.Truncate(count);
    return w;
  }
  if (!n) {
    moreAt_.first.emplace(buffer.date().str(), count + 1);
    moreAt_.count = count + 1;
  }
  moreAt_.valid = FileIdentity::Of(more_.path(), moreAt_.identity);
  return w;
}

FileResult CalendarFiles::DeleteExtraLines(std::string_view date) {
  if (!more_.Exists()) return {};
  uint32_t n = 0;
  std::vector<uint8_t> old;
  if (FileResult r = FindMore(date, n, old); !r.ok()) return r;
  if (n == 0 || date.empty()) return {};
  std::vector<uint8_t> record = old;
  DateText(kDeletedDate).Encode(record.data());
  moreAt_.valid = false;
  FileResult w = more_.Write(n, record.data());
  if (!w.ok()) {
    more_.Write(n, old.data());
    return w;
  }
  // A date with a second record would now be found there: the map is made anew.
  const std::string key(date);
  if (moreAt_.repeated.count(key) || date == kDeletedDate) return w;
  moreAt_.first.erase(key);
  auto [deleted, fresh] = moreAt_.first.emplace(std::string(kDeletedDate), n);
  if (!fresh && deleted->second > n) deleted->second = n;
  if (!fresh) moreAt_.repeated.insert(std::string(kDeletedDate));
  moreAt_.valid = FileIdentity::Of(more_.path(), moreAt_.identity);
  return w;
}

bool CalendarFiles::LoadIndexFile() {
  struct stat st;
  if (stat(indexFile_.path().c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  // A size that is no whole number of entries is no index we wrote.
  if (st.st_size % static_cast<off_t>(IndexEntry::kBytes) != 0) return false;
  std::vector<uint8_t> bytes, days;
  uint32_t count = 0, dayCount = 0;
  if (!indexFile_.ReadAll(bytes, count).ok() || count > CalendarIndex::kCapacity) return false;
  if (!days_.ReadAll(days, dayCount).ok()) return false;
  // Every entry must name its own day's record, each record once, with the record's notes;
  // and every live record must have its entry. Anything else is not the index of these files.
  std::vector<bool> named(static_cast<size_t>(dayCount) + 1, false);
  uint32_t live = 0, withRecord = 0;
  for (uint32_t n = 0; n < dayCount; ++n)
    if (days[n * DayRecord::kBytes] != 0) ++live;
  for (uint32_t n = 0; n < count; ++n) {
    IndexEntry e = IndexEntry::Decode(bytes.data() + n * IndexEntry::kBytes);
    if (e.date.empty() || e.date == kDeletedDate) return false;
    if (e.recordNumber == 0) {
      if (e.hasMore == 0) return false;
    } else {
      if (e.recordNumber > dayCount || named[e.recordNumber]) return false;
      named[e.recordNumber] = true;
      ++withRecord;
      DayRecord r = DayRecord::Decode(days.data() + (e.recordNumber - 1) * DayRecord::kBytes);
      if (r.date != e.date) return false;
      for (size_t k = 0; k < r.appointments.size(); ++k)
        if (r.appointments[k].noteNumber != e.noteNumbers[k]) return false;
    }
    index_.Place(e);
  }
  return withRecord == live;
}

CalendarFiles::IndexLoad CalendarFiles::LoadOrRebuildIndex() {
  IndexLoad load;
  index_.Clear();
  struct stat st;
  const bool indexThere = stat(indexFile_.path().c_str(), &st) == 0;
  if (!LoadIndexFile()) {
    index_.Clear();
    load.rebuilt = true;
    std::vector<uint8_t> bytes;
    uint32_t count = 0;
    if (days_.ReadAll(bytes, count).ok()) {
      for (uint32_t n = 0; n < count; ++n) {
        const uint8_t* rec = bytes.data() + n * DayRecord::kBytes;
        // A free record names no day: it takes no position from a live one.
        if (rec[0] == 0) continue;
        if (index_.Full()) {
          ++load.leftOut;
          continue;
        }
        DayRecord r = DayRecord::Decode(rec);
        IndexEntry e;
        e.date = r.date;
        e.recordNumber = static_cast<uint16_t>(n + 1);
        for (size_t k = 0; k < r.appointments.size(); ++k)
          e.noteNumbers[k] = r.appointments[k].noteNumber;
        index_.Place(e);
      }
    }
    if (!more_.Exists()) more_.Create();
    if (more_.ReadAll(bytes, count).ok()) {
      std::vector<DateText> dates;
      dates.reserve(count);
      for (uint32_t n = 0; n < count; ++n)
        dates.push_back(MoreRecord::DecodeDate(bytes.data() + n * MoreRecord::kBytes));
      load.leftOut += index_.MarkHasMoreAll(dates);
      MapMore(bytes, count);
    }
  }
  if (indexThere) unlink(indexFile_.path().c_str());
  index_.Sort();
  return load;
}

FileResult CalendarFiles::SaveIndex() {
  std::string bytes(index_.size() * IndexEntry::kBytes, '\0');
  for (size_t n = 0; n < index_.size(); ++n)
    index_.entries()[n].Encode(reinterpret_cast<uint8_t*>(bytes.data()) + n * IndexEntry::kBytes);
  return indexFile_.ReplaceAll(bytes);
}

}  // namespace quend
