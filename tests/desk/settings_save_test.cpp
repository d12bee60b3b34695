// Every dialog that writes quend.ini, opened from the desk's menu, on a disk that fails every
// write: the failure is told, the file and the settings in memory stay as they were, and the
// dialog stays open with the input, so that a second "&Sichern" stores it once the disk is well.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "calendar/calendar_settings.h"
#include "calendar/holiday_dialog.h"
#include "desk/desk_fixture.h"
#include "desk/desk_templates.h"
#include "desk/general_settings.h"
#include "desk/start_buttons.h"
#include "holidays/holiday_fixture.h"
#include "support/file_faults.h"
#include "support/file_size_limit.h"

namespace quend {
namespace {

using test::ScriptedDialog;
using test::WatchedDesk;

class SettingsSaveTest : public test::DeskFixture {
 protected:
  SettingsSaveTest() {
    splashWait = false;
    clearStartMessages = true;
  }
  // The holiday library finds quend.ini where the desk keeps it.
  test::SettingsHome home{settingsDir.path()};
};

struct SettingsCase {
  const char* dialog;
  int menu;
  std::function<void(ScriptedDialog&)> choose;       // what the user changes
  std::function<bool(const WatchedDesk&)> asBefore;  // memory as the file has it
  const char* section;
  const char* key;
  const char* saved;  // the key once the save went through
};

TEST_F(SettingsSaveTest, AFailedSaveIsToldAndKeepsTheInputUntilItCanBeStored) {
  const SettingsCase cases[] = {
      {"DLG_EINSTELL", kCmAllgemein, [](ScriptedDialog& d) { d.Check(kIdOutfitSmall); },
       [](const WatchedDesk& app) { return app.settings().outfit == "Normal"; }, "Quend-Position",
       "Outfit", "Small"},
      {"DLG_STARTBUTTON", kCmStartbuttons, [](ScriptedDialog& d) { d.Check(StartChoiceId(4, 3)); },
       [](const WatchedDesk& app) { return app.settings().StartChoice(4) == 1; }, "Quend",
       "Kalender", "3"},
      {"DLG_KALEINSTELL", kCmKalenderEinstellungen,
       [](ScriptedDialog& d) { d.Check(kSettingsSound); },
       [](const WatchedDesk& app) { return app.settings().sound == 0; }, "Quend", "Sound", "1"},
      {"DLG_FEIERTAGE", kCmFeiertage, [](ScriptedDialog& d) { d.Fill(300, "Nikolaus"); },
       [](const WatchedDesk&) { return true; }, "Feiertage", "Datum_Name_1", "Nikolaus"},
  };
  for (const SettingsCase& c : cases) {
    SCOPED_TRACE(c.dialog);
    // Saved once as shown, so that the file holds every key the dialog writes: only the
    // user's change below makes the file change.
    platform.OnModal(c.dialog, [](ScriptedDialog& d) { d.Press(kIdSichern); });
    Run([&](WatchedDesk&, ScriptedDialog& d) { d.Menu(c.menu); });
    ASSERT_TRUE(platform.Messages().empty());

    bool ran = false;
    platform.OnModal(c.dialog, [&](ScriptedDialog& d) {
      ran = true;
      c.choose(d);
      const std::string before = settingsDir.Read("quend.ini");
      {
        test::FileFaults faults;
        faults.FailAt(1, EIO, true);
        // The holiday library has file calls of its own: a full disk reaches them too.
        test::FileSizeLimit full(64);
        platform.ClearMessages();
        d.Press(kIdSichern);
      }
      EXPECT_FALSE(d.Ended());
      ASSERT_EQ(platform.Messages().size(), 1u);
      EXPECT_EQ(platform.Messages()[0].text,
                "Die Einstellungen konnten nicht gespeichert werden:\r" + Ini());
      EXPECT_EQ(platform.Messages()[0].caption, "Quendelhof - Fehler");
      EXPECT_EQ(platform.Messages()[0].icon, MbIcon::kStop);
      EXPECT_EQ(settingsDir.Read("quend.ini"), before);
      EXPECT_TRUE(c.asBefore(*desk));

      // The second press stores what the first could not: the input stayed on the screen.
      d.Press(kIdSichern);
      EXPECT_TRUE(d.Ended());
      EXPECT_EQ(platform.Messages().size(), 1u);
    });
    Run([&](WatchedDesk&, ScriptedDialog& d) { d.Menu(c.menu); });
    EXPECT_TRUE(ran);
    EXPECT_EQ(Read(c.section, c.key), c.saved);
  }
}

}  // namespace
}  // namespace quend
