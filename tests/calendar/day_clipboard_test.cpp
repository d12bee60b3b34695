// Cut, copy and paste of appointments, lines and whole days by keys, through the scripted
// platform: the drop's questions, note copies and checks, with the open day as the target.
#include <gtest/gtest.h>

#include <string>

#include "calendar/calendar_keys.h"
#include "calendar/day_check.h"
#include "calendar_fixture.h"
#include "platform/ansi_text.h"

namespace quend {
namespace {

using test::Day;
using test::ScriptedDialog;

const std::string kMoveQuestion = "Soll der Eintrag verschoben werden ?";
const std::string kCopyQuestion = "Soll der Eintrag kopiert werden ?";

std::string DayQuestion(const char* mode) {
  return std::string("Soll der Tag ") + mode +
         " werden ?\r\rTermine im Zieldatum werden überschreiben."_ansi;
}

class DayClipboardTest : public test::CalendarTest {
 protected:
  bool Key(int page, int key, uint32_t mods) { return Page(page).Key(key, mods); }
  void FocusRow(int row) {
    window()
        .Page(kPageTermine)
        .DispatchNotify(kFirstAppointmentField + 3 * (row - 1) + 1, Notify::kSetFocus);
  }
  // Page Down: the next day, saving the open one first.
  void NextDay() { ASSERT_TRUE(Key(kPageTermine, kVkPageDown, 0)); }
};

TEST(ClipboardKeysTest, CutCopyAndPasteKeys) {
  struct Case {
    int key;
    uint32_t mods;
    CalendarKey action;
  } cases[] = {
      {'C', kModControl, CalendarKey::kCopy},
      {'X', kModControl, CalendarKey::kCut},
      {'C', kModControl | kModShift, CalendarKey::kCopyDay},
      {'X', kModControl | kModShift, CalendarKey::kCutDay},
      {'V', kModControl, CalendarKey::kPaste},
      {'V', kModControl | kModShift, CalendarKey::kNone},
      {'C', 0, CalendarKey::kNone},
      {'X', kModAlt | kModControl, CalendarKey::kNone},
  };
  for (const Case& c : cases)
    EXPECT_EQ(CalendarKeyOf(c.key, c.mods), c.action) << c.key << " " << c.mods;
}

TEST_F(DayClipboardTest, CutAppointmentWithItsNoteMovesOnPasteAsTheDropDoes) {
  PrepareNote(4, "Unterlagen mitbringen");
  Prepare(Day("10.01.96", {{"09:00", "Zahnarzt", "", 4, 3}, {"11:00", "Post", ""}}));
  Start("10.01.96");
  FocusRow(1);
  ASSERT_TRUE(Key(kPageTermine, 'X', kModControl));
  // Marking alone changes nothing; the clipboard holds the appointment as text.
  EXPECT_TRUE(platform.Messages().empty());
  EXPECT_EQ(platform.clipboard, "09:00 Zahnarzt");
  EXPECT_FALSE(window().DayChanged());

  NextDay();
  ASSERT_EQ(window().Day().date().view(), "11.01.96");
  ASSERT_TRUE(Key(kPageTermine, 'V', kModControl));
  EXPECT_EQ(MessageTexts(), std::vector<std::string>{kMoveQuestion});
  EXPECT_EQ(Page(kPageTermine).Text(101), "Zahnarzt");
  DayBuffer target = OnDisk("11.01.96");
  EXPECT_EQ(target.slot(0).level, 3);
  const uint16_t copy = target.slot(0).noteNumber;
  EXPECT_NE(copy, 0);
  EXPECT_NE(copy, 4);
  EXPECT_EQ(layer.files().notes().Load(copy), "Unterlagen mitbringen");
  // The source gave up the appointment and its note.
  DayBuffer source = OnDisk("10.01.96");
  EXPECT_EQ(source.slot(0).text.view(), "Post");
  EXPECT_FALSE(source.slot(1).Filled());
  EXPECT_EQ(layer.files().notes().Load(4), "");
  EXPECT_FALSE(window().DayChanged());

  // A move happens once: the next Ctrl+V is the field's.
  NextDay();
  platform.ClearMessages();
  EXPECT_FALSE(Key(kPageTermine, 'V', kModControl));
  EXPECT_TRUE(platform.Messages().empty());
  EXPECT_FALSE(OnDisk("12.01.96").slot(0).Filled());
}

TEST_F(DayClipboardTest, CopyGoesToSeveralDaysAndADeclinedQuestionChangesNothing) {
  Prepare(Day("10.01.96", {{"09:00", "Zahnarzt", "10:00"}}));
  Start("10.01.96");
  FocusRow(1);
  ASSERT_TRUE(Key(kPageTermine, 'C', kModControl));
  EXPECT_EQ(platform.clipboard, "09:00-10:00 Zahnarzt");
  NextDay();
  platform.Answer(kIdNo);
  ASSERT_TRUE(Key(kPageTermine, 'V', kModControl));
  EXPECT_EQ(MessageTexts(), std::vector<std::string>{kCopyQuestion});
  EXPECT_FALSE(OnDisk("11.01.96").slot(0).Filled());
  EXPECT_EQ(Page(kPageTermine).Text(101), "");

  for (const char* date : {"11.01.96", "12.01.96"}) {
    if (window().Day().date().view() != date) NextDay();
    ASSERT_TRUE(Key(kPageTermine, 'V', kModControl));
    EXPECT_EQ(OnDisk(date).slot(0).text.view(), "Zahnarzt") << date;
  }
  EXPECT_EQ(OnDisk("10.01.96").slot(0).text.view(), "Zahnarzt");
}

TEST_F(DayClipboardTest, PasteRunsTheTargetsChecksAndSavesTheTypedTargetFirst) {
  Prepare(Day("10.01.96", {{"10:00", "Zahnarzt", ""}}));
  Start("10.01.96");
  FocusRow(1);
  ASSERT_TRUE(Key(kPageTermine, 'X', kModControl));
  NextDay();
  // Typed on the target: kept by the save before the paste, and the overlap is asked.
  Page(kPageTermine).Fill(100, "09:00");
  Page(kPageTermine).Fill(101, "Besprechung");
  Page(kPageTermine).Fill(102, "12:00");
  int overlaps = 0;
  platform.OnModal("DLG_KALKORR", [&overlaps](ScriptedDialog& d) {
    ++overlaps;
    d.Press(kCheckAbbruch);
  });
  ASSERT_TRUE(Key(kPageTermine, 'V', kModControl));
  EXPECT_EQ(overlaps, 1);
  DayBuffer target = OnDisk("11.01.96");
  EXPECT_EQ(target.slot(0).text.view(), "Besprechung");
  EXPECT_FALSE(target.slot(1).Filled());
  // A cancelled check moves nothing: the source keeps its appointment, and it stays marked.
  EXPECT_EQ(OnDisk("10.01.96").slot(0).text.view(), "Zahnarzt");
  // Corrected in the check, it is moved.
  platform.OnModal("DLG_KALKORR", [](ScriptedDialog& d) {
    d.Fill(kCheckSecondRow, "12:30");
    d.Press(kCheckSichern);
  });
  ASSERT_TRUE(Key(kPageTermine, 'V', kModControl));
  EXPECT_EQ(OnDisk("11.01.96").slot(1).text.view(), "Zahnarzt");
  EXPECT_EQ(OnDisk("11.01.96").slot(1).startTime.view(), "12:30");
  EXPECT_FALSE(OnDisk("10.01.96").slot(0).Filled());
}

TEST_F(DayClipboardTest, WholeDayCutOverwritesTheOpenDayAfterTheQuestion) {
  PrepareNote(4, "Raum 12");
  Prepare(Day("10.01.96", {{"09:00", "Zahnarzt", "", 4}}, {"Geburtstag"}));
  Prepare(Day("12.01.96", {{"15:00", "Alt", ""}, {"16:00", "Auch alt", ""}}));
  Start("10.01.96");
  ASSERT_TRUE(Key(kPageTermine, 'X', kModControl | kModShift));
  EXPECT_EQ(platform.clipboard, "Mittwoch, 10.Januar 1996\r\n09:00 Zahnarzt\r\nGeburtstag");
  window().OpenAtDate("12.01.96");
  ASSERT_TRUE(Key(kPageTermine, 'V', kModControl));
  EXPECT_EQ(MessageTexts(), std::vector<std::string>{DayQuestion("verschoben")});
  DayBuffer target = OnDisk("12.01.96");
  EXPECT_EQ(target.slot(0).text.view(), "Zahnarzt");
  EXPECT_FALSE(target.slot(1).Filled());
  EXPECT_EQ(target.lines[0].view(), "Geburtstag");
  EXPECT_EQ(layer.files().notes().Load(target.slot(0).noteNumber), "Raum 12");
  EXPECT_NE(target.slot(0).noteNumber, 4);
  EXPECT_EQ(Page(kPageTermine).Text(101), "Zahnarzt");
  EXPECT_FALSE(OnDisk("10.01.96").slot(0).Filled());
  EXPECT_EQ(layer.files().notes().Load(4), "");
}

TEST_F(DayClipboardTest, LinesAndTheOverviewPageAndWhatIsLeftToTheFields) {
  Prepare(Day("10.01.96", {{"09:00", "Zahnarzt", ""}}, {"Geburtstag Tante", "Jahrestag"}));
  Start("10.01.96");
  // An empty row leaves the keys to its field.
  FocusRow(2);
  EXPECT_FALSE(Key(kPageTermine, 'C', kModControl));
  // On "mehr Termine" the line with the focus; lines go without a question, as dropped.
  window().Page(kPageMehr).DispatchNotify(kFirstLineField + 1, Notify::kSetFocus);
  ASSERT_TRUE(Key(kPageMehr, 'X', kModControl));
  EXPECT_EQ(platform.clipboard, "Jahrestag");
  window().OpenAtDate("13.01.96");
  ASSERT_TRUE(Key(kPageMehr, 'V', kModControl));
  EXPECT_TRUE(platform.Messages().empty());
  EXPECT_EQ(OnDisk("13.01.96").lines[0].view(), "Jahrestag");
  EXPECT_EQ(OnDisk("10.01.96").lines[1].view(), "");
  EXPECT_EQ(OnDisk("10.01.96").lines[0].view(), "Geburtstag Tante");

  // Text copied elsewhere since wins: Ctrl+V is the field's then.
  window().OpenAtDate("10.01.96");
  ASSERT_TRUE(Key(kPageUebersicht, 'C', kModControl));  // the whole day
  platform.SetClipboardText("anderer Text");
  window().OpenAtDate("14.01.96");
  EXPECT_FALSE(Key(kPageTermine, 'V', kModControl));
  EXPECT_FALSE(OnDisk("14.01.96").slot(0).Filled());

  // Pasting a day onto itself does nothing, as a drop onto itself.
  window().OpenAtDate("10.01.96");
  ASSERT_TRUE(Key(kPageUebersicht, 'C', kModControl));
  platform.ClearMessages();
  EXPECT_TRUE(Key(kPageTermine, 'V', kModControl));
  EXPECT_TRUE(platform.Messages().empty());
}

TEST_F(DayClipboardTest, AnItemGoneFromItsDayIsToldAndNothingIsWritten) {
  Prepare(Day("10.01.96", {{"09:00", "Zahnarzt", ""}}));
  Start("10.01.96");
  FocusRow(1);
  ASSERT_TRUE(Key(kPageTermine, 'C', kModControl));
  Page(kPageTermine).Fill(101, "Friseur");  // changed after marking, then saved
  NextDay();
  ASSERT_TRUE(Key(kPageTermine, 'V', kModControl));
  ASSERT_EQ(platform.Messages().size(), 1u);
  EXPECT_EQ(platform.Messages()[0].text, "Der Eintrag steht nicht mehr an seinem Tag.");
  EXPECT_FALSE(OnDisk("11.01.96").slot(0).Filled());
}

}  // namespace
}  // namespace quend
