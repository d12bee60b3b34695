// The book-side dialog object: handler table, transfer buffer in control order, the closing
// button and the close test, run on the scripted platform.
#include "platform/dialog.h"

#include <gtest/gtest.h>

#include "support/scripted_platform.h"

namespace quend {
namespace {

using test::ScriptedDialog;
using test::ScriptedPlatform;

// Passes zeros for the four numbers between text and style, since no test here looks at the
// geometry.
ControlTemplate Ctl(int id, ControlKind kind, const char* text = "", uint32_t style = kTabStop,
                    int limit = 0) {
  return MakeControl(kind, id, text, 0, 0, 0, 0, style, limit);
}

// Five of the nine controls take a place in the transfer buffer, in this order: 101 is slot 0, 201
// slot 1, 202 slot 2, 301 slot 3 and 401 slot 4. The static text and the push buttons have no
// slot, and 501 is left out by kNoTransfer. Adding or moving a control here shifts the indexes
// used in the tests.
DialogTemplate Sample() {
  DialogTemplate t;
  t.name = "DLG_PROBE";
  t.caption = "Probe";
  t.controls = {
      Ctl(-1, ControlKind::kStatic, "&Name:"),
      Ctl(101, ControlKind::kEdit, "", kTabStop, 5),
      Ctl(201, ControlKind::kRadio, "eins", kTabStop | kGroup),
      Ctl(202, ControlKind::kRadio, "zwei"),
      Ctl(301, ControlKind::kCheckBox, "Haken"),
      Ctl(401, ControlKind::kListBox, "", kTabStop | kSorted),
      Ctl(116, ControlKind::kPushButton, "&Sichern"),
      Ctl(111, ControlKind::kPushButton, "&Abbruch"),
      Ctl(501, ControlKind::kEdit, "", kNoTransfer),
  };
  return t;
}

// A dialog whose two buttons close it with their own ids. 116 first keeps the control values in
// saved; 111 closes without touching saved.
class Probe : public Dialog {
 public:
  explicit Probe(Platform& p) : Dialog(p, Sample()) {
    OnCommand(116, [this] {
      saved = ReadTransfer();
      CloseWindow(116);
    });
    OnCommand(111, [this] { CloseWindow(111); });
  }
  // Counts how often the close test is asked and answers with allowClose, so a test can refuse a
  // close and allow the next one.
  bool CanClose() override {
    ++closeTests;
    return allowClose;
  }
  TransferBuffer saved;
  int closeTests = 0;
  bool allowClose = true;
};

TEST(DialogTest, TransferBufferTravelsInControlOrder) {
  ScriptedPlatform platform("/tmp/", "/tmp/");
  Probe probe(platform);
  TransferBuffer in(5);
  in[0].text = "Meier-Lüdenscheid";  // cut at the limit of 5
  // Slot 2 is radio button 202. The script later checks 201, and since 202 does not start a group
  // of its own, that unchecks 202.
  in[2].checked = true;
  in[4].items = {"b", "a", "c"};
  in[4].selection = 0;
  probe.SetTransfer(in);
  // The script has to be registered before RunModal, because it plays the user while that call is
  // running.
  platform.OnModal("DLG_PROBE", [](ScriptedDialog& d) {
    EXPECT_EQ(d.Text(101), "Meier");
    EXPECT_TRUE(d.Checked(202));
    d.Fill(101, "Anna");
    d.Check(201);
    d.Check(301);
    d.Press(116);
  });
  EXPECT_EQ(RunModal(probe), 116);
  ASSERT_EQ(probe.saved.size(), 5u);
  EXPECT_EQ(probe.saved[0].text, "Anna");
  EXPECT_TRUE(probe.saved[1].checked);
  EXPECT_FALSE(probe.saved[2].checked);  // the group partner was unchecked
  EXPECT_TRUE(probe.saved[3].checked);
  EXPECT_EQ(probe.saved[4].items, (std::vector<std::string>{"a", "b", "c"}));  // sorted
}

// The same close box gives two results: RunModal reports it as kIdAbbruch, Execute as kIdCancel.
// Code that compares with kIdAbbruch therefore depends on RunModal.
TEST(DialogTest, CloseBoxCountsAsAbbruch) {
  ScriptedPlatform platform("/tmp/", "/tmp/");
  Probe probe(platform);
  platform.OnModal("DLG_PROBE", [](ScriptedDialog& d) { d.Close(); });
  EXPECT_EQ(RunModal(probe), kIdAbbruch);
  EXPECT_EQ(probe.closeTests, 1);
  // The window's own code for a close is the standard Cancel.
  platform.OnModal("DLG_PROBE", [](ScriptedDialog& d) { d.Close(); });
  EXPECT_EQ(probe.Execute(), kIdCancel);
}

TEST(DialogTest, RefusedCloseTestKeepsTheWindowOpen) {
  ScriptedPlatform platform("/tmp/", "/tmp/");
  Probe probe(platform);
  probe.allowClose = false;
  // Create opens the window without a modal loop, so the test can drive it directly and look at
  // its state between two close attempts.
  ASSERT_TRUE(probe.Create());
  ScriptedDialog d(probe);
  d.Close();
  EXPECT_TRUE(probe.IsOpen());
  EXPECT_EQ(platform.FindOpen("DLG_PROBE"), &probe);
  probe.allowClose = true;
  d.Press(111);
  EXPECT_FALSE(probe.IsOpen());
  EXPECT_EQ(platform.FindOpen("DLG_PROBE"), nullptr);
}

TEST(DialogTest, ChildWindowsAreKnownToTheirParentWhileOpen) {
  ScriptedPlatform platform("/tmp/", "/tmp/");
  Probe parent(platform);
  ASSERT_TRUE(parent.Create());
  {
    Dialog child(platform, Sample(), &parent);
    ASSERT_TRUE(child.Create());
    EXPECT_EQ(parent.Children(), std::vector<Dialog*>{&child});
    child.Destroy();
    EXPECT_TRUE(parent.Children().empty());
    // The child is opened a second time and left open on purpose, so the end of the block tests
    // the destructor and not Destroy.
    ASSERT_TRUE(child.Create());
  }
  // An object that goes away takes its window with it.
  EXPECT_TRUE(parent.Children().empty());
}

}  // namespace
}  // namespace quend
