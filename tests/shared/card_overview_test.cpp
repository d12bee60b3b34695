/*
 * Tests how a card list is grouped by first letter, and the dialog that shows one group at a time.
 * The grouping functions are called directly on line lists; the dialog runs on a scripted
 * platform, with its script or message box answer queued before Overview is called. Overview
 * passes the answer on to NoteList, so a test sees both the raw answer and the record. A chosen
 * line is reported by its index in the full list, not by its row on screen.
 */
#include "shared/card_overview.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ansi_text.h"
#include "support/printers.h"
#include "support/scripted_platform.h"

namespace quend {
namespace {

using test::ScriptedDialog;
using test::ScriptedPlatform;
using Lines = std::vector<std::string>;
using namespace quend::literals;

constexpr const char* kOverview = "DLG_KARTEIUEBERSICHT";

// The letter buttons have consecutive ids, so 'C' gives kOverviewLetterA + 2; the argument must be
// a capital.
int Letter(char c) {
  return kOverviewLetterA + (c - 'A');
}

class CardOverviewTest : public ::testing::Test {
 protected:
  CardOverviewTest() {
    // Start values that no test list yields: a record left alone still reads -7, which differs
    // from a first line's 0 and from the -1 of an answer without a choice.
    lists.SelectedLine = "vorher";
    lists.SelectedIndex = -7;
  }
  // Insertion order keeps the lines as given, so the indices a test expects are positions in the
  // list it passed.
  ResultLines Fill(const Lines& lines) {
    ResultLines r(LineOrder::kInsertion);
    for (const auto& l : lines) r.Insert(l);
    return r;
  }
  Lines Shown(ScriptedDialog& d) { return d.dialog().ListItems(kResultListBox); }

  // Shows the overview and notes it in the record, as the books do; the record's DialogResult.
  int Overview(const ResultLines& lines) {
    answer = ShowCardOverview(platform, nullptr, lines);
    NoteList(lists, lines, answer);
    return lists.DialogResult;
  }

  ListState lists;
  ListAnswer answer;
  ScriptedPlatform platform{"", ""};
};

// An ascending list as the card index hands it over: a digit and a blank before the letters,
// capitals, then lower case and umlauts after "Z".
const Lines kFull = {
    "0815 GmbH", " Leer", "Bauer, Anna",  "Berg, Otto", "Cramer",     "Maier, Eva", "Meier, Hans",
    "Mz",        "Zorn",  "Zuse, Konrad", "meier",      "Ärger"_ansi, "Übel"_ansi,
};

TEST(CardOverviewGroups, LetterGroupsAndTheirBounds) {
  struct Case {
    char letter;
    Lines lines;
    // Index in kFull of the group's first line, -1 for a group without lines.
    int groupStart;
  };
  const Case cases[] = {
      {'B', {"Bauer, Anna", "Berg, Otto"}, 2},
      {'M', {"Maier, Eva", "Meier, Hans", "Mz"}, 5},
      {'C', {"Cramer"}, 4},
      {'D', {}, -1},
      {'A', {}, -1},
      // "Z-": everything from "Z" on, lower case and umlauts included.
      {'Z', {"Zorn", "Zuse, Konrad", "meier", "Ärger"_ansi, "Übel"_ansi}, 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.letter);
    // The match goes by the exact first character: "meier" at index 10 is absent from 'M', which
    // holds indices 5 to 7, and turns up under 'Z'.
    OverviewGroup g = LetterOverviewGroup(kFull, c.letter);
    EXPECT_EQ(g.lines, c.lines);
    EXPECT_EQ(g.GroupStart(), c.groupStart);
  }
}

TEST(CardOverviewGroups, TheFirstViewReachesUpToTheFirstLinesLetter) {
  // The first line's letter group and whatever sorts before it; lines before "A" are shown
  // only here.
  const Lines full = {"Bauer", "Berg", "Cramer"};
  EXPECT_EQ(FirstOverviewGroup(full).lines, (Lines{"Bauer", "Berg"}));
  EXPECT_EQ(FirstOverviewGroup(kFull).lines, (Lines{"0815 GmbH", " Leer"}));
  // The view need not be one unbroken run: with 'B' as the bound it takes indices 0, 1 and 3 and
  // leaves out "Cramer" at 2.
  const Lines digitsLater = {"Bauer", "0815 GmbH", "Cramer", "Berg"};
  EXPECT_EQ(FirstOverviewGroup(digitsLater).lines, (Lines{"Bauer", "0815 GmbH", "Berg"}));
  // A list that starts after "Z" opens with everything, lines starting with the last character
  // of the set included.
  const Lines lower = {"meier", "Zorn", "\xFF"};
  EXPECT_EQ(FirstOverviewGroup(lower).lines, lower);
  EXPECT_TRUE(FirstOverviewGroup({}).lines.empty());
}

TEST_F(CardOverviewTest, OpensOnTheFirstGroupAndOkReturnsTheFullListIndex) {
  const Lines full = {"Bauer, Anna", "Berg, Otto", "Cramer", "Maier, Eva", "Meier, Hans", "Mz"};
  ResultLines lines = Fill(full);
  platform.OnModal(kOverview, [&](ScriptedDialog& d) {
    EXPECT_EQ(Shown(d), (Lines{"Bauer, Anna", "Berg, Otto"}));
    EXPECT_EQ(d.dialog().ListSelection(kResultListBox), 0);
    d.Press(Letter('M'));
    EXPECT_EQ(Shown(d), (Lines{"Maier, Eva", "Meier, Hans", "Mz"}));
    EXPECT_EQ(d.dialog().ListSelection(kResultListBox), 0);
    d.Select(kResultListBox, 1);
    d.Press(kResultOk);
  });
  EXPECT_EQ(Overview(lines), kResultOk);
  EXPECT_EQ(lists.DialogResult, kResultOk);
  // Row 1 of the 'M' group, which starts at index 3 of this list: 3 + 1 = 4.
  EXPECT_EQ(answer.index, 4);
  EXPECT_EQ(lists.SelectedIndex, 4);
  EXPECT_EQ(lists.SelectedLine, "Meier, Hans");
}

TEST_F(CardOverviewTest, DoubleClickChoosesLikeOk) {
  ResultLines lines = Fill(kFull);
  platform.OnModal(kOverview, [&](ScriptedDialog& d) {
    d.Press(Letter('Z'));
    d.DoubleClick(kResultListBox, 3);
  });
  EXPECT_EQ(Overview(lines), kResultOk);
  EXPECT_EQ(lists.SelectedIndex, 11);
  EXPECT_EQ(lists.SelectedLine, "Ärger"_ansi);
}

TEST_F(CardOverviewTest, OkOnAnEmptyGroupKeepsTheDialogOpen) {
  ResultLines lines = Fill(kFull);
  platform.OnModal(kOverview, [&](ScriptedDialog& d) {
    d.Press(Letter('D'));
    EXPECT_TRUE(Shown(d).empty());
    // An empty group has no row to return, so neither OK nor a double click may end the dialog.
    d.Press(kResultOk);
    d.DoubleClick(kResultListBox, 0);
    EXPECT_TRUE(d.dialog().IsOpen());
    // Still open: another group can be chosen.
    d.Press(Letter('C'));
    d.Press(kResultOk);
  });
  EXPECT_EQ(Overview(lines), kResultOk);
  EXPECT_EQ(lists.SelectedIndex, 4);
  EXPECT_EQ(lists.SelectedLine, "Cramer");
}

TEST_F(CardOverviewTest, AbbruchNeuAndTheCloseBoxLeaveTheChoiceAlone) {
  ResultLines lines = Fill(kFull);
  const int buttons[] = {kResultAbbruch, kResultNeu, 0};
  for (int button : buttons) {
    SCOPED_TRACE(button);
    platform.OnModal(kOverview, [&](ScriptedDialog& d) {
      if (button) {
        d.Press(button);
      } else {
        d.Close();
      }
    });
    // The 0 in the table stands for the close box, which reports the same result as Abbruch.
    EXPECT_EQ(Overview(lines), button ? button : kResultAbbruch);
    // The answer carries -1, but NoteList must not copy it: the record keeps its earlier line and
    // index.
    EXPECT_EQ(answer.index, -1);
    EXPECT_EQ(lists.SelectedLine, "vorher");
    EXPECT_EQ(lists.SelectedIndex, -7);
  }
}

TEST_F(CardOverviewTest, AnEmptyListAsksForANewEntry) {
  ResultLines lines = Fill({});
  // A message box takes the place of the dialog: Yes comes back as kResultNeu, No as
  // kResultAbbruch.
  platform.Answer(kIdYes);
  EXPECT_EQ(Overview(lines), kResultNeu);
  platform.Answer(kIdNo);
  EXPECT_EQ(Overview(lines), kResultAbbruch);
  ASSERT_EQ(platform.Messages().size(), 2u);
  EXPECT_EQ(platform.Messages()[0].text,
            "Es wurden keine Einträge gefunden.\rNeuen Eintrag anlegen ?"_ansi);
  EXPECT_EQ(platform.Messages()[0].caption, "Quendelhof - Kartei");
  EXPECT_EQ(platform.Messages()[0].icon, MbIcon::kQuestion);
  EXPECT_TRUE(platform.ModalsRun().empty());
}

TEST_F(CardOverviewTest, SixteenLinesAndMoreGoToTheOverview) {
  Lines full;
  for (int i = 0; i < 16; ++i) full.push_back("Name " + std::to_string(i));
  ResultLines sixteen = Fill(full);
  full.pop_back();
  ResultLines fifteen = Fill(full);
  (void)ShowListOrOverview(platform, ListKind::kSuchen, nullptr, fifteen);
  (void)ShowListOrOverview(platform, ListKind::kSuchen, nullptr, sixteen);
  // The runs stand in call order: fifteen lines opened DLG_CSEBOX, sixteen the overview, so the
  // switch lies between the two.
  EXPECT_EQ(platform.ModalsRun(), (Lines{"DLG_CSEBOX", kOverview}));
}

}  // namespace
}  // namespace quend
