/*
 * Shows the card overview on a scripted platform and checks which lines a letter brings up and
 * what the caller learns when the dialog closes. A test fills a sorted ResultLines, scripts the
 * dialog and calls Overview(), which passes the answer on to the ListState record as well. The
 * tests then read the record, and the answer where the index matters.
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

constexpr int kLetterM = kOverviewLetterA + ('M' - 'A');
constexpr int kLetterZ = kOverviewLetterA + 25;

class CardOverviewTest : public ::testing::Test {
 protected:
  ResultLines Fill(const Lines& in) {
    ResultLines r(LineOrder::kBytes);
    for (const auto& l : in) r.Insert(l);
    return r;
  }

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

TEST_F(CardOverviewTest, OpensOnTheFirstGroupAndSwitchesByLetter) {
  ResultLines lines = Fill({"Berg", "Bach", "Mann", "Meier", "Zorn", "ärger"_ansi, "adam", "Otto"});
  Lines first, m, z, empty;
  platform.OnModal("DLG_KARTEIUEBERSICHT", [&](ScriptedDialog& d) {
    first = d.dialog().ListItems(kResultListBox);
    d.Press(kOverviewLetterA + ('C' - 'A'));
    empty = d.dialog().ListItems(kResultListBox);
    d.Press(kResultOk);  // nothing to take: the list stays
    d.Press(kLetterZ);
    z = d.dialog().ListItems(kResultListBox);
    d.Press(kLetterM);
    m = d.dialog().ListItems(kResultListBox);
    d.DoubleClick(kResultListBox, 1);
  });
  EXPECT_EQ(Overview(lines), kResultOk);
  EXPECT_EQ(first, (Lines{"Bach", "Berg"}));
  EXPECT_TRUE(empty.empty());
  EXPECT_EQ(z, (Lines{"Zorn", "adam", "ärger"_ansi}));
  EXPECT_EQ(m, (Lines{"Mann", "Meier"}));
  EXPECT_EQ(answer.index, 3);
  EXPECT_EQ(lists.SelectedIndex, 3);
  EXPECT_EQ(lists.SelectedLine, "Meier");
}

TEST_F(CardOverviewTest, AbbruchNeuAndTheEmptyList) {
  ResultLines lines = Fill({"Berg"});
  platform.OnModal("DLG_KARTEIUEBERSICHT", [](ScriptedDialog& d) { d.Press(kResultNeu); });
  EXPECT_EQ(Overview(lines), kResultNeu);
  EXPECT_EQ(Overview(lines), kResultAbbruch);  // close box

  ResultLines none = Fill({});
  // With no lines a question takes the place of the overview, and Yes to it counts as Neu.
  platform.Answer(kIdYes);
  EXPECT_EQ(Overview(none), kResultNeu);
  ASSERT_EQ(platform.Messages().size(), 1u);
  EXPECT_EQ(platform.Messages()[0].caption, "Quendelhof - Kartei");
}

}  // namespace
}  // namespace quend
