// The start buttons dialog and the notes file, driven through the desk on the scripted platform.
#include "desk/start_buttons.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include "desk/desk_fixture.h"
#include "desk/desk_templates.h"
#include "desk/general_settings.h"
#include "desk/notes_file.h"
#include "platform/ansi_text.h"

namespace quend {
namespace {

using test::CommandCall;
using test::ScriptedDialog;
using test::ScriptedPlatform;
using test::TempDir;
using test::WatchedDesk;

// Tests how the stored choice of each start button decides what a click on it does, and how the
// notes file is created and opened. Choices are numbered from 1 within a button's group of three
// radios; the scripts check them in the dialog, and the tests then compare the settings file, the
// choices in memory and the commands that clicks on the desk set off. Scripts are registered
// before the command that opens their dialog. The notes tests build on the same fixture and look
// at the programs the platform was asked to start, with the environment variable VISUAL under
// their control.
class StartButtonsTest : public test::DeskFixture {
 protected:
  StartButtonsTest() {
    splashWait = false;
    recordCloseRequests = false;
    clearStartMessages = true;
  }
  // This one-argument form hides the base class's Read inside this class, so the call has to name
  // DeskFixture; the same goes for Store. Tests here reach just the section "Quend" through them.
  std::string Read(const char* key) { return DeskFixture::Read("Quend", key); }
  void Store(const char* key, const char* value) { DeskFixture::Store("Quend", key, value); }
};

TEST(StartButtonsTemplateTest, RadiosStandInTransferOrderWithTheirTexts) {
  const DialogTemplate& t = StartButtonsTemplate();
  EXPECT_EQ(t.name, "DLG_STARTBUTTON");
  EXPECT_EQ(t.caption, "Quendelhof - Startbuttons");
  EXPECT_EQ(t.width, 224);
  EXPECT_EQ(t.height, 159);
  // Six groups of three, in the order of the ids from 307. Choice c of group g stands at index (g
  // - 1) * 3 + c - 1, so group 4, choice 3 is index 11, "Suchen". That text occurs four times, so
  // the position tells the choices apart, not the wording.
  const char* texts[] = {"Notizblock",     "Startbuttons",  "Beenden",       "Neueingabe",
                         "Übersicht"_ansi, "Suchen",        "Neuer Eintrag", "Suchen",
                         "Übersicht"_ansi, "Anzeigen",      "Einstellungen", "Suchen",
                         "Eingang-Neu",    "Ausgang-Neu",   "Suchen",        "Ausleihe",
                         "Neues Buch",     "Nutzer -> Buch"};
  std::vector<int> transferIds;
  for (const auto& c : t.controls)
    if (TakesTransfer(c)) transferIds.push_back(c.id);
  // Stops the test before the loop below reads 18 elements from a shorter list.
  ASSERT_EQ(transferIds.size(), 18u);
  for (int i = 0; i < 18; ++i) {
    const int id = 307 + i;
    EXPECT_EQ(transferIds[i], id);
    const ControlTemplate* c = t.Find(id);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->kind, ControlKind::kRadio);
    EXPECT_EQ(c->text, texts[i]) << id;
    // Ids 310 to 312 are the whole second group; its picture button 201 is disabled along with it.
    EXPECT_EQ((c->style & kDisabled) != 0, id >= 310 && id <= 312) << id;
  }
  for (int id : {200, 201, 202, 203, 204, 205}) {
    const ControlTemplate* c = t.Find(id);
    ASSERT_NE(c, nullptr) << id;
    EXPECT_EQ(c->kind, ControlKind::kBitmapButton);
    EXPECT_EQ((c->style & kDisabled) != 0, id == 201) << id;
  }
  ASSERT_NE(t.Find(kIdSichern), nullptr);
  EXPECT_EQ(t.Find(kIdSichern)->text, "&Sichern");
  ASSERT_NE(t.Find(kIdAbbruch), nullptr);
  EXPECT_EQ(t.Find(kIdAbbruch)->text, "&Abbruch");
  for (const auto& c : t.controls) {
    EXPECT_GE(c.x, 0);
    EXPECT_LE(c.x + c.width, t.width) << c.id;
    EXPECT_LE(c.y + c.height, t.height) << c.id;
  }
}

TEST_F(StartButtonsTest, SavedChoiceActsAtTheNextClickAndIsWritten) {
  platform.OnModal("DLG_STARTBUTTON", [](ScriptedDialog& d) {
    // The dialog shows the stored choices.
    EXPECT_TRUE(d.Checked(StartChoiceId(1, 1)));
    EXPECT_TRUE(d.Checked(StartChoiceId(4, 1)));
    // The second group is disabled, and its first radio is not checked, unlike those of groups 1
    // and 4.
    EXPECT_FALSE(d.Checked(StartChoiceId(2, 1)));
    d.Check(StartChoiceId(4, 3));  // Kalender: "Suchen"
    d.Check(StartChoiceId(6, 2));  // Bibliothek: "Neues Buch"
    d.Press(kIdSichern);
  });
  Run([&](WatchedDesk& app, ScriptedDialog& d) {
    // A click before the dialog opens, for comparison: with choice 1 it gives the first expected
    // call, 5400. After choice 3 is saved, the same button gives 5401.
    d.Press(kBtnKalender);
    d.Menu(kCmStartbuttons);
    EXPECT_EQ(Read("Kalender"), "3");
    EXPECT_EQ(Read("Bibo"), "2");
    EXPECT_EQ(Read("System"), "1");
    d.Press(kBtnKalender);
    d.SysMenu(kBtnKalender);
    d.Press(kBtnBibliothek);
    // The second 5401 comes from the button's entry in the system menu, which follows the saved
    // choice just as the click does.
    std::vector<CommandCall> expected = {{Book::kCalendar, 5400},
                                         {Book::kCalendar, 5401},
                                         {Book::kCalendar, 5401},
                                         {Book::kCatalogue, 5701}};
    EXPECT_EQ(app.calls, expected);
  });
  // The calendar's search asks for its text twice (closed unanswered).
  EXPECT_EQ(platform.ModalsRun(),
            (std::vector<std::string>{"DLG_STARTBUTTON", "DLG_KALSUCH", "DLG_KALSUCH"}));
  // The next start begins with the saved choice.
  Run([&](WatchedDesk& app, ScriptedDialog& d) {
    // This desk has no earlier clicks, so a first call of 5401 can come only from the choice read
    // at its start.
    d.Press(kBtnKalender);
    EXPECT_EQ(app.calls, (std::vector<CommandCall>{{Book::kCalendar, 5401}}));
  });
}

TEST_F(StartButtonsTest, AbbruchAndTheCloseBoxChangeNothing) {
  Store("Kartei", "2");
  // Makes a script that changes two groups and then leaves by the given button, or by the close
  // box when closing is 0. The inner lambda copies closing, because the parameter is gone by the
  // time the script runs.
  auto changeThen = [](int closing) {
    return [closing](ScriptedDialog& d) {
      d.Check(StartChoiceId(3, 3));
      d.Check(StartChoiceId(1, 3));
      if (closing)
        d.Press(closing);
      else
        d.Close();
    };
  };
  platform.OnModal("DLG_STARTBUTTON", changeThen(kIdAbbruch));
  platform.OnModal("DLG_STARTBUTTON", changeThen(0));
  Run([&](WatchedDesk& app, ScriptedDialog& d) {
    d.Menu(kCmStartbuttons);
    d.Menu(kCmStartbuttons);
    // Kartei was stored as 2 and the scripts checked 3, so this click shows that the desk still
    // acts on the old choice.
    d.Press(kBtnKartei);
    EXPECT_EQ(app.calls, (std::vector<CommandCall>{{Book::kCardIndex, 5100}}));
    EXPECT_EQ(app.settings().StartChoice(1), 1);
  });
  EXPECT_EQ(platform.ModalsRun().size(), 2u);
  EXPECT_EQ(Read("Kartei"), "2");
  EXPECT_EQ(Read("System"), "1");
}

TEST_F(StartButtonsTest, SystemButtonOpensTheDialogWhosePicturesDoNothing) {
  // Choice 2 of the first group is "Startbuttons", so a click on the System button opens this
  // dialog without the menu.
  Store("System", "2");
  bool stillOpen = false;
  platform.OnModal("DLG_STARTBUTTON", [&](ScriptedDialog& d) {
    // 201 is left out because it is disabled, which the next line checks. Whether the dialog is
    // still open is noted before Abbruch closes it.
    for (int id : {200, 202, 203, 204, 205}) d.Press(id);
    EXPECT_FALSE(d.dialog().Enabled(201));
    stillOpen = d.dialog().IsOpen();
    d.Press(kIdAbbruch);
  });
  Run([&](WatchedDesk& app, ScriptedDialog& d) {
    d.Press(kBtnSystem);
    EXPECT_TRUE(app.calls.empty());
  });
  EXPECT_TRUE(stillOpen);
  EXPECT_EQ(platform.ModalsRun(), std::vector<std::string>{"DLG_STARTBUTTON"});
}

TEST_F(StartButtonsTest, UnwritableSettingsFileKeepsTheDialogOpenAndTheOldChoices) {
  const std::string ini = settingsDir.File("quend.ini");
  bool stayedOpen = false, inputKept = false;
  std::vector<test::RecordedMessage> messages;
  platform.OnModal("DLG_STARTBUTTON", [&](ScriptedDialog& d) {
    // A folder in place of the file: it can be neither read nor replaced.
    ASSERT_EQ(rename(ini.c_str(), (ini + ".weg").c_str()), 0);
    // The real file was moved aside first, so its content survives, and the folder now takes its
    // path while the dialog tries to save.
    ASSERT_EQ(mkdir(ini.c_str(), 0755), 0);
    d.Check(StartChoiceId(4, 2));
    d.Press(kIdSichern);
    // The state is copied while the failed save is still on the screen; the dialog and the desk
    // are gone when the expectations after Run are reached.
    stayedOpen = d.dialog().IsOpen();
    inputKept = d.Checked(StartChoiceId(4, 2));
    messages = platform.Messages();
    // The empty folder has to go first, since a file cannot be renamed onto a folder. With the
    // file back in place, the last line of the test can read the old choice from it.
    rmdir(ini.c_str());
    rename((ini + ".weg").c_str(), ini.c_str());
    d.Press(kIdAbbruch);
  });
  Run([&](WatchedDesk& app, ScriptedDialog& d) {
    d.Menu(kCmStartbuttons);
    EXPECT_EQ(app.settings().StartChoice(4), 1);
  });
  EXPECT_TRUE(stayedOpen);
  EXPECT_TRUE(inputKept);  // the input stays on the screen
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].caption, "Quendelhof - Fehler");
  EXPECT_EQ(messages[0].icon, MbIcon::kStop);
  EXPECT_NE(messages[0].text.find(ini), std::string::npos);
  EXPECT_EQ(Read("Kalender"), "1");
}

// The notes file: created when missing, never emptied, opened with xdg-open or else $VISUAL.
class NotesFileTest : public StartButtonsTest {
 protected:
  // A VISUAL set on the machine running the tests would change which program is started. The value
  // is copied before unsetenv, which may invalidate the pointer from getenv, and hadVisual keeps a
  // variable that was set but empty apart from one that was not set.
  void SetUp() override {
    const char* v = getenv("VISUAL");
    hadVisual = v != nullptr;
    if (v) savedVisual = v;
    unsetenv("VISUAL");
  }
  void TearDown() override {
    if (hadVisual)
      setenv("VISUAL", savedVisual.c_str(), 1);
    else
      unsetenv("VISUAL");
  }
  bool hadVisual = false;
  std::string savedVisual;
};

TEST_F(NotesFileTest, FirstRunCreatesAnEmptyFileAndOpensIt) {
  Run([&](WatchedDesk&, ScriptedDialog& d) { d.Menu(kCmNotizblock); });
  const std::string path = programDir.File("quend.txt");
  ASSERT_TRUE(programDir.Exists("quend.txt"));
  EXPECT_EQ(programDir.Read("quend.txt"), "");
  ASSERT_EQ(platform.started.size(), 1u);
  EXPECT_EQ(platform.started[0], (std::vector<std::string>{"xdg-open", path}));
  EXPECT_TRUE(platform.Messages().empty());
}

TEST_F(NotesFileTest, ExistingNotesAreKeptAndVisualIsOneProgramWithoutXdgOpen) {
  programDir.Write("quend.txt", "Milch kaufen\r\n");
  setenv("VISUAL", "/opt/my editor/edit --wait", 1);
  platform.missingPrograms.insert("xdg-open");
  // The System button's first choice is the notes file too.
  Run([&](WatchedDesk&, ScriptedDialog& d) {
    d.Press(kBtnSystem);
    platform.scriptedClock().AdvanceSeconds(2);  // the first editor has come up
    d.Menu(kCmNotizblock);
  });
  EXPECT_EQ(programDir.Read("quend.txt"), "Milch kaufen\r\n");
  // Two openings with two attempts each: xdg-open, which is listed although it is missing, and
  // then VISUAL. The value with its space and option stays one program name and is not split into
  // arguments.
  ASSERT_EQ(platform.started.size(), 4u);
  EXPECT_EQ(platform.started[0][0], "xdg-open");
  EXPECT_EQ(platform.started[1],
            (std::vector<std::string>{"/opt/my editor/edit --wait", programDir.File("quend.txt")}));
}

}  // namespace
}  // namespace quend
