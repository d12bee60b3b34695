// What the scripted platform records of the services the books use without a screen: sounds,
// the clipboard, the mouse capture and the activation of popups; and modal dialogs that go
// with their owner's window, as on the real window system.
#include "support/scripted_platform.h"

#include <gtest/gtest.h>

namespace quend {
namespace {

using test::ScriptedDialog;
using test::ScriptedPlatform;

// Builds a painted window without controls, measured in pixels, which is enough for tests about
// capture and activation.
DialogTemplate Window(const char* name, bool popup = false) {
  DialogTemplate t;
  t.name = name;
  t.pixels = true;
  t.painted = true;
  t.popup = popup;
  t.width = 178;
  t.height = 24;
  return t;
}

TEST(ScriptedPlatform, SoundsAreRecordedAndFailuresBeep) {
  ScriptedPlatform p("/prog/", "/conf/");
  p.PlaySound("/prog/alarm.wav");
  EXPECT_EQ(p.beeps, 0);
  // A failing sound is still recorded in sounds, and the failure adds one beep on top.
  p.soundFails = true;
  p.PlaySound("/prog/kaputt.wav");
  EXPECT_EQ(p.sounds, (std::vector<std::string>{"/prog/alarm.wav", "/prog/kaputt.wav"}));
  EXPECT_EQ(p.beeps, 1);
}

// Each call replaces the text instead of adding to it, and line ends and trailing blanks stay as
// given.
TEST(ScriptedPlatform, ClipboardKeepsTheLastText) {
  ScriptedPlatform p("/prog/", "/conf/");
  p.SetClipboardText("erste");
  p.SetClipboardText("\r\nHerrn \r\n");
  EXPECT_EQ(p.clipboard, "\r\nHerrn \r\n");
  EXPECT_EQ(p.clipboardWrites, 2);
}

// Walks one capture through its owners: a closed window cannot take it, a release by a window that
// does not hold it changes nothing, and a second SetCapture moves it without a release in between.
TEST(ScriptedPlatform, CaptureBelongsToOneWindowUntilReleasedOrEnded) {
  ScriptedPlatform p("/prog/", "/conf/");
  Dialog page(p, Window("PAGE"));
  Dialog other(p, Window("OTHER"));
  page.SetCapture();  // not open yet: nothing to capture
  EXPECT_EQ(p.capture, nullptr);
  ASSERT_TRUE(page.Create());
  ASSERT_TRUE(other.Create());
  page.SetCapture();
  EXPECT_TRUE(ScriptedDialog(page).Captured());
  other.ReleaseCapture();  // not its capture
  EXPECT_EQ(p.capture, &page);
  other.SetCapture();  // takes it over
  EXPECT_EQ(p.capture, &other);
  other.ReleaseCapture();
  EXPECT_EQ(p.capture, nullptr);

  page.SetCapture();
  page.Destroy();
  EXPECT_EQ(p.capture, nullptr) << "an ending window lets go of the capture";
}

// The popup is created, hidden, shown and explicitly activated, and through all of it the page
// stays the active window. Destroying the popup must not disturb that either.
TEST(ScriptedPlatform, PopupNeverTakesTheActivation) {
  ScriptedPlatform p("/prog/", "/conf/");
  Dialog page(p, Window("PAGE"));
  ASSERT_TRUE(page.Create());
  EXPECT_EQ(p.active, &page);
  Dialog bubble(p, Window("BUBBLE", true), &page);
  ASSERT_TRUE(bubble.Create());
  bubble.Show(false);
  bubble.Show(true);
  bubble.Activate();
  EXPECT_EQ(p.active, &page);
  bubble.Destroy();
  EXPECT_EQ(p.active, &page);
}

constexpr int kOk = 124;

// A window with an Ok button that counts what reaches it.
class Probe : public Dialog {
 public:
  Probe(ScriptedPlatform& p, const char* name, Dialog* parent) : Dialog(p, WithOk(name), parent) {
    OnCommand(kOk, [this] {
      ++oks;
      CloseWindow(kOk);
    });
  }
  bool CanClose() override {
    ++closeTests;
    return true;
  }
  int oks = 0, closeTests = 0, destroying = 0;

 protected:
  void Destroying() override { ++destroying; }

 private:
  static DialogTemplate WithOk(const char* name) {
    DialogTemplate t = Window(name);
    t.painted = false;
    ControlTemplate ok;
    ok.id = kOk;
    ok.kind = ControlKind::kPushButton;
    ok.text = "&Ok";
    t.controls = {ok};
    return t;
  }
};

// A book window closed while its list asks, say from the desk: its own window goes first, the
// list and the question over it end unanswered, none of them asked; a dialog of the desk runs
// on.
TEST(ScriptedPlatform, OwnedWindowsGoWithTheirOwnerOnly) {
  ScriptedPlatform p("/prog/", "/conf/");
  Probe desk(p, "DESK", nullptr), book(p, "BOOK", &desk), page(p, "PAGE", &book);
  ASSERT_TRUE(desk.Create());
  ASSERT_TRUE(book.Create());
  ASSERT_TRUE(page.Create());
  Probe list(p, "LIST", &book), question(p, "QUESTION", &list), settings(p, "SETTINGS", &desk);
  int questionResult = 0, settingsResult = 0;
  p.OnModal("LIST", [&](ScriptedDialog&) { questionResult = question.Execute(); });
  p.OnModal("QUESTION", [&](ScriptedDialog& q) {
    settingsResult = settings.Execute();
    q.Press(kOk);
  });
  p.OnModal("SETTINGS", [&](ScriptedDialog& s) {
    book.Destroy();
    EXPECT_TRUE(ScriptedDialog(list).Gone());
    EXPECT_FALSE(s.Gone());
    s.Press(kOk);
  });
  EXPECT_EQ(RunModal(list), kIdAbbruch);
  EXPECT_EQ(questionResult, kIdCancel);
  EXPECT_EQ(question.oks, 0) << "a press on a window that has gone reaches nothing";
  EXPECT_EQ(settingsResult, kOk);
  EXPECT_EQ(settings.oks, 1);
  EXPECT_FALSE(page.IsOpen());
  EXPECT_EQ(page.destroying, 1);
  for (const Probe* d : {&list, &question}) EXPECT_EQ(d->destroying, 0) << d->Template().name;
  for (const Probe* d : {&list, &question, &page})
    EXPECT_EQ(d->closeTests, 0) << d->Template().name;
  EXPECT_EQ(p.modalDepth, 0);

  // Closed while its list is the active window: the activation goes back to the desk.
  ASSERT_TRUE(book.Create());
  p.OnModal("LIST", [&](ScriptedDialog&) { book.Destroy(); });
  EXPECT_EQ(RunModal(list), kIdAbbruch);
  EXPECT_EQ(p.active, &desk);
}

}  // namespace
}  // namespace quend
