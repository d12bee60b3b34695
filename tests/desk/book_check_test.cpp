/*
 * Writes a small set of data files into a temporary directory, damages them in known ways and
 * tests how the check and the repair answer. The helpers encode single records, and
 * WriteWholeBooks joins these into files whose record numbers, note numbers and dates agree. A
 * damage patches or extends those files, so the whole books must be written first. CheckBooks then
 * has to report the damage without writing, and RepairBooks has to leave files that CheckBooks
 * accepts. Snapshots of the directory show what changed, also when a simulated crash stops the
 * repair.
 */
#include "desk/book_check.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>

#include "calendar/calendar_notes.h"
#include "calendar/calendar_records.h"
#include "cardindex/card_notes.h"
#include "cardindex/card_record.h"
#include "catalogue/book_record.h"
#include "mail/mail_record.h"
#include "platform/ansi_text.h"
#include "platform/codepage.h"
#include "shared/chunk_file.h"
#include "support/file_faults.h"
#include "support/temp_dir.h"

namespace quend {
namespace {

using test::TempDir;

// The length is passed along because encoded records contain zero bytes, at which a plain C string
// would end.
std::string Bytes(const uint8_t* p, size_t n) {
  return std::string(reinterpret_cast<const char*>(p), n);
}

// Several chunks with the same number are the parts of one note, and number 0 marks a free chunk.
// The form has to suit the file: bemerk.dat is written scrambled here, kalbem.dat plain.
std::string Chunk(uint16_t number, const char* text, ChunkText form) {
  ChunkRecord c;
  c.number = number;
  c.text = text;
  uint8_t out[ChunkRecord::kBytes] = {};
  EncodeChunkRecord(c, form, out);
  return Bytes(out, sizeof out);
}

// Note number 0 means that the card has no note.
CardRecord Card(const char* name, uint16_t note) {
  CardRecord c;
  c.name = name;
  c.vorname = "Anna";
  c.noteNumber = note;
  return c;
}

// The buffer starts zeroed, so a byte the encoder might leave alone is the same on every run and
// files can be compared byte for byte.
std::string CardBytes(const CardRecord& c) {
  uint8_t out[kCardRecordSize] = {};
  EncodeCard(c, out);
  return Bytes(out, sizeof out);
}

std::string EntryBytes(const CardIndexEntry& e) {
  uint8_t out[kCardIndexEntrySize] = {};
  EncodeEntry(e, out);
  return Bytes(out, sizeof out);
}

// The note hangs on the first appointment. A case that needs another one fills appointments[1]
// itself.
DayRecord Day(const char* date, uint16_t note) {
  DayRecord d;
  d.date = date;
  d.appointments[0].startTime = "09:00";
  d.appointments[0].text = "Zahnarzt";
  d.appointments[0].noteNumber = note;
  return d;
}

std::string DayBytes(const DayRecord& d) {
  uint8_t out[DayRecord::kBytes] = {};
  d.Encode(out);
  return Bytes(out, sizeof out);
}

// Derives the saved index entry from the day it describes, so the two agree unless a case passes a
// different day on purpose. Record numbers count from 1, and hasMore is 1 for a day that has extra
// lines in morekal.dat.
std::string IndexBytes(const DayRecord& d, uint16_t record, uint8_t hasMore) {
  IndexEntry e;
  e.date = d.date.view();
  e.recordNumber = record;
  e.hasMore = hasMore;
  // Takes the note number of every slot, not just the first: one case below puts note 5 on the
  // second appointment and needs an index entry that agrees with it.
  for (size_t k = 0; k < kSlotsPerDay; ++k) e.noteNumbers[k] = d.appointments[k].noteNumber;
  uint8_t out[IndexEntry::kBytes] = {};
  e.Encode(out);
  return Bytes(out, sizeof out);
}

// The date is what ties the extra lines to their day; no record number is stored here.
std::string MoreBytes(const char* date) {
  MoreRecord m;
  m.date = date;
  m.lines[0] = "Geburtstag Oma";
  uint8_t out[MoreRecord::kBytes] = {};
  m.Encode(out);
  return Bytes(out, sizeof out);
}

std::string LetterBytes(const char* subject) {
  MailRecord m;
  m.betreff = subject;
  m.name = "Huber";
  uint8_t out[kMailRecordSize] = {};
  EncodeMail(m, out);
  return Bytes(out, sizeof out);
}

std::string BookBytes(const char* mark, const char* title) {
  BookRecord b;
  b.signatur = mark;
  b.titel = title;
  uint8_t out[kBookRecordSize] = {};
  EncodeBookRecord(b, out);
  return Bytes(out, sizeof out);
}

// A whole set of books: three cards (two with notes), two days with notes, one of them with
// extra lines, the saved indexes of both, two letters, two library entries.
void WriteWholeBooks(const TempDir& dir) {
  // Notes 1 and 2 are the two chunks written to bemerk.dat below. A note named here without its
  // chunk, or a chunk without its card, would already be a finding.
  CardRecord cards[] = {Card("Adler", 1), Card("Berg", 0), Card("Christ", 2)};
  std::string kartei, index;
  // Records are numbered from 1 but the array from 0: for n = 2 the card is cards[1], Berg, and
  // its index entry names card 2.
  for (uint16_t n = 1; n <= 3; ++n) {
    kartei += CardBytes(cards[n - 1]);
    index += EntryBytes(EntryOfCard(cards[n - 1], n));
  }
  dir.Write("kartei.dat", kartei);
  dir.Write("index.dat", index);
  dir.Write("bemerk.dat", Chunk(1, "Notiz eins", ChunkText::kScrambled) +
                              Chunk(2, "Notiz zwei", ChunkText::kScrambled));
  DayRecord a = Day("02.01.27", 1), b = Day("03.01.27", 2);
  dir.Write("kalend.dat", DayBytes(a) + DayBytes(b));
  dir.Write("morekal.dat", MoreBytes("02.01.27"));
  // The first entry has hasMore 1 because morekal.dat holds lines for 02.01.27; the second day has
  // none.
  dir.Write("kalindex.dat", IndexBytes(a, 1, 1) + IndexBytes(b, 2, 0));
  dir.Write("kalbem.dat", Chunk(1, "Bohrer", ChunkText::kPlain) + Chunk(2, "Quittung", ChunkText::kPlain));
  dir.Write("poe2027.dat", LetterBytes("Rechnung") + LetterBytes("Einladung"));
  dir.Write("bibo.dat", BookBytes("A1", "Faust") + BookBytes("A2", "Woyzeck"));
}

// Overwrites bytes in place, so the file keeps its length as long as the new bytes end inside it.
// Offsets count from the start of the file: the second record begins at one record size.
void Patch(const TempDir& dir, const char* name, size_t at, const std::string& bytes) {
  std::string s = dir.Read(name);
  s.replace(at, bytes.size(), bytes);
  dir.Write(name, s);
}

// Keyed by file name, so comparing two snapshots also reveals a file that was added or removed,
// not just changed bytes.
std::map<std::string, std::string> Snapshot(const TempDir& dir) {
  std::map<std::string, std::string> m;
  for (auto& e : std::filesystem::directory_iterator(dir.path()))
    m[e.path().filename().string()] = dir.Read(e.path().filename().string());
  return m;
}

// One way to spoil whole books, with the single finding it must cause. A damage that breaks two
// rules at once would fail the test, so some cases adjust a second file to keep it consistent.
struct DamageCase {
  const char* what;
  std::function<void(const TempDir&)> damage;
  BookFault fault;
  const char* text;  // UTF-8
};

// Guards against false alarms: untouched books, leftovers of a deleted card and an empty directory
// must all pass.
TEST(BookCheck, WholeBooksAreWhole) {
  TempDir dir;
  WriteWholeBooks(dir);
  BookCheck check = CheckBooks(dir.path());
  EXPECT_TRUE(check.Whole()) << BookCheckReport(check);
  EXPECT_EQ(BookCheckReport(check), "Die Bücher sind in Ordnung.\n"_ansi);
  // A deleted card keeps its note number until the defragmentation; its note was freed with it.
  CardRecord gone = Card("Dorn", 3);
  // Note 3 does not exist in bemerk.dat. For a card in use that would be a missing note, for a
  // deleted one it is normal.
  gone.inUse = kCardDeleted;
  dir.Write("kartei.dat", dir.Read("kartei.dat") + CardBytes(gone));
  dir.Write("bemerk.dat", dir.Read("bemerk.dat") + Chunk(0, "frei", ChunkText::kScrambled));
  CardIndexEntry goneEntry = EntryOfCard(gone, 4);
  // The entry has to carry the same deleted mark as its card, the fourth record.
  goneEntry.inUse = kCardDeleted;
  dir.Write("index.dat", dir.Read("index.dat") + EntryBytes(goneEntry));
  check = CheckBooks(dir.path());
  EXPECT_TRUE(check.Whole()) << BookCheckReport(check);
  // Missing files are no damage: the books make them at start.
  TempDir empty;
  EXPECT_TRUE(CheckBooks(empty.path()).Whole());
}

TEST(BookCheck, EachDamageIsFoundAndRepairedToAWholeState) {
  const DamageCase cases[] = {
      {"a card cut short", [](const TempDir& d) { d.Write("kartei.dat", d.Read("kartei.dat") + std::string(100, 'x')); },
       BookFault::kPartialRecord,
       "kartei.dat: Die Datei endet mit einem unvollständigen Satz (100 Bytes)."},
      {"extra lines cut short",
       [](const TempDir& d) { d.Write("morekal.dat", d.Read("morekal.dat") + "xyz"); },
       BookFault::kPartialRecord,
       "morekal.dat: Die Datei endet mit einem unvollständigen Satz (3 Bytes)."},
      {"an index entry beyond the card file",
       [](const TempDir& d) {
         // Everything but the number fits card 2. The card file holds three cards, so 9 points
         // past its end.
         CardIndexEntry e = EntryOfCard(Card("Berg", 0), 9);
         Patch(d, "index.dat", kCardIndexEntrySize, EntryBytes(e));
       },
       BookFault::kIndexMismatch,
       "index.dat: Eintrag 2 nennt die Karte 9, die es in kartei.dat nicht gibt."},
      {"an index entry that disagrees with its card",
       [](const TempDir& d) {
         // Here the number 2 is right and the name is not, which gives the other message for an
         // index entry.
         Patch(d, "index.dat", kCardIndexEntrySize, EntryBytes(EntryOfCard(Card("Bergmann", 0), 2)));
       },
       BookFault::kIndexMismatch, "index.dat: Eintrag 2 passt nicht zur Karte 2."},
      {"a card naming a note that is not there",
       [](const TempDir& d) {
         // A single byte turns the note number of the second card from 0 into 7.
         Patch(d, "kartei.dat", kCardRecordSize + kCardNoteOffset, "\x07");
         // The index entry is renewed to match the changed card; otherwise a mismatch could be
         // reported beside the missing note.
         Patch(d, "index.dat", kCardIndexEntrySize, EntryBytes(EntryOfCard(Card("Berg", 7), 2)));
       },
       BookFault::kNoteMissing, "kartei.dat: Die Karte 2 nennt die Notiz 7, die in bemerk.dat fehlt."},
      {"a card note nobody names",
       [](const TempDir& d) {
         // Two chunks with number 9 are one note in two parts, so they give one finding and not
         // two.
         d.Write("bemerk.dat", d.Read("bemerk.dat") + Chunk(9, "verwaist", ChunkText::kScrambled) +
                                   Chunk(9, "noch mehr", ChunkText::kScrambled));
       },
       BookFault::kNoteOrphaned, "bemerk.dat: Die Notiz 9 (2 Teile) gehört zu keiner Karte."},
      {"a day twice in kalend.dat",
       [](const TempDir& d) {
         // The copy becomes record 3 and names no note, so the repeated date is the one thing
         // wrong with it.
         d.Write("kalend.dat", d.Read("kalend.dat") + DayBytes(Day("02.01.27", 0)));
         // As while the calendar runs: its index lives in memory only.
         std::filesystem::remove(d.File("kalindex.dat"));
       },
       BookFault::kDateTwice,
       "kalend.dat: Der Tag 02.01.27 steht zweimal in der Datei (Sätze 1 und 3)."},
      {"an appointment naming a note that is not there",
       [](const TempDir& d) {
         // The first appointment keeps note 2, or that note would become an orphan and add a
         // second finding.
         DayRecord two = Day("03.01.27", 2);
         two.appointments[1].startTime = "10:00";
         two.appointments[1].noteNumber = 5;
         std::string s = d.Read("kalend.dat");
         d.Write("kalend.dat", s.substr(0, DayRecord::kBytes) + DayBytes(two));
         // The saved index follows, so that only the note is wrong.
         d.Write("kalindex.dat", IndexBytes(Day("02.01.27", 1), 1, 1) + IndexBytes(two, 2, 0));
       },
       BookFault::kNoteMissing,
       "kalend.dat: Ein Termin am 03.01.27 nennt die Notiz 5, die in kalbem.dat fehlt."},
      {"an appointment note nobody names",
       [](const TempDir& d) { d.Write("kalbem.dat", d.Read("kalbem.dat") + Chunk(4, "alt", ChunkText::kPlain)); },
       BookFault::kNoteOrphaned, "kalbem.dat: Die Notiz 4 (1 Teil) gehört zu keinem Termin."},
      {"a saved day index that names the wrong day",
       [](const TempDir& d) { Patch(d, "kalindex.dat", IndexEntry::kBytes, IndexBytes(Day("04.01.27", 2), 2, 0)); },
       BookFault::kIndexMismatch, "kalindex.dat: Eintrag 2 passt nicht zum Satz 2 in kalend.dat."},
      {"extra lines of a day the saved index does not know",
       [](const TempDir& d) { d.Write("morekal.dat", d.Read("morekal.dat") + MoreBytes("05.01.27")); },
       BookFault::kIndexMismatch, "kalindex.dat: Nicht jeder Tag aus morekal.dat steht im Index."},
      {"a letter with a field longer than it may be",
       [](const TempDir& d) { Patch(d, "poe2027.dat", kMailRecordSize + mail_layout::kBetreff.offset, "\xC8"); },
       BookFault::kRecordDamaged,
       "poe2027.dat: Der Brief 2 ist beschädigt: ein Feld ist länger, als es sein darf."},
      {"a library entry with a field longer than it may be",
       [](const TempDir& d) { Patch(d, "bibo.dat", book_record_layout::kTitel, "\xFA"); },
       BookFault::kRecordDamaged,
       "bibo.dat: Der Eintrag 1 ist beschädigt: ein Feld ist länger, als es sein darf."},
  };
  for (const DamageCase& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    WriteWholeBooks(dir);
    c.damage(dir);
    // Taken after the damage, so the comparison below shows what the check itself did to the
    // files.
    const auto damaged = Snapshot(dir);
    BookCheck check = CheckBooks(dir.path());
    // Has to stop the test here, since the next lines read findings[0].
    ASSERT_EQ(check.findings.size(), 1u) << BookCheckReport(check);
    EXPECT_EQ(check.findings[0].fault, c.fault);
    EXPECT_EQ(Cp1252ToUtf8(check.findings[0].text), c.text);
    EXPECT_EQ(Snapshot(dir), damaged) << "the check only reads";

    BookRepair repair = RepairBooks(dir.path());
    ASSERT_TRUE(repair.failed.ok());
    EXPECT_GE(repair.filesChanged, 1);
    BookCheck after = CheckBooks(dir.path());
    EXPECT_TRUE(after.Whole()) << BookCheckReport(after);
    // What the damage did not touch is all there.
    std::string note;
    ASSERT_EQ(CardNotes(dir.File("bemerk.dat")).ReadNote(1, note), CardStatus::kFound);
    EXPECT_EQ(note, "Notiz eins");
    ASSERT_EQ(CardNotes(dir.File("bemerk.dat")).ReadNote(2, note), CardStatus::kFound);
    EXPECT_EQ(note, "Notiz zwei");
    EXPECT_EQ(NoteFile(dir.File("kalbem.dat")).Load(1), "Bohrer");
    // Damaged entries and letters keep their place: the record count stays at two even where a
    // field was too long. The 100 stray bytes behind the cards, however, must be gone, which
    // leaves exactly three records.
    EXPECT_EQ(dir.Read("bibo.dat").size(), 2 * kBookRecordSize);
    EXPECT_EQ(dir.Read("poe2027.dat").size(), 2 * kMailRecordSize);
    EXPECT_EQ(dir.Read("kartei.dat").size(), 3 * kCardRecordSize);
    // A second repair finds nothing to do.
    EXPECT_EQ(RepairBooks(dir.path()).filesChanged, 0);
  }
}

// A repair that changes several files, stopped at every call in turn: each file is as it was
// or as the whole repair leaves it.
TEST(BookCheck, ARepairCutShortLeavesEachFileOldOrRepaired) {
  // Run again for every round, it must produce the same bytes each time, because the results are
  // compared with the snapshots taken once below.
  auto damage = [](const TempDir& d) {
    WriteWholeBooks(d);
    // A second 02.01.27 whose note only it names, and a letter cut short.
    d.Write("kalend.dat", d.Read("kalend.dat") + DayBytes(Day("02.01.27", 7)));
    d.Write("kalbem.dat", d.Read("kalbem.dat") + Chunk(7, "doppelt", ChunkText::kPlain));
    d.Write("poe2027.dat", d.Read("poe2027.dat") + "abc");
  };
  // This run without faults supplies the two contents a file may have afterwards: damaged and
  // repaired.
  TempDir whole;
  damage(whole);
  const auto damaged = Snapshot(whole);
  ASSERT_TRUE(RepairBooks(whole.path()).failed.ok());
  const auto repaired = Snapshot(whole);
  ASSERT_TRUE(CheckBooks(whole.path()).Whole());
  // Has no upper limit: round n stops the repair at call n, and the first round that gets through
  // without a crash ends the loop. The number of calls need not be known.
  for (size_t n = 1;; ++n) {
    TempDir dir;
    damage(dir);
    bool crashed = false;
    {
      // Lives in its own block, so it is gone before Snapshot reads the directory.
      test::FileFaults faults;
      faults.StopAt(n);
      try {
        (void)RepairBooks(dir.path());
      } catch (const test::SimulatedCrash&) {
        crashed = true;
      }
    }
    for (const auto& [name, bytes] : Snapshot(dir)) {
      if (name[0] == '.') continue;  // a temporary file, removed at the next start
      // count comes first because at() throws for a name that the snapshot lacks, such as a file
      // that only the repair creates.
      const bool old = damaged.count(name) && damaged.at(name) == bytes;
      const bool fresh = repaired.count(name) && repaired.at(name) == bytes;
      EXPECT_TRUE(old || fresh) << name << " after call " << n;
    }
    if (!crashed) break;
  }
}

// Five orphaned notes, 10 to 14, with a limit of 2: the heading still counts 5, two are listed and
// the last line sums up the other 3.
TEST(BookCheck, TheReportNamesHowManyAndCutsALongList) {
  TempDir dir;
  WriteWholeBooks(dir);
  std::string orphans;
  for (uint16_t n = 10; n < 15; ++n) orphans += Chunk(n, "x", ChunkText::kPlain);
  dir.Write("kalbem.dat", dir.Read("kalbem.dat") + orphans);
  std::string report = Cp1252ToUtf8(BookCheckReport(CheckBooks(dir.path()), 2));
  EXPECT_EQ(report,
            "Die Prüfung hat 5 Fehler gefunden:\n"
            "kalbem.dat: Die Notiz 10 (1 Teil) gehört zu keinem Termin.\n"
            "kalbem.dat: Die Notiz 11 (1 Teil) gehört zu keinem Termin.\n"
            "... und 3 weitere.\n");
}

}  // namespace
}  // namespace quend
