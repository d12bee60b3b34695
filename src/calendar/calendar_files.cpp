#include "calendar/calendar_files.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <iterator>
#include <map>
#include <vector>

#include "shared/file_calls.h"
#include "shared/save_file.h"

namespace quend {

namespace {

// A date text as a number, for sorting and comparing many dates at once; equal texts give
// equal numbers.
uint64_t DateKey(const DateText& date) {
  uint64_t key = 0;
  std::memcpy(&key, date.data(), date.view().size());
  return key;
}

constexpr uint32_t kMaxRecordNumber = 0xFFFF;

bool SameDate(const uint8_t* encoded, std::string_view date) {
  return DateText::Decode(encoded).view() == date;
}

// The number of the first record of the date (1-based), 0 when there is none.
uint32_t FirstWithDate(const uint8_t* bytes, uint32_t count, size_t size, std::string_view date) {
  for (uint32_t n = 0; n < count; ++n)
    if (SameDate(bytes + n * size, date)) return n + 1;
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
    // A file that cannot be made reads as empty; the write that needs it tells the failure.
    if (!more_.Exists()) (void)more_.Create();
    return {};
  }
  (void)ReadExtraLines(buffer);  // an unreadable morekal.dat gives empty lines, as documented
  return {};
}

DayResult CalendarFiles::WriteDay(const DayBuffer& buffer) {
  // A save that a failure left to its redo record is finished before the files change again.
  if (journalLeft_)
    if (FileResult r = FinishInterruptedSave(); !r.ok()) return {r};
  const std::string_view date = buffer.record.date.view();
  uint32_t count = 0;
  if (FileResult r = days_.Count(count); !r.ok()) return {r};
  IndexEntry entry;
  const bool known = index_.Find(date, entry) == 0;
  // A text without a start time is kept too (a day stored while the program was being ended,
  // before its times were corrected): the next save asks for the time.
  const bool hasAppointments =
      std::any_of(buffer.record.appointments.begin(), buffer.record.appointments.end(),
                  [](const Appointment& a) { return a.Filled() || !a.text.empty(); });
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
  auto keepsNote = [](const Appointment& a) { return a.Filled() || !a.text.empty(); };
  for (const Appointment& a : buffer.record.appointments)
    if (a.noteNumber && (!hasAppointments || !keepsNote(a))) dropped.push_back(a.noteNumber);

  // 1. What changes: the day record (it makes the appointments and their notes live) and the
  // extra lines. Nothing is written yet.
  IndexEntry next = entry;
  next.recordNumber = 0;
  next.noteNumbers.fill(0);
  RecordChange day;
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
      if (keepsNote(from)) {
        to.noteNumber = from.noteNumber;
        to.alarmDone = from.alarmDone;
      }
      next.noteNumbers[k] = to.noteNumber;
    }
    std::vector<uint8_t> bytes(DayRecord::kBytes);
    record.Encode(bytes.data());
    if (storedValid) {
      // An unchanged record is not written again: a save that changes only the extra lines
      // then writes one file.
      if (bytes != stored) day = {entry.recordNumber, count, std::move(bytes), stored};
      next.recordNumber = entry.recordNumber;
    } else if (count + 1 > kMaxRecordNumber) {
      return {{}, true};
    } else {
      day = {count + 1, count, std::move(bytes), {}};
      next.recordNumber = static_cast<uint16_t>(count + 1);
    }
  } else if (storedValid) {
    std::vector<uint8_t> freed = stored;
    freed[0] = 0;  // a free record until the next defragmentation
    day = {entry.recordNumber, count, std::move(freed), stored};
  }
  RecordChange lines;
  if (FileResult r = PlanExtraLines(buffer, hasLines, lines); !r.ok()) return {r};
  next.hasMore = hasLines ? 1 : 0;

  // 2. The writes, with one commit point.
  CommitOutcome outcome = CommitDay(date, day, lines);
  if (!outcome.result.ok()) {
    // Left to the redo record, the day becomes what was asked, and the index says so already;
    // an appended record that may stand behind the others is named, so that the next save
    // writes it in place instead of adding a second record of the day.
    if (outcome.redoLeft) {
      index_.InsertOrUpdate(next);
    } else if (outcome.appendMayStand) {
      next.hasMore = entry.hasMore;
      index_.InsertOrUpdate(next);
    }
    return {outcome.result};
  }

  // 3. The index follows the files.
  if (next.recordNumber == 0 && next.hasMore == 0)
    index_.Remove(date);
  else
    index_.InsertOrUpdate(next);

  // 4. The notes no record names any more. A note that another day still refers to stays
  // (older files may share numbers).
  DayResult result;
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

FileResult CalendarFiles::PlanExtraLines(const DayBuffer& buffer, bool hasLines,
                                         RecordChange& change) {
  change = {};
  const std::string_view date = buffer.date().view();
  if (!more_.Exists()) {
    if (!hasLines) return {};
    if (FileResult r = more_.Create(); !r.ok()) return r;
  }
  uint32_t n = 0;
  std::vector<uint8_t> old;
  if (FileResult r = FindMore(date, n, old); !r.ok()) return r;
  const uint32_t count = moreAt_.count;
  if (n == 0) old.clear();
  if (hasLines) {
    MoreRecord r;
    r.date = buffer.date();
    r.lines = buffer.lines;
    std::vector<uint8_t> record(MoreRecord::kBytes);
    r.Encode(record.data());
    if (record == old) return {};  // unchanged lines are not written again
    change = {n ? n : count + 1, count, std::move(record), std::move(old)};
    return {};
  }
  if (n == 0 || date.empty()) return {};
  std::vector<uint8_t> deleted = old;
  DateText(kDeletedDate).Encode(deleted.data());
  change = {n, count, std::move(deleted), std::move(old)};
  return {};
}

namespace {

// Puts the old record back, or takes back the append; true when that is sure.
bool PutBack(RecordFile& file, const RecordChange& change) {
  if (change.number == 0) return true;
  if (change.old.empty()) return file.Truncate(change.countBefore).ok();
  return file.Write(change.number, change.old.data()).ok();
}

// Writes a planned change. A write that failed at its flush may be in the file all the same: the
// old record goes back, or the append is taken back; appendMayStand when that failed after an
// append.
FileResult WriteChange(RecordFile& file, const RecordChange& change, bool* appendMayStand) {
  FileResult w = file.Write(change.number, change.bytes.data());
  if (!w.ok() && !PutBack(file, change) && change.old.empty() && appendMayStand)
    *appendMayStand = true;
  return w;
}

}  // namespace

CalendarFiles::CommitOutcome CalendarFiles::CommitDay(std::string_view date,
                                                      const RecordChange& day,
                                                      const RecordChange& lines) {
  CommitOutcome out;
  // One file: its one write is the commit point.
  if (lines.number == 0 || day.number == 0) {
    const bool isDay = lines.number == 0;
    const RecordChange& change = isDay ? day : lines;
    if (change.number == 0) return out;
    out.result = isDay ? WriteChange(days_, change, &out.appendMayStand) : WriteMore(date, change);
    return out;
  }
  // Two files: the redo record on the disk is the commit point. A crash after it leaves the
  // day to the next start, which finishes it from the record.
  if (FileResult r = WriteJournal(date, day, lines); !r.ok()) {
    out.result = r;
    // A flush that failed after the rename leaves the record in place: it goes again.
    if (!RemoveJournal()) out.redoLeft = true;
    return out;
  }
  moreAt_.valid = false;
  FileResult w = days_.Write(day.number, day.bytes.data());
  if (w.ok()) w = more_.Write(lines.number, lines.bytes.data());
  if (w.ok()) {
    MoreWritten(date, lines);
    RemoveJournal();  // a record left behind is finished again with the same bytes
    return out;
  }
  out.result = w;
  // A failure after the commit point: the day goes back as it was, the redo record last.
  if (PutBack(more_, lines) && PutBack(days_, day) && RemoveJournal()) return out;
  // What could not be put back is finished from the record, by the next save or start.
  out.redoLeft = true;
  journalLeft_ = true;
  return out;
}

FileResult CalendarFiles::WriteMore(std::string_view date, const RecordChange& change) {
  moreAt_.valid = false;
  FileResult w = WriteChange(more_, change, nullptr);
  if (w.ok()) MoreWritten(date, change);
  return w;
}

void CalendarFiles::MoreWritten(std::string_view date, const RecordChange& change) {
  // The positions were right before the write (the plan found the record through them); they
  // follow it, or stay invalid and are read anew.
  if (change.number == change.countBefore + 1) {
    moreAt_.first.emplace(std::string(date), change.number);
    moreAt_.count = change.number;
  } else if (MoreRecord::DecodeDate(change.bytes.data()).view() == kDeletedDate) {
    // A date with a second record would now be found there: the map is made anew.
    const std::string key(date);
    if (moreAt_.repeated.count(key) || date == kDeletedDate) return;
    moreAt_.first.erase(key);
    auto [deleted, fresh] = moreAt_.first.emplace(std::string(kDeletedDate), change.number);
    if (!fresh && deleted->second > change.number) deleted->second = change.number;
    if (!fresh) moreAt_.repeated.insert(std::string(kDeletedDate));
  }
  moreAt_.valid = FileIdentity::Of(more_.path(), moreAt_.identity);
}

void CalendarFiles::MapMore(const uint8_t* bytes, uint32_t count) {
  MorePositions& m = moreAt_;
  m.first.clear();
  m.repeated.clear();
  m.first.reserve(count);
  for (uint32_t n = 0; n < count; ++n) {
    std::string date = MoreRecord::DecodeDate(bytes + n * MoreRecord::kBytes).str();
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
  RecordView all;
  moreAt_.valid = false;
  if (FileResult r = more_.View(all); !r.ok()) return r;
  MapMore(all.data(), all.count());
  n = FirstWithDate(all.data(), all.count(), MoreRecord::kBytes, date);
  if (n) std::copy_n(all.record(n - 1), MoreRecord::kBytes, record.begin());
  return {};
}

FileResult CalendarFiles::ReadExtraLines(DayBuffer& buffer) {
  for (auto& line : buffer.lines) line = ExtraLine();
  if (!more_.Exists()) {
    (void)more_.Create();  // as above: the write that needs the file tells the failure
    return {};
  }
  uint32_t n = 0;
  std::vector<uint8_t> record;
  if (!FindMore(buffer.date().view(), n, record).ok()) return {};
  if (n) buffer.lines = MoreRecord::Decode(record.data()).lines;
  return {};
}

FileResult CalendarFiles::WriteExtraLines(const DayBuffer& buffer) {
  RecordChange change;
  if (FileResult r = PlanExtraLines(buffer, true, change); !r.ok()) return r;
  return change.number ? WriteMore(buffer.date().view(), change) : FileResult{};
}

FileResult CalendarFiles::DeleteExtraLines(std::string_view date) {
  DayBuffer day;
  day.SetDate(date);
  RecordChange change;
  if (FileResult r = PlanExtraLines(day, false, change); !r.ok()) return r;
  return change.number ? WriteMore(date, change) : FileResult{};
}

FileResult CalendarFiles::FileExtraLines(const std::vector<FiledLine>& lines) {
  std::vector<const FiledLine*> toFile;
  for (const FiledLine& l : lines) {
    // An empty line, a date that is no day and a day the index cannot take would never show.
    if (!l.line.empty() && IsFilingDate(l.date) && index_.CanTake(l.date)) toFile.push_back(&l);
  }
  if (toFile.empty()) return {};
  // A save that a failure left to its redo record is finished before morekal.dat changes: a
  // record appended here would take the place the redo record names, and the save be lost.
  if (journalLeft_)
    if (FileResult r = FinishInterruptedSave(); !r.ok()) return r;
  if (!more_.Exists())
    if (FileResult r = more_.Create(); !r.ok()) return r;
  std::vector<uint8_t> bytes;
  uint32_t count = 0;
  moreAt_.valid = false;
  if (FileResult r = more_.ReadAll(bytes, count); !r.ok()) return r;
  MapMore(bytes.data(), count);
  auto recordAt = [&bytes](uint32_t n) { return bytes.data() + (n - 1) * MoreRecord::kBytes; };

  std::map<uint32_t, MoreRecord> changed;  // records of the file, by number (1-based)
  std::vector<MoreRecord> added;
  std::unordered_map<std::string, size_t> addedAt;
  for (const FiledLine* l : toFile) {
    const std::string date = l->date.str();
    if (auto it = moreAt_.first.find(date); it != moreAt_.first.end()) {
      auto [at, fresh] = changed.try_emplace(it->second);
      if (fresh) at->second = MoreRecord::Decode(recordAt(it->second));
      if (!AddExtraLine(at->second.lines, l->line) && fresh) changed.erase(at);
    } else if (auto a = addedAt.find(date); a != addedAt.end()) {
      AddExtraLine(added[a->second].lines, l->line);
    } else {
      MoreRecord r;
      r.date = l->date;
      r.lines[0] = l->line;
      addedAt.emplace(date, added.size());
      added.push_back(r);
    }
  }

  if (changed.size() + added.size() == 1) {
    // One record: written in place or appended, as a day's lines are.
    RecordChange change;
    change.countBefore = count;
    change.bytes.resize(MoreRecord::kBytes);
    if (!changed.empty()) {
      change.number = changed.begin()->first;
      const uint8_t* old = recordAt(change.number);
      change.old.assign(old, old + MoreRecord::kBytes);
      changed.begin()->second.Encode(change.bytes.data());
    } else {
      change.number = count + 1;
      added.front().Encode(change.bytes.data());
    }
    const MoreRecord& r = changed.empty() ? added.front() : changed.begin()->second;
    if (FileResult w = WriteMore(r.date.view(), change); !w.ok()) return w;
  } else if (!changed.empty() || !added.empty()) {
    // A whole list goes in one replacement: all of it is filed, or none.
    const uint32_t total = count + static_cast<uint32_t>(added.size());
    bytes.resize(static_cast<size_t>(total) * MoreRecord::kBytes);
    for (const auto& [n, r] : changed) r.Encode(recordAt(n));
    for (uint32_t k = 0; k < added.size(); ++k) added[k].Encode(recordAt(count + k + 1));
    moreAt_.valid = false;
    const std::string_view all(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    if (FileResult w = more_.ReplaceAll(all); !w.ok()) return w;
    MapMore(bytes.data(), total);
  }
  for (const FiledLine* l : toFile) index_.MarkHasMore(l->date);
  return {};
}

namespace {

// The redo record of a day save that writes both files: the day's date, then per file the record
// number (one behind the last appends) and the record's new bytes, and a check sum over all.
constexpr uint8_t kJournalMagic[4] = {'K', 'J', 'N', 'L'};
constexpr size_t kJournalDate = 4;
constexpr size_t kJournalDateChars = 8;
constexpr size_t kJournalDay = kJournalDate + kJournalDateChars;
constexpr size_t kJournalMore = kJournalDay + 4 + DayRecord::kBytes;
constexpr size_t kJournalSum = kJournalMore + 4 + MoreRecord::kBytes;
constexpr size_t kJournalBytes = kJournalSum + 4;

void PutU32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

uint32_t GetU32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
         static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

// FNV-1a.
uint32_t CheckSum(const uint8_t* p, size_t n) {
  uint32_t h = 2166136261u;
  for (size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 16777619u;
  return h;
}

struct Redo {
  std::string date;
  RecordChange day, lines;
};

std::vector<uint8_t> EncodeRedo(std::string_view date, const RecordChange& day,
                                const RecordChange& lines) {
  std::vector<uint8_t> out(kJournalBytes, 0);
  std::copy(std::begin(kJournalMagic), std::end(kJournalMagic), out.begin());
  std::copy_n(date.begin(), std::min(date.size(), kJournalDateChars), out.begin() + kJournalDate);
  PutU32(out.data() + kJournalDay, day.number);
  std::copy(day.bytes.begin(), day.bytes.end(), out.begin() + kJournalDay + 4);
  PutU32(out.data() + kJournalMore, lines.number);
  std::copy(lines.bytes.begin(), lines.bytes.end(), out.begin() + kJournalMore + 4);
  PutU32(out.data() + kJournalSum, CheckSum(out.data(), kJournalSum));
  return out;
}

// False for anything but a whole redo record of ours.
bool DecodeRedo(const std::vector<uint8_t>& in, Redo& redo) {
  if (in.size() != kJournalBytes ||
      !std::equal(std::begin(kJournalMagic), std::end(kJournalMagic), in.begin()))
    return false;
  if (GetU32(in.data() + kJournalSum) != CheckSum(in.data(), kJournalSum)) return false;
  redo.date.assign(in.begin() + kJournalDate, in.begin() + kJournalDay);
  redo.day.number = GetU32(in.data() + kJournalDay);
  redo.day.bytes.assign(in.begin() + kJournalDay + 4, in.begin() + kJournalMore);
  redo.lines.number = GetU32(in.data() + kJournalMore);
  redo.lines.bytes.assign(in.begin() + kJournalMore + 4, in.begin() + kJournalSum);
  return redo.day.number != 0 && redo.lines.number != 0;
}

// Whether the change still belongs where it goes: the record there is the day's (or already the
// new one), or the change appends one. Anything else means the records have moved since.
bool Fits(RecordFile& file, const RecordChange& change, std::string_view date) {
  uint32_t count = 0;
  if (!file.Count(count).ok() || change.number < 1 || change.number > count + 1) return false;
  if (change.number == count + 1) return true;
  std::vector<uint8_t> there(file.recordSize());
  if (!file.Read(change.number, there.data()).ok()) return false;
  return there == change.bytes || SameDate(there.data(), date);
}

}  // namespace

FileResult CalendarFiles::WriteJournal(std::string_view date, const RecordChange& day,
                                       const RecordChange& lines) {
  std::vector<uint8_t> bytes = EncodeRedo(date, day, lines);
  return ReplaceFile(Path(kJournalFile),
                     std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

bool CalendarFiles::RemoveJournal() {
  const std::string path = Path(kJournalFile);
  if (FileUnlink(path.c_str()) != 0 && errno != ENOENT) {
    journalLeft_ = true;
    return false;
  }
  // Gone for good once the folder is on the disk; until then the next save flushes it again.
  journalLeft_ = SyncFolderOf(path) != 0;
  return true;
}

FileResult CalendarFiles::FinishInterruptedSave() {
  // A torn record of either file is whole again before the redo record is weighed.
  if (FileResult r = FinishInterruptedRecordWrite(days_.path()); !r.ok()) return r;
  if (FileResult r = FinishInterruptedRecordWrite(more_.path()); !r.ok()) return r;
  const std::string path = Path(kJournalFile);
  struct stat st;
  if (lstat(path.c_str(), &st) != 0) {
    if (errno != ENOENT) return FileResult::Failed(FileOp::kRead, path, errno);
    if (journalLeft_) {
      if (int err = SyncFolderOf(path); err != 0)
        return FileResult::Failed(FileOp::kWrite, path, err);
      journalLeft_ = false;
    }
    return {};
  }
  Redo redo;
  bool whole = false;
  if (S_ISREG(st.st_mode) && st.st_size == static_cast<off_t>(kJournalBytes)) {
    RecordFile journal(path, kJournalBytes);
    std::vector<uint8_t> bytes(kJournalBytes);
    if (FileResult r = journal.Read(1, bytes.data()); !r.ok()) return r;
    whole = DecodeRedo(bytes, redo);
  }
  // A record that is not whole was never the commit point, and one that no longer fits the files
  // cannot be finished: either way the days stay as they are.
  if (whole && Fits(days_, redo.day, redo.date) && Fits(more_, redo.lines, redo.date)) {
    moreAt_.valid = false;
    if (FileResult w = days_.Write(redo.day.number, redo.day.bytes.data()); !w.ok()) return w;
    if (FileResult w = more_.Write(redo.lines.number, redo.lines.bytes.data()); !w.ok()) return w;
    // A saved index describes the files as they were.
    FileUnlink(indexFile_.path().c_str());
  }
  if (!RemoveJournal()) return FileResult::Failed(FileOp::kWrite, path, errno);
  if (journalLeft_) return FileResult::Failed(FileOp::kWrite, path, EIO);
  return {};
}

bool CalendarFiles::LoadIndexFile(const RecordView& days, const RecordView* more) {
  struct stat st;
  if (stat(indexFile_.path().c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  // A size that is no whole number of entries is no index we wrote.
  if (st.st_size % static_cast<off_t>(IndexEntry::kBytes) != 0) return false;
  RecordView entries;
  if (!indexFile_.View(entries).ok() || entries.count() > CalendarIndex::kCapacity) return false;
  const uint32_t count = entries.count(), dayCount = days.count();
  // Every entry must name its own day's record, each record once, with the record's notes;
  // and every live record must have its entry. No date may have two entries: the lookup would
  // find the first one only, and a day without its record shows empty and is stored twice.
  // The has-more flags must say which dates morekal.dat holds (a copy put back by hand leaves
  // kalend.dat as it was): a day flagged without lines would lose them at its next save.
  // Anything else is not the index of these files.
  std::vector<bool> named(static_cast<size_t>(dayCount) + 1, false);
  uint32_t live = 0, withRecord = 0;
  for (uint32_t n = 0; n < dayCount; ++n)
    if (days.record(n)[0] != 0) ++live;
  // Dates as numbers in sorted arrays: this check runs at every start over 5000 entries.
  std::vector<uint64_t> dates, withLines;
  dates.reserve(count);
  if (more) {
    withLines.reserve(more->count());
    for (uint32_t n = 0; n < more->count(); ++n) {
      DateText date = MoreRecord::DecodeDate(more->record(n));
      if (!date.empty() && date != kDeletedDate) withLines.push_back(DateKey(date));
    }
    std::sort(withLines.begin(), withLines.end());
    withLines.erase(std::unique(withLines.begin(), withLines.end()), withLines.end());
  }
  size_t flagged = 0;
  for (uint32_t n = 0; n < count; ++n) {
    IndexEntry e = IndexEntry::Decode(entries.record(n));
    if (e.date.empty() || e.date == kDeletedDate) return false;
    const uint64_t key = DateKey(e.date);
    dates.push_back(key);
    if (more) {
      if ((e.hasMore != 0) != std::binary_search(withLines.begin(), withLines.end(), key))
        return false;
      flagged += e.hasMore != 0;
    }
    if (e.recordNumber == 0) {
      if (e.hasMore == 0) return false;
    } else {
      if (e.recordNumber > dayCount || named[e.recordNumber]) return false;
      named[e.recordNumber] = true;
      ++withRecord;
      const uint8_t* raw = days.record(e.recordNumber - 1u);
      if (DayRecord::DecodeDate(raw) != e.date) return false;
      for (size_t k = 0; k < kSlotsPerDay; ++k)
        if (Appointment::DecodeNoteNumber(DayRecord::Slot(raw, k)) != e.noteNumbers[k])
          return false;
    }
    index_.Place(e);
  }
  std::sort(dates.begin(), dates.end());
  if (std::adjacent_find(dates.begin(), dates.end()) != dates.end()) return false;
  return withRecord == live && (!more || flagged == withLines.size());
}

CalendarFiles::IndexLoad CalendarFiles::LoadOrRebuildIndex(bool keepSavedIndex) {
  IndexLoad load;
  index_.Clear();
  struct stat st;
  const bool indexThere = stat(indexFile_.path().c_str(), &st) == 0;
  // kalend.dat is read once: for the check of the saved index or the rebuild, and for whoever
  // scans the days next (the alarm queue at start-up).
  const bool daysRead = days_.View(load.days).ok();
  // morekal.dat too, for the check of the flags or the rebuild. One that exists but cannot be
  // read leaves the flags unchecked: a rebuild without it would clear them all.
  if (!keepSavedIndex && !more_.Exists()) (void)more_.Create();  // one that cannot be made reads as empty
  RecordView more;
  const bool moreRead = more_.View(more).ok();
  if (!daysRead || !LoadIndexFile(load.days, moreRead ? &more : nullptr)) {
    index_.Clear();
    load.rebuilt = true;
    if (daysRead) {
      for (uint32_t n = 0; n < load.days.count(); ++n) {
        const uint8_t* rec = load.days.record(n);
        // A free record names no day: it takes no position from a live one.
        if (rec[0] == 0) continue;
        if (index_.Full()) {
          ++load.leftOut;
          continue;
        }
        IndexEntry e;
        e.date = DayRecord::DecodeDate(rec);
        e.recordNumber = static_cast<uint16_t>(n + 1);
        for (size_t k = 0; k < kSlotsPerDay; ++k)
          e.noteNumbers[k] = Appointment::DecodeNoteNumber(DayRecord::Slot(rec, k));
        index_.Place(e);
      }
    }
    if (moreRead) {
      std::vector<DateText> dates;
      dates.reserve(more.count());
      for (uint32_t n = 0; n < more.count(); ++n)
        dates.push_back(MoreRecord::DecodeDate(more.record(n)));
      load.leftOut += index_.MarkHasMoreAll(dates);
    }
  }
  if (moreRead) MapMore(more.data(), more.count());
  if (indexThere && !keepSavedIndex) FileUnlink(indexFile_.path().c_str());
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
