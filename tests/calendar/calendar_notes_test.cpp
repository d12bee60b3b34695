// Appointment notes: chunks in kalbem.dat, the note dialogs, copies, compaction and the choice
// of a new number.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "calendar/calendar_note_dialog.h"
#include "calendar_fixture.h"
#include "shared/save_file.h"
#include "support/file_faults.h"
#include "support/scripted_platform.h"

namespace quend {
namespace {

using test::ScriptedDialog;
using test::ScriptedPlatform;

class CalendarNotesTest : public ::testing::Test, public test::CalendarDir {
 protected:
  std::vector<uint16_t> Numbers() {
    std::vector<uint16_t> n;
    std::string b = dir.Read(kNoteFile);
    for (size_t at = 0; at + NoteRecord::kBytes <= b.size(); at += NoteRecord::kBytes)
      n.push_back(Get16(reinterpret_cast<const uint8_t*>(b.data() + at)));
    return n;
  }
  // An index day whose appointments use the numbers.
  void UseNumbers(std::vector<uint16_t> numbers) {
    static int day = 0;
    for (size_t at = 0; at < numbers.size(); at += kSlotsPerDay) {
      IndexEntry e;
      e.date = MakeDate(++day);
      e.recordNumber = 1;
      for (size_t k = 0; k < kSlotsPerDay && at + k < numbers.size(); ++k)
        e.noteNumbers[k] = numbers[at + k];
      files.index().Place(e);
    }
  }
  static std::string MakeDate(int n) {
    return std::to_string(10 + n % 18) + ".0" + std::to_string(1 + n / 18 % 9) + ".96";
  }
  uint16_t Edit(uint16_t number, const std::string& typed, bool save = true, int code = kNoteEdit) {
    platform.OnModal(code == kNoteEdit ? "DLG_BEMERKUNG" : "DLG_BEMERKUNG_ALARM",
                     [&](ScriptedDialog& d) {
                       if (code == kNoteEdit) d.Fill(kNoteText, typed);
                       if (save) d.Press(code == kNoteEdit ? kNoteSichern : kNoteOk);
                     });
    NoteCommand(files, platform, code, nullptr, number);
    return number;
  }

  ScriptedPlatform platform{dir.path(), dir.path()};
};

TEST_F(CalendarNotesTest, ChunksOfFortySevenCharacters) {
  const std::string t47(47, 'a'), t48 = std::string(47, 'b') + "c";
  ASSERT_TRUE(files.notes().Store(1, t47));
  EXPECT_EQ(Numbers(), (std::vector<uint16_t>{1}));
  ASSERT_TRUE(files.notes().Store(2, t48));
  EXPECT_EQ(Numbers(), (std::vector<uint16_t>{1, 2, 2}));
  EXPECT_EQ(files.notes().Load(1), t47);
  EXPECT_EQ(files.notes().Load(2), t48);
}

TEST_F(CalendarNotesTest, EditingStoresDeletesOrLeavesTheNote) {
  // A new note gets the first number.
  uint16_t n = Edit(0, "Unterlagen mitbringen");
  EXPECT_EQ(n, 1);
  // Edited again before any day names it, it moves to a number of its own and the draft goes.
  EXPECT_EQ(Edit(1, "Unterlagen mitbringen!"), 2);
  EXPECT_EQ(Numbers(), (std::vector<uint16_t>{0, 2}));
  // A note a written day names stays until the day is written without it.
  UseNumbers({2});
  n = Edit(2, "Unterlagen mitbringen");
  EXPECT_EQ(n, 3);
  EXPECT_EQ(files.notes().Load(2), "Unterlagen mitbringen!");
  EXPECT_EQ(files.notes().Load(3), "Unterlagen mitbringen");

  // Abbruch on an appointment without note: number 0, nothing written.
  const std::string before = dir.Read(kNoteFile);
  EXPECT_EQ(Edit(0, "verworfen", false), 0);
  EXPECT_EQ(dir.Read(kNoteFile), before);

  // Read-only: the text stays as it is, nothing is written.
  EXPECT_EQ(Edit(n, "", true, kNoteShowOnly), n);
  EXPECT_EQ(dir.Read(kNoteFile), before);

  // An emptied text leaves the appointment without a note: the draft goes at once, the note
  // of the written day with the day's next write.
  EXPECT_EQ(Edit(n, ""), 0);
  EXPECT_EQ(files.notes().Load(3), "");
  EXPECT_EQ(Edit(2, ""), 0);
  EXPECT_EQ(files.notes().Load(2), "Unterlagen mitbringen!");
}

TEST_F(CalendarNotesTest, NewNumbersFillTheFirstGap) {
  struct Case {
    std::vector<uint16_t> used;
    uint16_t want;
  } cases[] = {
      {{}, 1}, {{1, 2, 3, 5}, 4}, {{1, 2, 3}, 4}, {{3, 4}, 5}, {{7, 7, 9}, 8}, {{65535}, 1},
  };
  for (const Case& c : cases) {
    files.index().Clear();
    UseNumbers(c.used);
    EXPECT_EQ(ChooseNoteNumber(files.index(), nullptr), c.want) << c.used.size();
  }
  // The open day and the caller's handed-out numbers count too.
  files.index().Clear();
  UseNumbers({1, 2});
  DayBuffer open;
  open.record.appointments[4].noteNumber = 3;
  NoteNumbers handed{4};
  EXPECT_EQ(ChooseNoteNumber(files.index(), &open, &handed), 5);
}

TEST_F(CalendarNotesTest, ManyNotesNeverGetAUsedNumber) {
  // 30 days of eight notes each, numbered with gaps: 2, 4, 6, ...
  std::vector<uint16_t> used;
  for (uint16_t n = 1; n <= 240; ++n) used.push_back(static_cast<uint16_t>(2 * n));
  UseNumbers(used);
  uint16_t n = ChooseNoteNumber(files.index(), nullptr);
  EXPECT_EQ(n, 3);
  for (uint16_t u : used) EXPECT_NE(n, u);
}

TEST_F(CalendarNotesTest, CopyFreesStaleRecordsAndKeepsTwentyFiveChunks) {
  ASSERT_TRUE(files.notes().Store(1, std::string(47 * 30, 'x')));
  UseNumbers({1});
  ASSERT_TRUE(files.notes().Store(2, "verwaist"));  // a leftover nobody refers to
  uint16_t number = 1;
  NoteCommand(files, platform, kNoteCopy, nullptr, number);
  EXPECT_EQ(number, 2);
  EXPECT_EQ(files.notes().Load(2), std::string(47 * 25, 'x'));
  EXPECT_EQ(files.notes().Load(1), std::string(47 * 30, 'x'));

  // The caller's handed-out numbers are avoided.
  number = 1;
  NoteNumbers handed{2, 3, 4};  // 2: the first copy, not stored yet
  NoteCommand(files, platform, kNoteCopy, nullptr, number, handed);
  EXPECT_EQ(number, 5);

  // Without kalbem.dat the copy has no note.
  std::remove(dir.File(kNoteFile).c_str());
  number = 1;
  NoteCommand(files, platform, kNoteCopy, nullptr, number);
  EXPECT_EQ(number, 0);
}

TEST_F(CalendarNotesTest, CompactionDropsFreeRecordsOnly) {
  ASSERT_TRUE(files.notes().Store(1, std::string(100, 'a')));
  ASSERT_TRUE(files.notes().Store(2, "zwei"));
  ASSERT_TRUE(files.notes().Store(1, "neu"));
  ASSERT_TRUE(files.notes().Delete(3));  // not there: nothing happens
  ASSERT_TRUE(files.notes().Compact());
  EXPECT_EQ(Numbers(), (std::vector<uint16_t>{2, 1}));
  EXPECT_EQ(files.notes().Load(1), "neu");
  EXPECT_EQ(files.notes().Load(2), "zwei");
  std::remove(dir.File(kNoteFile).c_str());
  EXPECT_TRUE(files.notes().Compact());
  EXPECT_FALSE(dir.Exists(kNoteFile));
}

// The file kept mapped between operations against a file read whole by every operation:
// after stores, deletions, copies, removals, compactions, failed writes and changes from
// outside, both give the same bytes on the disk and the same notes.
TEST(NoteFileMapTest, StaysInStepWithEveryWrite) {
  test::TempDir mapped, scanned;
  NoteFile kept(mapped.File(kNoteFile));
  std::mt19937 rng(11);
  auto number = [&] { return static_cast<uint16_t>(1 + rng() % 8); };
  for (int step = 0; step < 400; ++step) {
    const unsigned op = rng() % 8;
    const uint16_t a = number(), b = number();
    const std::string text(1 + rng() % 150, static_cast<char>('a' + step % 26));
    const bool fail = rng() % 6 == 0;
    std::string outside;
    if (op == 7) {  // another program appends a chunk
      NoteRecord r;
      r.number = a;
      r.chunk = "von aussen";
      uint8_t raw[NoteRecord::kBytes];
      r.Encode(raw);
      outside.assign(reinterpret_cast<const char*>(raw), NoteRecord::kBytes);
    }
    auto run = [&](NoteFile& notes, const test::TempDir& dir) {
      test::FileFaults faults;
      if (fail) faults.FailAt(1 + rng() % 3, EIO, false);
      // Both runs meet the same fault; what counts is that their files stay alike.
      switch (op) {
        case 0:
        case 1:
          (void)notes.Store(a, text);
          break;
        case 2:
          (void)notes.Delete(std::vector<uint16_t>{a, b});
          break;
        case 3:
          (void)notes.Copy(a, b);
          break;
        case 4:
          (void)notes.Remove({a});
          break;
        case 5:
          (void)notes.Compact();
          break;
        case 6:
          (void)notes.Delete(a);
          break;
        case 7:
          (void)ReplaceFile(dir.File(kNoteFile),
                            (dir.Exists(kNoteFile) ? dir.Read(kNoteFile) : "") + outside);
          break;
      }
    };
    std::mt19937 same = rng;  // the same failing call in both
    run(kept, mapped);
    rng = same;
    NoteFile fresh(scanned.File(kNoteFile));
    run(fresh, scanned);
    ASSERT_EQ(mapped.Exists(kNoteFile), scanned.Exists(kNoteFile)) << "step " << step;
    if (!mapped.Exists(kNoteFile)) continue;
    ASSERT_EQ(mapped.Read(kNoteFile), scanned.Read(kNoteFile)) << "step " << step;
    for (uint16_t n = 1; n <= 8; ++n)
      ASSERT_EQ(kept.Load(n), NoteFile(scanned.File(kNoteFile)).Load(n)) << "step " << step;
  }
}

}  // namespace
}  // namespace quend
