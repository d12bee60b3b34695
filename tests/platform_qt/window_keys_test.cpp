// Keys as the window system delivers them: Enter held down presses a button once.
#include <gtest/gtest.h>

#include <QPushButton>
#include <map>

#include "platform/dialog.h"
#include "platform/qt/qt_inspect.h"
#include "qt_test_env.h"
#include "user_input.h"

namespace quend {
namespace {

using test::KeyAsUser;
using test::Pump;
using test::TestPlatform;

DialogTemplate StartTemplate() {
  DialogTemplate t;
  t.name = "DLG_START";
  t.caption = "Start";
  t.width = 160;
  t.height = 90;
  auto add = [&](int id, ControlKind kind, uint32_t style, int y) {
    ControlTemplate c;
    c.id = id;
    c.kind = kind;
    c.text = kind == ControlKind::kPushButton ? "&Notizen" : "";
    c.x = 8;
    c.y = y;
    c.width = 100;
    c.height = kind == ControlKind::kMultiEdit ? 24 : 12;
    c.style = kTabStop | style;
    t.controls.push_back(c);
  };
  add(101, ControlKind::kEdit, 0, 4);
  add(102, ControlKind::kMultiEdit, 0, 20);
  add(116, ControlKind::kPushButton, kDefaultButton, 50);
  add(117, ControlKind::kPushButton, 0, 66);
  return t;
}

class Start : public Dialog {
 public:
  Start() : Dialog(TestPlatform(), StartTemplate()) {
    for (int id : {116, 117}) OnCommand(id, [this, id] { ++presses[id]; });
  }
  std::map<int, int> presses;
};

// Enter, then what the keyboard sends while Enter is held.
void HoldEnter(QWidget* w) {
  KeyAsUser(w, Qt::Key_Return);
  for (int i = 0; i < 8; ++i) KeyAsUser(w, Qt::Key_Return, /*autoRepeat=*/true);
}

TEST(WindowKeys, HeldEnterPressesTheButtonOnce) {
  Start d;
  ASSERT_TRUE(d.Create());
  Pump();
  // The default button, from an edit field.
  d.Focus(101);
  HoldEnter(inspect::ControlOf(d, 101));
  EXPECT_EQ(d.presses[116], 1);
  KeyAsUser(inspect::ControlOf(d, 101), Qt::Key_Return);
  EXPECT_EQ(d.presses[116], 2) << "a new press counts";

  // A focused button answers Enter itself.
  d.Focus(117);
  HoldEnter(inspect::ControlOf(d, 117));
  EXPECT_EQ(d.presses[117], 1);
  EXPECT_EQ(d.presses[116], 2);

  // In a multi-line edit a held Enter still makes one line after the other.
  d.Focus(102);
  HoldEnter(inspect::ControlOf(d, 102));
  std::string lines;
  for (int i = 0; i < 9; ++i) lines += "\r\n";
  EXPECT_EQ(d.Text(102), lines);
  EXPECT_EQ(d.presses[116], 2);
  d.Destroy();
  Pump();
}

}  // namespace
}  // namespace quend
