#include "cardindex/card_note_dialog.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include <cstdio>
#include "card_fixture.h"

#include "shared/save_file.h"
#include "shared/text_ops.h"
#include "support/file_faults.h"
#include "support/file_size_limit.h"

namespace quend {
namespace {

using test::CardFixture;
using test::FileSizeLimit;
using test::MakeCard;
using test::ScriptedDialog;

class CardNotesTest : public CardFixture {
 protected:
  // (number, length) of every chunk in bemerk.dat.
  std::vector<std::pair<int, int>> Chunks() const {
    std::string b = dir.Exists("bemerk.dat") ? dir.Read("bemerk.dat") : "";
    std::vector<std::pair<int, int>> v;
    for (size_t k = 0; k + kNoteChunkSize <= b.size(); k += kNoteChunkSize) {
      const auto* at = reinterpret_cast<const uint8_t*>(b.data()) + k;
      v.push_back({ReadCardU16(at), at[2]});
    }
    return v;
  }
  // Saves a card through the note dialog with the given text (nullptr: "Abbruch"); closedBy
  // keeps the dialog's closing button.
  CardStatus SaveWithNote(int position, CardRecord& card, const char* text) {
    note.Show(card.noteNumber);
    platform.OnModal("DLG_BEMERKUNG", [text](ScriptedDialog& d) {
      if (!text) return d.Press(111);
      d.Fill(101, text);
      d.Press(116);
    });
    closedBy = RunCardNoteDialog(platform, nullptr, cards_.notes(), note);
    card.noteNumber = note.number;
    return cards_.WriteCard(position, card, &note).status;
  }
  // The stored note of the number ("?" when it cannot be read).
  std::string StoredNote(uint16_t number) {
    std::string text;
    return cards_.notes().ReadNote(number, text) == CardStatus::kFound ? text : "?";
  }
  NoteEdit note;  // the card window's note
  int closedBy = 0;
  CardRecord Stored(int position) {
    CardRecord c;
    cards_.ReadCard(position, c);
    return c;
  }
};

TEST_F(CardNotesTest, ChunksOf47Characters) {
  struct {
    size_t length;
    std::vector<std::pair<int, int>> chunks;
  } cases[] = {{47, {{1, 47}}}, {48, {{1, 47}, {1, 1}}}, {95, {{1, 47}, {1, 47}, {1, 1}}}};
  for (const auto& k : cases) {
    dir.Write("bemerk.dat", "");
    StoreCards({MakeCard("Berg")});
    CardRecord c = Stored(1);
    std::string text(k.length, 'x');
    text[46] = '\r';  // a line break across two chunks
    ASSERT_EQ(SaveWithNote(1, c, text.c_str()), CardStatus::kFound);
    EXPECT_EQ(closedBy, 124);
    EXPECT_EQ(Chunks(), k.chunks) << k.length;
    EXPECT_EQ(Stored(1).noteNumber, 1);
    EXPECT_EQ(StoredNote(1), text);
  }
}

TEST_F(CardNotesTest, ChunkTextIsScrambledAndItsNumberLegible) {
  StoreCards({MakeCard("Berg")});
  CardRecord c = Stored(1);
  ASSERT_EQ(SaveWithNote(1, c, "Geheim"), CardStatus::kFound);
  std::string b = dir.Read("bemerk.dat");
  ASSERT_EQ(b.size(), kNoteChunkSize);
  // Number 1 comes low byte first, then the length 6. The explicit size 3 is needed because the
  // second byte is zero.
  EXPECT_EQ(b.substr(0, 3), std::string("\x01\x00\x06", 3));
  EXPECT_EQ(b.find("Geheim"), std::string::npos);
  std::string text = b.substr(3, 6);
  // Scrambling is its own inverse: a second pass gives the text back.
  ScrambleText(text.data(), text.size());
  EXPECT_EQ(text, "Geheim");
}

TEST_F(CardNotesTest, AbbruchAndEmptyNotesStoreNothing) {
  StoreCards({MakeCard("Berg")});
  CardRecord c = Stored(1);
  ASSERT_EQ(SaveWithNote(1, c, nullptr), CardStatus::kFound);
  EXPECT_EQ(closedBy, 111);
  ASSERT_EQ(SaveWithNote(1, c, ""), CardStatus::kFound);
  EXPECT_TRUE(Chunks().empty());
  EXPECT_EQ(Stored(1).noteNumber, 0);
}

TEST_F(CardNotesTest, EditingStoresUnderAFreshNumberAndFreesTheOldChunks) {
  StoreCards({MakeCard("Berg"), MakeCard("Fink")});
  CardRecord berg = Stored(1), fink = Stored(2);
  ASSERT_EQ(SaveWithNote(1, berg, "alt"), CardStatus::kFound);
  ASSERT_EQ(SaveWithNote(2, fink, "Fink"), CardStatus::kFound);
  // The old chunks stay live until the card names the new ones.
  ASSERT_EQ(SaveWithNote(1, berg, "neu"), CardStatus::kFound);
  // Berg's first note had number 1 and Fink's 2, so the new text went under 3 and the old chunk
  // turned from 1 to 0.
  EXPECT_EQ(Chunks(), (std::vector<std::pair<int, int>>{{0, 3}, {2, 4}, {3, 3}}));
  EXPECT_EQ(Stored(1).noteNumber, 3);
  // Compaction takes out the chunks numbered 0 and closes the gap; the others keep their numbers,
  // so the cards need no change.
  ASSERT_TRUE(cards_.notes().CompactNotes());
  EXPECT_EQ(Chunks(), (std::vector<std::pair<int, int>>{{2, 4}, {3, 3}}));
  // Emptying the note drops the number and frees the chunks.
  ASSERT_EQ(SaveWithNote(1, berg, ""), CardStatus::kFound);
  EXPECT_EQ(Stored(1).noteNumber, 0);
  EXPECT_EQ(Chunks(), (std::vector<std::pair<int, int>>{{2, 4}, {0, 3}}));
}

TEST_F(CardNotesTest, ChunksLeftUnderAFreshNumberAreFreedFirst) {
  StoreCards({MakeCard("Berg")});
  // A crash left chunks under 1, which no card names.
  std::string b;
  uint8_t raw[kNoteChunkSize];
  NoteChunk chunk;
  chunk.number = 1;
  chunk.text = "fremd";
  EncodeChunk(chunk, raw);
  b.append(reinterpret_cast<const char*>(raw), kNoteChunkSize);
  dir.Write("bemerk.dat", b);
  CardRecord c = Stored(1);
  ASSERT_EQ(SaveWithNote(1, c, "eigen"), CardStatus::kFound);
  ASSERT_EQ(Stored(1).noteNumber, 1);
  EXPECT_EQ(StoredNote(1), "eigen");
}

TEST_F(CardNotesTest, BrokenLinkOpensAnEmptyNoteAndIsDropped) {
  CardRecord lost = MakeCard("Berg");
  lost.noteNumber = 9;
  StoreCards({lost});
  dir.Write("bemerk.dat", "");
  CardRecord c = Stored(1);
  note.Show(9);
  note.text = "vom letzten Mal";
  std::string shown = "?";
  platform.OnModal("DLG_BEMERKUNG", [&](ScriptedDialog& d) { shown = d.Text(101); });
  RunCardNoteDialog(platform, nullptr, cards_.notes(), note);
  EXPECT_EQ(shown, "");
  EXPECT_EQ(note.number, 0);
  c.noteNumber = note.number;
  ASSERT_EQ(cards_.WriteCard(1, c, &note).status, CardStatus::kFound);
  EXPECT_EQ(Stored(1).noteNumber, 0);
}

TEST_F(CardNotesTest, DeletingACardFreesItsNote) {
  StoreCards({MakeCard("Berg")});
  CardRecord c = Stored(1);
  ASSERT_EQ(SaveWithNote(1, c, "weg damit"), CardStatus::kFound);
  ASSERT_EQ(cards_.DeleteCard(1).status, CardStatus::kFound);
  EXPECT_EQ(Chunks(), (std::vector<std::pair<int, int>>{{0, 9}}));
}

TEST_F(CardNotesTest, ReadingStopsAt1000Characters) {
  std::string b;
  uint8_t raw[kNoteChunkSize];
  for (int k = 0; k < 25; ++k) {  // 25 x 47 = 1175 characters
    NoteChunk chunk;
    chunk.number = 3;
    chunk.text = std::string(47, static_cast<char>('a' + k % 26));
    EncodeChunk(chunk, raw);
    b.append(reinterpret_cast<const char*>(raw), kNoteChunkSize);
  }
  dir.Write("bemerk.dat", b);
  std::string text;
  EXPECT_EQ(cards_.notes().ReadNote(3, text), CardStatus::kFound);
  EXPECT_EQ(text.size(), 1000u);
  EXPECT_EQ(cards_.notes().ReadNote(4, text), CardStatus::kNoEntry);
  EXPECT_EQ(cards_.notes().ReadNote(0, text), CardStatus::kFound);
  dir.Write("bemerk.dat", "");
  std::remove(dir.File("bemerk.dat").c_str());
  EXPECT_EQ(cards_.notes().ReadNote(3, text), CardStatus::kNoEntry);
  EXPECT_TRUE(cards_.notes().FreeNote(3));
  EXPECT_TRUE(cards_.notes().CompactNotes());
  EXPECT_FALSE(dir.Exists("bemerk.dat"));
}

TEST(AllocateNoteNumberTest, FirstGapAboveAUsedNumber) {
  struct {
    std::vector<uint16_t> used;
    uint16_t next;
  } cases[] = {
      {{}, 1},
      {{1, 2, 5}, 3},
      {{1, 2, 3}, 4},
      {{0, 0, 7}, 8},
      {{3, 3, 4}, 5},
      // Only the ten highest are looked at: the gap at 2 is not seen.
      {{1, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}, 13},
      // The top of the range never gives the pending mark or 0.
      {{64998, 64999}, 1},
      {{1, 65534, 65535}, 2},
  };
  // The next number lies directly above a used one: 1, 2, 5 give 3, while 0, 0, 7 give 8 and not
  // 1, since 0 is no note. Without a gap among the ten highest it follows the highest: 3 to 12
  // have none, hence 13.
  for (const auto& k : cases) {
    CardIndex index;
    std::vector<CardIndexEntry> entries;
    for (uint16_t n : k.used) {
      CardIndexEntry e;
      e.noteNumber = n;
      entries.push_back(e);
    }
    index.Assign(entries);
    EXPECT_EQ(AllocateNoteNumber(index), k.next) << ::testing::PrintToString(k.used);
  }
}

TEST_F(CardNotesTest, FailedCardWriteTakesTheNewNoteBack) {
  StoreCards({MakeCard("Berg")});
  CardRecord c = MakeCard("Neu");
  {
    FileSizeLimit full(kCardRecordSize + 10);  // the note fits, the new card does not
    EXPECT_EQ(SaveWithNote(0, c, "neu"), CardStatus::kWriteError);
  }
  EXPECT_EQ(c.noteNumber, kNoteNumberPending);  // as the dialog left it, for the next try
  EXPECT_EQ(Chunks(), (std::vector<std::pair<int, int>>{{0, 3}}));
  EXPECT_EQ(note.state, NoteState::kEdited);
  EXPECT_EQ(cards_.EntryCount(), 1);
}

// The notes kept mapped between operations against notes read whole by every operation: after
// saves, frees, compactions, failed writes and changes from outside, both give the same bytes
// on the disk and the same notes.
TEST(CardNotesMapTest, StaysInStepWithEveryWrite) {
  test::TempDir mapped, scanned;
  CardNotes kept(mapped.File("bemerk.dat"));
  std::mt19937 rng(13);
  for (int step = 0; step < 400; ++step) {
    const unsigned op = rng() % 6;
    const uint16_t a = static_cast<uint16_t>(1 + rng() % 8);
    const std::string text(1 + rng() % 150, static_cast<char>('a' + step % 26));
    const bool fail = rng() % 6 == 0;
    std::vector<bool> keep(0x10000, false);
    for (uint16_t n = 1; n <= 9; ++n) keep[n] = rng() % 3 != 0;
    auto run = [&](CardNotes& notes, const test::TempDir& dir) {
      test::FileFaults faults;
      if (fail) faults.FailAt(1 + rng() % 3, EIO, false);
      // Both runs meet the same fault; what counts is that their files stay alike.
      switch (op) {
        case 0:
        case 1: {
          // The new note takes the number after a: the one card of the index has a's note.
          CardIndex index;
          CardIndexEntry e;
          e.recordNumber = 1;
          e.noteNumber = a;
          index.Assign({e});
          CardRecord card;
          card.noteNumber = kNoteNumberPending;
          NoteEdit edited;
          edited.text = text;
          edited.state = NoteState::kEdited;
          NoteSave save;
          (void)notes.WriteNote(&edited, card, index, 0, save);
          break;
        }
        case 2:
          (void)notes.FreeNote(a);
          break;
        case 3:
          (void)notes.CompactNotes();
          break;
        case 4:
          (void)notes.CompactNotes(&keep);
          break;
        case 5: {  // another program appends a chunk
          NoteChunk c;
          c.number = a;
          c.text = "von aussen";
          uint8_t raw[kNoteChunkSize];
          EncodeChunk(c, raw);
          (void)ReplaceFile(dir.File("bemerk.dat"),
                            (dir.Exists("bemerk.dat") ? dir.Read("bemerk.dat") : "") +
                                std::string(reinterpret_cast<const char*>(raw), kNoteChunkSize));
          break;
        }
      }
    };
    std::mt19937 same = rng;  // the same failing call in both
    run(kept, mapped);
    rng = same;
    CardNotes fresh(scanned.File("bemerk.dat"));
    run(fresh, scanned);
    ASSERT_EQ(mapped.Exists("bemerk.dat"), scanned.Exists("bemerk.dat")) << "step " << step;
    if (!mapped.Exists("bemerk.dat")) continue;
    ASSERT_EQ(mapped.Read("bemerk.dat"), scanned.Read("bemerk.dat")) << "step " << step;
    for (uint16_t n = 1; n <= 9; ++n) {
      CardNotes other(scanned.File("bemerk.dat"));
      std::string keptText, otherText;
      ASSERT_EQ(kept.ReadNote(n, keptText), other.ReadNote(n, otherText)) << "step " << step;
      ASSERT_EQ(keptText, otherText) << "step " << step;
    }
  }
}

}  // namespace
}  // namespace quend
