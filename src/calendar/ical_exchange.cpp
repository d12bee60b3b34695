#include "calendar/ical_exchange.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <map>
#include <set>
#include <unordered_map>

#include "platform/ansi_text.h"
#include "platform/codepage.h"
#include "shared/date_time.h"
#include "shared/save_file.h"
#include "shared/read_file.h"

namespace quend {

namespace {

long DayKey(std::string_view date) {
  const DateParts p = SplitDateText(date);
  return (static_cast<long>(p.year) * 100 + p.month) * 100 + p.day;
}

int Minutes(const TimeText& t) {
  const TimeParts p = SplitTimeText(t.view());
  return p.hours * 60 + p.minutes;
}

// "12.03.2027" of a DateText.
std::string LongYear(std::string_view date) {
  const DateParts p = SplitDateText(date);
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d.%02d.%04d", p.day, p.month, p.year);
  return buf;
}

}  // namespace

namespace {

// The three files read once each for an export, days taken from them as ReadDay takes them:
// the index's record when it is the day's, the first MoreRecord of the date, the notes' chunks
// in file order.
class ExportReader {
 public:
  explicit ExportReader(CalendarFiles& files) : files_(files) {}

  FileResult Open() {
    if (FileResult r = files_.dayFile().View(days_); !r.ok()) return r;
    // Missing or unreadable, morekal.dat and kalbem.dat read as empty, as for ReadDay.
    if (files_.moreFile().View(more_).ok())
      for (uint32_t n = 0; n < more_.count(); ++n)
        firstMore_.emplace(MoreRecord::DecodeDate(more_.record(n)).str(), n);
    RecordView notes;
    if (files_.notes().file().View(notes).ok())
      for (uint32_t n = 0; n < notes.count(); ++n) {
        const NoteRecord r = NoteRecord::Decode(notes.record(n));
        if (r.number != 0) notes_[r.number].append(r.chunk.view());
      }
    return {};
  }

  DayBuffer Day(const IndexEntry& entry) const {
    DayBuffer day;
    day.SetDate(entry.date.view());
    if (entry.recordNumber != 0 && entry.recordNumber <= days_.count()) {
      const uint8_t* rec = days_.record(entry.recordNumber - 1u);
      if (DayRecord::DecodeDate(rec).view() == entry.date.view())
        day.record = DayRecord::Decode(rec);
    }
    if (entry.recordNumber == 0 || entry.hasMore != 0) {
      if (auto it = firstMore_.find(entry.date.str()); it != firstMore_.end())
        day.lines = MoreRecord::Decode(more_.record(it->second)).lines;
    }
    return day;
  }

  std::string Note(uint16_t number) const {
    if (number == 0) return {};
    auto it = notes_.find(number);
    if (it == notes_.end()) return {};
    // The note dialog holds at most 999 characters; a longer chain is shown cut as well.
    return it->second;
  }

 private:
  CalendarFiles& files_;
  RecordView days_, more_;
  std::unordered_map<std::string, uint32_t> firstMore_;  // emplace keeps the first
  std::unordered_map<uint16_t, std::string> notes_;
};

}  // namespace

FileResult ExportCalendar(CalendarFiles& files, const IcalSettings& settings,
                          const ExportRange& range, std::string& out, ExportCount* count) {
  out.clear();
  std::vector<IndexEntry> days = files.index().entries();
  std::stable_sort(days.begin(), days.end(), [](const IndexEntry& a, const IndexEntry& b) {
    return DayKey(a.date.view()) < DayKey(b.date.view());
  });
  const long from = range.from.empty() ? 0 : DayKey(range.from.view());
  const long to = range.to.empty() ? 99999999 : DayKey(range.to.view());
  ExportReader reader(files);
  if (FileResult r = reader.Open(); !r.ok()) return r;
  ExportCount n;
  out = CalendarBegin();
  out.reserve(days.size() * 6000);  // about what a full day takes
  for (const IndexEntry& entry : days) {
    const long key = DayKey(entry.date.view());
    if (key < from || key > to) continue;
    const DayBuffer day = reader.Day(entry);
    bool any = false;
    for (int k = 0; k < kSlotsPerDay; ++k) {
      const Appointment& a = day.record.appointments[static_cast<size_t>(k)];
      if (!a.Filled()) continue;
      int occurrence = 0;
      for (int j = 0; j < k; ++j) {
        const Appointment& b = day.record.appointments[static_cast<size_t>(j)];
        if (b.startTime.view() == a.startTime.view() && b.text.view() == a.text.view())
          ++occurrence;
      }
      out +=
          AppointmentEvent(day.date().view(), a, reader.Note(a.noteNumber), settings, occurrence);
      ++n.appointments;
      any = true;
    }
    for (int k = 0; k < kLinesPerDay; ++k) {
      const ExtraLine& line = day.lines[static_cast<size_t>(k)];
      if (line.empty()) continue;
      int occurrence = 0;
      for (int j = 0; j < k; ++j)
        if (day.lines[static_cast<size_t>(j)].view() == line.view()) ++occurrence;
      out += ExtraLineEvent(day.date().view(), k + 1, line.view(), settings, occurrence);
      ++n.lines;
      any = true;
    }
    if (any) ++n.days;
  }
  out += CalendarEnd();
  if (count) *count = n;
  return {};
}

namespace {

// Whether two appointments of a day overlap, by the day check's rule: the earlier ends at its
// end time, or without one at its start.
bool Overlap(const Appointment& x, const Appointment& y) {
  const Appointment& a = Minutes(x.startTime) <= Minutes(y.startTime) ? x : y;
  const Appointment& b = &a == &x ? y : x;
  if (!a.endTime.empty()) return Minutes(a.endTime) > Minutes(b.startTime);
  return Minutes(a.startTime) >= Minutes(b.startTime);
}

std::string AppointmentKey(const Appointment& a) {
  return "T" + a.startTime.str() + '\0' + a.text.str();
}
std::string LineKey(std::string_view line) {
  return "Z" + std::string(line);
}

// Whether the day held the entry before the import (and it is not matched yet).
bool Matched(ImportDay& day, const std::string& key) {
  auto it = day.unmatched.find(key);
  if (it == day.unmatched.end() || it->second == 0) return false;
  --it->second;
  return true;
}

// Puts a line into the first empty one; false when all eight are in use.
bool PutLine(DayBuffer& buf, std::string_view line) {
  for (auto& l : buf.lines)
    if (l.empty()) {
      l = line;
      return true;
    }
  return false;
}

class Planner {
 public:
  Planner(CalendarFiles& files, CalendarImport& plan) : files_(files), plan_(plan) {}

  ImportDay* Day(const DateText& date, bool& isNew) {
    const std::string key = date.str();
    isNew = false;
    if (auto it = at_.find(key); it != at_.end()) {
      isNew = fresh_.count(key) > 0;
      return &plan_.days[it->second];
    }
    ImportDay day;
    day.buffer.SetDate(date.view());
    IndexEntry entry;
    isNew = files_.index().Find(date.view(), entry) != 0;
    // A day the index does not know is empty: nothing to read (and a calendar without
    // kalend.dat yet is an empty one).
    if (DayResult r = isNew ? DayResult() : files_.ReadDay(day.buffer); !r.ok()) {
      if (plan_.readFailure.ok()) plan_.readFailure = r.file;
      return nullptr;
    }
    for (const Appointment& a : day.buffer.record.appointments)
      if (a.Filled()) ++day.unmatched[AppointmentKey(a)];
    for (const ExtraLine& l : day.buffer.lines)
      if (!l.empty()) ++day.unmatched[LineKey(l.view())];
    at_[key] = plan_.days.size();
    if (isNew) fresh_.insert(key);
    plan_.days.push_back(std::move(day));
    return &plan_.days.back();
  }

  // A new day may still be taken: the index holds 5000 days at most.
  bool Room(bool isNew, const ImportDay& day) {
    if (!isNew || day.changed) return true;
    return files_.index().size() + newDays_ < CalendarIndex::kCapacity;
  }
  void Changed(bool isNew, ImportDay& day) {
    if (isNew && !day.changed) ++newDays_;
    day.changed = true;
  }

 private:
  CalendarFiles& files_;
  CalendarImport& plan_;
  std::map<std::string, size_t> at_;
  std::set<std::string> fresh_;
  size_t newDays_ = 0;
};

std::string Join(const std::vector<std::string>& parts) {
  std::string out;
  for (const auto& p : parts) {
    if (!out.empty()) out += "; ";
    out += p;
  }
  return out;
}

// The characters replaced by "?" count for what is stored only.
void Put(CalendarImport& plan, ImportFate fate, std::string what, std::string reason, bool stored,
         int replaced = 0) {
  plan.preview.lines.push_back({fate, std::move(what), std::move(reason), stored});
  if (stored && fate != ImportFate::kPresent) {
    ++plan.added;
    plan.preview.replacedCharacters += replaced;
  }
}

}  // namespace

CalendarImport PlanCalendarImport(const IcalReadResult& read, CalendarFiles& files,
                                  const std::array<uint32_t, 4>& leadTimes, const ClockTime& now,
                                  std::string fileName) {
  CalendarImport plan;
  plan.preview.fileName = std::move(fileName);
  Planner planner(files, plan);
  std::set<std::string> seen;
  for (const IcalSkipped& s : read.skipped) {
    std::string what = s.line > 0 ? "Zeile " + std::to_string(s.line) + ": " + s.what : s.what;
    Put(plan, ImportFate::kNotFitting, std::move(what), s.reason, false);
  }
  for (const IcalItem& item : read.items) {
    const int span = SpanDays(item);
    for (int k = 0; k < span; ++k) {
      std::optional<FittedEntry> fit = FitItem(item, leadTimes, now, k);
      if (!fit) {
        std::string what;
        (void)Utf8ToCp1252(item.summary.substr(0, 80), what);
        char date[16];
        std::snprintf(date, sizeof date, "%02d.%02d.%04d ", item.day, item.month, item.year);
        Put(plan, ImportFate::kNotFitting, date + what,
            "liegt außerhalb der Jahre 1980 bis 2079"_ansi, false);
        break;
      }
      FittedEntry& e = *fit;
      const std::string day = LongYear(e.date.view());
      const std::string what =
          e.line ? day + " ganztägig: "_ansi + e.extraLine.str()
                 : day + " " + e.appointment.startTime.str() + " " + e.appointment.text.str();
      bool isNew = false;
      ImportDay* target = planner.Day(e.date, isNew);
      if (!target) {
        Put(plan, ImportFate::kNotFitting, what, "der Tag ist im Kalender nicht lesbar", false);
        continue;
      }
      DayBuffer& buf = target->buffer;
      // The same event twice in the file (same UID and occurrence) is one event.
      const std::string key = e.line ? LineKey(e.extraLine.view()) : AppointmentKey(e.appointment);
      if (!item.uid.empty() && !seen.insert(item.uid + '\0' + e.date.str() + '\0' + key).second) {
        Put(plan, ImportFate::kPresent, what, "", false);
        continue;
      }
      auto freeLine = [&] {
        for (const auto& l : buf.lines)
          if (l.empty()) return true;
        return false;
      };
      const bool room = planner.Room(isNew, *target);
      const char* kNoRoom = "kein Platz: der Kalender hält höchstens 5000 Tage"_ansi;

      if (e.line) {
        if (Matched(*target, key)) {
          Put(plan, ImportFate::kPresent, what, "", false);
        } else if (!room) {
          Put(plan, ImportFate::kNotFitting, what, kNoRoom, false);
        } else if (!freeLine()) {
          Put(plan, ImportFate::kNotFitting, what,
              "alle acht freien Zeilen des Tages sind belegt"_ansi, false);
        } else {
          (void)PutLine(buf, e.extraLine.view());
          planner.Changed(isNew, *target);
          if (e.changes.empty())
            Put(plan, ImportFate::kAdd, what, "", true);
          else
            Put(plan, ImportFate::kNotFitting, what, Join(e.changes), true, e.replacedCharacters);
        }
        continue;
      }

      const Appointment& a = e.appointment;
      int filled = 0;
      const Appointment* clash = nullptr;
      for (int s = 0; s < kSlotsPerDay; ++s) {
        const Appointment& have = buf.slot(s);
        if (!have.Filled()) continue;
        ++filled;
        if (!clash && Overlap(have, a)) clash = &have;
      }
      if (Matched(*target, key)) {
        Put(plan, ImportFate::kPresent, what, "", false);
        continue;
      }
      if (!room) {
        Put(plan, ImportFate::kNotFitting, what, kNoRoom, false);
        continue;
      }
      if (filled < kSlotsPerDay && !clash) {
        for (int s = 0; s < kSlotsPerDay; ++s) {
          if (buf.slot(s).Filled()) continue;
          buf.slot(s) = a;
          target->newNotes[static_cast<size_t>(s)] = e.note;
          break;
        }
        planner.Changed(isNew, *target);
        if (e.changes.empty())
          Put(plan, ImportFate::kAdd, what, "", true);
        else
          Put(plan, ImportFate::kNotFitting, what, Join(e.changes), true, e.replacedCharacters);
        continue;
      }
      // No slot for it: as a free line "hh:mm text", when one is free.
      std::string full;
      (void)Utf8ToCp1252(item.summary, full);
      ExtraLine asLine(a.startTime.str() + " " + full);
      std::string why =
          clash ? "überschneidet sich mit "_ansi + clash->startTime.str() + " " + clash->text.str()
                : std::string("neunter Termin des Tages");
      if (Matched(*target, LineKey(asLine.view()))) {
        Put(plan, ImportFate::kPresent, what, "", false);
      } else if (freeLine()) {
        (void)PutLine(buf, asLine.view());
        planner.Changed(isNew, *target);
        why += ": als freie Zeile „"_ansi + asLine.str() + "“"_ansi;
        if (!e.note.empty()) why += " (ohne Bemerkung)";
        Put(plan, ImportFate::kNotFitting, what, why, true, e.replacedCharacters);
      } else {
        why += ", und alle acht freien Zeilen sind belegt";
        Put(plan, ImportFate::kNotFitting, what, why, false);
      }
    }
  }
  return plan;
}

namespace {

}  // namespace

ImportOutcome ApplyCalendarImport(CalendarImport& plan, CalendarFiles& files) {
  ImportOutcome out;
  if (!plan.readFailure.ok()) {
    out.file = plan.readFailure;
    return out;
  }
  bool anything = false;
  for (const auto& d : plan.days) anything = anything || d.changed;
  if (!anything) return out;

  // One copy of the calendar before the first write: the import can be taken back.
  const std::pair<const char*, const char*> kCopies[] = {
      {kKalendFile, kKalendBackup}, {kMoreFile, kMoreBackup}, {kNoteFile, kNoteBackup}};
  for (const auto& [data, copy] : kCopies) {
    std::string bytes;
    FileResult r = ReadWholeFile(files.Path(data), bytes);
    if (r.missing()) continue;
    if (r.ok()) r = ReplaceFile(files.Path(copy), bytes);
    if (!r.ok()) {
      out.file = r;
      out.backupFailed = true;
      return out;
    }
  }

  if (!files.dayFile().Exists())
    if (FileResult r = files.dayFile().Create(); !r.ok()) {
      out.file = r;
      return out;
    }

  // New note numbers: none that a day of the index or of this import uses.
  std::set<uint16_t> used;
  for (const auto& e : files.index().entries())
    for (uint16_t n : e.noteNumbers) used.insert(n);
  for (const auto& d : plan.days)
    for (const auto& a : d.buffer.record.appointments) used.insert(a.noteNumber);
  uint16_t next = ChooseNoteNumber(files.index(), nullptr);
  auto take = [&]() -> uint16_t {
    while (next != 0 && used.count(next)) ++next;
    if (next == 0) return 0;
    used.insert(next);
    return next++;
  };

  // The notes of every new appointment first, under numbers nothing refers to yet: all of them
  // in one append with one flush. A crash before a day is written leaves them unreferenced.
  std::vector<uint16_t> numbers;
  std::string records;
  for (ImportDay& d : plan.days) {
    if (!d.changed) continue;
    for (int s = 0; s < kSlotsPerDay; ++s) {
      std::string& note = d.newNotes[static_cast<size_t>(s)];
      if (note.empty()) continue;
      const uint16_t n = take();
      if (n == 0) break;  // every number in use: the appointment stays without its note
      numbers.push_back(n);
      for (size_t at = 0; at < note.size(); at += NoteRecord::kChunk) {
        NoteRecord r;
        r.number = n;
        r.chunk = std::string_view(note).substr(at, NoteRecord::kChunk);
        uint8_t bytes[NoteRecord::kBytes];
        r.Encode(bytes);
        records.append(reinterpret_cast<const char*>(bytes), sizeof bytes);
      }
      d.buffer.slot(s).noteNumber = n;
      note.clear();
    }
  }
  if (!numbers.empty()) {
    RecordFile& notes = files.notes().file();
    // Records a crash left under these numbers would join the new texts.
    FileResult r = files.notes().Delete(numbers);
    if (r.ok() && !notes.Exists()) r = notes.Create();
    if (r.ok()) r = notes.AppendAll(records);
    if (!r.ok()) {
      out.file = r;
      return out;
    }
  }

  for (ImportDay& d : plan.days) {
    if (!d.changed) continue;
    // Packed and sorted by start, as every written day is.
    std::stable_sort(d.buffer.record.appointments.begin(), d.buffer.record.appointments.end(),
                     [](const Appointment& a, const Appointment& b) {
                       if (a.Filled() != b.Filled()) return a.Filled();
                       return a.Filled() && Minutes(a.startTime) < Minutes(b.startTime);
                     });
    DayResult r = files.WriteDay(d.buffer);
    if (!r.ok()) {
      out.file = r.file;
      out.full = r.full;
      return out;
    }
    d.changed = false;
    ++out.daysWritten;
  }
  return out;
}

}  // namespace quend
