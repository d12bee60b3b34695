// The four books' stores as a command-line tool or a sync engine uses them: paths and a clock
// in, results out, with no application, no platform and no window. This program links the
// book libraries alone.
#include <gtest/gtest.h>

#include <string>

#include "calendar/calendar_defrag.h"
#include "calendar/calendar_files.h"
#include "cardindex/card_file.h"
#include "catalogue/library_file.h"
#include "mail/mail_files.h"
#include "platform/clock.h"
#include "shared/data_files.h"
#include "support/temp_dir.h"

namespace quend {
namespace {

using test::TempDir;

class FixedClock : public Clock {
 public:
  ClockTime Now() const override { return {1996, 5, 10, 9, 30, 0, 5}; }
};

std::string Cards(std::initializer_list<CardRecord> cards) {
  std::string bytes;
  uint8_t raw[kCardRecordSize];
  for (const CardRecord& c : cards) {
    EncodeCard(c, raw);
    bytes.append(reinterpret_cast<const char*>(raw), kCardRecordSize);
  }
  return bytes;
}

CardRecord Card(const char* name, const char* vorname = "", const char* geb = "") {
  CardRecord c;
  c.name = name;
  c.vorname = vorname;
  c.geb = geb;
  c.land = "Germany";
  return c;
}

TEST(StoresWithoutWindow, CardFile) {
  TempDir dir;
  CardRecord gone = Card("Weg");
  gone.inUse = kCardDeleted;
  dir.Write("kartei.bak", Cards({Card("Zink"), gone}));
  CardFile cards(dir.path(), dir.path());

  // The recovery is a result; nothing is told and no setting is written.
  CardOpenResult open = cards.OpenCardFile();
  EXPECT_TRUE(open.ok());
  EXPECT_EQ(open.cards.done, Recovery::kRestored);
  EXPECT_EQ(open.notes.done, Recovery::kPresent);
  EXPECT_EQ(dir.Read("kartei.dat"), dir.Read("kartei.bak"));
  EXPECT_EQ(cards.EntryCount(), 2);

  // A new card with a note of two chunks.
  CardRecord berg = Card("Berg", "Anna", "24.12.1960");
  berg.noteNumber = kNoteNumberPending;
  const std::string note(50, 'n');
  NoteEdit edited;
  edited.text = note;
  edited.state = NoteState::kEdited;
  ASSERT_EQ(cards.WriteCard(0, berg, &edited).status, CardStatus::kFound);
  EXPECT_EQ(dir.Read("bemerk.dat").size(), 2 * kNoteChunkSize);

  CardRecord read;
  ASSERT_EQ(cards.ReadCard(1, read), CardStatus::kFound);  // Berg sorts first
  EXPECT_EQ(read.name, "Berg");
  EXPECT_EQ(read.geb, "24.12.60");
  std::string text;
  ASSERT_EQ(cards.notes().ReadNote(read.noteNumber, text), CardStatus::kFound);
  EXPECT_EQ(text, note);

  // The defragmentation drops the deleted card and writes the list; asking the calendar to
  // read it is the caller's.
  CardDefragResult defrag = cards.Defragment();
  ASSERT_TRUE(defrag.done());
  EXPECT_TRUE(defrag.notes.ok());
  EXPECT_TRUE(defrag.birthdays.ok());
  EXPECT_EQ(cards.CardCount(), 2u);
  EXPECT_EQ(dir.Read("geb.tmp"), "24.12.60 Anna Berg\r\n");
  EXPECT_TRUE(cards.BirthdayListWaiting());
  cards.BirthdayListHandedOn();
  EXPECT_FALSE(cards.BirthdayListWaiting());
  ASSERT_EQ(cards.ReadCard(1, read), CardStatus::kFound);
  ASSERT_EQ(cards.notes().ReadNote(read.noteNumber, text), CardStatus::kFound);
  EXPECT_EQ(text, note);
  ASSERT_EQ(cards.ReadCard(2, read), CardStatus::kFound);
  EXPECT_EQ(read.name, "Zink");

  cards.CloseCardFile();
  EXPECT_EQ(dir.Read("index.dat").size(), 2 * kCardIndexEntrySize);
  EXPECT_FALSE(dir.Exists("quend.ini"));

  // Whether a defragmentation is due is a plain question of two dates.
  EXPECT_TRUE(CardDefragmentDue("default", "10.05.96"));
  EXPECT_FALSE(CardDefragmentDue("11.04.96", "10.05.96"));
  EXPECT_TRUE(CardDefragmentDue("10.04.96", "10.05.96"));
}

TEST(StoresWithoutWindow, MailFiles) {
  TempDir dir;
  FixedClock clock;
  dir.Write("poste.bak", "");
  MailFiles files(dir.path(), clock);
  EXPECT_EQ(files.ThisYearsFile(kMailIncoming), "poe1996.dat");

  // An invalid name is a result: this year's file is used, and the key is to be set. The
  // outgoing key names an earlier year's file, which stays current and keeps its key.
  MailOpenResult open = files.OpenFiles("../kartei.dat", "poa1995.dat");
  EXPECT_TRUE(open.incoming.invalid);
  EXPECT_EQ(open.incoming.setting, "../kartei.dat");
  EXPECT_TRUE(open.incoming.storeKey);
  EXPECT_FALSE(open.outgoing.invalid);
  EXPECT_FALSE(open.outgoing.storeKey);
  EXPECT_EQ(files.Name(kMailIncoming), "poe1996.dat");
  EXPECT_EQ(files.Name(kMailOutgoing), "poa1995.dat");
  EXPECT_EQ(open.incomingFile.done, Recovery::kRestored);
  EXPECT_EQ(open.outgoingFile.done, Recovery::kCreated);
  EXPECT_TRUE(dir.Exists("poe1996.dat"));
  EXPECT_TRUE(dir.Exists("poa1995.dat"));
  EXPECT_FALSE(dir.Exists("quend.ini"));

  MailRecord letter = files.New(kMailIncoming);
  EXPECT_EQ(letter.recordNo, 1);
  EXPECT_EQ(letter.eingang, "10.05.96");
  letter.name = "M\xFCller";
  letter.betreff = "Rechnung";
  ASSERT_TRUE(files.Write(letter).ok());
  MailRecord read;
  read.kind = kMailIncoming;
  read.recordNo = 1;
  ASSERT_TRUE(files.Read(read).ok());
  EXPECT_EQ(read.name, "M\xFCller");
  EXPECT_EQ(read.betreff, "Rechnung");

  // A year chosen later, and the settings' names again.
  ASSERT_TRUE(files.SelectYear("1997").ok());
  EXPECT_EQ(files.Count(kMailIncoming), 0u);
  files.UseSettingsFiles("poe1996.dat", "poa1995.dat");
  EXPECT_EQ(files.Count(kMailIncoming), 1u);
}

TEST(StoresWithoutWindow, LibraryFile) {
  TempDir dir;
  LibraryFile library(dir.path());
  BookRecord entry;
  entry.signatur = "A-1";
  entry.titel = "Faust";
  ASSERT_TRUE(library.Save(entry, "").ok());
  entry.signatur = "B-2";
  entry.titel = "Werther";
  ASSERT_TRUE(library.Save(entry, "").ok());

  BookRecord found;
  bool there = false;
  ASSERT_TRUE(library.Find("A-1", found, there).ok());
  ASSERT_TRUE(there);
  EXPECT_EQ(found.titel, "Faust");
  int removed = 0;
  ASSERT_TRUE(library.Delete("A-1", &removed).ok());
  EXPECT_EQ(removed, 1);
  std::vector<BookRecord> all;
  ASSERT_TRUE(library.ReadAll(all).ok());
  ASSERT_EQ(all.size(), 1u);
  EXPECT_EQ(all[0].titel, "Werther");
}

TEST(StoresWithoutWindow, CalendarFiles) {
  TempDir dir;
  FixedClock clock;
  CalendarFiles files(dir.path());
  // Opened as the calendar's start opens it, the recovery told to no one.
  EXPECT_EQ(RecoverDataFile(files.Path(kKalendFile), files.Path(kKalendBackup)).done,
            Recovery::kCreated);
  EXPECT_EQ(RecoverDataFile(files.Path(kMoreFile), files.Path(kMoreBackup)).done,
            Recovery::kCreated);
  ASSERT_TRUE(files.FinishInterruptedSave().ok());
  files.LoadOrRebuildIndex();

  // A day with a noted appointment, and a day that is emptied again (its record stays free).
  ASSERT_TRUE(files.notes().Store(1, "Unterlagen mitbringen").ok());
  DayBuffer day;
  day.SetDate("09.05.96");
  day.record.appointments[0].startTime = "10:00";
  day.record.appointments[0].text = "Zahnarzt";
  day.record.appointments[0].noteNumber = 1;
  day.lines[0] = "Geburtstag Anna";
  ASSERT_TRUE(files.WriteDay(day).ok());
  DayBuffer other;
  other.SetDate("11.05.96");
  other.record.appointments[0].startTime = "08:00";
  other.record.appointments[0].text = "frei";
  ASSERT_TRUE(files.WriteDay(other).ok());
  other.record.appointments[0].Clear();
  ASSERT_TRUE(files.WriteDay(other).ok());
  EXPECT_EQ(dir.Read(kKalendFile).size(), 2 * DayRecord::kBytes);

  // The defragmentation without settings: the free record goes, the day and its note stay.
  DefragResult defrag = Defragment(files, DefragPlan{true, false, {}}, nullptr, clock);
  ASSERT_TRUE(defrag.done());
  files.LoadOrRebuildIndex();
  EXPECT_EQ(dir.Read(kKalendFile).size(), DayRecord::kBytes);
  DayBuffer read;
  read.SetDate("09.05.96");
  ASSERT_TRUE(files.ReadDay(read).ok());
  EXPECT_EQ(read.record.appointments[0].text, "Zahnarzt");
  EXPECT_EQ(read.lines[0], "Geburtstag Anna");
  EXPECT_EQ(files.notes().Load(read.record.appointments[0].noteNumber), "Unterlagen mitbringen");
  ASSERT_TRUE(files.SaveIndex().ok());
  EXPECT_FALSE(dir.Exists("quend.ini"));
}

}  // namespace
}  // namespace quend
