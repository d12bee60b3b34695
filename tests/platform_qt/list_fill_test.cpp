// Filling list boxes and drop-down lists in one go gives the same order as adding the lines one
// at a time: byte order for sorted lists (not the locale's: "Äpfel" after "z"), the given order
// otherwise.
#include <gtest/gtest.h>

#include <QComboBox>
#include <algorithm>

#include "platform/ansi_text.h"
#include "platform/dialog.h"
#include "platform/qt/qt_inspect.h"
#include "qt_test_env.h"

namespace quend {
namespace {

using test::Pump;
using test::TestPlatform;

DialogTemplate Lists() {
  DialogTemplate t;
  t.name = "DLG_LISTEN";
  t.caption = "Listen";
  t.width = 200;
  t.height = 120;
  auto add = [&](int id, ControlKind kind, uint32_t style, int y) {
    ControlTemplate c;
    c.id = id;
    c.kind = kind;
    c.x = 4;
    c.y = y;
    c.width = 190;
    c.height = 24;
    c.style = kTabStop | style;
    t.controls.push_back(c);
  };
  add(401, ControlKind::kListBox, kSorted, 4);
  add(402, ControlKind::kListBox, 0, 30);
  add(403, ControlKind::kComboBox, kSorted, 56);
  return t;
}

TEST(ListFill, SameOrderAsOneLineAfterTheOther) {
  const std::vector<std::string> before = {"m", "b"};
  // "€" and the unassigned code 0x81 read back as the bytes they are, in every kind of list.
  const std::vector<std::string> texts = {"b", "a", "b", "A",        "Äpfel"_ansi, "ab",
                                          "a", "z", "b", "5 €"_ansi, "x\x81y"};
  for (int id : {401, 402, 403}) {
    for (bool startEmpty : {true, false}) {
      SCOPED_TRACE(::testing::Message() << "list " << id << (startEmpty ? " empty" : " filled"));
      Dialog filled(TestPlatform(), Lists());
      Dialog added(TestPlatform(), Lists());
      ASSERT_TRUE(filled.Create());
      ASSERT_TRUE(added.Create());
      if (!startEmpty) {
        filled.ListFill(id, before);
        for (const auto& b : before) added.ListAdd(id, b);
      }
      const std::vector<std::string>& lines = texts;
      filled.ListFill(id, lines);
      for (const auto& l : lines) added.ListAdd(id, l);
      EXPECT_EQ(filled.ListItems(id), added.ListItems(id));

      std::vector<std::string> expected = startEmpty ? std::vector<std::string>{} : before;
      if (id != 402) std::stable_sort(expected.begin(), expected.end());
      for (const auto& l : lines) {
        auto at =
            id == 402 ? expected.end() : std::upper_bound(expected.begin(), expected.end(), l);
        expected.insert(at, l);
      }
      EXPECT_EQ(filled.ListItems(id), expected);
      filled.Destroy();
      added.Destroy();
    }
  }
  Pump();
}

TEST(ListFill, DropDownKeepsItsEditText) {
  Dialog d(TestPlatform(), Lists());
  ASSERT_TRUE(d.Create());
  d.SetText(403, "Grün"_ansi);
  d.ListFill(403, {"Rot", "Blau"});
  EXPECT_EQ(d.Text(403), "Grün"_ansi);
  EXPECT_EQ(d.ListSelection(403), -1);
  EXPECT_EQ(d.ListItems(403), (std::vector<std::string>{"Blau", "Rot"}));
  d.Destroy();
  Pump();
}

}  // namespace
}  // namespace quend
