// The keys of the calendar window for its painted parts, through the scripted platform: the
// day before and after, the month grid, the month list, the tabs, a row's marker and note.
#include <gtest/gtest.h>

#include <string>

#include "calendar/calendar_keys.h"
#include "calendar/calendar_note_dialog.h"
#include "calendar_fixture.h"

namespace quend {
namespace {

using test::Day;
using test::ScriptedDialog;

// A key goes to the page shown at that moment, so after a page change the next key reaches the new
// page without the test naming it.
class CalendarKeysTest : public test::CalendarTest {
 protected:
  // Hides the base's Open(date) in these tests. Start(date) still reaches that one, because it
  // makes the call from within the base class.
  std::string Open() { return std::string(window().Day().date().view()); }
  bool Key(int key, uint32_t mods = 0) { return Page(window().ShownPage()).Key(key, mods); }
};

// Modifiers must match exactly: Page Down alone is the next day, with Ctrl the next month, and
// with Shift no calendar key at all.
TEST(CalendarKeyTest, KeysAndTheirModifiers) {
  struct Case {
    int key;
    uint32_t mods;
    CalendarKey action;
  };
  const Case cases[] = {
      {kVkPageUp, 0, CalendarKey::kPreviousDay},
      {kVkPageDown, 0, CalendarKey::kNextDay},
      {kVkPageUp, kModControl, CalendarKey::kPreviousMonth},
      {kVkPageDown, kModControl, CalendarKey::kNextMonth},
      {kVkPageDown, kModShift, CalendarKey::kNone},
      {kVkLeft, kModAlt, CalendarKey::kGridLeft},
      {kVkDown, kModAlt, CalendarKey::kGridDown},
      {kVkLeft, 0, CalendarKey::kNone},  // the fields' own
      {kVkTab, kModControl, CalendarKey::kNextPage},
      {kVkTab, kModControl | kModShift, CalendarKey::kPreviousPage},
      {kVkTab, 0, CalendarKey::kNone},
      {'M', kModControl, CalendarKey::kMarker},
      {'B', kModControl, CalendarKey::kNote},
      {'B', kModAlt, CalendarKey::kNone},
  };
  for (const Case& c : cases) EXPECT_EQ(CalendarKeyOf(c.key, c.mods), c.action) << c.key;
}

// Fields 100 and 101 are the start and text of the first row. They are only typed in, so finding
// the text on the disk after Page Down shows that leaving the day saved it.
TEST_F(CalendarKeysTest, PageKeysStepThroughTheDaysAndSaveFirst) {
  Start("31.01.96");
  Page(kPageTermine).Fill(100, "09:00");
  Page(kPageTermine).Fill(101, "Zahnarzt");
  EXPECT_TRUE(Key(kVkPageDown));
  EXPECT_EQ(Open(), "01.02.96");
  EXPECT_EQ(window().Day().shownMonth, 2);  // the grid follows the day
  EXPECT_EQ(OnDisk("31.01.96").slot(0).text.view(), "Zahnarzt");
  EXPECT_TRUE(Key(kVkPageUp));
  EXPECT_EQ(Open(), "31.01.96");
  EXPECT_EQ(Page(kPageTermine).Text(101), "Zahnarzt");
  // Not past the last year the calendar shows.
  window().OpenAtDate("31.12.79");
  // At the last day the key still counts as handled, although the date stays.
  EXPECT_TRUE(Key(kVkPageDown));
  EXPECT_EQ(Open(), "31.12.79");
}

// Left and Right move by one day, Up and Down by a week: 10, 11, 18, then back over 11 to 10.
TEST_F(CalendarKeysTest, AltArrowsMoveInTheGridAndCtrlPageKeysChooseTheMonth) {
  Start("10.01.96");
  EXPECT_TRUE(Key(kVkRight, kModAlt));
  EXPECT_EQ(Open(), "11.01.96");
  EXPECT_TRUE(Key(kVkDown, kModAlt));
  EXPECT_EQ(Open(), "18.01.96");
  EXPECT_TRUE(Key(kVkUp, kModAlt));
  EXPECT_TRUE(Key(kVkLeft, kModAlt));
  EXPECT_EQ(Open(), "10.01.96");
  // Another month shown: the first arrow enters its grid at its first day.
  EXPECT_TRUE(Key(kVkPageDown, kModControl));
  // Choosing a month changes only the grid shown, from 1 to 3, while the open day stays in
  // January. The next arrow therefore has no day to start from in this grid and opens 01.03., not
  // 11.03.
  EXPECT_TRUE(Key(kVkPageDown, kModControl));
  EXPECT_EQ(window().Day().shownMonth, 3);
  EXPECT_EQ(Open(), "10.01.96");
  EXPECT_TRUE(Key(kVkRight, kModAlt));
  EXPECT_EQ(Open(), "01.03.96");
  // The month list ends at January and December.
  for (int i = 0; i < 3; ++i) Key(kVkPageUp, kModControl);
  EXPECT_EQ(window().Day().shownMonth, 1);
}

TEST_F(CalendarKeysTest, CtrlTabGoesRoundThePagesAndACancelledSaveKeepsThePage) {
  Start("10.01.96");
  EXPECT_TRUE(Key(kVkTab, kModControl));
  EXPECT_EQ(window().ShownPage(), kPageMehr);
  EXPECT_TRUE(Key(kVkTab, kModControl));
  EXPECT_EQ(window().ShownPage(), kPageUebersicht);
  EXPECT_TRUE(Key(kVkTab, kModControl));
  EXPECT_EQ(window().ShownPage(), kPageTermine);
  EXPECT_TRUE(Key(kVkTab, kModControl | kModShift));
  EXPECT_EQ(window().ShownPage(), kPageUebersicht);

  EXPECT_TRUE(Key(kVkTab, kModControl));
  Page(kPageTermine).Fill(100, "10:00");
  Page(kPageTermine).Fill(102, "09:00");
  // The end 09:00 lies before the start 10:00, so the save on leaving the page asks through this
  // dialog. The answer must be scripted before the key is sent, since the dialog runs inside the
  // key's handling. The key returns true even though the page does not change.
  platform.OnModal("DLG_KALDAUER", [](ScriptedDialog& d) { d.Press(111); });
  EXPECT_TRUE(Key(kVkTab, kModControl));
  EXPECT_EQ(window().ShownPage(), kPageTermine);
}

TEST_F(CalendarKeysTest, CtrlMAndCtrlBActOnTheRowWithTheFocus) {
  Prepare(Day("10.01.96", {{"09:00", "Zahnarzt", ""}, {"11:00", "Post", ""}}));
  Start("10.01.96");
  // Each row has three fields from 100 on, so 104 is 100 + 3 * 1 + 1, the text of row 2 and index
  // 1 in the record. The two Ctrl+M then raise that row's level from 0 to 2 and leave row 1 at 0.
  window().Page(kPageTermine).DispatchNotify(104, Notify::kSetFocus);  // text of row 2
  EXPECT_TRUE(Key('M', kModControl));
  EXPECT_TRUE(Key('M', kModControl));
  EXPECT_EQ(window().Day().record.appointments[1].level, 2);
  EXPECT_EQ(window().Day().record.appointments[0].level, 0);
  platform.OnModal("DLG_BEMERKUNG", [](ScriptedDialog& d) {
    d.Fill(kNoteText, "Briefmarken");
    d.Press(kNoteSichern);
  });
  EXPECT_TRUE(Key('B', kModControl));
  uint16_t note = window().Day().record.appointments[1].noteNumber;
  EXPECT_NE(note, 0);
  // Closing saves the day. The note is then looked up by the number read back from the disk, which
  // proves that the stored day leads to the text.
  EXPECT_TRUE(window().CloseRequest());
  EXPECT_EQ(OnDisk("10.01.96").slot(1).level, 2);
  EXPECT_EQ(layer.files().notes().Load(OnDisk("10.01.96").slot(1).noteNumber), "Briefmarken");
}

}  // namespace
}  // namespace quend
