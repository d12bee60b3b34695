/*
 * Checks the data files of the four books against each other and repairs what can be repaired.
 * Books loads the files once as whole records, Check turns what does not fit into findings, and
 * BookCheckReport writes them as text. RepairBooks works in a fixed order: first the records, then
 * the notes nothing names, last the indexes, because each stage can outdate what the next one
 * looks at. It stops at the first failure. The program folder is put directly in front of the file
 * names, so it must end with "/" or be empty.
 */
#include "desk/book_check.h"

#include <dirent.h>
#include <errno.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <unordered_map>

#include "calendar/calendar_files.h"
#include "calendar/calendar_records.h"
#include "cardindex/card_index.h"
#include "cardindex/card_record.h"
#include "catalogue/book_record.h"
#include "catalogue/library_file.h"
#include "mail/mail_record.h"
#include "platform/ansi_text.h"
#include "shared/chunk_file.h"
#include "shared/data_files.h"
#include "shared/record_file.h"
#include "shared/save_file.h"

namespace quend {

namespace {

constexpr const char* kCards = "kartei.dat";
constexpr const char* kCardIndex = "index.dat";
constexpr const char* kCardNotes = "bemerk.dat";

// A file as it lies on the disk: its whole records and the bytes behind the last one.
struct Loaded {
  // A missing file keeps the defaults: not present, but read is ok. An unreadable one is present
  // with a failed read. Checks that treat the two differently must look at present as well as
  // usable().
  bool present = false;
  FileResult read;
  RecordView view;
  size_t tail = 0;
  bool usable() const { return present && read.ok(); }
};

Loaded Load(const std::string& path, size_t recordSize) {
  Loaded l;
  struct stat st;
  if (stat(path.c_str(), &st) != 0) {
    // A file that is not there is no fault and returns as not present. Any other error means it
    // may well exist, so it counts as present and unreadable.
    if (errno != ENOENT && errno != ENOTDIR) {
      l.present = true;
      l.read = FileResult::Failed(FileOp::kRead, path, errno);
    }
    return l;
  }
  l.present = true;
  if (!S_ISREG(st.st_mode)) {
    l.read = FileResult::Failed(FileOp::kRead, path, EISDIR);
    return l;
  }
  l.read = RecordFile(path, recordSize).View(l.view);
  // The bytes left over after the last whole record. With records of 100 bytes, a file of 250 has
  // two records and a tail of 50.
  l.tail = static_cast<size_t>(st.st_size) % recordSize;
  return l;
}

std::string Num(long long n) {
  return std::to_string(n);
}

std::string Parts(uint32_t n) {
  return Num(n) + (n == 1 ? " Teil" : " Teile");
}

std::string Reason(int err) {
  switch (err) {
    case EACCES:
    case EPERM:
      return "keine Berechtigung";
    case EISDIR:
      return "ein Ordner dieses Namens";
    case EIO:
      return "Fehler beim Lesen des Datenträgers"_ansi;
    default:
      return "Fehler " + Num(err);
  }
}

std::vector<std::string> MailFileNames(const std::string& programDir) {
  std::vector<std::string> names;
  // An empty folder name means the current folder, just as the bare file names do in Load.
  DIR* d = opendir(programDir.empty() ? "." : programDir.c_str());
  if (!d) return names;
  while (struct dirent* e = readdir(d))
    if (IsMailFileName(e->d_name, "poe") || IsMailFileName(e->d_name, "poa"))
      names.emplace_back(e->d_name);
  closedir(d);
  // readdir gives no fixed order; sorting keeps the findings in the same order from one run to the
  // next.
  std::sort(names.begin(), names.end());
  return names;
}

// Counted fields of a record: offset of the length byte and the capacity.
struct Field {
  size_t offset, capacity;
};

std::vector<Field> MailFields() {
  using namespace mail_layout;
  std::vector<Field> f;
  for (const MailTextField& t :
       {kInstitution1, kInstitution2, kInstitution3, kAnrede, kName, kVorname, kTitel,
        kAmtsbezeichnung, kStreet, kPlz, kOrt, kLand, kEingang, kSchreiben, kAntwort, kFuerVon,
        kVermerk, kBetreff})
    f.push_back({t.offset, t.capacity});
  return f;
}

std::vector<Field> LibraryFields() {
  using namespace book_record_layout;
  return {{kSignatur, 10}, {kTitel, 100}, {kAutor, 60},    {kVerlag, 70}, {kErscheinungsort, 70},
          {kAuflage, 30},  {kIsbn, 15},   {kJahr, 4},      {kBestand, 4}, {kName, 25},
          {kVorname, 20},  {kLentFrom, 8}, {kLentUntil, 8}};
}

// A length byte larger than its field's capacity marks the record as damaged. For kJahr, with room
// for 4 characters, a length of 4 passes and a length of 5 does not.
bool RecordWhole(const uint8_t* rec, const std::vector<Field>& fields) {
  for (const Field& f : fields)
    if (rec[f.offset] > f.capacity) return false;
  return true;
}

// The note numbers of a chunk file and how many records each has.
std::unordered_map<uint16_t, uint32_t> ChunkNumbers(const RecordView& v) {
  std::unordered_map<uint16_t, uint32_t> n;
  for (uint32_t k = 0; k < v.count(); ++k) {
    uint16_t number = Get16(v.record(k));
    // Number 0 stands for no note and is left out. Records numbered 5, 5, 0, 7 give two parts for
    // note 5 and one for note 7.
    if (number != 0) ++n[number];
  }
  return n;
}

uint16_t CardNote(const uint8_t* rec) {
  return ReadCardU16(rec + kCardNoteOffset);
}

uint16_t SlotNote(const uint8_t* day, size_t k) {
  return Appointment::DecodeWithoutText(DayRecord::Slot(day, k)).noteNumber;
}

bool DayLive(const uint8_t* day) {
  // A first byte of 0 marks a free record. The repair relies on this when it frees a day by
  // filling its record with zeros.
  return day[0] != 0;
}

// The first problem of index.dat with the card file, or "".
std::string CardIndexProblem(const RecordView& index, const RecordView& cards) {
  const uint32_t cardCount = cards.count();
  // The index holds at most kIndexSlots entries, so a larger card file is not expected to be
  // listed in full.
  const uint32_t expected = std::min<uint32_t>(cardCount, kIndexSlots);
  if (index.count() != expected)
    return "Der Index nennt " + Num(index.count()) + " Karten, kartei.dat hat " + Num(expected) +
           ".";
  // Record numbers count from 1, so place 0 stays unused and the last card still has a place.
  std::vector<bool> seen(static_cast<size_t>(cardCount) + 1, false);
  for (uint32_t k = 0; k < index.count(); ++k) {
    CardIndexEntry e = DecodeEntry(index.record(k));
    if (e.recordNumber < 1 || e.recordNumber > cardCount)
      return "Eintrag " + Num(k + 1) + " nennt die Karte " + Num(e.recordNumber) +
             ", die es in kartei.dat nicht gibt.";
    // The count is already right and each number is in range, so ruling out repeats is enough to
    // prove that no card is missing, as long as all cards fit into the index. With three cards, 2,
    // 1, 3 passes, while 2, 2, 3 fails at the second entry.
    if (seen[e.recordNumber])
      return "Die Karte " + Num(e.recordNumber) + " steht zweimal im Index.";
    seen[e.recordNumber] = true;
    CardIndexEntry stored =
        EntryOfStoredCard(cards.record(e.recordNumber - 1u), e.recordNumber);
    // An entry may match the card as EntryOfStoredCard gives it or with the sort name filled in.
    // Both forms are accepted; only an entry that matches neither is reported.
    if (stored != e) {
      FillSortName(stored);
      if (stored != e)
        return "Eintrag " + Num(k + 1) + " passt nicht zur Karte " + Num(e.recordNumber) + ".";
    }
  }
  return "";
}

// The first problem of kalindex.dat with kalend.dat and morekal.dat, or "".
std::string DayIndexProblem(const RecordView& index, const RecordView& days,
                            const RecordView* more) {
  if (index.count() > CalendarIndex::kCapacity) return "Der Index hat zu viele Einträge."_ansi;
  // The dates that have at least one valid line in morekal.dat; the map serves as a set.
  std::unordered_map<std::string, int> withLines;
  if (more)
    for (uint32_t n = 0; n < more->count(); ++n) {
      DateText d = MoreRecord::DecodeDate(more->record(n));
      if (!d.empty() && d != kDeletedDate) withLines[d.str()] = 1;
    }
  std::vector<bool> named(static_cast<size_t>(days.count()) + 1, false);
  std::unordered_map<std::string, int> dates;
  uint32_t withRecord = 0;
  for (uint32_t k = 0; k < index.count(); ++k) {
    IndexEntry e = IndexEntry::Decode(index.record(k));
    const std::string at = "Eintrag " + Num(k + 1);
    if (e.date.empty() || e.date == kDeletedDate) return at + " nennt keinen Tag.";
    if (!dates.emplace(e.date.str(), 1).second)
      return "Der Tag " + e.date.str() + " steht zweimal im Index.";
    // Works both ways: an entry must not claim further appointments that morekal.dat lacks, nor
    // hide ones it has. Without a usable morekal.dat the comparison is left out.
    if (more && (e.hasMore != 0) != (withLines.count(e.date.str()) != 0))
      return "Beim Tag " + e.date.str() + " passen die weiteren Termine nicht zu morekal.dat.";
    // Record number 0 is a day without a record in kalend.dat. It is valid only when the day has
    // lines in morekal.dat, and there is no record to compare it with.
    if (e.recordNumber == 0) {
      if (e.hasMore == 0) return at + " nennt weder Termine noch weitere Termine.";
      continue;
    }
    // A record may belong to one entry only, so a number already named is as wrong as one past the
    // end of the file.
    if (e.recordNumber > days.count() || named[e.recordNumber])
      return at + " nennt den Satz " + Num(e.recordNumber) + ", der nicht zu ihm gehört."_ansi;
    named[e.recordNumber] = true;
    ++withRecord;
    const uint8_t* raw = days.record(e.recordNumber - 1u);
    if (DayRecord::DecodeDate(raw) != e.date)
      return at + " passt nicht zum Satz " + Num(e.recordNumber) + " in kalend.dat.";
    for (size_t s = 0; s < kSlotsPerDay; ++s)
      if (SlotNote(raw, s) != e.noteNumbers[s])
        return "Beim Tag " + e.date.str() + " passen die Notizen nicht zu kalend.dat.";
  }
  uint32_t live = 0;
  for (uint32_t n = 0; n < days.count(); ++n) live += DayLive(days.record(n));
  // Every entry counted in withRecord names a different record, so more live records than that
  // means at least one is not listed. Five live records and four entries with a record are
  // reported.
  if (live > withRecord) return "Nicht jeder Tag aus kalend.dat steht im Index.";
  size_t withLinesListed = 0;
  // Adds 1 for each date of morekal.dat that the index names. Three dates with two of them listed
  // gives 2 < 3, a problem.
  for (const auto& [date, one] : withLines) withLinesListed += dates.count(date);
  if (withLinesListed < withLines.size())
    return "Nicht jeder Tag aus morekal.dat steht im Index.";
  return "";
}

// What the check needs and the repair uses: the files loaded once.
struct Books {
  std::string dir;
  Loaded cards, cardIndex, cardNotes, days, more, dayIndex, dayNotes, library;
  std::vector<std::pair<std::string, Loaded>> mail;

  // Reads every file once. The copies do not follow later changes on the disk, so after a
  // replacement a new Books or a new Load is needed.
  explicit Books(const std::string& programDir) : dir(programDir) {
    cards = Load(dir + kCards, kCardRecordSize);
    cardIndex = Load(dir + kCardIndex, kCardIndexEntrySize);
    cardNotes = Load(dir + kCardNotes, ChunkRecord::kBytes);
    days = Load(dir + kKalendFile, DayRecord::kBytes);
    more = Load(dir + kMoreFile, MoreRecord::kBytes);
    dayIndex = Load(dir + kIndexFile, IndexEntry::kBytes);
    dayNotes = Load(dir + kNoteFile, NoteRecord::kBytes);
    library = Load(dir + kLibraryFileName, kBookRecordSize);
    for (const std::string& name : MailFileNames(dir))
      mail.emplace_back(name, Load(dir + name, kMailRecordSize));
  }

  template <typename F>
  void EachFile(F&& f) {
    // The order of these calls is the order in which findings about single files appear in the
    // report.
    f(std::string(kCards), cards);
    f(std::string(kCardIndex), cardIndex);
    f(std::string(kCardNotes), cardNotes);
    f(std::string(kKalendFile), days);
    f(std::string(kMoreFile), more);
    f(std::string(kIndexFile), dayIndex);
    f(std::string(kNoteFile), dayNotes);
    for (auto& [name, l] : mail) f(name, l);
    f(std::string(kLibraryFileName), library);
  }
};

// Per record of kalend.dat: the number of the earlier record of the same date, 0 for the
// first. The calendar shows the first one of a date.
std::vector<uint32_t> DayTwins(const RecordView& days) {
  std::vector<uint32_t> twin(days.count(), 0);
  std::unordered_map<std::string, uint32_t> first;
  first.reserve(days.count());
  for (uint32_t n = 0; n < days.count(); ++n) {
    const uint8_t* rec = days.record(n);
    if (!DayLive(rec)) continue;
    const DateText date = DayRecord::DecodeDate(rec);
    if (date == kDeletedDate) continue;
    auto [it, fresh] = first.emplace(date.str(), n + 1);
    // emplace keeps the first number it was given, so a third record also points to the first. If
    // records 2, 5 and 9 share a date, the entries for 5 and 9 both hold 2.
    if (!fresh) twin[n] = it->second;
  }
  return twin;
}

void CheckNotes(Books& b, BookCheck& out) {
  auto add = [&](BookFault f, const std::string& file, const std::string& text) {
    out.findings.push_back({f, file, file + ": " + text});
  };
  // Only present is asked of the notes here. If bemerk.dat is there but unreadable, chunks stays
  // empty and neither missing nor orphaned notes are reported, as nothing is known about them.
  if (b.cards.usable() && b.cardNotes.present) {
    std::unordered_map<uint16_t, uint32_t> chunks;
    if (b.cardNotes.usable()) chunks = ChunkNumbers(b.cardNotes.view);
    std::unordered_map<uint16_t, int> named;
    for (uint32_t n = 0; n < b.cards.view.count(); ++n) {
      const uint8_t* card = b.cards.view.record(n);
      uint16_t note = CardNote(card);
      if (note == 0) continue;
      // Entered before the test for deleted cards, so a note that only a deleted card names is not
      // called an orphan.
      named[note] = 1;
      // A deleted card's note is freed with it; its number stays until the defragmentation.
      if (card[kCardInUseOffset] == kCardDeleted) continue;
      if (b.cardNotes.usable() && !chunks.count(note))
        add(BookFault::kNoteMissing, kCards,
            "Die Karte " + Num(n + 1) + " nennt die Notiz " + Num(note) +
                ", die in bemerk.dat fehlt.");
    }
    std::vector<uint16_t> orphans;
    for (auto& [number, count] : chunks)
      if (!named.count(number)) orphans.push_back(number);
    // The map has no fixed order; sorting makes the report list the notes by number.
    std::sort(orphans.begin(), orphans.end());
    for (uint16_t o : orphans)
      add(BookFault::kNoteOrphaned, kCardNotes,
          "Die Notiz " + Num(o) + " (" + Parts(chunks[o]) + ") gehört zu keiner Karte."_ansi);
  } else if (b.cards.usable()) {
    // bemerk.dat does not exist at all, so every note number on a card that is not deleted points
    // to nothing.
    for (uint32_t n = 0; n < b.cards.view.count(); ++n)
      if (uint16_t note = CardNote(b.cards.view.record(n));
          note != 0 && b.cards.view.record(n)[kCardInUseOffset] != kCardDeleted)
        add(BookFault::kNoteMissing, kCards,
            "Die Karte " + Num(n + 1) + " nennt die Notiz " + Num(note) +
                ", die in bemerk.dat fehlt.");
  }

  // Without the days nobody can say which notes are still named, so none is reported as orphaned.
  if (!b.days.usable()) return;
  const RecordView& days = b.days.view;
  std::vector<uint32_t> twins = DayTwins(days);
  for (uint32_t n = 0; n < days.count(); ++n)
    if (twins[n])
      add(BookFault::kDateTwice, kKalendFile,
          "Der Tag " + DayRecord::DecodeDate(days.record(n)).str() +
              " steht zweimal in der Datei (Sätze "_ansi + Num(twins[n]) + " und " + Num(n + 1) +
              ").");
  std::unordered_map<uint16_t, uint32_t> chunks;
  if (b.dayNotes.usable()) chunks = ChunkNumbers(b.dayNotes.view);
  std::unordered_map<uint16_t, int> named;
  for (uint32_t n = 0; n < days.count(); ++n) {
    const uint8_t* rec = days.record(n);
    if (!DayLive(rec)) continue;
    for (size_t s = 0; s < kSlotsPerDay; ++s) {
      uint16_t note = SlotNote(rec, s);
      if (note == 0) continue;
      // The later record of a date that is there twice counts too. Its notes become orphans only
      // once the repair has freed that record.
      named[note] = 1;
      // A missing kalbem.dat leaves chunks empty, so every named note is reported. If the file is
      // there but unreadable, the test is skipped.
      if ((b.dayNotes.usable() || !b.dayNotes.present) && !chunks.count(note))
        add(BookFault::kNoteMissing, kKalendFile,
            "Ein Termin am " + DayRecord::DecodeDate(rec).str() + " nennt die Notiz " +
                Num(note) + ", die in kalbem.dat fehlt.");
    }
  }
  std::vector<uint16_t> orphans;
  for (auto& [number, count] : chunks)
    if (!named.count(number)) orphans.push_back(number);
  std::sort(orphans.begin(), orphans.end());
  for (uint16_t o : orphans)
    add(BookFault::kNoteOrphaned, kNoteFile,
        "Die Notiz " + Num(o) + " (" + Parts(chunks[o]) + ") gehört zu keinem Termin."_ansi);
}

BookCheck Check(Books& b) {
  BookCheck out;
  auto add = [&](BookFault f, const std::string& file, const std::string& text) {
    out.findings.push_back({f, file, file + ": " + text});
  };
  b.EachFile([&](const std::string& name, Loaded& l) {
    // A missing file gives no finding of its own; an unreadable one gives this single finding and
    // is passed over by the checks of its content below.
    if (!l.present) return;
    if (!l.read.ok()) {
      add(BookFault::kUnreadable, name,
          "Die Datei kann nicht gelesen werden (" + Reason(l.read.err) + ").");
      return;
    }
    if (l.tail)
      add(BookFault::kPartialRecord, name,
          "Die Datei endet mit einem unvollständigen Satz ("_ansi + Num(l.tail) + " Bytes).");
  });
  // Both files must be readable. A missing index is not a fault, since the book builds it anew.
  if (b.cardIndex.usable() && b.cards.usable()) {
    std::string p = CardIndexProblem(b.cardIndex.view, b.cards.view);
    // The tail counts as a mismatch only if the entries themselves fit, so each index gets at most
    // one mismatch finding.
    if (p.empty() && b.cardIndex.tail) p = "Der Index ist nicht vollständig."_ansi;
    if (!p.empty()) add(BookFault::kIndexMismatch, kCardIndex, p);
  }
  if (b.dayIndex.usable() && b.days.usable()) {
    // The null pointer tells DayIndexProblem to leave out the comparisons with morekal.dat.
    std::string p = DayIndexProblem(b.dayIndex.view, b.days.view,
                                    b.more.usable() ? &b.more.view : nullptr);
    if (p.empty() && b.dayIndex.tail) p = "Der Index ist nicht vollständig."_ansi;
    if (!p.empty()) add(BookFault::kIndexMismatch, kIndexFile, p);
  }
  CheckNotes(b, out);
  const std::vector<Field> mailFields = MailFields();
  for (auto& [name, l] : b.mail) {
    if (!l.usable()) continue;
    for (uint32_t n = 0; n < l.view.count(); ++n)
      if (!RecordWhole(l.view.record(n), mailFields))
        add(BookFault::kRecordDamaged, name,
            "Der Brief " + Num(n + 1) +
                " ist beschädigt: ein Feld ist länger, als es sein darf."_ansi);
  }
  if (b.library.usable()) {
    const std::vector<Field> fields = LibraryFields();
    for (uint32_t n = 0; n < b.library.view.count(); ++n)
      if (!RecordWhole(b.library.view.record(n), fields))
        add(BookFault::kRecordDamaged, kLibraryFileName,
            "Der Eintrag " + Num(n + 1) +
                " ist beschädigt: ein Feld ist länger, als es sein darf."_ansi);
  }
  return out;
}

// The whole records of a file with some of them changed, in one replacement.
FileResult Rewrite(const std::string& path, const Loaded& l,
                   const std::function<bool(uint32_t, uint8_t*)>& change, bool& changed) {
  const size_t size = l.view.recordSize();
  // Copies the whole records only, so writing the copy back is what cuts off a partial record at
  // the end.
  std::string bytes(reinterpret_cast<const char*>(l.view.data()), l.view.count() * size);
  // A tail alone is reason enough to write, even when change is null or alters no record.
  changed = l.tail != 0;
  for (uint32_t n = 0; n < l.view.count(); ++n)
    if (change && change(n, reinterpret_cast<uint8_t*>(bytes.data()) + n * size)) changed = true;
  // Nothing to change is a success, and the file on the disk is left alone.
  if (!changed) return {};
  return ReplaceFile(path, bytes);
}

}  // namespace

BookCheck CheckBooks(const std::string& programDir) {
  Books b(programDir);
  return Check(b);
}

std::string BookCheckReport(const BookCheck& check, size_t maxLines) {
  if (check.Whole()) return "Die Bücher sind in Ordnung.\n"_ansi;
  std::string r = check.findings.size() == 1
                      ? std::string("Die Prüfung hat einen Fehler gefunden:\n"_ansi)
                      : "Die Prüfung hat "_ansi + Num(static_cast<long long>(check.findings.size())) +
                            " Fehler gefunden:\n";
  size_t shown = 0;
  for (const BookFinding& f : check.findings) {
    // Findings beyond maxLines are only counted. With 15 findings and a limit of 12 the report
    // ends with "... und 3 weitere."
    if (shown == maxLines) break;
    r += f.text + "\n";
    ++shown;
  }
  if (shown < check.findings.size())
    r += "... und " + Num(static_cast<long long>(check.findings.size() - shown)) + " weitere.\n";
  return r;
}

BookRepair RepairBooks(const std::string& programDir) {
  BookRepair out;
  // Each step reads the files anew: a step before it may have replaced one.
  auto step = [&](const std::string& path, const Loaded& l,
                  const std::function<bool(uint32_t, uint8_t*)>& change) {
    // After the first failure every later step does nothing, so out.failed keeps the first error.
    // Files that are missing or unreadable are never rewritten.
    if (!out.failed.ok() || !l.usable()) return;
    bool changed = false;
    FileResult r = Rewrite(path, l, change, changed);
    if (!r.ok())
      out.failed = r;
    else if (changed)
      ++out.filesChanged;
  };
  {
    // Partial records and damaged letters and entries: what the books read of them stays.
    Books b(programDir);
    // Without a change function a step only cuts off a partial record. The day, mail and library
    // files lose theirs in the steps further down, which also change records.
    step(b.dir + kCards, b.cards, nullptr);
    step(b.dir + kCardNotes, b.cardNotes, nullptr);
    step(b.dir + kMoreFile, b.more, nullptr);
    step(b.dir + kNoteFile, b.dayNotes, nullptr);
    const std::vector<Field> mailFields = MailFields();
    for (auto& [name, l] : b.mail)
      step(b.dir + name, l, [&](uint32_t, uint8_t* rec) {
        // A whole letter keeps its bytes exactly; only a damaged one is decoded and written back.
        if (RecordWhole(rec, mailFields)) return false;
        EncodeMail(DecodeMail(rec), rec);
        return true;
      });
    const std::vector<Field> libraryFields = LibraryFields();
    step(b.dir + kLibraryFileName, b.library, [&](uint32_t, uint8_t* rec) {
      if (RecordWhole(rec, libraryFields)) return false;
      EncodeBookRecord(DecodeBookRecord(rec), rec);
      return true;
    });
    // A day twice: the record the calendar does not show is freed; a note number that names
    // nothing is cleared.
    std::unordered_map<uint16_t, uint32_t> dayChunks;
    // A missing note file is known to hold no notes, so the numbers can be cleared. With an
    // unreadable one the notes may still exist, and clearing the numbers would cut the
    // appointments off from them.
    const bool dayNotesKnown = b.dayNotes.usable() || !b.dayNotes.present;
    if (b.dayNotes.usable()) dayChunks = ChunkNumbers(b.dayNotes.view);
    std::vector<uint32_t> twins;
    if (b.days.usable()) twins = DayTwins(b.days.view);
    step(b.dir + kKalendFile, b.days, [&](uint32_t n, uint8_t* rec) {
      if (!DayLive(rec)) return false;
      // n counts the same records as DayTwins did. The freed record stays in its place as zeros,
      // so the numbers of the records behind it do not shift.
      if (twins[n]) {
        std::fill(rec, rec + DayRecord::kBytes, uint8_t{0});
        return true;
      }
      if (!dayNotesKnown) return false;
      bool changed = false;
      DayRecord day = DayRecord::Decode(rec);
      for (Appointment& a : day.appointments)
        if (a.noteNumber != 0 && !dayChunks.count(a.noteNumber)) {
          a.noteNumber = 0;
          changed = true;
        }
      // Encoded only if a number was cleared; all other days keep their bytes as they were.
      if (changed) day.Encode(rec);
      return changed;
    });
    std::unordered_map<uint16_t, uint32_t> cardChunks;
    const bool cardNotesKnown = b.cardNotes.usable() || !b.cardNotes.present;
    if (b.cardNotes.usable()) cardChunks = ChunkNumbers(b.cardNotes.view);
    // Loaded again because the first step may have replaced the file. The old copy would still
    // carry the tail, and Rewrite would then write the file a second time for nothing.
    step(b.dir + kCards, Load(b.dir + kCards, kCardRecordSize), [&](uint32_t, uint8_t* rec) {
      uint16_t note = CardNote(rec);
      // A deleted card keeps its number, just as CheckNotes accepts it.
      if (!cardNotesKnown || note == 0 || rec[kCardInUseOffset] == kCardDeleted ||
          cardChunks.count(note))
        return false;
      WriteCardU16(rec + kCardNoteOffset, 0);
      return true;
    });
  }
  // Notes are dropped only after all records were repaired; after a failure the files may still
  // name what would be removed.
  if (!out.failed.ok()) return out;
  {
    // The chunks nothing names, now that the days and cards are whole.
    Books b(programDir);
    // Collects the note numbers still in use through named and compacts the file to them. If every
    // number in the file is in use, the file is not touched.
    auto compact = [&](const std::string& path, const Loaded& notes, ChunkText form,
                       const std::function<void(ChunkSet&)>& named) {
      if (!out.failed.ok() || !notes.usable()) return;
      ChunkSet keep;
      named(keep);
      bool orphan = false;
      for (auto& [number, count] : ChunkNumbers(notes.view)) orphan |= !keep.Has(number);
      if (!orphan) return;
      FileResult r = ChunkFile(path, form).Compact(keep);
      if (!r.ok())
        out.failed = r;
      else
        ++out.filesChanged;
    };
    // Without readable cards the set to keep would be empty and every note would be thrown away,
    // hence this test, and the same one for the days below.
    if (b.cards.usable())
      compact(b.dir + kCardNotes, b.cardNotes, ChunkText::kScrambled, [&](ChunkSet& keep) {
        // Deleted cards count here too, so their notes stay as long as the card record names them.
        for (uint32_t n = 0; n < b.cards.view.count(); ++n)
          if (uint16_t note = CardNote(b.cards.view.record(n))) keep.Add(note);
      });
    if (b.days.usable())
      compact(b.dir + kNoteFile, b.dayNotes, ChunkText::kPlain, [&](ChunkSet& keep) {
        for (uint32_t n = 0; n < b.days.view.count(); ++n) {
          const uint8_t* rec = b.days.view.record(n);
          // A day freed above is no longer live. If it alone named note 7, that number is missing
          // from the set and the note goes.
          if (!DayLive(rec)) continue;
          for (size_t s = 0; s < kSlotsPerDay; ++s)
            if (uint16_t note = SlotNote(rec, s)) keep.Add(note);
        }
      });
  }
  if (!out.failed.ok()) return out;
  // Last the indexes, which the steps above may have outdated: one that does not fit goes, and
  // the book builds it anew from its files.
  BookCheck left = CheckBooks(programDir);
  for (const BookFinding& f : left.findings) {
    // Partial records count only for the two index files. Findings of other kinds are not acted on
    // here.
    if (f.fault != BookFault::kIndexMismatch && !(f.fault == BookFault::kPartialRecord &&
                                                  (f.file == kCardIndex || f.file == kIndexFile)))
      continue;
    const std::string path = programDir + f.file;
    // An index with a partial record can have two findings, so the second pass may find the file
    // already gone; that is no failure.
    if (unlink(path.c_str()) != 0 && errno != ENOENT) {
      out.failed = FileResult::Failed(FileOp::kWrite, path, errno);
      return out;
    }
    // Makes the removal itself last through a crash; otherwise the outdated index could be back
    // afterwards.
    if (int err = SyncFolderOf(path)) {
      out.failed = FileResult::Failed(FileOp::kWrite, path, err);
      return out;
    }
    ++out.filesChanged;
  }
  return out;
}

}  // namespace quend
