// The general settings dialog, driven through the desk on the scripted platform.
#include "desk/general_settings.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "desk/autostart.h"
#include "desk/desk_fixture.h"
#include "desk/desk_templates.h"
#include "desk/desk_window.h"
#include "platform/ansi_text.h"
#include "support/file_faults.h"

namespace quend {
namespace {

using test::ScriptedDialog;
using test::ScriptedPlatform;
using test::TempDir;

// Scripts are registered under the template's name; the platform runs them when a dialog of that
// name opens.
constexpr const char* kDialog = "DLG_EINSTELL";

class GeneralSettingsTest : public test::DeskFixture {
 protected:
  // Start-up messages are cleared, so a test can expect exactly the one message its own action
  // causes.
  GeneralSettingsTest() {
    splashWait = false;
    clearStartMessages = true;
  }

  // Opens the dialog from the menu with the script.
  void OpenWith(ScriptedPlatform::DialogScript script) {
    // The script has to be registered before the menu command: the dialog is modal, so the script
    // runs inside d.Menu, which comes back once the dialog has closed.
    platform.OnModal(kDialog, std::move(script));
    Run([](test::WatchedDesk&, ScriptedDialog& d) { d.Menu(kCmAllgemein); });
  }
};

TEST(GeneralSettingsTemplateTest, ControlsAndTransferOrder) {
  const DialogTemplate& t = GeneralSettingsTemplate();
  EXPECT_EQ(t.name, "DLG_EINSTELL");
  EXPECT_EQ(t.caption, "Quendelhof - Grundeinstellungen");
  EXPECT_EQ(t.width, 202);
  EXPECT_EQ(t.height, 220);  // the start-up row and the generations below the two frames
  struct Expected {
    int id;
    ControlKind kind;
    const char* text;
    bool disabled;
  };
  const Expected controls[] = {
      {125, ControlKind::kPushButton, "Sicherheits&kopien", false},
      {216, ControlKind::kRadio, "nur bei Programmstart", false},
      {217, ControlKind::kRadio, "nur bei Programmende", false},
      {218, ControlKind::kRadio, "automatisch ohne Abfrage", false},
      {219, ControlKind::kRadio, "automatisch mit Abfrage", false},
      {220, ControlKind::kRadio, "alle", false},
      {122, ControlKind::kEdit, "", false},
      {221, ControlKind::kRadio, "selbst ausgelöst"_ansi, false},
      {230, ControlKind::kRadio, "Standard", false},
      {231, ControlKind::kRadio, "kleine Buttons", false},
      {232, ControlKind::kRadio, "nur Menü"_ansi, false},
      {113, ControlKind::kCheckBox, "Passwortabfrage", true},
      {240, ControlKind::kCheckBox, "Beim Anmelden starten", false},
      {241, ControlKind::kCheckBox, "Startbild zeigen", false},
      {250, ControlKind::kEdit, "", false},
      {251, ControlKind::kEdit, "", false},
      {252, ControlKind::kEdit, "", false},
      {253, ControlKind::kEdit, "", false},
      {254, ControlKind::kPushButton, "&Zurückholen…"_ansi, false},
      {116, ControlKind::kPushButton, "&Sichern", false},
      {111, ControlKind::kPushButton, "&Abbruch", false},
  };
  for (const auto& e : controls) {
    const ControlTemplate* c = t.Find(e.id);
    // Stops the test here, because the pointer is used in the lines below.
    ASSERT_NE(c, nullptr) << e.id;
    EXPECT_EQ(c->kind, e.kind) << e.id;
    EXPECT_EQ(c->text, e.text) << e.id;
    EXPECT_EQ((c->style & kDisabled) != 0, e.disabled) << e.id;
  }
  // Two characters at most, so the longest interval that can be typed is 99.
  EXPECT_EQ(t.Find(122)->limit, 2);
  std::vector<std::string> texts;
  std::vector<int> transfer;
  for (const auto& c : t.controls) {
    if (TakesTransfer(c)) transfer.push_back(c.id);
    if (c.kind == ControlKind::kStatic) texts.push_back(c.text);
    // No control may reach beyond the right or lower edge of the dialog.
    EXPECT_LE(c.x + c.width, t.width) << c.id;
    EXPECT_LE(c.y + c.height, t.height) << c.id;
  }
  // The order of the transfer matters as much as its members: the radios come first, then the
  // password box, and the interval field 122 last. The boxes 240 and 241 and the edits 250 to 253
  // take no part in it.
  EXPECT_EQ(transfer, (std::vector<int>{216, 217, 218, 219, 220, 221, 230, 231, 232, 113, 122}));
  for (const char* text : {"Minuten", "Hauptfenster", "Sicherheitskopien", "Programmstart"})
    EXPECT_NE(std::find(texts.begin(), texts.end(), text), texts.end()) << text;
}

// Ties the field table to the template: a field whose control is missing or does not fit would
// show up in the list of mismatches.
TEST(GeneralSettingsTemplateTest, EveryFieldHasItsControl) {
  EXPECT_TRUE(GeneralSettingsFields().Mismatches(GeneralSettingsTemplate()).empty());
}

TEST_F(GeneralSettingsTest, OpensWithTheValuesOfTheSettingsFile) {
  struct Case {
    const char* outfit;
    int radio;
  };
  // The outfit is compared with its case: "Small" selects 232, while "small" is not recognised and
  // falls back to Standard, 230.
  for (const Case& c :
       {Case{"Normal", 230}, Case{"Medium", 231}, Case{"Small", 232}, Case{"small", 230}}) {
    // Mode n belongs to radio 215 + n, so mode 5 must check 220 and leave the other five clear.
    Store("Quend", "Kopien", "5");
    Store("Quend", "Kopienzeit", "7");
    Store("Quend-Position", "Outfit", c.outfit);
    OpenWith([&](ScriptedDialog& d) {
      for (int id = 216; id <= 221; ++id) EXPECT_EQ(d.Checked(id), id == 220) << id;
      for (int id = 230; id <= 232; ++id) EXPECT_EQ(d.Checked(id), id == c.radio) << c.outfit;
      EXPECT_EQ(d.Text(122), "7");
      EXPECT_FALSE(d.Checked(113));
      // The password box is shown but cannot be used.
      EXPECT_FALSE(d.dialog().Enabled(113));
      d.Press(kIdAbbruch);
    });
  }
}

TEST_F(GeneralSettingsTest, IntervalIsTakenAtOnceAndNonNumbersBecomeThirty) {
  struct Case {
    const char* typed;
    const char* stored;
    uint16_t interval;
  };
  // An empty field and "x1" are no numbers, so 30 replaces them both in the file and in memory.
  // "5" and "45" are kept as typed.
  for (const Case& c :
       {Case{"", "30", 30}, Case{"x1", "30", 30}, Case{"5", "5", 5}, Case{"45", "45", 45}}) {
    platform.OnModal(kDialog, [&](ScriptedDialog& d) {
      d.Check(220);
      d.Fill(122, c.typed);
      d.Press(kIdSichern);
    });
    // The settings are checked right after the menu command, while the same desk is still running:
    // the interval needs no restart.
    Run([&](test::WatchedDesk& app, ScriptedDialog& d) {
      d.Menu(kCmAllgemein);
      EXPECT_EQ(app.settings().interval, c.interval) << c.typed;
      EXPECT_EQ(app.settings().intervalText, c.stored) << c.typed;
    });
    EXPECT_EQ(Read("Quend", "Kopienzeit"), c.stored) << c.typed;
    EXPECT_EQ(Read("Quend", "Kopien"), "5");
  }
}

TEST_F(GeneralSettingsTest, OutfitIsWrittenAndTheDeskKeepsItsOwn) {
  Run([&](test::WatchedDesk& app, ScriptedDialog& d) {
    // Registered inside Run, since the desk is already up and the dialog opens with the menu
    // command below.
    platform.OnModal(kDialog, [](ScriptedDialog& s) {
      s.Check(231);
      s.Press(kIdSichern);
    });
    d.Menu(kCmAllgemein);
    EXPECT_EQ(Read("Quend-Position", "Outfit"), "Medium");
    EXPECT_EQ(app.settings().outfit, "Medium");
    // File and settings have the new outfit, but the open window stays as it was built. The second
    // Run below starts a new desk, which picks its template from the stored value.
    EXPECT_EQ(app.window()->outfit(), DeskOutfit::kNormal);
    EXPECT_EQ(platform.MainWindow()->Template().name, "DLG_QH");
  });
  std::string next;
  Run([&](test::WatchedDesk&, ScriptedDialog& d) { next = d.Name(); });
  EXPECT_EQ(next, "DLG_QHMEDIUM");
}

TEST_F(GeneralSettingsTest, SavedModeBecomesActiveAtTheNextOpening) {
  // Mode 3 is radio 218; the script changes to 217, which is mode 2.
  Store("Quend", "Kopien", "3");
  Run([&](test::WatchedDesk& app, ScriptedDialog& d) {
    platform.OnModal(kDialog, [](ScriptedDialog& s) {
      EXPECT_TRUE(s.Checked(218));
      s.Check(217);
      s.Press(kIdSichern);
    });
    d.Menu(kCmAllgemein);
    EXPECT_EQ(Read("Quend", "Kopien"), "2");
    // The timed copies of mode 3 go on until the settings are read again.
    EXPECT_EQ(app.settings().backupMode, 3);

    // Opening the dialog reads the file again. This second visit ends with Abbruch, so it is the
    // opening, not a save, that brings mode 2 into memory.
    platform.OnModal(kDialog, [](ScriptedDialog& s) {
      EXPECT_TRUE(s.Checked(217));
      EXPECT_FALSE(s.Checked(218));
      s.Press(kIdAbbruch);
    });
    d.Menu(kCmAllgemein);
    EXPECT_EQ(app.settings().backupMode, 2);
  });
  // Both scripts must have run: the expectations inside a script prove nothing if its dialog never
  // opened.
  EXPECT_EQ(platform.ModalsRun().size(), 2u);
}

TEST_F(GeneralSettingsTest, AbbruchKeepsFileAndSettings) {
  Store("Quend", "Kopienzeit", "20");
  platform.OnModal(kDialog, [](ScriptedDialog& d) {
    // One change in each group and in the interval field, so that a value slipping through Abbruch
    // would be noticed.
    d.Check(221);
    d.Check(232);
    d.Fill(122, "9");
    d.Press(kIdAbbruch);
  });
  Run([&](test::WatchedDesk& app, ScriptedDialog& d) {
    d.Menu(kCmAllgemein);
    EXPECT_EQ(app.settings().interval, 20);
    EXPECT_EQ(app.settings().outfit, "Normal");
    // The choices are counted from 0, so index 2 is mode 3, the same mode the file shows below.
    EXPECT_TRUE(app.settings().backupChoice[2]);
  });
  EXPECT_EQ(Read("Quend", "Kopien"), "3");
  EXPECT_EQ(Read("Quend", "Kopienzeit"), "20");
  EXPECT_EQ(Read("Quend-Position", "Outfit"), "Normal");
}

TEST_F(GeneralSettingsTest, ManualCopiesAreMadeAndConfirmedWhileTheDialogStaysOpen) {
  programDir.Write("kartei.dat", "Karten");
  Store("Quend", "Kopien", "6");
  std::string iniBefore;
  OpenWith([&](ScriptedDialog& d) {
    d.Check(218);  // not saved: the button changes nothing else
    // Read here, with the dialog open, so that whatever the desk writes while starting is not
    // mistaken for a change made by the button.
    iniBefore = settingsDir.Read("quend.ini");
    d.Press(kIdSicherheitskopien);
    EXPECT_TRUE(d.dialog().IsOpen());
    EXPECT_TRUE(d.Checked(218));
    ASSERT_EQ(platform.Messages().size(), 1u);
    const auto& m = platform.Messages()[0];
    // The message texts break their lines with \r.
    EXPECT_EQ(m.text, "\rDie Sicherheitskopien wurden\rmit der Endung BAK angelegt.");
    EXPECT_EQ(m.caption, "Aktion bestätigen"_ansi);
    EXPECT_EQ(m.icon, MbIcon::kInformation);
    EXPECT_EQ(programDir.Read("kartei.bak"), "Karten");
    EXPECT_EQ(settingsDir.Read("quend.ini"), iniBefore);
    d.Press(kIdAbbruch);
  });
  // Radio 218 would have been mode 3; the stored 6 shows that neither the copy button nor Abbruch
  // saved it.
  EXPECT_EQ(Read("Quend", "Kopien"), "6");
}

// The autostart entry is the box's only state: it comes and goes with the box, is the program's
// desktop entry as the desktop's own checker wants it, and nothing else in the folder is touched.
TEST_F(GeneralSettingsTest, AutostartEntryComesAndGoesWithTheBox) {
  // The test fails rather than skips when the checker is not installed.
  ASSERT_EQ(std::system("command -v desktop-file-validate >/dev/null"), 0)
      << "desktop-file-utils is needed";
  const std::string entry = settingsDir.File("autostart/quendelhof-quend.desktop");
  // Prepares one visit to the dialog that saves the box as given. The box must first show the
  // opposite, which proves that it was read from the entry: clear while there is none, checked
  // once it exists.
  auto saveWith = [&](bool on) {
    platform.OnModal(kDialog, [on](ScriptedDialog& d) {
      EXPECT_EQ(d.Checked(kIdAutostart), !on);
      d.Check(kIdAutostart, on);
      d.Press(kIdSichern);
    });
  };
  Run([&](test::WatchedDesk&, ScriptedDialog& d) {
    platform.OnModal(kDialog, [](ScriptedDialog& s) {
      s.Check(kIdAutostart, true);
      s.Press(kIdAbbruch);
    });
    d.Menu(kCmAllgemein);
    // Abbruch must not even create the folder.
    EXPECT_FALSE(std::filesystem::exists(settingsDir.File("autostart")));

    saveWith(true);
    d.Menu(kCmAllgemein);
    ASSERT_TRUE(std::filesystem::exists(entry));
    const std::string text = settingsDir.Read("autostart/quendelhof-quend.desktop");
    // The line breaks on both sides make this match the whole line, so nothing may precede or
    // follow the program's path.
    EXPECT_NE(text.find("\nExec=" + programDir.path() + "quend\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\nPath=" + programDir.path() + "\n"), std::string::npos) << text;
    // The checker can print hints and still return 0, so its output goes to a file that has to be
    // empty as well. The quotes keep the paths in one piece for the shell.
    const std::string check = "desktop-file-validate '" + entry + "' > '" +
                              settingsDir.File("hints") + "' 2>&1";
    EXPECT_EQ(std::system(check.c_str()), 0);
    EXPECT_EQ(settingsDir.Read("hints"), "");

    // Another program's entry beside it stays as it is.
    settingsDir.Write("autostart/andere.desktop", "[Desktop Entry]\n");
    saveWith(false);
    d.Menu(kCmAllgemein);
    EXPECT_FALSE(std::filesystem::exists(entry));
    EXPECT_EQ(settingsDir.Read("autostart/andere.desktop"), "[Desktop Entry]\n");
    // A count of one means that the other program's entry is all that is left, with no temporary
    // file from the saving beside it.
    size_t files = 0;
    for (const auto& e : std::filesystem::directory_iterator(settingsDir.File("autostart"))) {
      (void)e;
      ++files;
    }
    EXPECT_EQ(files, 1u);
  });
  // Read gives "<fehlt>" for a key that is not in the file.
  EXPECT_EQ(Read("Quend", "Autostart"), "<fehlt>") << "the entry is the only state";
}

TEST_F(GeneralSettingsTest, StartbildBoxShowsAndWritesTheKey) {
  struct Case {
    const char* stored;  // nullptr: no key
    bool shown;
    bool saved;
    const char* written;
  };
  // The passes share one settings file, so their order counts. The first leaves the box on and
  // must write no key, or the second would not start without one; the second clears it and gets
  // "0"; the third starts from "0" and gets "1".
  for (const Case& c : {Case{nullptr, true, true, "<fehlt>"}, Case{nullptr, true, false, "0"},
                        Case{"0", false, true, "1"}}) {
    SCOPED_TRACE(c.written);
    if (c.stored) Store("Quend", "Startbild", c.stored);
    OpenWith([&](ScriptedDialog& d) {
      EXPECT_EQ(d.Checked(kIdStartbild), c.shown);
      d.Check(kIdStartbild, c.saved);
      d.Press(kIdSichern);
    });
    EXPECT_EQ(Read("Quend", "Startbild"), c.written);
  }
}

// An entry that cannot be written saves nothing: the message names it, the input stays.
TEST_F(GeneralSettingsTest, AutostartEntryThatCannotBeWrittenSavesNothing) {
  // A plain file where the folder should be makes the entry impossible to create, whatever rights
  // the test runs with.
  settingsDir.Write("autostart", "kein Ordner");
  OpenWith([&](ScriptedDialog& d) {
    // The outfit is changed along with the box to show that a failed entry holds back the settings
    // file too: Outfit is still Normal at the end.
    d.Check(232);
    d.Check(kIdAutostart, true);
    d.Press(kIdSichern);
    EXPECT_TRUE(d.dialog().IsOpen());
    EXPECT_TRUE(d.Checked(kIdAutostart));
    ASSERT_EQ(platform.Messages().size(), 1u);
    // The message names the entry's path, not quend.ini, because the entry is what failed.
    EXPECT_EQ(platform.Messages()[0].text, "Die Einstellungen konnten nicht gespeichert werden:\r" +
                                               settingsDir.File("autostart/quendelhof-quend.desktop"));
    d.Press(kIdAbbruch);
  });
  EXPECT_EQ(Read("Quend-Position", "Outfit"), "Normal");
  EXPECT_EQ(settingsDir.Read("autostart"), "kein Ordner");
}

// When quend.ini then cannot be written, the entry goes back to what it was: the box and the
// file save together or not at all.
TEST_F(GeneralSettingsTest, AFailedSettingsFileTakesTheNewEntryBack) {
  // A trial run in a directory of its own counts the file calls that writing an entry takes. The
  // inner block ends the counting before the dialog opens.
  size_t entryCalls = 0;
  {
    TempDir elsewhere;
    test::FileFaults counting;
    counting.StopAt(0);
    ASSERT_TRUE(WriteAutostartEntry(elsewhere.path(), programDir.path() + "quend"));
    entryCalls = counting.Calls();
  }
  const std::string entry = settingsDir.File("autostart/quendelhof-quend.desktop");
  OpenWith([&](ScriptedDialog& d) {
    d.Check(232);
    d.Check(kIdAutostart, true);
    {
      test::FileFaults faults;
      // If the entry takes n calls, they all succeed and call n + 1 is the first to fail. The
      // failure thus hits quend.ini after the entry has been written, which is the case where it
      // has to be taken back.
      faults.FailAt(entryCalls + 1, EIO, true);
      d.Press(kIdSichern);
    }
    ASSERT_EQ(platform.Messages().size(), 1u);
    EXPECT_EQ(platform.Messages()[0].text,
              "Die Einstellungen konnten nicht gespeichert werden:\r" + Ini());
    // The entry was not there before the save, so going back means that it is gone again.
    EXPECT_FALSE(std::filesystem::exists(entry));
    EXPECT_FALSE(d.Ended());
    // The faults ended with the block above. The dialog kept its input, so pressing again stores
    // both the entry and the outfit without anything being entered anew.
    d.Press(kIdSichern);
    EXPECT_TRUE(d.Ended());
  });
  EXPECT_TRUE(std::filesystem::exists(entry));
  EXPECT_EQ(Read("Quend-Position", "Outfit"), "Small");
}

}  // namespace
}  // namespace quend
