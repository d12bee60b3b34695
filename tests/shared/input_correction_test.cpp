/*
 * Pins down how a typed date or time is corrected, first in the text functions and then through
 * the dialog that offers the correction. The tables run NormalizeDate and NormalizeTime against a
 * ScriptedClock, since parts missing from the input are filled from the current day or hour. The
 * CheckFixture tests run CheckDate and CheckTime, where input that needs correcting opens a modal
 * dialog whose user is played by lambdas registered beforehand with OnModal. The last tests place
 * windows over a parent, using a platform that gives each window its own size, and compare the two
 * dialog templates.
 */
#include "shared/input_correction.h"

#include <gtest/gtest.h>

#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "platform/ansi_text.h"
#include "support/printers.h"
#include "support/scripted_platform.h"

namespace quend {
namespace {

using test::ScriptedClock;
using test::ScriptedDialog;
using test::ScriptedPlatform;

// Control ids shared by both correction dialogs: the disabled field with the input as typed, the
// editable field with the proposal, and the button that accepts it.
constexpr int kTyped = 101;
constexpr int kProposal = 102;
constexpr int kOk = 124;

struct Today {
  int year, month, day, hour = 12, minute = 0;
};

// A result of 0 means the input was valid or a keyword, -1 that it had to be corrected. The text
// can change in both cases: "heute" becomes a date and still gives 0.
struct DateCase {
  const char* typed;
  Today today;
  const char* expected;
  int result;
};
// GoogleTest finds this by argument-dependent lookup, so a failing parameter is shown as the typed
// text instead of a dump of its bytes.
void PrintTo(const DateCase& c, std::ostream* os) {
  *os << '"' << c.typed << '"';
}

// Friday 10 May 1996 unless a case needs another day.
constexpr Today kMay10{1996, 5, 10};
// Puts yesterday into the previous year, and lets "mo" show that naming today's weekday means a
// week later.
constexpr Today kNewYear{1996, 1, 1};  // a Monday

class NormalizeDateTable : public testing::TestWithParam<DateCase> {};

TEST_P(NormalizeDateTable, GivesTheDate) {
  const DateCase& c = GetParam();
  ScriptedClock clock;
  clock.Set(c.today.year, c.today.month, c.today.day);
  // The tables also feed ten-character dates such as 01.05.1996, hence DateInput here.
  // NormalizeDate rewrites the text in place, so the failure messages print c.typed.
  DateInput text(c.typed);
  EXPECT_EQ(NormalizeDate(text, clock), c.result) << "typed " << c.typed;
  EXPECT_EQ(text, c.expected) << "typed " << c.typed;
}

// Only the fully padded 01.05.96 gives 0; every other shape is rewritten and gives -1. Digits
// without separators are split by length: 01596 is 01, 5, 96. With three digits, 105 reads as day
// 1, month 05, while 123 has no month 23 and becomes day 12, month 3. Parts left out come from the
// clock, so "12" on 20 November 2003 gives 12.11.03.
INSTANTIATE_TEST_SUITE_P(
    Shapes, NormalizeDateTable,
    testing::Values(
        DateCase{"01.05.96", kMay10, "01.05.96", 0}, DateCase{"1.5.96", kMay10, "01.05.96", -1},
        DateCase{"010596", kMay10, "01.05.96", -1}, DateCase{"01.5.96", kMay10, "01.05.96", -1},
        DateCase{"1.05.96", kMay10, "01.05.96", -1}, DateCase{"01596", kMay10, "01.05.96", -1},
        DateCase{"0105", kMay10, "01.05.96", -1}, DateCase{"105", kMay10, "01.05.96", -1},  // 1.05
        DateCase{"123", kMay10, "12.03.96", -1},                                            // 12.3
        DateCase{"01.05.", kMay10, "01.05.96", -1},
        DateCase{"01.05.5", kMay10, "01.05.96", -1},  // the year of today
        DateCase{"01.0596", kMay10, "01.05.96", -1}, DateCase{"1.5", kMay10, "01.05.96", -1},
        DateCase{"01.5", kMay10, "01.05.96", -1}, DateCase{"1.05", kMay10, "01.05.96", -1},
        DateCase{"12", kMay10, "12.05.96", -1}, DateCase{"5", kMay10, "05.05.96", -1},
        DateCase{"1/5/96", kMay10, "01.05.96", -1},  // any separator
        DateCase{"12", Today{2003, 11, 20}, "12.11.03", -1},
        // Two digits and anything behind them: the day, in this month of this year.
        DateCase{"3.Mai", kMay10, "03.05.96", -1}, DateCase{"12.Mai96", kMay10, "12.05.96", -1}));

// The century is dropped, yet the result is -1 even for a valid date such as 24.12.2001.
// TakeFourDigitYear is the function that accepts that same input outright.
INSTANTIATE_TEST_SUITE_P(FourDigitYears, NormalizeDateTable,
                         testing::Values(DateCase{"1.5.1996", kMay10, "01.05.96", -1},
                                         DateCase{"1.1.1999", kMay10, "01.01.99", -1},
                                         DateCase{"01051996", kMay10, "01.05.96", -1},
                                         DateCase{"1/5/2001", kMay10, "01.05.01", -1},
                                         DateCase{"29022000", kMay10, "29.02.00", -1},
                                         DateCase{"01.05.1996", kMay10, "01.05.96", -1},
                                         DateCase{"1.05.1996", kMay10, "01.05.96", -1},
                                         DateCase{"01.5.1996", kMay10, "01.05.96", -1},
                                         DateCase{"24.12.2001", kMay10, "24.12.01", -1}));

// A date written with its century is taken at once only when dropping the century leaves a
// valid date as it is; anything else goes to the correction.
TEST(TakeFourDigitYearTest, TakesOnlyAValidDateWithItsCentury) {
  struct Case {
    const char* typed;
    bool taken;
    const char* text;  // afterwards
  };
  // Both day and month need two digits and the year four, so 1.5.1996 and 01051996 are refused, as
  // is 29.02.1997 because 1997 is no leap year. A refusal must leave the text as typed, so that
  // the correction still has the user's own input to work on.
  const Case cases[] = {
      {"05.01.1960", true, "05.01.60"},     {"24.12.2001", true, "24.12.01"},
      {"29.02.2000", true, "29.02.00"},     {"29.02.1997", false, "29.02.1997"},
      {"1.5.1996", false, "1.5.1996"},      {"01051996", false, "01051996"},
      {"05.01.196x", false, "05.01.196x"},  {"05.01.60", false, "05.01.60"},
      {"heute", false, "heute"},
  };
  ScriptedClock clock;
  clock.Set(1996, 5, 10);
  for (const Case& c : cases) {
    DateInput text(c.typed);
    EXPECT_EQ(TakeFourDigitYear(text, clock), c.taken) << c.typed;
    EXPECT_EQ(text, c.text) << c.typed;
  }
}

// Parts out of range move to the nearest valid value: in 45.13.96 the month becomes 12 and the day
// that month's 31, and 31.02.96 stops at 29 because 1996 is a leap year. 29.02.00 stands, since 00
// counts as 2000, a leap year, where 1900 was not. Input without any digits gives today.
INSTANTIATE_TEST_SUITE_P(FinalCheck, NormalizeDateTable,
                         testing::Values(DateCase{"31.02.96", kMay10, "29.02.96", -1},
                                         DateCase{"29.02.97", kMay10, "28.02.97", -1},
                                         DateCase{"29.02.00", kMay10, "29.02.00", 0},
                                         DateCase{"00.00.96", kMay10, "01.01.96", -1},
                                         DateCase{"31.04.96", kMay10, "30.04.96", -1},
                                         DateCase{"45.13.96", kMay10, "31.12.96", -1},
                                         DateCase{"x", kMay10, "10.05.96", -1},
                                         DateCase{"", kMay10, "10.05.96", -1},
                                         DateCase{"1.5.", kMay10, "01.05.96", -1}));

// Keywords ignore case and give 0, so they pass without a question. A weekday means the next such
// day after today, never today itself: on Friday 10 May "FR" gives the 17th and "sa" the 11th.
// "heut" also ends at today's date, but as a correction with -1.
INSTANTIATE_TEST_SUITE_P(
    Keywords, NormalizeDateTable,
    testing::Values(
        DateCase{"heute", kMay10, "10.05.96", 0}, DateCase{"Heute", kMay10, "10.05.96", 0},
        DateCase{"HEUTE", kMay10, "10.05.96", 0}, DateCase{"morgen", kMay10, "11.05.96", 0},
        DateCase{"morgen", Today{1996, 12, 31}, "01.01.97", 0},
        DateCase{"gestern", kNewYear, "31.12.95", 0},
        DateCase{"mo", kNewYear, "08.01.96", 0},  // a Monday: the next one
        DateCase{"Di", kNewYear, "02.01.96", 0}, DateCase{"so", kNewYear, "07.01.96", 0},
        DateCase{"FR", kMay10, "17.05.96", 0}, DateCase{"sa", kMay10, "11.05.96", 0},
        DateCase{"heut", kMay10, "10.05.96", -1}));  // no keyword: no shape

// Same result convention as DateCase. The clock matters only for input without a readable time,
// such as "" or "x".
struct TimeCase {
  const char* typed;
  int hour, minute;  // the clock
  const char* expected;
  int result;
};
void PrintTo(const TimeCase& c, std::ostream* os) {
  *os << '"' << c.typed << '"';
}

class NormalizeTimeTable : public testing::TestWithParam<TimeCase> {};

TEST_P(NormalizeTimeTable, GivesTheTime) {
  const TimeCase& c = GetParam();
  ScriptedClock clock;
  clock.Set(1996, 5, 10, c.hour, c.minute);
  TimeText text(c.typed);
  EXPECT_EQ(NormalizeTime(text, clock), c.result) << "typed " << c.typed;
  EXPECT_EQ(text, c.expected) << "typed " << c.typed;
}

// Unlike a date, an hour or minute out of range falls to 00 instead of the nearest limit: 25:00
// gives 00:00, and 975, read as 9:75, gives 09:00. A single minute digit counts as units, so 12:5
// is 12:05. Without a readable time the next full hour is proposed: 14:20 gives 15:00, and 23:10
// wraps round to 00:00.
INSTANTIATE_TEST_SUITE_P(
    Cases, NormalizeTimeTable,
    testing::Values(TimeCase{"09:30", 14, 20, "09:30", 0}, TimeCase{"9:30", 14, 20, "09:30", -1},
                    TimeCase{"1230", 14, 20, "12:30", -1}, TimeCase{"12:5", 14, 20, "12:05", -1},
                    TimeCase{"25:00", 14, 20, "00:00", -1}, TimeCase{"12:75", 14, 20, "12:00", -1},
                    TimeCase{"930", 14, 20, "09:30", -1},  // three digits are h:mm
                    TimeCase{"123", 14, 20, "01:23", -1}, TimeCase{"975", 14, 20, "09:00", -1},
                    TimeCase{"9:3", 14, 20, "09:03", -1},  // not three digits: the plain rule
                    TimeCase{"", 14, 20, "15:00", -1}, TimeCase{"", 23, 10, "00:00", -1},
                    TimeCase{"x", 8, 59, "09:00", -1}, TimeCase{"7", 14, 20, "07:00", -1},
                    TimeCase{"12.345", 14, 20, "12:34", -1},  // cut to the field: "12.34"
                    TimeCase{"8h15", 14, 20, "08:15", -1}));

// A parent window for the dialogs.
DialogTemplate ParentTemplate() {
  DialogTemplate t;
  t.name = "DLG_BUCH";
  t.width = 200;
  t.height = 100;
  return t;
}

// GoogleTest builds a new fixture for each test, so scripts and the list of modals run do not
// carry over from one test to the next.
class CheckFixture : public testing::Test {
 protected:
  CheckFixture() : platform_("/nonexistent/", "/nonexistent/") {
    platform_.scriptedClock().Set(1996, 5, 10, 14, 20);
  }
  ScriptedPlatform platform_;
};

TEST_F(CheckFixture, KeywordsAndValidDatesNeedNoDialog) {
  for (const char* typed : {"heute", "Heute", "HEUTE", "10.05.96"}) {
    DateText text(typed);
    // 99 is none of the results 0, 1 and -1, so a check that forgets to set the result fails the
    // test. The other tests start from it for the same reason.
    int result = 99;
    CheckDate(platform_, nullptr, text, result);
    EXPECT_EQ(result, 0) << typed;
    EXPECT_EQ(text, "10.05.96") << typed;
  }
  TimeText time("14:20");
  int result = 99;
  CheckTime(platform_, nullptr, time, result);
  EXPECT_EQ(result, 0);
  // Checked once at the end, so it covers the four dates as well as the time.
  EXPECT_TRUE(platform_.ModalsRun().empty());
}

TEST_F(CheckFixture, AcceptingTheProposalUnchanged) {
  std::string typedShown, proposalShown;
  // Starts as true so that the final EXPECT_FALSE also fails if the script never ran.
  bool typedEditable = true;
  // The lambda runs while CheckDate is inside the modal dialog, so it must be registered before
  // the call and must end the dialog itself. Field contents are copied out here and compared after
  // CheckDate has returned.
  platform_.OnModal("DLG_DATKORREKTUR", [&](ScriptedDialog& d) {
    typedShown = d.Text(kTyped);
    proposalShown = d.Text(kProposal);
    typedEditable = d.dialog().Enabled(kTyped);
    d.Press(kOk);
  });
  DateText text("1.5.1996");
  int result = 99;
  CheckDate(platform_, nullptr, text, result);
  // 1 stands for a proposal accepted unchanged, as distinct from 0 for input that needed no
  // correction.
  EXPECT_EQ(result, 1);
  EXPECT_EQ(text, "01.05.96");
  EXPECT_EQ(typedShown, "1.5.1996");
  EXPECT_EQ(proposalShown, "01.05.96");
  EXPECT_FALSE(typedEditable);
  EXPECT_EQ(platform_.ModalsRun().size(), 1u);
}

TEST_F(CheckFixture, ATenCharacterDateIsOfferedWithATwoDigitYear) {
  std::string typedShown;
  platform_.OnModal("DLG_DATKORREKTUR", [&](ScriptedDialog& d) {
    typedShown = d.Text(kTyped);
    d.Press(kOk);
  });
  DateInput text("01.05.1996");
  int result = 99;
  CheckDate(platform_, nullptr, text, result);
  EXPECT_EQ(result, 1);
  // The field for the typed text must show all ten characters, which is why the date template
  // allows a limit of 10.
  EXPECT_EQ(typedShown, "01.05.1996");
  EXPECT_EQ(text, "01.05.96");  // what is stored has eight characters
}

TEST_F(CheckFixture, EmptyDateIsOfferedAsToday) {
  std::string proposalShown;
  platform_.OnModal("DLG_DATKORREKTUR", [&](ScriptedDialog& d) {
    proposalShown = d.Text(kProposal);
    d.Press(kOk);
  });
  // An empty text is not silently turned into today: the date is only offered, and the user has to
  // accept it.
  DateText text;
  int result = 99;
  CheckDate(platform_, nullptr, text, result);
  EXPECT_EQ(proposalShown, "10.05.96");
  EXPECT_EQ(result, 1);
  EXPECT_EQ(text, "10.05.96");
}

TEST_F(CheckFixture, AnEditedValidProposalIsCheckedAgain) {
  platform_.OnModal("DLG_DATKORREKTUR", [](ScriptedDialog& d) {
    d.Fill(kProposal, "03.05.96");
    d.Press(kOk);
  });
  DateText text("1.5.96");
  int result = 99;
  CheckDate(platform_, nullptr, text, result);
  // The edited 03.05.96 goes through the check like fresh input and needs no correction, so no
  // second dialog opens and the result is 0, not 1. A result of 0 therefore does not prove that no
  // dialog was shown.
  EXPECT_EQ(result, 0);
  EXPECT_EQ(text, "03.05.96");
  EXPECT_EQ(platform_.ModalsRun().size(), 1u);
}

TEST_F(CheckFixture, AnEditedProposalThatNeedsCorrectionAsksAgain) {
  std::string typedInSecondRound, proposalInSecondRound;
  platform_.OnModal("DLG_DATKORREKTUR", [](ScriptedDialog& d) {
    d.Fill(kProposal, "3.5");
    d.Press(kOk);
  });
  // Scripts for the same dialog name are used up in order, one a round, so this one sees the
  // second dialog. There the edited "3.5" has taken the place of the first typing, and 03.05.96 is
  // the new proposal.
  platform_.OnModal("DLG_DATKORREKTUR", [&](ScriptedDialog& d) {
    typedInSecondRound = d.Text(kTyped);
    proposalInSecondRound = d.Text(kProposal);
    d.Press(kOk);
  });
  DateText text("1.5.96");
  int result = 99;
  CheckDate(platform_, nullptr, text, result);
  EXPECT_EQ(typedInSecondRound, "3.5");
  EXPECT_EQ(proposalInSecondRound, "03.05.96");
  EXPECT_EQ(result, 1);
  EXPECT_EQ(text, "03.05.96");
  EXPECT_EQ(platform_.ModalsRun().size(), 2u);
}

TEST_F(CheckFixture, CancellingKeepsTheFirstTyping) {
  struct Case {
    const char* name;
    // One script for each dialog the case is expected to open.
    std::vector<test::ScriptedPlatform::DialogScript> rounds;
  };
  // Whatever was edited before the cancel is dropped. In the last case the second round shows
  // "3.5" as the typed text, yet cancelling brings back "1.5.96", so CheckDate has to keep the
  // first typing across all rounds.
  const std::vector<Case> cases = {
      {"Abbruch", {[](ScriptedDialog& d) { d.Press(kIdAbbruch); }}},
      {"close box", {[](ScriptedDialog& d) { d.Close(); }}},
      {"Abbruch after editing", {[](ScriptedDialog& d) {
         d.Fill(kProposal, "07.05.96");
         d.Press(kIdAbbruch);
       }}},
      {"Abbruch in the second round",
       {[](ScriptedDialog& d) {
          d.Fill(kProposal, "3.5");
          d.Press(kOk);
        },
        [](ScriptedDialog& d) { d.Press(kIdAbbruch); }}},
  };
  for (const Case& c : cases) {
    // The cases share one platform, so each must use up exactly the scripts it registers; a
    // leftover would answer the next case's dialog.
    for (const auto& round : c.rounds) platform_.OnModal("DLG_DATKORREKTUR", round);
    DateText text("1.5.96");
    int result = 99;
    CheckDate(platform_, nullptr, text, result);
    EXPECT_EQ(result, -1) << c.name;
    EXPECT_EQ(text, "1.5.96") << c.name;
  }
}

TEST_F(CheckFixture, TimeCorrection) {
  std::string proposalShown;
  platform_.OnModal("DLG_TIMEKORREKTUR", [&](ScriptedDialog& d) {
    proposalShown = d.Text(kProposal);
    d.Press(kOk);
  });
  TimeText time("930");
  int result = 99;
  CheckTime(platform_, nullptr, time, result);
  EXPECT_EQ(proposalShown, "09:30");
  EXPECT_EQ(result, 1);
  EXPECT_EQ(time, "09:30");

  // "25" needs correcting and opens the first round. The edited "945" lacks its colon and padding,
  // so a second round follows, and cancelling that one restores "25" with -1.
  platform_.OnModal("DLG_TIMEKORREKTUR", [](ScriptedDialog& d) {
    d.Fill(kProposal, "945");
    d.Press(kOk);
  });
  platform_.OnModal("DLG_TIMEKORREKTUR", [](ScriptedDialog& d) { d.Press(kIdAbbruch); });
  time = "25";
  CheckTime(platform_, nullptr, time, result);
  EXPECT_EQ(result, -1);
  EXPECT_EQ(time, "25");
}

TEST_F(CheckFixture, TheDialogStandsOverItsParent) {
  Dialog parent(platform_, ParentTemplate());
  ASSERT_TRUE(parent.Create());
  // Moved away from the origin, so that a dialog left at 0, 0 would not pass for a centred one.
  parent.Move(300, 200);
  Rect placed;
  platform_.OnModal("DLG_DATKORREKTUR", [&](ScriptedDialog& d) {
    placed = d.dialog().NormalPlacement();
    d.Press(kOk);
  });
  // Any input that needs correcting will do; it only has to make CheckDate open the dialog.
  DateText text("1.5");
  int result = 99;
  CheckDate(platform_, &parent, text, result);
  // The scripted windows are all of one size, so centred means on top of the parent.
  EXPECT_EQ(placed.left, 300);
  EXPECT_EQ(placed.top, 200);
  parent.Destroy();
}

// The scripted windows all have one size; this platform gives each dialog a size of its own, so
// that a parent smaller or larger than its dialog can be shown.
class SizedPeer : public DialogPeer {
 public:
  // Wraps the scripted peer and forwards everything except the placement, which starts at the
  // origin with the given size.
  SizedPeer(std::unique_ptr<DialogPeer> inner, Size size)
      : inner_(std::move(inner)), placement_{0, 0, size.width, size.height} {}
  int RunModal() override { return inner_->RunModal(); }
  bool ShowModeless() override { return inner_->ShowModeless(); }
  void End(int result) override { inner_->End(result); }
  std::string Text(int id) const override { return inner_->Text(id); }
  void SetText(int id, std::string_view text) override { inner_->SetText(id, text); }
  bool Checked(int id) const override { return inner_->Checked(id); }
  void SetChecked(int id, bool on) override { inner_->SetChecked(id, on); }
  bool Enabled(int id) const override { return inner_->Enabled(id); }
  void Enable(int id, bool on) override { inner_->Enable(id, on); }
  void Focus(int id) override { inner_->Focus(id); }
  void ListClear(int id) override { inner_->ListClear(id); }
  void ListAdd(int id, std::string_view item) override { inner_->ListAdd(id, item); }
  std::vector<std::string> ListItems(int id) const override { return inner_->ListItems(id); }
  int ListSelection(int id) const override { return inner_->ListSelection(id); }
  void ListSelect(int id, int index) override { inner_->ListSelect(id, index); }
  void SetCaption(std::string_view caption) override { inner_->SetCaption(caption); }
  // The size is taken from the old rectangle, which is still intact because the new one is built
  // in full before it is assigned. A window of 200 by 100 moved to 412, 334 becomes {412, 334,
  // 612, 434}. The inner peer is not told, so positions must be read through this class.
  void Move(int x, int y) override {
    placement_ = {x, y, x + placement_.right - placement_.left,
                  y + placement_.bottom - placement_.top};
  }
  Rect NormalPlacement() const override { return placement_; }
  void SetTopmost(bool on) override { inner_->SetTopmost(on); }
  void Activate() override { inner_->Activate(); }
  void SetMenuChecked(int id, bool on) override { inner_->SetMenuChecked(id, on); }
  bool MenuChecked(int id) const override { return inner_->MenuChecked(id); }
  void SetMenuEnabled(int id, bool on) override { inner_->SetMenuEnabled(id, on); }
  void AppendSystemMenu(const std::vector<MenuItem>& items) override {
    inner_->AppendSystemMenu(items);
  }
  void SetSystemMenuChecked(int id, bool on) override { inner_->SetSystemMenuChecked(id, on); }
  bool SystemMenuChecked(int id) const override { return inner_->SystemMenuChecked(id); }
  bool SetTimer(int id, int periodMs) override { return inner_->SetTimer(id, periodMs); }
  void KillTimer(int id) override { inner_->KillTimer(id); }

 private:
  std::unique_ptr<DialogPeer> inner_;
  Rect placement_;
};

class SizedPlatform : public ScriptedPlatform {
 public:
  SizedPlatform() : ScriptedPlatform("/nonexistent/", "/nonexistent/") {}
  // Keyed by template name. An entry must exist before the peer of that dialog is created, because
  // at() throws for an unknown name.
  std::map<std::string, Size> sizes;
  std::unique_ptr<DialogPeer> CreatePeer(Dialog& dialog) override {
    // The qualified call reaches the base version; an unqualified one would come back to this
    // override without end.
    return std::make_unique<SizedPeer>(ScriptedPlatform::CreatePeer(dialog),
                                       sizes.at(dialog.Template().name));
  }
};

DialogTemplate Named(const char* name) {
  DialogTemplate t;
  t.name = name;
  return t;
}

TEST(CenterOverParent, KeepsTheWindowOnTheScreen) {
  struct Case {
    const char* what;
    Size screen, parentSize, windowSize;
    int parentX, parentY;
    // Expected top left corner of the window after centring.
    int x, y;
  };
  // Each coordinate is the parent's plus half the difference in size: 100 + (400 - 200) / 2 = 200,
  // or 400 + (100 - 300) / 2 = 300. The window is then kept on the screen: 800 + 100 = 900 is
  // pulled back to 1024 - 200 = 824. A parent starting beyond the screen gives 0, 0 instead of
  // that far edge. For a window larger than the screen the left and top edges win, so its upper
  // left corner stays visible.
  const Case cases[] = {
      {"larger parent", {1024, 768}, {400, 300}, {200, 100}, 100, 50, 200, 150},
      {"smaller parent", {1024, 768}, {100, 40}, {300, 100}, 400, 300, 300, 270},
      {"at the left and top edge", {1024, 768}, {100, 40}, {300, 100}, 0, 0, 0, 0},
      {"partly off to the left", {1024, 768}, {400, 300}, {200, 100}, -150, -120, 0, 0},
      {"at the right and bottom edge", {1024, 768}, {400, 300}, {200, 100}, 800, 600, 824, 668},
      {"parent beyond the screen", {1024, 768}, {400, 300}, {200, 100}, 1100, 900, 0, 0},
      {"window larger than the screen", {640, 480}, {400, 300}, {700, 500}, 100, 100, 0, 0},
  };
  for (const Case& c : cases) {
    SizedPlatform platform;
    platform.screen = c.screen;
    platform.sizes = {{"PARENT", c.parentSize}, {"WINDOW", c.windowSize}};
    Dialog parent(platform, Named("PARENT"));
    ASSERT_TRUE(parent.Create());
    parent.Move(c.parentX, c.parentY);
    // Takes the parent by pointer, so the parent is created first and destroyed last.
    Dialog window(platform, Named("WINDOW"), &parent);
    ASSERT_TRUE(window.Create());
    CenterOverParent(window);
    const Rect r = window.NormalPlacement();
    EXPECT_EQ(r.left, c.x) << c.what;
    EXPECT_EQ(r.top, c.y) << c.what;
    EXPECT_EQ(r.right - r.left, c.windowSize.width) << c.what << ": the size stays";
    EXPECT_EQ(r.bottom - r.top, c.windowSize.height) << c.what << ": the size stays";
    window.Destroy();
    parent.Destroy();
  }
}

TEST(CenterOverParent, WithoutParentTheScreenCentres) {
  SizedPlatform platform;
  platform.sizes = {{"WINDOW", {200, 100}}};
  Dialog window(platform, Named("WINDOW"));
  ASSERT_TRUE(window.Create());
  CenterOverParent(window);
  // Centred on the platform's default screen of 1024 by 768: (1024 - 200) / 2 = 412 and (768 -
  // 100) / 2 = 334.
  EXPECT_EQ(window.NormalPlacement(), (Rect{412, 334, 612, 434}));
  window.Destroy();
}

TEST(CorrectionTemplates, IdsTextsAndLimits) {
  struct Expect {
    const DialogTemplate& t;
    const char *name, *caption, *message;
    int limit;
  };
  // The limits fit the longest accepted typing: ten characters for 01.05.1996, five for 09:30.
  const Expect all[] = {
      {DateCorrectionTemplate(), "DLG_DATKORREKTUR", "Datum - Korrektur",
       "Das eingegebene Datum ist nicht gültig. "_ansi, 10},
      {TimeCorrectionTemplate(), "DLG_TIMEKORREKTUR", "Zeit - Korrektur",
       "Die eingegebene Zeit ist nicht gültig. "_ansi, 5},
  };
  for (const Expect& e : all) {
    EXPECT_EQ(e.t.name, e.name);
    EXPECT_EQ(e.t.caption, e.caption);
    std::vector<std::string> statics;
    // Collected in the order of the template's controls. Moving the proposal behind the typed
    // field would fail the test even with all ids unchanged.
    std::vector<int> transferOrder;
    for (const ControlTemplate& c : e.t.controls) {
      if (c.kind == ControlKind::kStatic) statics.push_back(c.text);
      if (TakesTransfer(c)) transferOrder.push_back(c.id);
    }
    EXPECT_EQ(statics, (std::vector<std::string>{e.message, "Korrekturvorschlag:", "Eingabe:"}));
    EXPECT_EQ(transferOrder, (std::vector<int>{kProposal, kTyped})) << e.name;

    const ControlTemplate* typed = e.t.Find(kTyped);
    const ControlTemplate* proposal = e.t.Find(kProposal);
    const ControlTemplate* ok = e.t.Find(kOk);
    const ControlTemplate* cancel = e.t.Find(kIdAbbruch);
    // Has to be an ASSERT, since the lines below dereference all four pointers.
    ASSERT_TRUE(typed && proposal && ok && cancel) << e.name;
    EXPECT_EQ(typed->kind, ControlKind::kEdit);
    EXPECT_TRUE(typed->style & kDisabled);
    EXPECT_EQ(typed->limit, e.limit);
    EXPECT_EQ(proposal->kind, ControlKind::kEdit);
    // Neither flag may be set, because the user corrects the proposal in this field.
    EXPECT_FALSE(proposal->style & (kDisabled | kReadOnly));
    EXPECT_EQ(proposal->limit, e.limit);
    EXPECT_EQ(ok->text, "&Ok");
    EXPECT_TRUE(ok->style & kDefaultButton);
    EXPECT_EQ(cancel->text, "&Abbruch");
    EXPECT_EQ(cancel->kind, ControlKind::kPushButton);
  }
}

}  // namespace
}  // namespace quend
