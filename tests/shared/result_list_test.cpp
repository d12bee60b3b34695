/*
 * Checks how found lines are ordered, which dialog each kind of list opens, and what the user's
 * choice leaves in a record that outlives the dialog. Lines gather in a ResultLines, whose order
 * decides their places. ShowResultList or ShowSearchHits offers them in a modal dialog, or shows a
 * message when there are none, and returns a ListAnswer; NoteList then carries that answer into a
 * ListState. The dialog runs to its end inside the show call, so a test must register its script
 * with OnModal, or its reply with Answer, before showing the list.
 */
#include "shared/result_list.h"

#include <gtest/gtest.h>

#include <random>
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

// A choice left by an earlier list, so that a test sees what a list changes.
ListState EarlierState() {
  ListState s;
  s.ListKind = "Suchen";
  s.ListOrder = "NO";
  s.DialogResult = 0;
  s.SelectedLine = "vorher";
  // Neither a place in a list nor the -1 of an answer without a choice, so a field nobody wrote
  // can be told from one that was overwritten.
  s.SelectedIndex = -7;
  return s;
}

constexpr LineOrder kNo = LineOrder::kInsertion;
constexpr LineOrder kString = LineOrder::kBytes;
constexpr LineOrder kDatum = LineOrder::kDate;

// Holds the record, the last answer and the platform for one test. The framework builds a new
// fixture for each test, so every test starts from EarlierState; a test with several rounds has to
// put the fields back itself.
class ResultListTest : public ::testing::Test {
 protected:
  // Goes through Insert line by line, so in a sorted order a later equal line ends up in front of
  // the earlier ones.
  ResultLines Fill(LineOrder order, const Lines& lines) {
    ResultLines r(order);
    for (const auto& l : lines) r.Insert(l);
    return r;
  }
  // Shows the list and notes it in the record, as the books do; the record's DialogResult.
  int Show(ListKind kind, const ResultLines& lines) {
    // The answer is kept in a member besides being noted, because the two may differ: after Escape
    // the answer's index is -1 while the record keeps its old SelectedIndex.
    answer = ShowResultList(platform, kind, nullptr, lines);
    NoteList(lists, kind, lines, answer);
    return lists.DialogResult;
  }
  // Passes no kind, neither to the dialog nor to NoteList, so the record's ListKind stays as the
  // test left it.
  int ShowHits(const ResultLines& lines) {
    answer = ShowSearchHits(platform, nullptr, lines);
    NoteList(lists, lines, answer);
    return lists.DialogResult;
  }

  ListState lists = EarlierState();
  ListAnswer answer;
  ScriptedPlatform platform{"", ""};
};

TEST_F(ResultListTest, OrdersOfTheLines) {
  struct Case {
    LineOrder order;
    Lines in, want;
  } cases[] = {
      {kNo, {"b", "a", "b", "A"}, {"b", "a", "b", "A"}},
      // Lines that compare equal by date keep the order they were added in.
      {kNo,
       {"03.02.96 Termin", "01.01.96 Neujahr", "03.02.96 Arzt"},
       {"03.02.96 Termin", "01.01.96 Neujahr", "03.02.96 Arzt"}},
      {kNo, {"b", "a"}, {"b", "a"}},
      // Plain bytes: capitals first, a prefix before its longer lines, umlauts (228) after z.
      {kString, {"b", "ä"_ansi, "ab", "a", "B", "z"}, {"B", "a", "ab", "b", "z", "ä"_ansi}},
      {kString, {"Meier, Anna", "Meier", "Maier"}, {"Maier", "Meier", "Meier, Anna"}},
      {kDatum, {"03.02.96 Termin", "01.01.96 Neujahr"}, {"01.01.96 Neujahr", "03.02.96 Termin"}},
      // By date across years and centuries, not by the text.
      {kDatum,
       {"02.01.96", "01.01.05", "31.12.95", "15.06.82"},
       {"15.06.82", "31.12.95", "02.01.96", "01.01.05"}},
      // A line that compares equal goes before all its equals.
      {kDatum,
       {"01.01.96 erste", "01.01.96 zweite", "01.01.96 dritte"},
       {"01.01.96 dritte", "01.01.96 zweite", "01.01.96 erste"}},
      {kDatum,
       {"05.05.96 a", "01.01.96 b", "05.05.96 c", "09.09.96 d", "05.05.96 e"},
       {"01.01.96 b", "05.05.96 e", "05.05.96 c", "05.05.96 a", "09.09.96 d"}},
  };
  // Equal dates carry different texts, which makes their order visible. In the last case a is
  // placed first, b goes before it, c goes in front of a, d goes to the end and e in front of c:
  // b, e, c, a, d.
  for (const auto& c : cases) {
    ResultLines r = Fill(c.order, c.in);
    EXPECT_EQ(r.lines(), c.want) << "order '" << LineOrderName(c.order) << "'";
  }
}

// Lines added for one ordering when read against the same lines inserted one by one: the same
// order, equal lines and empty lines included, also when Add and Insert take turns. Every line
// still knows which addition it was, as the keys of the hits rely on.
TEST_F(ResultListTest, AddedLinesEndAsInsertedOnes) {
  // The fixed seed yields the same sequence on every run, so a round number in a failure message
  // leads back to the same lines.
  std::mt19937 rng(23);
  const LineOrder kOrders[] = {kDatum, kString, kNo};
  // Few texts for up to 29 lines, so repeats are frequent, and one text stands here twice. Some
  // are no dates at all; under the date order both ways of adding must still agree on where those
  // go.
  const char* const kLines[] = {"03.02.96 Termin",
                                "01.01.96 Neujahr",
                                "03.02.96 Arzt",
                                "01.01.05 x",
                                "15.06.82",
                                "",
                                "ab",
                                "a",
                                "B",
                                "31.12.95",
                                "03.02.96 Termin",
                                "xx.yy.zz"};
  for (int round = 0; round < 300; ++round) {
    const LineOrder order = kOrders[rng() % 3];
    ResultLines a(order), b(order);
    Lines added;
    const int n = static_cast<int>(rng() % 30);
    // Even rounds fill a with Add alone; odd rounds mix in an Insert about one time in four, so
    // lines still waiting to be ordered meet lines that need a place at once. b takes every line
    // by Insert and serves as the reference.
    const bool takeTurns = round % 2 == 1;
    for (int i = 0; i < n; ++i) {
      const char* line = kLines[rng() % 12];
      if (takeTurns && rng() % 4 == 0)
        a.Insert(line);
      else
        a.Add(line);
      b.Insert(line);
      added.push_back(line);
    }
    ASSERT_EQ(a.lines(), b.lines()) << "round " << round;
    for (size_t i = 0; i < a.size(); ++i) {
      // AddedAs turns a place back into the number of the addition, counted from 0. By date,
      // "03.02.96 Termin" followed by "01.01.96 Neujahr" puts Neujahr at place 0 with AddedAs(0)
      // equal to 1. A number out of range makes at() throw, which fails the test.
      ASSERT_EQ(added.at(a.AddedAs(i)), a[i]) << "round " << round << " place " << i;
      ASSERT_EQ(added.at(b.AddedAs(i)), b[i]) << "round " << round << " place " << i;
    }
  }
}

TEST_F(ResultListTest, InsertReportsThePlaceInFrontOfEqualLines) {
  ResultLines r = Fill(kString, {"a", "b", "b", "c"});
  // The new line takes place 1, ahead of both older b's. The list then has five lines, so "d"
  // below lands at place 5.
  EXPECT_EQ(r.Insert("b"), 1u);
  EXPECT_EQ(r.Insert("d"), 5u);
  EXPECT_EQ(r.Insert(""), 0u);
  ResultLines appended = Fill(kNo, {"a", "b", "b", "c", "d", ""});
  // Insertion order looks for no equal line: six lines are there, so the second "a" gets place 6.
  EXPECT_EQ(appended.Insert("a"), 6u);
  // A line is a zero-terminated copy.
  appended.Insert(std::string_view("ab\0cd", 5));
  // Place 7 follows the "a" put at 6. The view was given its length of 5 so that the zero and the
  // "cd" behind it do reach Insert, which keeps only what stands before the zero.
  EXPECT_EQ(appended[7], "ab");
}

TEST_F(ResultListTest, TemplatesOfTheKinds) {
  struct Case {
    const char* kind;
    const char* resource;
    const char* heading;  // nullptr: no text above the list
    std::vector<std::pair<int, std::string>> buttons;
    bool columns;
  } cases[] = {
      {"Suchen", "DLG_CSEBOX", nullptr, {{124, "&Ok"}, {151, "&Neu"}, {111, "&Abbruch"}}, false},
      {"Kalsuche",
       "DLG_CSEBOXKAL",
       "Das Suchwort wurde in folgenden Daten gefunden:",
       {{124, "&Ok"}, {111, "&Abbruch"}},
       true},
      {"Bibo",
       "DLG_CSEBOXBIBO",
       "Folgende Literatur steht zur Auswahl:",
       {{124, "&Ok"}, {111, "&Abbruch"}},
       false},
      {"BiboNut",
       "DLG_CSEBOXBIBO2",
       "Folgende Literatur wurde zur gesuchten Person gefunden:",
       {{124, "&Ok"}, {103, "&Drucken"}, {111, "&Abbruch"}},
       false},
      {"Post",
       "DLG_CSEBOXPOST",
       "Folgende Postbücher sind verfügbar:"_ansi,
       {{124, "&Ok"}, {111, "&Abbruch"}},
       true},
  };
  // A template added without a row in this table fails here.
  ASSERT_EQ(AllResultListTemplates().size(), std::size(cases));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    const DialogTemplate& t = ResultListTemplate(c.kind);
    EXPECT_EQ(t.name, c.resource);
    EXPECT_EQ(t.caption, "Quendelhof - Übersicht"_ansi);
    std::vector<std::pair<int, std::string>> buttons;
    std::vector<std::string> statics;
    for (const auto& ctl : t.controls) {
      if (ctl.kind == ControlKind::kPushButton) buttons.emplace_back(ctl.id, ctl.text);
      if (ctl.kind == ControlKind::kStatic) statics.push_back(ctl.text);
    }
    EXPECT_EQ(buttons, c.buttons);
    EXPECT_EQ(statics, c.heading ? Lines{c.heading} : Lines{});
    ASSERT_NE(t.Find(kResultOk), nullptr);
    EXPECT_TRUE(t.Find(kResultOk)->style & kDefaultButton);
    const ControlTemplate* list = t.Find(kResultListBox);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->kind, ControlKind::kListBox);
    // A list box that sorted by itself would break the link between the row picked and the index
    // into the ResultLines.
    EXPECT_FALSE(list->style & kSorted);  // the lines come in the collection's order
    EXPECT_EQ((list->style & kHScroll) != 0, c.columns);
    EXPECT_EQ(!list->tabStops.empty(), c.columns);
  }
  EXPECT_EQ(ResultListTemplate("").name, "DLG_CSEBOX");
}

TEST_F(ResultListTest, PickByDoubleClickOrOk) {
  // Unsorted on purpose: the list shows the collection's order, the first line selected.
  ResultLines lines = Fill(kNo, {"0012:Müller, Hans"_ansi, "0003:Abel", "0040:Zander"});
  for (bool doubleClick : {true, false}) {
    SCOPED_TRACE(doubleClick ? "double click" : "Ok");
    // Put back for each round, so the second cannot pass on the line noted by the first.
    lists.SelectedLine = "vorher";
    platform.OnModal("DLG_CSEBOX", [&](ScriptedDialog& d) {
      EXPECT_EQ(d.dialog().ListItems(kResultListBox), lines.lines());
      EXPECT_EQ(d.dialog().ListSelection(kResultListBox), 0);
      if (doubleClick) {
        d.DoubleClick(kResultListBox, 2);
      } else {
        d.Select(kResultListBox, 2);
        d.Press(kResultOk);
      }
    });
    EXPECT_EQ(Show(ListKind::kSuchen, lines), 124);
    EXPECT_EQ(answer.button, 124);
    // Row 2 is the third line as inserted, "0040:Zander"; sorted by text it would also be last,
    // but the first two would change places, which the ListItems check above catches.
    EXPECT_EQ(answer.index, 2);
    EXPECT_EQ(lists.DialogResult, 124);
    EXPECT_EQ(lists.SelectedIndex, 2);
    EXPECT_EQ(lists.SelectedLine, "0040:Zander");
  }
}

TEST_F(ResultListTest, OneLineOkAndEscape) {
  ResultLines lines = Fill(kNo, {"01.01.96"});
  platform.OnModal("DLG_CSEBOX", [](ScriptedDialog& d) { d.Press(kResultOk); });
  Show(ListKind::kSuchen, lines);
  EXPECT_TRUE(answer.ok());
  EXPECT_EQ(lists.DialogResult, 124);
  EXPECT_EQ(lists.SelectedIndex, 0);
  EXPECT_EQ(lists.SelectedLine, "01.01.96");

  // Escape after an earlier Ok: the list counts as Abbruch and leaves the choice alone.
  lists.SelectedLine = "vorher";
  // The Ok above noted index 0 and its line. With both fields set back, the checks below show that
  // NoteList copies neither line nor index when the list ends without Ok.
  lists.SelectedIndex = -7;
  platform.OnModal("DLG_CSEBOX", [](ScriptedDialog& d) { d.Close(); });
  EXPECT_EQ(Show(ListKind::kSuchen, lines), 111);
  EXPECT_FALSE(answer.ok());
  EXPECT_EQ(answer.index, -1);
  EXPECT_EQ(lists.DialogResult, 111);
  EXPECT_EQ(lists.SelectedLine, "vorher");
  EXPECT_EQ(lists.SelectedIndex, -7);
}

TEST_F(ResultListTest, ButtonsEndTheListWithTheirIds) {
  ResultLines lines = Fill(kString, {"b", "a"});
  struct Case {
    ListKind kind;
    const char* resource;
    int button;
  } cases[] = {
      {ListKind::kSuchen, "DLG_CSEBOX", 111},       {ListKind::kSuchen, "DLG_CSEBOX", 151},
      {ListKind::kBiboNut, "DLG_CSEBOXBIBO2", 103}, {ListKind::kKalsuche, "DLG_CSEBOXKAL", 111},
      {ListKind::kPost, "DLG_CSEBOXPOST", 111},     {ListKind::kBibo, "DLG_CSEBOXBIBO", 111},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(ListKindName(c.kind)) + " " + std::to_string(c.button));
    // No case ends with 124, so each expected result must have been written by this very list.
    lists.DialogResult = 124;
    platform.OnModal(c.resource, [&](ScriptedDialog& d) { d.Press(c.button); });
    EXPECT_EQ(Show(c.kind, lines), c.button);
    EXPECT_EQ(lists.ListKind, ListKindName(c.kind));
    EXPECT_EQ(platform.ModalsRun().back(), c.resource);
    // The dialog opens with its first line selected, yet a button other than Ok must not note that
    // line.
    EXPECT_EQ(lists.SelectedLine, "vorher");
  }
}

TEST_F(ResultListTest, OkWithoutASelectedLineKeepsTheListOpen) {
  ResultLines lines = Fill(kNo, {"a", "b"});
  platform.OnModal("DLG_CSEBOX", [](ScriptedDialog& d) {
    d.Select(kResultListBox, -1);
    d.Press(kResultOk);
    d.Press(kResultNeu);  // still open: this button ends it
  });
  // Had Ok ended the dialog, the result would be 124; 151 can only come from the button pressed
  // after it.
  EXPECT_EQ(Show(ListKind::kSuchen, lines), 151);
  EXPECT_EQ(answer.index, -1);
  EXPECT_EQ(lists.SelectedLine, "vorher");
}

TEST_F(ResultListTest, SearchHitsAlwaysUseThePlainList) {
  lists.ListKind = "Bibo";
  ResultLines lines = Fill(kNo, {"0001:Stadtwerke"});
  platform.OnModal("DLG_CSEBOX", [](ScriptedDialog& d) { d.DoubleClick(kResultListBox, 0); });
  EXPECT_EQ(ShowHits(lines), 124);
  // The kind in the record has a template of its own, but the hits neither use it nor change it.
  EXPECT_EQ(lists.ListKind, "Bibo");
  EXPECT_EQ(platform.ModalsRun(), Lines{"DLG_CSEBOX"});
  EXPECT_EQ(lists.SelectedLine, "0001:Stadtwerke");
}

TEST_F(ResultListTest, EmptyLists) {
  const char* none = "Es wurden keine Einträge gefunden."_ansi;
  const char* question = "Es wurden keine Einträge gefunden.\rNeuen Eintrag anlegen ?"_ansi;
  struct Case {
    ListKind kind;
    bool searchHits;
    int answer;  // 0: none scripted
    const char* text;
    const char* caption;
    MbIcon icon;
    MbButtons buttons;
    int result;
  } cases[] = {
      {ListKind::kBibo, false, 0, none, "Bibliothek", MbIcon::kInformation, MbButtons::kOk, 111},
      {ListKind::kBiboNut, false, 0, "Der Name wurde nicht gefunden.", "Bibliothek",
       MbIcon::kInformation, MbButtons::kOk, 111},
      // The calendar search leaves the result of its own form in place.
      {ListKind::kKalsuche, false, 0, none, "Kalender", MbIcon::kInformation, MbButtons::kOk, 150},
      {ListKind::kSuchen, false, kIdYes, question, "Quendelhof", MbIcon::kQuestion,
       MbButtons::kYesNo, 151},
      {ListKind::kSuchen, false, kIdNo, question, "Quendelhof", MbIcon::kQuestion,
       MbButtons::kYesNo, 111},
      {ListKind::kPost, false, kIdYes, question, "Quendelhof", MbIcon::kQuestion, MbButtons::kYesNo,
       151},
      {ListKind::kPost, false, kIdNo, question, "Quendelhof", MbIcon::kQuestion, MbButtons::kYesNo,
       111},
      {ListKind::kKalsuche, true, kIdYes, question, "Quendelhof - Kartei", MbIcon::kQuestion,
       MbButtons::kYesNo, 151},
      {ListKind::kBibo, true, kIdNo, question, "Quendelhof - Kartei", MbIcon::kQuestion,
       MbButtons::kYesNo, 111},
  };
  ResultLines empty(kNo);
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(ListKindName(c.kind)) + (c.searchHits ? " hits" : "") + " " +
                 std::to_string(c.answer));
    lists.ListKind = ListKindName(c.kind);
    // No row's message leads to 150, so a row expecting 111 or 151 proves a write and the calendar
    // row proves that none took place. The hits differ: with the calendar kind in the record they
    // still note 151 after Yes.
    lists.DialogResult = 150;
    // Messages pile up over the rows; cleared here, the single one found below belongs to this
    // row.
    platform.ClearMessages();
    if (c.answer) platform.Answer(c.answer);
    int got = c.searchHits ? ShowHits(empty) : Show(c.kind, empty);
    EXPECT_FALSE(answer.ok());
    EXPECT_EQ(got, c.result);
    EXPECT_EQ(lists.DialogResult, c.result);
    ASSERT_EQ(platform.Messages().size(), 1u);
    const auto& m = platform.Messages()[0];
    EXPECT_EQ(m.text, c.text);
    EXPECT_EQ(m.caption, c.caption);
    EXPECT_EQ(m.icon, c.icon);
    EXPECT_EQ(m.buttons, c.buttons);
  }
  // Without lines no dialog opened in any row; the message took its place.
  EXPECT_TRUE(platform.ModalsRun().empty());
  EXPECT_EQ(lists.SelectedLine, "vorher");
}

}  // namespace
}  // namespace quend
