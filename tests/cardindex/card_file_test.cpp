/*
 * Checks that kartei.dat, the sorted index in memory and the saved index.dat stay in step through
 * appending, changing, deleting, failed writes and program starts. Tests fill the files through
 * StoreCards or as raw bytes, act through cards_, and compare statuses, positions and the bytes
 * left in dir. Positions count from 1 in sort order and are not the record's place in the file;
 * position 0 means a new card. The card file reports failure only by its status, while SaveCard
 * and OpenCards speak to the user, so several tests check both levels.
 */
#include "cardindex/card_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "card_fixture.h"
#include "cardindex/card_operations.h"
#include "platform/ansi_text.h"
#include "support/file_size_limit.h"

namespace quend {
namespace {

using test::CardBytes;
using test::CardFixture;
using test::FileSizeLimit;
using test::MakeCard;

using CardFileTest = CardFixture;

// The names are out of order on purpose, so that record number and position differ: Adler is
// record 2 but position 1, and Chor is record 10 but position 3.
std::vector<CardRecord> TenCards() {
  std::vector<CardRecord> v;
  for (const char* n :
       {"Kurz", "Adler", "Fink", "Berg", "Igel", "Dachs", "Elch", "Hase", "Gans", "Chor"})
    v.push_back(MakeCard(n));
  return v;
}

TEST_F(CardFileTest, NewCardIsAppendedAndSorted) {
  StoreCards(TenCards());
  CardRecord c = MakeCard("Berger", "", "", "24.12.1960");
  // WriteCard shortens the year in the caller's card too, which is why the card read back can be
  // compared with c as a whole.
  ASSERT_EQ(cards_.WriteCard(0, c).status, CardStatus::kFound);
  EXPECT_EQ(c.geb, "24.12.60");
  EXPECT_EQ(cards_.CardCount(), 11u);
  EXPECT_EQ(cards_.EntryCount(), 11);
  uint16_t n = 0;
  // Looks up which record stands at a position: Berger is third in sort order but, having been
  // appended, is record 11.
  ASSERT_EQ(cards_.index().LookupPosition(3, n), CardStatus::kFound);
  EXPECT_EQ(n, 11);  // after Adler and Berg
  CardRecord back;
  EXPECT_EQ(cards_.ReadCard(3, back), CardStatus::kFound);
  EXPECT_EQ(back, c);
}

TEST_F(CardFileTest, ChangedCardMovesToItsPlace) {
  StoreCards(TenCards());
  CardRecord c;
  ASSERT_EQ(cards_.ReadCard(1, c), CardStatus::kFound);  // Adler
  c.name = "Zander";
  // The index entry goes from position 1 to 10, yet the record stays where Adler was, one record
  // length into the file.
  ASSERT_EQ(cards_.WriteCard(1, c).status, CardStatus::kFound);
  EXPECT_EQ(cards_.CardCount(), 10u);
  EXPECT_EQ(Names().front(), "Berg");
  EXPECT_EQ(Names().back(), "Zander");
  // Written in place: record 2 of the file.
  EXPECT_EQ(
      DecodeCard(reinterpret_cast<const uint8_t*>(dir.Read("kartei.dat").data()) + kCardRecordSize)
          .name,
      "Zander");
}

TEST_F(CardFileTest, PositionsWithoutACard) {
  StoreCards(TenCards());
  CardRecord c = MakeCard("X");
  // Below the first position, one past the last card, and past the 5000 slots of the index.
  for (int p : {0, 11, 5001}) EXPECT_EQ(cards_.ReadCard(p, c), CardStatus::kNoEntry) << p;
  EXPECT_EQ(cards_.ReadCardSummary(11, c), CardStatus::kNoEntry);
  EXPECT_EQ(cards_.WriteCard(11, c).status, CardStatus::kNoEntry);
  EXPECT_EQ(cards_.CardCount(), 10u);
  // Position 0 is a card not stored yet, so deleting it succeeds with nothing to do, unlike
  // position 11, which is an error.
  EXPECT_EQ(cards_.DeleteCard(0).status, CardStatus::kFound);
  EXPECT_EQ(cards_.DeleteCard(11).status, CardStatus::kNoEntry);
}

TEST_F(CardFileTest, DeletedCardKeepsItsSlot) {
  StoreCards(TenCards());
  ASSERT_EQ(cards_.DeleteCard(3).status, CardStatus::kFound);  // Chor
  EXPECT_EQ(cards_.EntryCount(), 10);
  CardRecord c;
  // A deleted card is still read into c; only the status tells it from a living one, so callers
  // must look at the status and not at the content.
  EXPECT_EQ(cards_.ReadCard(3, c), CardStatus::kDeleted);
  EXPECT_EQ(c.name, "Chor");
  EXPECT_EQ(cards_.ReadCardSummary(3, c), CardStatus::kDeleted);
  // After a crash the rebuilt index holds it too, in its sorted place.
  ASSERT_EQ(cards_.BuildIndex(1), CardStatus::kFound);
  EXPECT_EQ(cards_.ReadCard(3, c), CardStatus::kDeleted);
  EXPECT_EQ(cards_.EntryCount(), 10);
}

TEST_F(CardFileTest, SummaryComesFromTheIndex) {
  StoreCards({MakeCard("", "", "Stadtwerke"), MakeCard("Berg", "Anna")});
  // With the file emptied, a summary that read the record would fail or come back blank.
  dir.Write("kartei.dat", "");  // the summary does not touch the file
  CardRecord c = MakeCard("alt");
  c.email = "bleibt";
  ASSERT_EQ(cards_.ReadCardSummary(2, c), CardStatus::kFound);
  // A card without a Name is sorted under its institution, so Stadtwerke stands behind Berg at
  // position 2. The email is not in the index, and the summary leaves the caller's old value in
  // place.
  EXPECT_EQ(c.name, "Stadtwerke");  // the filled sort name
  EXPECT_EQ(c.institution1, "Stadtwerke");
  EXPECT_EQ(c.email, "bleibt");
}

TEST_F(CardFileTest, BlankCard) {
  CardRecord c = MakeCard("alt");
  c.noteNumber = 4;
  // Old fields and the note number must both go, since a note number left behind would tie the new
  // card to another card's note; only the Land is preset.
  EXPECT_EQ(cards_.BlankCard(c), CardStatus::kFound);
  CardRecord blank;
  blank.land = "Germany";
  EXPECT_EQ(c, blank);

  ExchangeRecord r;
  r.name = "Berg";
  r.street = "Weg 1";
  r.plz = "24103";
  r.ort = "Kiel";
  // The record's address goes into the private address, and its Land replaces the preset one.
  EXPECT_EQ(cards_.BlankCard(c, &r), CardStatus::kFound);
  EXPECT_EQ(c.privatStreet, "Weg 1");
  EXPECT_EQ(c.privatPlz, "24103");
  EXPECT_EQ(c.privatOrt, "Kiel");
  EXPECT_EQ(c.name, "Berg");
  EXPECT_TRUE(c.land.empty());  // the requester's Land, even an empty one
}

TEST_F(CardFileTest, FailedWriteLeavesFileAndIndexAsTheyWere) {
  StoreCards(TenCards());
  std::string before = dir.Read("kartei.dat");
  std::vector<CardIndexEntry> entries = cards_.index().entries();
  CardRecord c = MakeCard("Neu");
  {
    // The limit lets 100 bytes of the new record through, so the write breaks off in the middle
    // instead of failing at once. It holds only inside this block, and the retry below needs it
    // gone.
    FileSizeLimit full(before.size() + 100);  // part of a record still fits
    CardResult r = cards_.WriteCard(0, c);
    EXPECT_EQ(r.status, CardStatus::kWriteError);
    EXPECT_EQ(r.file.file, cards_.CardPath());
    EXPECT_EQ(r.file.err, EFBIG);
    EXPECT_TRUE(platform.Messages().empty()) << "the file layer shows nothing";
    EXPECT_EQ(SaveCard(app, cards_, 0, c), CardStatus::kWriteError);
  }
  ASSERT_EQ(platform.Messages().size(), 1u);
  EXPECT_EQ(platform.Messages()[0].text,
            "KARTEI.DAT konnte nicht geschrieben werden.\rIst der Datenträger voll oder "
            "schreibgeschützt?"_ansi);
  EXPECT_EQ(platform.Messages()[0].caption, "Quendelhof - Fehler");
  EXPECT_EQ(cards_.index().entries(), entries);
  EXPECT_EQ(cards_.CardCount(), 10u);
  // The torn tail is no card, and the next append takes its place.
  ASSERT_EQ(cards_.WriteCard(0, c).status, CardStatus::kFound);
  // The file is exactly 11 records long: had the append gone behind the torn 100 bytes, the size
  // would be off and the new record misaligned.
  EXPECT_EQ(cards_.CardCount(), 11u);
  EXPECT_EQ(dir.Read("kartei.dat").size(), 11 * kCardRecordSize);
}

// Tells whether an index was loaded or rebuilt by a mark in the Vorname. The cards from TenCards
// have no Vorname, so the mark can come only from index.dat.
class CardIndexFileTest : public CardFixture {
 protected:
  // kartei.dat of ten cards, index.dat of its first n entries as the program saved them.
  void Prepare() {
    StoreCards(TenCards());
    ASSERT_TRUE(cards_.SaveIndex());
  }
  // True when the index came from index.dat: the test marks its entries.
  bool LoadedFromIndexFile() {
    // The argument 0 allows index.dat to be used if it fits kartei.dat, whereas 1 builds from the
    // cards.
    cards_.BuildIndex(0);
    const CardIndexEntry* e = cards_.index().Entry(1);
    return e && e->vorname == "aus index.dat";
  }
  void MarkIndexFile(const std::string& bytes) {
    std::string b = bytes;
    // Marks whole entries only; a torn one at the end is left as it is, so the damage under test
    // survives the marking.
    for (size_t k = 0; k + kCardIndexEntrySize <= b.size(); k += kCardIndexEntrySize) {
      CardIndexEntry e = DecodeEntry(reinterpret_cast<const uint8_t*>(b.data()) + k);
      e.vorname = "aus index.dat";
      EncodeEntry(e, reinterpret_cast<uint8_t*>(b.data()) + k);
    }
    dir.Write("index.dat", b);
  }
};

TEST_F(CardIndexFileTest, IndexFileIsTakenAsSaved) {
  Prepare();
  MarkIndexFile(dir.Read("index.dat"));
  EXPECT_TRUE(LoadedFromIndexFile());
  EXPECT_EQ(cards_.EntryCount(), 10);
}

TEST_F(CardIndexFileTest, IndexFileThatDoesNotFitIsRebuilt) {
  Prepare();
  const std::string good = dir.Read("index.dat");
  // Puts another record number into entry k, counted from 0; the number lies at byte 200 of the
  // entry.
  auto withRecord = [&](size_t k, uint16_t number) {
    std::string b = good;
    WriteCardU16(reinterpret_cast<uint8_t*>(b.data()) + k * kCardIndexEntrySize + 200, number);
    return b;
  };
  struct {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"empty", ""},
      {"one entry short", good.substr(0, 9 * kCardIndexEntrySize)},
      {"torn last entry", good.substr(0, good.size() - 1)},
      {"record 0", withRecord(4, 0)},
      {"record beyond the file", withRecord(4, 11)},
      {"a record twice", withRecord(4, ReadCardU16(reinterpret_cast<const uint8_t*>(good.data()) +
                                                   5 * kCardIndexEntrySize + 200))},
  };
  // Ten entries starting with Adler show that the index was rebuilt from the cards and not merely
  // refused. In the last case each number is within 1 to 10, so only a check for repeated numbers
  // finds it.
  for (auto& k : cases) {
    MarkIndexFile(k.bytes);
    EXPECT_FALSE(LoadedFromIndexFile()) << k.what;
    EXPECT_EQ(cards_.EntryCount(), 10) << k.what;
    EXPECT_EQ(Names().front(), "Adler") << k.what;
  }
}

TEST_F(CardIndexFileTest, EmptyFiles) {
  dir.Write("kartei.dat", "");
  // The two ways of building report emptiness differently: from the cards it is an empty file,
  // from index.dat simply no entry.
  EXPECT_EQ(cards_.BuildIndex(1), CardStatus::kEmptyFile);
  dir.Write("index.dat", "");
  EXPECT_EQ(cards_.BuildIndex(0), CardStatus::kNoEntry);
  EXPECT_EQ(cards_.EntryCount(), 0);
}

TEST_F(CardFileTest, ForeignCardFile) {
  // Length bytes above capacity, a torn last record, and more records than the index holds.
  std::string bytes = CardBytes(std::vector<CardRecord>(5003, MakeCard("Berg")));
  // Overwrites the first record with FF throughout, so its length bytes claim more text than the
  // fields can hold.
  std::fill(bytes.begin(), bytes.begin() + kCardRecordSize, '\xFF');
  bytes += "Rest";
  dir.Write("kartei.dat", bytes);
  ASSERT_EQ(cards_.BuildIndex(1), CardStatus::kFound);
  // The index stops at its 5000 slots while CardCount still counts the 5003 whole records; the
  // four bytes of "Rest" count for neither.
  EXPECT_EQ(cards_.EntryCount(), 5000);
  CardRecord c;
  for (int p = 1; p <= 5000; ++p) ASSERT_NE(cards_.ReadCard(p, c), CardStatus::kNoEntry);
  EXPECT_EQ(cards_.CardCount(), 5003u);
}

TEST_F(CardFileTest, StartRestoresFromTheCopy) {
  dir.Write("kartei.bak", CardBytes(TenCards()));
  dir.Write("index.dat", "");  // belongs to the lost file
  ASSERT_TRUE(ini.WriteString("Quend", "Kartei-Defrag", "09.05.96"));
  // The empty index.dat must be removed and not used, or the restored cards would be paired with
  // the index of another file.
  OpenCards(app, cards_);
  ASSERT_EQ(platform.Messages().size(), 1u);
  EXPECT_EQ(platform.Messages()[0].text,
            "KARTEI.DAT nicht gefunden\rSicherheitskopie wird genutzt.");
  EXPECT_EQ(platform.Messages()[0].caption, "Datei fehlt");
  EXPECT_EQ(platform.Messages()[0].icon, MbIcon::kStop);
  EXPECT_EQ(cards_.EntryCount(), 10);
  EXPECT_FALSE(dir.Exists("index.dat"));
}

TEST_F(CardFileTest, StartWithoutFileOrCopy) {
  ASSERT_TRUE(ini.WriteString("Quend", "Kartei-Defrag", "09.05.96"));
  OpenCards(app, cards_);
  EXPECT_EQ(MessageTexts(), (std::vector<std::string>{
                                "KARTEI.DAT und Sicherheitskopie nicht gefunden\rNeue Datei wird "
                                "erstellt."}));
  EXPECT_TRUE(dir.Exists("kartei.dat"));
  EXPECT_EQ(cards_.EntryCount(), 0);
}

TEST_F(CardFileTest, StartRestoresTheNotesFromTheirCopy) {
  ASSERT_TRUE(ini.WriteString("Quend", "Kartei-Defrag", "09.05.96"));
  dir.Write("kartei.dat", "");
  // Only the notes file is missing here, so a single message is expected and kartei.dat is left
  // alone.
  dir.Write("bemerk.bak", std::string(kNoteChunkSize, '\x01'));
  OpenCards(app, cards_);
  EXPECT_EQ(
      MessageTexts(),
      (std::vector<std::string>{"BEMERK.DAT nicht gefunden\rSicherheitskopie wird genutzt."}));
  EXPECT_EQ(dir.Read("bemerk.dat"), dir.Read("bemerk.bak"));
}

TEST_F(CardFileTest, ShutdownAndStartKeepTheIndex) {
  StoreCards(TenCards());
  ASSERT_EQ(cards_.DeleteCard(2).status, CardStatus::kFound);
  std::vector<CardIndexEntry> entries = cards_.index().entries();
  // Closing saves the index and then empties it in memory. The deleted card keeps its entry, so
  // ten entries are written and not nine.
  cards_.CloseCardFile();
  EXPECT_EQ(cards_.EntryCount(), 0);
  EXPECT_EQ(dir.Read("index.dat").size(), 10 * kCardIndexEntrySize);
  ASSERT_TRUE(ini.WriteString("Quend", "Kartei-Defrag", "09.05.96"));
  OpenCards(app, cards_);
  EXPECT_EQ(cards_.index().entries(), entries);
  EXPECT_FALSE(dir.Exists("index.dat"));  // a crash from now on rebuilds it
  EXPECT_TRUE(platform.Messages().empty());
}

// Fills the index to its limit with equal names. The numbers passed to Fill count records from 0;
// clearing inUse makes them the deleted cards that a defragmentation can remove.
class FullIndexTest : public CardFixture {
 protected:
  // 5000 cards, the ones given deleted.
  void Fill(std::vector<int> deleted) {
    std::vector<CardRecord> v(kIndexSlots, MakeCard("Berg"));
    for (int k : deleted) v[static_cast<size_t>(k)].inUse = 0;
    StoreCards(v);
    // A date other than the 10.05.96 that a defragmentation writes here, so a test can tell
    // whether one took place.
    ASSERT_TRUE(ini.WriteString("Quend", "Kartei-Defrag", "09.05.96"));
  }
  const std::vector<std::string> kFullMessages = {"Maximale Anzahl von Einträgen erreicht."_ansi,
                                                  "Nach Defragmentieren der Datei nocheinmal "
                                                  "versuchen ?"};
};

TEST_F(FullIndexTest, NoStoresNothing) {
  Fill({10});
  std::string before = dir.Read("kartei.dat");
  // Answers are used in order: OK closes the first message, No refuses the question after it.
  platform.Answer(kIdOk);
  platform.Answer(kIdNo);
  CardRecord c = MakeCard("Neu");
  // The same full index is tried on both levels: WriteCard only returns the status, SaveCard asks,
  // and after No neither has changed the file.
  EXPECT_EQ(cards_.WriteCard(0, c).status, CardStatus::kIndexFull);
  EXPECT_TRUE(platform.Messages().empty()) << "the file layer asks nothing";
  EXPECT_EQ(SaveCard(app, cards_, 0, c), CardStatus::kIndexFull);
  EXPECT_EQ(MessageTexts(), kFullMessages);
  EXPECT_EQ(platform.Messages()[0].caption, "");
  EXPECT_EQ(platform.Messages()[1].caption, "5000 Einträge erreicht"_ansi);
  EXPECT_EQ(platform.Messages()[1].icon, MbIcon::kQuestion);
  EXPECT_EQ(platform.Messages()[1].buttons, MbButtons::kYesNo);
  EXPECT_EQ(dir.Read("kartei.dat"), before);
  EXPECT_EQ(cards_.EntryCount(), 5000);
  EXPECT_EQ(Ini("Kartei-Defrag"), "09.05.96");
}

TEST_F(FullIndexTest, YesDefragmentsAndStoresTheCardWithItsNote) {
  Fill({10, 20});
  platform.Answer(kIdOk);
  platform.Answer(kIdYes);
  CardRecord c = MakeCard("Neu");
  c.noteNumber = kNoteNumberPending;
  NoteEdit note;
  note.text = "Wichtig";
  note.state = NoteState::kEdited;
  // The card and its note must survive the detour through the defragmentation: 5000 entries less 2
  // deleted, plus the new one, give 4999, and Neu sorts behind the Berg cards into the last
  // position. The pending note number is replaced by the real one in the caller's card as well.
  ASSERT_EQ(SaveCard(app, cards_, 0, c, &note), CardStatus::kFound);
  EXPECT_EQ(MessageTexts(), kFullMessages);
  EXPECT_EQ(cards_.CardCount(), 4999u);
  EXPECT_EQ(cards_.EntryCount(), 4999);
  EXPECT_EQ(c.noteNumber, 1);
  CardRecord back;
  ASSERT_EQ(cards_.ReadCard(4999, back), CardStatus::kFound);
  EXPECT_EQ(back.name, "Neu");
  EXPECT_EQ(back.noteNumber, 1);
  std::string text;
  EXPECT_EQ(cards_.notes().ReadNote(1, text), CardStatus::kFound);
  EXPECT_EQ(text, "Wichtig");
  EXPECT_EQ(Ini("Kartei-Defrag"), "10.05.96");
}

TEST_F(FullIndexTest, StillFullAfterTheDefragmentation) {
  Fill({});
  platform.Answer(kIdOk);
  platform.Answer(kIdYes);
  CardRecord c = MakeCard("Neu");
  // With no deleted card the defragmentation frees nothing. SaveCard tries once more and then
  // reports the full index without asking again, which gives three messages and no endless round.
  EXPECT_EQ(SaveCard(app, cards_, 0, c), CardStatus::kIndexFull);
  std::vector<std::string> expected = kFullMessages;
  expected.push_back(kFullMessages[0]);
  EXPECT_EQ(MessageTexts(), expected);
  EXPECT_EQ(cards_.CardCount(), 5000u);
}

}  // namespace
}  // namespace quend
