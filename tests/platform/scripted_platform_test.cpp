// What the scripted platform records of the services the books use without a screen: sounds,
// the clipboard, the mouse capture and the activation of popups.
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

}  // namespace
}  // namespace quend
