/*
 * Runs the defragmentation of the card file on real files in a test directory and compares what
 * lies on the disk, in the index, in the settings and in the exchange record afterwards. Live
 * cards end up sorted in kartei.dat, deleted ones and their notes go, and geb.tmp lists the
 * birthdays, which request 13 offers to the calendar. Defragment does the work on the files and
 * reports in its result; RunCardDefragmentation adds the messages, the stored date and the
 * request. The tests put their files in place first and then read the raw bytes back, so that a
 * wrong index cannot hide a wrong file.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "card_fixture.h"
#include "cardindex/card_operations.h"
#include "platform/ansi_text.h"
#include "shared/record_file.h"
#include "shared/sync_shadow.h"
#include "support/file_faults.h"
#include "support/file_size_limit.h"

namespace quend {
namespace {

using test::CardBytes;
using test::CardFixture;
using test::FileSizeLimit;
using test::MakeCard;

class CardDefragTest : public CardFixture {
 protected:
  // Ten cards in reverse order on the disk, every third one deleted; some carry notes.
  void TenWithThreeDeleted() {
    std::vector<CardRecord> v;
    const char* names[] = {"Kurz", "Igel",  "Hase", "Gans", "Fink",
                           "Elch", "Dachs", "Chor", "Berg", "Adler"};
    for (int k = 0; k < 10; ++k) {
      CardRecord c = MakeCard(names[k]);
      // Records 2, 5 and 8 are the deleted ones, and by the next line they own the notes 2, 5 and
      // 8.
      if (k % 3 == 1) c.inUse = 0;  // Igel, Fink, Chor
      c.noteNumber = static_cast<uint16_t>(k + 1);
      v.push_back(c);
    }
    StoreCards(v);
    // A chunk per card, and a chunk already freed.
    std::string b;
    uint8_t raw[kNoteChunkSize];
    // Eleven chunks for ten cards: number 0 is the freed one, 1 to 10 match the cards' noteNumber.
    for (int n = 0; n <= 10; ++n) {
      NoteChunk chunk;
      chunk.number = static_cast<uint16_t>(n);
      std::string text = "Notiz ";
      text += std::to_string(n);
      chunk.text = text;
      EncodeChunk(chunk, raw);
      b.append(reinterpret_cast<const char*>(raw), kNoteChunkSize);
    }
    dir.Write("bemerk.dat", b);
  }
  // The number of each chunk in file order, taken from its first two bytes. An incomplete chunk at
  // the end is left out.
  std::vector<int> NoteNumbers() const {
    std::string b = dir.Read("bemerk.dat");
    std::vector<int> v;
    for (size_t k = 0; k + kNoteChunkSize <= b.size(); k += kNoteChunkSize)
      v.push_back(ReadCardU16(reinterpret_cast<const uint8_t*>(b.data()) + k));
    return v;
  }
  // The names in the order of the records, whatever inUse says: ten before a defragmentation of
  // the ten cards, seven after it. Card number n is element n - 1.
  std::vector<std::string> FileNames() const {
    std::string b = dir.Read("kartei.dat");
    std::vector<std::string> v;
    for (size_t k = 0; k + kCardRecordSize <= b.size(); k += kCardRecordSize)
      v.push_back(DecodeCard(reinterpret_cast<const uint8_t*>(b.data()) + k).name.str());
    return v;
  }
};

TEST_F(CardDefragTest, TenCardsThreeDeleted) {
  TenWithThreeDeleted();
  ASSERT_TRUE(RunCardDefragmentation(app, cards_));
  const std::vector<std::string> order = {"Adler", "Berg", "Dachs", "Elch", "Gans", "Hase", "Kurz"};
  EXPECT_EQ(FileNames(), order);
  EXPECT_EQ(cards_.EntryCount(), 7);
  EXPECT_EQ(Names(), order);
  // With the records themselves sorted, position and card number coincide. n starts at 0, which no
  // position equals, so a lookup that leaves it alone fails the test.
  for (int p = 1; p <= 7; ++p) {
    uint16_t n = 0;
    cards_.index().LookupPosition(p, n);
    EXPECT_EQ(n, p);
  }
  // The deleted cards' notes and the freed chunk are gone.
  EXPECT_EQ(NoteNumbers(), (std::vector<int>{1, 3, 4, 6, 7, 9, 10}));
  EXPECT_EQ(Ini("Kartei-Defrag"), "10.05.96");
  EXPECT_EQ(app.exchange().addressee, kExchangeCalendar);
  EXPECT_EQ(app.exchange().sender, kExchangeCardIndex);
  EXPECT_EQ(app.exchange().request, 13);
  EXPECT_EQ(platform.cursors, (std::vector<CursorShape>{CursorShape::kClock, CursorShape::kArrow}));
  EXPECT_TRUE(platform.Messages().empty());
}

// The sync's shadow names cards by their numbers in kartei.dat. Crashed at any call of the
// defragmentation and settled at the next load, every number still names its own card.
TEST_F(CardDefragTest, TheSyncShadowFollowsTheNewNumbersAtTheCommitPoint) {
  // From the old card number to the name it must still lead to. Number 10 is Adler, which moves to
  // 1, and number 1 is Kurz, which moves to 7. Number 2 is the deleted Igel; its empty name means
  // that no card is expected.
  const std::map<std::string, std::string> named = {{"10", "Adler"}, {"1", "Kurz"}, {"2", ""}};
  auto prepare = [&] {
    TenWithThreeDeleted();
    SyncShadow shadow;
    ShadowCollection& collection = shadow.For(kCardShadowBook, "http://127.0.0.1:1/anna/k/");
    // key and uid both start as the old number. The renumbering changes key, while uid stays and
    // finds the wanted name in check.
    for (const auto& [key, name] : named) collection.entries.push_back({"/k/" + key, "\"1\"", key, "", "", key});
    ASSERT_TRUE(shadow.Save(dir.File(kShadowFileName)).ok());
  };
  // Loads the shadow afresh, as the next start would, and settles it against the stamp of the
  // kartei.dat now on the disk, be it the old or the new one. This happens in memory only; the
  // shadow file stays as the defragmentation left it.
  auto check = [&](bool defragmented) {
    SyncShadow shadow;
    ASSERT_TRUE(shadow.Load(dir.File(kShadowFileName)).ok());
    shadow.SettleRemap(kCardShadowBook, FileStamp(dir.File("kartei.dat")));
    const std::vector<std::string> names = FileNames();
    for (const ShadowEntry& entry : shadow.collections().at(kCardShadowBook).entries) {
      const std::string& wanted = named.at(entry.uid);
      if (entry.key.empty()) {  // only a deleted card loses its number, and only once gone
        EXPECT_TRUE(defragmented);
        EXPECT_EQ(wanted, "") << entry.uid;
        continue;
      }
      const size_t n = std::stoul(entry.key);
      ASSERT_LE(n, names.size());
      // A deleted card that still has its number has no name to compare; the number only has to
      // lie within the file.
      if (!wanted.empty()) {
        EXPECT_EQ(names[n - 1], wanted) << entry.uid;
      }
    }
  };
  prepare();
  size_t calls = 0;
  {
    // A run without a crash counts the file calls, so that the loop below can stop at each of them
    // once. The count is read before the block ends, and check then works without the faults.
    test::FileFaults faults;
    ASSERT_TRUE(cards_.Defragment().cards.ok());
    calls = faults.Calls();
  }
  check(true);
  SyncShadow after;
  ASSERT_TRUE(after.Load(dir.File(kShadowFileName)).ok());
  EXPECT_TRUE(after.collections().at(kCardShadowBook).pendingStamp.empty());  // settled at once
  for (size_t at = 1; at <= calls; ++at) {
    SCOPED_TRACE("crash at call " + std::to_string(at));
    // Every round starts again from ten cards and a fresh shadow, since the crash before may have
    // left either card file.
    prepare();
    {
      test::FileFaults faults;
      faults.StopAt(at);
      try {
        (void)cards_.Defragment();
      } catch (const test::SimulatedCrash&) {
      }
    }
    // The number of records tells which file survived: seven means the new one is in place, ten
    // that the old one still stands.
    check(FileNames().size() == 7);
  }
}

TEST_F(CardDefragTest, BirthdayList) {
  CardRecord gone = MakeCard("Tot", "", "", "01.01.50");
  gone.inUse = 0;
  // The list follows the order of the cards, not the dates. A card without a name sorts by its
  // company, so Amt comes before Berg, and Eva of Firma after Fink. Ohne has no birthday and Tot
  // is deleted, so neither gets a line. The year shrinks to two digits: 24.12.1960 becomes
  // 24.12.60.
  StoreCards({MakeCard("Berg", "Anna", "", "24.12.1960"), MakeCard("Fink", "", "", "03.01.61"),
              MakeCard("Ohne"), gone, MakeCard("", "Eva", "Firma", "05.05.55"),
              MakeCard("", "", "Amt", "06.06.66")});
  ASSERT_TRUE(RunCardDefragmentation(app, cards_));
  EXPECT_EQ(dir.Read("geb.tmp"),
            "06.06.66 \r\n"  // Amt: no Name
            "24.12.60 Anna Berg\r\n"
            "03.01.61 Fink\r\n"
            "05.05.55 Eva \r\n");  // Firma
}

TEST_F(CardDefragTest, NothingToDoStillWritesTheList) {
  dir.Write("kartei.dat", "");
  ASSERT_TRUE(RunCardDefragmentation(app, cards_));
  EXPECT_EQ(dir.Read("geb.tmp"), "");
  EXPECT_EQ(dir.Read("kartei.dat"), "");
  EXPECT_EQ(app.exchange().request, 13);
}

// The limit is 30 full days: from 11.04.96 to 10.05.96 are 29, from 10.04.96 are 30. A missing
// entry or one that is no date, such as 31.02.96, counts as due. The case without an entry must
// stay first, because the values written later remain in the ini file.
TEST_F(CardDefragTest, DueAfter30Days) {
  struct {
    const char* stored;  // today is 10.05.96
    bool due;
  } cases[] = {
      {nullptr, true},    {"11.04.96", false}, {"10.04.96", true}, {"10.05.96", false},
      {"31.02.96", true}, {"1.4.96", true},    {"xx.yy.zz", true},
  };
  for (const auto& k : cases) {
    if (k.stored) {
      ASSERT_TRUE(ini.WriteString("Quend", "Kartei-Defrag", k.stored));
    }
    EXPECT_EQ(CardDefragmentationDue(app), k.due) << (k.stored ? k.stored : "default");
  }
}

TEST_F(CardDefragTest, StartDefragmentsWhenDue) {
  // Written straight to the disk, so that StartCardFile is what loads it. The unsorted order shows
  // whether a defragmentation took place.
  dir.Write("kartei.dat", CardBytes({MakeCard("Berg"), MakeCard("Adler")}));
  ASSERT_TRUE(ini.WriteString("Quend", "Kartei-Defrag", "11.04.96"));  // 29 days
  StartCardFile(app, cards_);
  EXPECT_EQ(FileNames(), (std::vector<std::string>{"Berg", "Adler"}));
  cards_.CloseCardFile();
  ASSERT_TRUE(ini.WriteString("Quend", "Kartei-Defrag", "10.04.96"));  // 30 days
  StartCardFile(app, cards_);
  EXPECT_EQ(FileNames(), (std::vector<std::string>{"Adler", "Berg"}));
  EXPECT_EQ(app.exchange().request, 13);
}

TEST_F(CardDefragTest, BusyExchangeRecordMakesTheListWait) {
  StoreCards({MakeCard("Berg", "", "", "01.02.03")});
  // A reference to the application's one exchange record, so the checks below see what the calls
  // do to it. While a request for the mail stands there, the defragmentation succeeds but keeps
  // its own request back, and OfferBirthdayList posts it only once the record is cleared.
  ExchangeRecord& r = app.exchange();
  r.addressee = kExchangeMail;
  r.sender = kExchangeCardIndex;
  r.request = 9;
  r.name = "Berg";
  ASSERT_TRUE(RunCardDefragmentation(app, cards_));
  EXPECT_EQ(r.request, 9);  // the address stays for the mail log
  EXPECT_TRUE(cards_.BirthdayListWaiting());
  OfferBirthdayList(r, cards_);
  EXPECT_EQ(r.request, 9);
  ClearExchange(r);  // the mail log took it
  OfferBirthdayList(r, cards_);
  EXPECT_EQ(r.addressee, kExchangeCalendar);
  EXPECT_EQ(r.request, 13);
  EXPECT_FALSE(cards_.BirthdayListWaiting());
}

TEST_F(CardDefragTest, FailedWriteLeavesEverythingAsItWas) {
  TenWithThreeDeleted();
  ASSERT_TRUE(ini.WriteString("Quend", "Kartei-Defrag", "01.01.96"));
  std::string cardsBefore = dir.Read("kartei.dat"), notesBefore = dir.Read("bemerk.dat");
  std::vector<CardIndexEntry> entries = cards_.index().entries();
  {
    // Seven live cards need seven records, so a limit of three stops the new card file midway.
    FileSizeLimit full(3 * kCardRecordSize);
    EXPECT_FALSE(RunCardDefragmentation(app, cards_));
  }
  EXPECT_EQ(dir.Read("kartei.dat"), cardsBefore);
  EXPECT_EQ(dir.Read("bemerk.dat"), notesBefore);
  EXPECT_EQ(cards_.index().entries(), entries);
  // The old date stays, 130 days back, so the defragmentation is still due at the next start.
  EXPECT_EQ(Ini("Kartei-Defrag"), "01.01.96");
  EXPECT_EQ(app.exchange().addressee, kExchangeNobody);
  ASSERT_EQ(platform.Messages().size(), 1u);
  EXPECT_EQ(platform.Messages()[0].text,
            "KARTEI.DAT konnte nicht geschrieben werden.\rDie Kartei wurde nicht "
            "defragmentiert.\rIst der Datenträger voll oder schreibgeschützt?"_ansi);
  EXPECT_FALSE(dir.Exists("geb.tmp"));
}

TEST_F(CardDefragTest, UnreadableCardFileChangesNothing) {
  TenWithThreeDeleted();
  std::vector<CardIndexEntry> entries = cards_.index().entries();
  // A folder in place of the file cannot be read, whatever the permissions.
  std::filesystem::remove(dir.File("kartei.dat"));
  // The file has to be removed first, since a folder cannot be created under a name already taken
  // by a file.
  std::filesystem::create_directory(dir.File("kartei.dat"));
  EXPECT_FALSE(RunCardDefragmentation(app, cards_));
  EXPECT_TRUE(std::filesystem::is_directory(dir.File("kartei.dat")));
  EXPECT_EQ(cards_.index().entries(), entries);
  EXPECT_EQ(MessageTexts(), (std::vector<std::string>{"KARTEI.DAT konnte nicht gelesen werden.\r"
                                                      "Die Kartei wurde nicht defragmentiert."}));
}

TEST_F(CardDefragTest, NotesAndBirthdayListFailOnTheirOwn) {
  // The new card file stands; notes that cannot be compacted and a list that cannot be
  // written are told, and no request goes to the calendar.
  StoreCards({MakeCard("Berg", "", "", "01.02.03"), MakeCard("Adler")});
  std::filesystem::create_directory(dir.File("bemerk.dat"));
  std::filesystem::create_directory(dir.File("geb.tmp"));
  // Called directly, the file layer only reports: done() holds for the cards, while notes and
  // birthdays each name the file that failed. The second run below goes through
  // RunCardDefragmentation, which turns the same failures into messages.
  CardDefragResult r = cards_.Defragment();
  EXPECT_TRUE(r.done());
  EXPECT_EQ(r.notes.file, dir.File("bemerk.dat"));
  EXPECT_EQ(r.birthdays.file, dir.File("geb.tmp"));
  EXPECT_TRUE(platform.Messages().empty()) << "the file layer shows nothing";

  EXPECT_TRUE(RunCardDefragmentation(app, cards_));
  EXPECT_EQ(FileNames(), (std::vector<std::string>{"Adler", "Berg"}));
  EXPECT_EQ(
      MessageTexts(),
      (std::vector<std::string>{
          "BEMERK.DAT konnte nicht verdichtet werden.\rDie Bemerkungen bleiben unverändert."_ansi,
          "GEB.TMP konnte nicht geschrieben werden.\rDie Geburtstage werden nicht in den "
          "Kalender übernommen."_ansi}));
  EXPECT_EQ(app.exchange().addressee, kExchangeNobody);
}

TEST_F(CardDefragTest, CardsWithoutASlotAreKept) {
  // A foreign file of 5002 cards: the last two find no slot but must not be lost.
  std::vector<CardRecord> v(5000, MakeCard("Berg"));
  v.push_back(MakeCard("Adler", "", "", "01.01.01"));
  CardRecord gone = MakeCard("Weg");
  gone.inUse = 0;
  v.push_back(gone);
  StoreCards(v);
  ASSERT_TRUE(RunCardDefragmentation(app, cards_));
  EXPECT_EQ(cards_.CardCount(), 5001u);
  // Adler would sort before Berg, but a card without a slot is kept behind the sorted ones. Of
  // 5002 records only the deleted Weg goes, which leaves 5001, and Adler's birthday still reaches
  // the list.
  EXPECT_EQ(FileNames().back(), "Adler");
  EXPECT_EQ(dir.Read("geb.tmp"), "01.01.01 Adler\r\n");
}

}  // namespace
}  // namespace quend
