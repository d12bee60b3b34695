/*
 * Presents the calendar to a synchronisation as flat text records and carries changes back into
 * the day files. List gives each filled slot and extra line a key and a record; Encode, Patch and
 * Decode translate between such records and calendar objects. Add, Remove and Replace read the day
 * afresh, locate the entry by its key, and write the whole day. Keys hold content and a counter,
 * not a position, because each write sorts the slots. Decode remembers alarms already past in
 * pastAlarms_, which Put consults, so it has to run before the record is added. Failed file
 * operations leave their message in failure_.
 */
#include "calendar/calendar_sync.h"

#include <algorithm>
#include <map>

#include "platform/ansi_text.h"

#include "calendar/calendar_notes.h"
#include "shared/file_messages.h"

namespace quend {
namespace {

// Separates the fields of records and keys. The functions below rely on the date being the second
// field in both.
constexpr char kSep = '\x1F';

// Minutes since midnight, used for sorting: "08:30" gives 8 * 60 + 30 = 510. A text that is not
// five characters long gives -1 and so sorts before the proper times.
int MinutesOf(const TimeText& t) {
  const std::string s = t.str();
  if (s.size() != 5) return -1;
  return std::atoi(s.substr(0, 2).c_str()) * 60 + std::atoi(s.substr(3, 2).c_str());
}

// Returns at most the given number of parts, and the last one keeps the whole remainder,
// separators included. A key split in three gives kind, date and everything else. Fewer separators
// give fewer parts, which callers test for.
std::vector<std::string> Split(const std::string& record, size_t parts) {
  std::vector<std::string> out;
  size_t start = 0;
  while (out.size() + 1 < parts) {
    const size_t end = record.find(kSep, start);
    if (end == std::string::npos) break;
    out.push_back(record.substr(start, end - start));
    start = end + 1;
  }
  out.push_back(record.substr(start));
  return out;
}

// What makes an entry the same entry: kind, date and text, plus the start time for an appointment.
// End time, level and note are left out, so changing them keeps the key. Equal entries of a day
// share an identity and are told apart by a counter that List and Find append.
std::string IdentityOf(const CalendarSyncBook::Entry& e) {
  if (e.line) return "L" + std::string(1, kSep) + e.date + kSep + e.text;
  return "A" + std::string(1, kSep) + e.date + kSep + e.appointment.startTime.str() + kSep +
         e.appointment.text.str();
}

}  // namespace

// Holds the note's text and not its number, since the number is a local storage detail that may
// change while the content stays the same. The alarm state is left out too. The note stands last,
// where Split lets it contain anything.
std::string CalendarSyncBook::RecordOf(const Entry& e) {
  if (e.line) return "L" + std::string(1, kSep) + e.date + kSep + e.text;
  const Appointment& a = e.appointment;
  return "A" + std::string(1, kSep) + e.date + kSep + a.startTime.str() + kSep + a.endTime.str() +
         kSep + std::to_string(a.level) + kSep + a.text.str() + kSep + e.note;
}

// The reverse of RecordOf. The entry is blank after a false return, because nothing is assigned
// before the number of fields has been checked.
bool CalendarSyncBook::EntryOf(const std::string& record, Entry& e) {
  e = Entry{};
  if (record.rfind("L", 0) == 0) {
    const auto f = Split(record, 3);
    if (f.size() != 3) return false;
    e.line = true;
    e.date = f[1];
    e.text = f[2];
    return true;
  }
  const auto f = Split(record, 7);
  if (f.size() != 7 || f[0] != "A") return false;
  e.date = f[1];
  e.appointment.startTime = f[2];
  e.appointment.endTime = f[3];
  // Brings any number into the four levels: "7" becomes 3, and a text without a number becomes 0.
  e.appointment.level = static_cast<uint16_t>(std::clamp(std::atoi(f[4].c_str()), 0, 3));
  e.appointment.text = f[5];
  e.note = f[6];
  return true;
}

// A day that cannot be read ends the listing with its error; out then holds the days before it, so
// the result must be checked before the items are used.
FileResult CalendarSyncBook::List(std::vector<LocalItem>& out) {
  out.clear();
  for (const IndexEntry& indexEntry : files_.index().entries()) {
    DayBuffer day;
    day.SetDate(indexEntry.date.view());
    if (DayResult r = files_.ReadDay(day); !r.ok()) return r.file;
    // Counts equal identities within one day. Two identical extra lines get the endings 0 and 1.
    // Find has to count in the same order, slots first and then lines with empty ones skipped, or
    // the keys would point to other entries.
    std::map<std::string, int> seen;
    for (int k = 0; k < kSlotsPerDay; ++k) {
      const Appointment& a = day.slot(k);
      if (!a.Filled()) continue;
      Entry e;
      e.date = day.date().str();
      e.appointment = a;
      e.note = a.noteNumber ? files_.notes().Load(a.noteNumber) : std::string();
      const std::string identity = IdentityOf(e);
      out.push_back({identity + kSep + std::to_string(seen[identity]++), RecordOf(e)});
    }
    for (const ExtraLine& line : day.lines) {
      if (line.empty()) continue;
      Entry e;
      e.line = true;
      e.date = day.date().str();
      e.text = line.str();
      const std::string identity = IdentityOf(e);
      out.push_back({identity + kSep + std::to_string(seen[identity]++), RecordOf(e)});
    }
  }
  return {};
}

std::string CalendarSyncBook::Encode(const std::string& record, const std::string& uid) {
  Entry e;
  if (!EntryOf(record, e)) return {};
  IcalSettings settings = settings_;
  settings.stamp = clock_.Now();
  std::string text = e.line ? CalendarObject({ExtraLineEvent(e.date, 1, e.text, settings)})
                            : CalendarObject({AppointmentEvent(e.date, e.appointment, e.note, settings)});
  // The object's own UID: equal entries of a day would share the content's, and a server
  // keeps one object per UID in a calendar.
  const size_t at = text.find("\r\nUID:");
  if (at != std::string::npos && !uid.empty()) {
    // The UID may be folded over several lines, where a continuation begins with a blank or a tab.
    // The loop moves on to the line break that really ends the property, and that break stays in
    // place. "UID:abc", a continuation " def" and the next property thus become the new UID
    // followed by that property.
    size_t end = text.find("\r\n", at + 2);
    while (end != std::string::npos && end + 2 < text.size() && (text[end + 2] == ' ' || text[end + 2] == '\t'))
      end = text.find("\r\n", end + 2);
    if (end != std::string::npos) text.replace(at, end - at, "\r\nUID:" + uid);
  }
  return text;
}

// Works on the existing object so that the patch functions start from its contents. An unreadable
// record gives the original back unchanged. When no patch is possible a new object is built, and
// the empty uid makes Encode leave the generated UID alone.
std::string CalendarSyncBook::Patch(const std::string& original, const std::string& record) {
  Entry e;
  if (!EntryOf(record, e)) return original;
  IcalSettings settings = settings_;
  settings.stamp = clock_.Now();
  std::optional<std::string> patched =
      e.line ? PatchExtraLineEvent(original, e.date, 1, e.text, settings)
             : PatchAppointmentEvent(original, e.date, e.appointment, e.note, settings);
  return patched ? *patched : Encode(record, {});
}

bool CalendarSyncBook::Decode(const std::string& text, std::string& record,
                              std::vector<std::string>& lost) {
  IcalWindow window;  // the whole calendar: a series gives its first day here
  IcalSettings settings = settings_;
  settings.stamp = clock_.Now();  // alarms before now arrive confirmed
  const auto entries = ReadEventObject(text, settings, window);
  if (!entries || entries->empty()) return false;
  const FittedEntry& first = entries->front();
  Entry e;
  bool past = false;
  e.line = first.line;
  e.date = first.date.str();
  if (first.line) {
    e.text = first.extraLine.str();
  } else {
    e.appointment = first.appointment;
    // The record has no field for the alarm state, so it is taken out here and remembered beside
    // the record.
    past = first.appointment.alarmDone != 0;
    e.appointment.alarmDone = 0;
    e.appointment.noteNumber = 0;
    e.note = first.note;
  }
  record = RecordOf(e);
  // The record's text is the key of this set. Put builds it again with RecordOf, so the lookup
  // succeeds only when both texts are identical, character for character.
  if (!e.line && past) pastAlarms_.insert(record);
  const std::string who = e.date + " " + (e.line ? e.text : e.appointment.text.str());
  for (const std::string& change : first.changes) lost.push_back("Kalender, " + who + ": " + change);
  if (entries->size() > 1)
    lost.push_back("Kalender, " + who + ": nur der erste Tag wird hier geführt."_ansi);
  return true;
}

std::string CalendarSyncBook::Identity(const std::string& record) {
  Entry e;
  if (!EntryOf(record, e)) return record;
  return IdentityOf(e);
}

// Recognises a changed entry whose identity is no longer the same. Kind and date must agree, and
// one of start time and text must have survived: 08:30 "Zahnarzt" moved to 09:00 is related, but
// 09:00 "Friseur" is not.
bool CalendarSyncBook::Related(const std::string& was, const std::string& now) {
  Entry a, b;
  if (!EntryOf(was, a) || !EntryOf(now, b) || a.line != b.line || a.date != b.date) return false;
  if (a.line) return false;  // a line is its text alone
  return a.appointment.startTime.str() == b.appointment.startTime.str() ||
         a.appointment.text.str() == b.appointment.text.str();
}

std::string CalendarSyncBook::Describe(const std::string& record) {
  Entry e;
  if (!EntryOf(record, e)) return {};
  if (e.line) return e.date + " " + e.text;
  return e.date + " " + e.appointment.startTime.str() + " " + e.appointment.text.str();
}

LocalWrite CalendarSyncBook::Read(DayBuffer& day, const std::string& date) {
  day = DayBuffer{};
  day.SetDate(date);
  if (DayResult r = files_.ReadDay(day); !r.ok()) {
    failure_ = FileFailureMessage(FileTask::kShowDay, r.file).text;
    return LocalWrite::kFailed;
  }
  return LocalWrite::kDone;
}

// Sorts a copy, so slot numbers in the caller's buffer need not match the stored day afterwards.
// Callers that need a key read the day again.
LocalWrite CalendarSyncBook::Write(const DayBuffer& day) {
  DayBuffer sorted = day;
  // Packed and sorted by start, as every written day is.
  std::stable_sort(sorted.record.appointments.begin(), sorted.record.appointments.end(),
                   [](const Appointment& a, const Appointment& b) {
                     // Filled slots come before empty ones, and two empty ones count as equal. The
                     // stable sort keeps appointments with the same start in their order, so the
                     // counters of equal entries do not change places.
                     if (a.Filled() != b.Filled()) return a.Filled();
                     return a.Filled() && MinutesOf(a.startTime) < MinutesOf(b.startTime);
                   });
  DayResult r = files_.WriteDay(sorted);
  // A full file is tested first because it has a result of its own and leaves failure_ untouched.
  if (r.full) return LocalWrite::kNoRoom;
  if (!r.ok()) {
    failure_ = FileFailureMessage(FileTask::kSaveDay, r.file).text;
    return LocalWrite::kFailed;
  }
  return LocalWrite::kDone;
}

// Returns 0 to 7 for a slot, 8 to 15 for an extra line and -1 when the key is not in the day. The
// note is not loaded, as the identity does not depend on it.
int CalendarSyncBook::Find(const DayBuffer& day, const std::string& key) const {
  std::map<std::string, int> seen;
  for (int k = 0; k < kSlotsPerDay; ++k) {
    const Appointment& a = day.record.appointments[static_cast<size_t>(k)];
    if (!a.Filled()) continue;
    Entry e;
    e.date = day.date().str();
    e.appointment = a;
    const std::string identity = IdentityOf(e);
    // The counter must advance for each entry compared, not only for matches, as it is the number
    // of equals seen so far.
    if (identity + kSep + std::to_string(seen[identity]++) == key) return k;
  }
  for (int k = 0; k < kLinesPerDay; ++k) {
    const ExtraLine& line = day.lines[static_cast<size_t>(k)];
    if (line.empty()) continue;
    Entry e;
    e.line = true;
    e.date = day.date().str();
    e.text = line.str();
    const std::string identity = IdentityOf(e);
    if (identity + kSep + std::to_string(seen[identity]++) == key) return kSlotsPerDay + k;
  }
  return -1;
}

// Into the day of the entry: an appointment into a free slot with its note stored first under a
// fresh number (nothing points at it until the day is written), an extra line into a free line.
LocalWrite CalendarSyncBook::Put(const Entry& e, std::string& key) {
  DayBuffer day;
  if (LocalWrite read = Read(day, e.date); read != LocalWrite::kDone) return read;
  if (e.line) {
    if (!AddExtraLine(day.lines, e.text)) {
      // The same line is there already: it is this one.
      bool there = false;
      for (const ExtraLine& line : day.lines) there |= line.str() == e.text;
      // AddExtraLine refuses a duplicate and a full day alike. Finding the text among the lines
      // tells them apart, and a duplicate goes on to receive its key.
      if (!there) return LocalWrite::kNoRoom;
    }
  } else {
    int free = -1;
    for (int k = 0; k < kSlotsPerDay && free < 0; ++k)
      if (!day.slot(k).Filled()) free = k;
    if (free < 0) return LocalWrite::kNoRoom;
    Appointment a = e.appointment;
    a.noteNumber = 0;
    // An alarm whose time is past when it arrives is stored confirmed: no flood of alarms.
    a.alarmDone = pastAlarms_.count(RecordOf(e)) ? 1 : 0;
    if (!e.note.empty()) {
      const uint16_t number = ChooseNoteNumber(files_.index(), files_.OpenDay());
      if (number != 0) {
        if (FileResult stored = files_.notes().Store(number, e.note); !stored.ok()) {
          failure_ = FileFailureMessage(FileTask::kSaveDay, stored).text;
          return LocalWrite::kFailed;
        }
        a.noteNumber = number;
      }
    }
    day.slot(free) = a;
  }
  if (LocalWrite written = Write(day); written != LocalWrite::kDone) return written;
  DayBuffer after;
  if (LocalWrite read = Read(after, e.date); read != LocalWrite::kDone) return read;
  // The key of the entry as it stands now: the last of its equals in the day.
  const std::string identity = IdentityOf(e);
  // Counts down so that the first key found is the highest: with two equals there before, the new
  // entry gets the ending 2. The start value 16 is the number of places in a day, more than any
  // counter can reach.
  for (int n = kSlotsPerDay + kLinesPerDay; n >= 0; --n) {
    const std::string candidate = identity + kSep + std::to_string(n);
    if (Find(after, candidate) >= 0) {
      key = candidate;
      return LocalWrite::kDone;
    }
  }
  // Reached when the day was written and read back but the entry is not in it; this is reported as
  // a failed write.
  failure_ = FileFailureMessage(FileTask::kSaveDay,
                                FileResult::Failed(FileOp::kWrite, files_.Path(kKalendFile), EIO)).text;
  return LocalWrite::kFailed;
}

LocalWrite CalendarSyncBook::Add(const std::string& record, std::string& key) {
  Entry e;
  if (!EntryOf(record, e)) return LocalWrite::kNoRoom;
  return Put(e, key);
}

// An entry that is no longer there counts as removed, so the call can be repeated; the day is then
// not written at all.
LocalWrite CalendarSyncBook::Remove(const std::string& key) {
  const auto f = Split(key, 3);
  if (f.size() < 2) return LocalWrite::kDone;
  DayBuffer day;
  if (LocalWrite read = Read(day, f[1]); read != LocalWrite::kDone) return read;
  const int at = Find(day, key);
  if (at < 0) return LocalWrite::kDone;  // gone already
  if (at < kSlotsPerDay) day.slot(at).Clear();  // its note is freed by the day's save
  else day.lines[static_cast<size_t>(at - kSlotsPerDay)] = ExtraLine();
  return Write(day);
}

// An entry that keeps its day and kind is overwritten in place; otherwise it is removed and put in
// anew. The second way also serves a key that is no longer found, since Remove then succeeds
// without doing anything.
LocalWrite CalendarSyncBook::Replace(const std::string& key, const std::string& record,
                                     std::string& newKey) {
  Entry e;
  if (!EntryOf(record, e)) return LocalWrite::kNoRoom;
  const auto f = Split(key, 3);
  DayBuffer day;
  if (f.size() >= 2 && f[1] == e.date) {
    if (LocalWrite read = Read(day, e.date); read != LocalWrite::kDone) return read;
    const int at = Find(day, key);
    // The place must fit the kind of the new record: slots lie below 8, lines from 8 on. Place 10
    // with a line record fits, place 10 with an appointment does not.
    const bool sameKind = at >= 0 && (at < kSlotsPerDay) == !e.line;
    if (sameKind && e.line) {
      day.lines[static_cast<size_t>(at - kSlotsPerDay)] = e.text;
      if (LocalWrite written = Write(day); written != LocalWrite::kDone) return written;
      // Put meets the line just written as a duplicate, adds nothing and looks up its key.
      return Put(e, newKey);  // finds the line there and gives its key
    }
    if (sameKind) {
      Appointment a = e.appointment;
      a.alarmDone = day.slot(at).alarmDone;
      a.noteNumber = 0;
      if (!e.note.empty()) {
        // An unchanged note keeps its number, so nothing is stored for it.
        if (e.note == (day.slot(at).noteNumber ? files_.notes().Load(day.slot(at).noteNumber) : std::string())) {
          a.noteNumber = day.slot(at).noteNumber;
        } else {
          // The new note under a fresh number; the day's save frees the old one.
          const uint16_t number = ChooseNoteNumber(files_.index(), files_.OpenDay());
          if (number != 0) {
            if (FileResult stored = files_.notes().Store(number, e.note); !stored.ok()) {
              failure_ = FileFailureMessage(FileTask::kSaveDay, stored).text;
              return LocalWrite::kFailed;
            }
            a.noteNumber = number;
          }
        }
      }
      day.slot(at) = a;
      if (LocalWrite written = Write(day); written != LocalWrite::kDone) return written;
      DayBuffer after;
      if (LocalWrite read = Read(after, e.date); read != LocalWrite::kDone) return read;
      const std::string identity = IdentityOf(e);
      // Counts upwards and overwrites the key with each find, so the highest counter remains, as
      // in Put.
      for (int n = 0; n <= kSlotsPerDay; ++n) {
        const std::string candidate = identity + kSep + std::to_string(n);
        if (Find(after, candidate) >= 0) newKey = candidate;
      }
      return LocalWrite::kDone;
    }
  }
  // Another day or kind: out of the old place first, then into the new one. A crash between
  // the two leaves the entry only on the server, which the next run brings back.
  if (LocalWrite removed = Remove(key); removed != LocalWrite::kDone) return removed;
  return Put(e, newKey);
}

}  // namespace quend
