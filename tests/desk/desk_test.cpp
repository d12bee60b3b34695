// The desk driven through the scripted platform: start-up, menus and buttons, the timer, the
// close protocol and the stored placement.
#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <memory>

#include "desk/desk_fixture.h"
#include "desk/desk_templates.h"
#include "desk/desk_window.h"
#include "platform/ansi_text.h"

namespace quend {
namespace {

using test::CommandCall;
using test::ScriptedClock;
using test::ScriptedDialog;
using test::ScriptedPlatform;
using test::TempDir;
using test::WatchedDesk;

// Runs the desk from start to end on the scripted platform and checks what reached the books, the
// platform and the settings file. A test stores settings first, then acts in a session while the
// message loop runs; Run closes the desk if the session has not, and keys written at the end are
// read after that. Book commands are recorded and then carried out, unless a test has set the
// answer to a close request. The timer's steps are only counted here. Because the settings
// directory lasts for the whole test, a second Run starts from what the first one stored.
class DeskTest : public test::DeskFixture {
 protected:
  // The flag must be set before Run, which hands it to the application object it makes.
  DeskTest() { watchTimer = true; }
};

TEST_F(DeskTest, FirstStartWritesEveryGeneralKeyAndThePlacement) {
  // No settings exist yet and no session is given, so the desk starts, is closed at once, and the
  // values below are its defaults.
  EXPECT_EQ(Run(), 0);
  const std::pair<const char*, std::string> quend[] = {
      {"EXE-Pfad", programDir.path()},
      {"Kopien", "3"},
      {"Kopienzeit", "15"},
      {"Kopienanzahl", "0"},
      {"System", "1"},
      {"Kartei", "1"},
      {"Kalender", "1"},
      {"Post", "1"},
      {"Bibo", "1"},
      {"Quend_V", "1.00"},
      {"Post_V", "1.00"},
      {"Kartei_V", "1.01"},
      {"Kalender_V", "1.00"},
      {"Bibo_V", "1.00"},
      {"Wave-Datei", programDir.path() + "alarm.wav"},
      {"Sound", "0"},
  };
  // Read gives "<fehlt>" for a missing key, so a key that was not written fails here under its own
  // name.
  for (const auto& [key, value] : quend) EXPECT_EQ(Read("Quend", key), value) << key;
  EXPECT_EQ(Read("Quend-Position", "Outfit"), "Normal");
  EXPECT_EQ(Read("Quend-Position", "Left"), "109");
  EXPECT_EQ(Read("Quend-Position", "Top"), "0");
  EXPECT_EQ(Read("Quend-Position", "InFront"), "No");
}

TEST_F(DeskTest, StartsInTheProgramDirectoryWithClockCursorAndSplash) {
  // Begins in another directory, so that only the start of the desk can have led to the program
  // directory.
  ASSERT_EQ(chdir("/"), 0);
  Run([&](WatchedDesk&, ScriptedDialog&) {
    char cwd[PATH_MAX];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    // getcwd gives the path without a closing slash, while the fixture's path has one.
    EXPECT_EQ(std::string(cwd) + "/", programDir.path());
  });
  ASSERT_GE(platform.cursors.size(), 2u);
  EXPECT_EQ(platform.cursors.front(), CursorShape::kClock);
  EXPECT_EQ(platform.cursors.back(), CursorShape::kArrow);
  EXPECT_EQ(platform.splashShown, 1);
  EXPECT_EQ(platform.splashHidden, 1);
  // The seconds changed three times: between two and three seconds.
  EXPECT_GE(platform.sleptMs, 2000);
  // A start just on a full second waits the longest: the third change comes after 3000 ms. A start
  // 999 ms into a second waits only 2001 ms. The further 50 ms are leeway.
  EXPECT_LE(platform.sleptMs, 3050);
}

TEST_F(DeskTest, MissingSplashPictureStillWaits) {
  // The picture only decorates the wait. Nothing was shown, so nothing may be hidden, but the time
  // passes all the same.
  platform.splashAvailable = false;
  Run();
  EXPECT_EQ(platform.splashHidden, 0);
  EXPECT_GE(platform.sleptMs, 2000);
}

TEST_F(DeskTest, SecondInstanceIsRefusedBeforeAnyWindow) {
  platform.anotherInstance = true;
  bool ran = false;
  // The fixture's Run is not used, because its session expects a main window and a refused start
  // has none.
  platform.SetSession([&] { ran = true; });
  // A refused start is no error: the exit code is 0 as after a normal end.
  EXPECT_EQ(RunDesk(platform), 0);
  EXPECT_FALSE(ran);
  EXPECT_EQ(platform.beeps, 1);
  ASSERT_EQ(platform.Messages().size(), 1u);
  const auto& m = platform.Messages()[0];
  EXPECT_EQ(m.text, "\rQuendelhof für Windows wird bereits ausgeführt !"_ansi);
  EXPECT_EQ(m.caption, "Quendelhof für Windows"_ansi);
  EXPECT_EQ(m.icon, MbIcon::kStop);
  // Once the message is answered, the running desk is brought to the front.
  EXPECT_EQ(platform.frontRequests, std::vector<size_t>{1});
  // No placement is stored by a refused start.
  EXPECT_EQ(Read("Quend-Position", "Left"), "<fehlt>");
}

// Without a writable settings folder nothing tells whether another instance runs: the desk
// starts and says once that its settings are not kept.
TEST_F(DeskTest, UnwritableSettingsFolderStartsAndSaysSoOnce) {
  platform.lockFileUnwritable = true;
  bool ran = false;
  Run([&](WatchedDesk& app, ScriptedDialog& d) {
    ran = true;
    EXPECT_TRUE(app.FirstInstance());
    // Opens a book as well, so that the single message counted below also covers work after the
    // start.
    d.Menu(kCmKarteiNeu);
  });
  EXPECT_TRUE(ran);
  EXPECT_EQ(platform.beeps, 0);
  EXPECT_TRUE(platform.frontRequests.empty());
  ASSERT_EQ(platform.Messages().size(), 1u);
  const auto& m = platform.Messages()[0];
  EXPECT_EQ(m.text, "Der Ordner für die Einstellungen ist nicht beschreibbar:\r"_ansi +
                        settingsDir.path() + "\rEinstellungen werden nicht gespeichert.");
  EXPECT_EQ(m.caption, "Quendelhof - Fehler");
  EXPECT_EQ(m.icon, MbIcon::kInformation);
}

// A window system that lets timer ticks and a close request through while the splash picture is
// drawn and waited for.
class EagerSplashPlatform : public ScriptedPlatform {
 public:
  using ScriptedPlatform::ScriptedPlatform;
  // Both events come before the picture is up. There may be no main window to close, hence the
  // test for null.
  Rect ShowSplash(const std::string& bundle, const std::string& picture) override {
    TickTimers();
    if (Dialog* desk = MainWindow()) desk->DispatchCloseRequest();
    return ScriptedPlatform::ShowSplash(bundle, picture);
  }
  // Each step of the splash wait brings a tick, so the desk meets many of them before its message
  // loop runs.
  void Sleep(int ms) override {
    ScriptedPlatform::Sleep(ms);
    TickTimers();
  }
};

TEST_F(DeskTest, TicksAndACloseRequestWaitUntilTheSplashHasGone) {
  // The fixture's own platform cannot be exchanged, so the test builds its own on the same
  // directories and repeats what Run would do. "app" does not own the desk and is good only while
  // RunDesk runs.
  EagerSplashPlatform eager(programDir.path(), settingsDir.path());
  WatchedDesk* app = nullptr;
  DeskOptions options;
  options.makeApplication = [&](Platform& p, IniFile& i, GeneralSettings& s) {
    auto made = std::make_unique<WatchedDesk>(p, i, s);
    made->watchTimer = true;
    app = made.get();
    return made;
  };
  bool openAfterSplash = false;
  eager.SetSession([&] {
    // Ticks have come in by now, but none of them led to a step.
    EXPECT_EQ(app->reminderChecks, 0);
    EXPECT_EQ(app->backupSteps, 0);
    // The early close request was neither carried out at once nor lost: the desk is open here and
    // closes with the next tick.
    openAfterSplash = eager.MainWindow() != nullptr;
    eager.TickTimers();  // the first tick after the splash carries the close request out
    EXPECT_EQ(eager.MainWindow(), nullptr);
  });
  EXPECT_EQ(RunDesk(eager, options), 0);
  EXPECT_TRUE(openAfterSplash);
}

// A held key repeats the button press many times a second; an editor takes a moment to show.
TEST_F(DeskTest, NotesEditorIsNotStartedAgainWhileItComesUp) {
  const char* visual = std::getenv("VISUAL");
  // The value is copied before the variable is removed, because the pointer from getenv need not
  // stay good after unsetenv. Without VISUAL the editor is started through xdg-open, which the
  // last part of the test relies on.
  std::string savedVisual = visual ? visual : "";
  unsetenv("VISUAL");
  ScriptedClock& clock = platform.scriptedClock();
  Run([&](WatchedDesk&, ScriptedDialog& d) {
    // The System button opens the notes by default. Nine presses at the same clock time give a
    // single start.
    for (int i = 0; i < 9; ++i) d.Press(kBtnSystem);
    EXPECT_EQ(platform.started.size(), 1u);
    clock.AdvanceSeconds(1);
    d.Menu(kCmNotizblock);
    // One second after the start is still too early; at two seconds the next start goes through.
    // Button and menu item share this wait.
    EXPECT_EQ(platform.started.size(), 1u);
    clock.AdvanceSeconds(1);
    d.Menu(kCmNotizblock);
    EXPECT_EQ(platform.started.size(), 2u);
    // The clock now stands almost an hour before the last start. If the wait were measured without
    // regard to that, the editor would stay blocked until the clock caught up.
    clock.AdvanceSeconds(-3600);  // the clock was set back: a new start
    d.Press(kBtnSystem);
    EXPECT_EQ(platform.started.size(), 3u);

    // An editor that did not start is tried again at once.
    platform.missingPrograms.insert("xdg-open");
    // Five seconds take the test past the wait of the last good start, so that the first press
    // really makes an attempt.
    clock.AdvanceSeconds(5);
    d.Press(kBtnSystem);
    d.Press(kBtnSystem);
    // The platform counts attempts that fail too: 3 before, and one for each of the two presses. A
    // failed start does not begin a new wait.
    EXPECT_EQ(platform.started.size(), 5u);
  });
  if (visual) setenv("VISUAL", savedVisual.c_str(), 1);
}

// A stored value of nullptr means that the key is not written at all.
struct OutfitCase {
  const char* stored;
  const char* dialog;
};

class DeskOutfitTest : public DeskTest, public ::testing::WithParamInterface<OutfitCase> {};

TEST_P(DeskOutfitTest, OutfitChoosesTheDialog) {
  if (GetParam().stored) Store("Quend-Position", "Outfit", GetParam().stored);
  std::string name;
  Run([&](WatchedDesk&, ScriptedDialog& d) { name = d.Name(); });
  EXPECT_EQ(name, GetParam().dialog);
}

// The stored word must match exactly: "medium" in small letters and the unknown "Tiny" both give
// the normal desk, as does a missing key.
INSTANTIATE_TEST_SUITE_P(
    Outfits, DeskOutfitTest,
    ::testing::Values(OutfitCase{nullptr, "DLG_QH"}, OutfitCase{"Normal", "DLG_QH"},
                      OutfitCase{"Medium", "DLG_QHMEDIUM"}, OutfitCase{"medium", "DLG_QH"},
                      OutfitCase{"Small", "DLG_QHSMALL"}, OutfitCase{"Tiny", "DLG_QH"}));

// The correction works only from its arguments, so no desk has to run.
TEST(DeskPositionTest, StoredPositionIsCorrectedForTheScreen) {
  struct Case {
    uint16_t left, top;
    int x, y;
  };
  const Size screen{1024, 768};
  // Each coordinate is corrected by itself: a Left above 1024 - 50 = 974 becomes 20, a Top above
  // 768 - 50 = 718 becomes 60. So {40000, 5} gives {20, 5}. A negative number read as unsigned is
  // very large and falls under the same rule.
  const Case cases[] = {
      {109, 0, 109, 0},     {static_cast<uint16_t>(-5), 0, 20, 0},  // "-5" reads as 65531
      {40000, 5, 20, 5},    {32000, 32001, 20, 60},
      {974, 718, 974, 718},                     // exactly screen - 50 stays
      {975, 719, 20, 60},   {10, 768, 10, 60},  // a Top equal to the screen height
  };
  for (const auto& c : cases) {
    DeskPosition p = CorrectDeskPosition(c.left, c.top, screen);
    EXPECT_EQ(p.left, c.x) << c.left;
    EXPECT_EQ(p.top, c.y) << c.top;
  }
}

TEST_F(DeskTest, NegativeStoredLeftPlacesTheDeskAtTwenty) {
  Store("Quend-Position", "Left", "-5");
  Store("Quend-Position", "Top", "768");
  Rect placed;
  Run([&](WatchedDesk&, ScriptedDialog& d) { placed = d.dialog().NormalPlacement(); });
  EXPECT_EQ(placed.left, 20);
  EXPECT_EQ(placed.top, 60);
  // The corrected place is what the desk stores at its end, so the bad values are gone at the next
  // start.
  EXPECT_EQ(Read("Quend-Position", "Left"), "20");
  EXPECT_EQ(Read("Quend-Position", "Top"), "60");
}

TEST_F(DeskTest, InFrontIsExactlyYesAndIsStoredWhenToggled) {
  // Written in small letters, it does not count as "Yes", and the desk starts with the item
  // unchecked.
  Store("Quend-Position", "InFront", "yes");
  Run([&](WatchedDesk&, ScriptedDialog& d) {
    EXPECT_FALSE(d.dialog().SystemMenuChecked(kSysImVordergrund));
    d.SysMenu(kSysImVordergrund);
    EXPECT_TRUE(d.dialog().SystemMenuChecked(kSysImVordergrund));
  });
  EXPECT_EQ(Read("Quend-Position", "InFront"), "Yes");

  // The second run starts from the stored "Yes" and toggles it back, so both directions are tested
  // through the file.
  Run([&](WatchedDesk&, ScriptedDialog& d) {
    EXPECT_TRUE(d.dialog().SystemMenuChecked(kSysImVordergrund));
    d.SysMenu(kSysImVordergrund);
  });
  EXPECT_EQ(Read("Quend-Position", "InFront"), "No");
}

TEST_F(DeskTest, MenuItemsReachTheBookCommandCodes) {
  // Each entry pairs a menu item with the book and the code it must send. The codes do not follow
  // the item numbers: 150 sends 5400, but 152 sends 5401.
  const std::pair<int, CommandCall> table[] = {
      {140, {Book::kCardIndex, 4900}}, {141, {Book::kCardIndex, 4901}},
      {142, {Book::kCardIndex, 4902}}, {143, {Book::kCardIndex, 5100}},
      {158, {Book::kCardIndex, 5017}}, {150, {Book::kCalendar, 5400}},
      {152, {Book::kCalendar, 5401}},  {153, {Book::kCalendar, 5402}},
      {160, {Book::kMail, 5650}},      {162, {Book::kMail, 5601}},
      {164, {Book::kMail, 5652}},      {161, {Book::kMail, 5640}},
      {163, {Book::kMail, 5604}},      {166, {Book::kMail, 5653}},
      {168, {Book::kMail, 5602}},      {180, {Book::kCatalogue, 5700}},
      {184, {Book::kCatalogue, 5704}}, {181, {Book::kCatalogue, 5701}},
      {182, {Book::kCatalogue, 5702}}, {183, {Book::kCatalogue, 5703}},
      {185, {Book::kCatalogue, 5705}},
      // "Kalender exportieren…", "Kalender importieren…"
      {155, {Book::kCalendar, 5403}},  {156, {Book::kCalendar, 5404}},
  };
  Run([&](WatchedDesk& app, ScriptedDialog& d) {
    for (const auto& [menu, call] : table) {
      app.calls.clear();
      d.Menu(menu);
      // Exactly one command for each item: a second one, even to another book, would fail here.
      ASSERT_EQ(app.calls.size(), 1u) << menu;
      EXPECT_EQ(app.calls[0], call) << menu;
    }
    app.calls.clear();
    d.Menu(1);  // the greyed heading "Posteingang" does nothing
    EXPECT_TRUE(app.calls.empty());
  });
}

TEST_F(DeskTest, ButtonsRunTheChosenStartAction) {
  // The number stored for a book chooses what its button does: 3 gives the calendar 5401, 2 gives
  // the library 5701. The card index and the mail have no number stored and use their default of
  // 1, which gives 4900 and 5650.
  Store("Quend", "Kalender", "3");
  Store("Quend", "Bibo", "2");
  Store("Quend-Position", "Outfit", "Medium");
  Run([&](WatchedDesk& app, ScriptedDialog& d) {
    // The medium desk's buttons have numbers of their own, shifted by a fixed offset, while the
    // system menu uses the unshifted number. Both must lead to the same action, hence 5401 twice
    // in the expected list.
    d.Press(kBtnKalender + kSmallBtnOffset);
    d.SysMenu(kBtnKalender);
    d.Press(kBtnBibliothek + kSmallBtnOffset);
    d.Press(kBtnKartei + kSmallBtnOffset);
    d.Press(kBtnPost + kSmallBtnOffset);
    std::vector<CommandCall> expected = {{Book::kCalendar, 5401},
                                         {Book::kCalendar, 5401},
                                         {Book::kCatalogue, 5701},
                                         {Book::kCardIndex, 4900},
                                         {Book::kMail, 5650}};
    EXPECT_EQ(app.calls, expected);
  });
}

TEST_F(DeskTest, SystemButtonChoiceThreeClosesTheDesk) {
  Store("Quend", "System", "3");
  bool stillOpen = true;
  Run([&](WatchedDesk&, ScriptedDialog& d) {
    d.Press(kBtnSystem);
    // Noted inside the session, because Run would close a desk that was still open and the
    // difference would be lost.
    stillOpen = platform.MainWindow() != nullptr;
  });
  EXPECT_FALSE(stillOpen);
}

TEST_F(DeskTest, TimerTicksInTheirOrderAndNotWhileBusy) {
  Run([&](WatchedDesk& app, ScriptedDialog& d) {
    EXPECT_TRUE(platform.TimerSet(d.dialog(), kDeskTimer));
    for (int i = 0; i < 4; ++i) platform.TickTimers();
    // The reminder check runs once a second, starting with the first tick; the backup step
    // on every tick.
    EXPECT_EQ(app.reminderChecks, 2);
    EXPECT_EQ(app.backupSteps, 4);
    // An open backup question holds back only the backup step. The fifth tick still brings the
    // third reminder check.
    app.backupSchedule().questionOpen = true;
    platform.TickTimers();
    EXPECT_EQ(app.reminderChecks, 3);
    EXPECT_EQ(app.backupSteps, 4);
  });
}

TEST_F(DeskTest, WithoutTimerTheDeskSaysSoAndRuns) {
  // A refused timer costs the reminders but not the start: one message, and the session still
  // runs.
  platform.grantTimers = false;
  bool ran = false;
  Run([&](WatchedDesk&, ScriptedDialog&) { ran = true; });
  EXPECT_TRUE(ran);
  ASSERT_EQ(platform.Messages().size(), 1u);
  EXPECT_EQ(platform.Messages()[0].text,
            "Keine Timer verfügbar.Keine Erinnerung an Termine.\rStarten Sie Windows neu."_ansi);
  EXPECT_EQ(platform.Messages()[0].caption, "Quendelhof - Fehler");
  EXPECT_EQ(platform.Messages()[0].icon, MbIcon::kInformation);
}

// A book window that counts its close tests.
class BookWindow : public Dialog {
 public:
  BookWindow(Platform& p, Dialog* parent) : Dialog(p, MakeTemplate(), parent) {}
  // Refuses every time, so the test can show that this answer alone does not keep the desk open.
  bool CanClose() override {
    ++asked;
    return false;
  }
  int asked = 0;

 private:
  static DialogTemplate MakeTemplate() {
    DialogTemplate t;
    t.name = "DLG_BUCH";
    return t;
  }
};

TEST_F(DeskTest, CloseProtocolAsksWindowsThenCalendarCardIndexMailAndLibrary) {
  Run([&](WatchedDesk& app, ScriptedDialog& d) {
    BookWindow book(platform, &d.dialog());
    ASSERT_TRUE(book.Create());

    // An answer other than 0 ends the round: the calendar was asked before, while the mail and the
    // library are not asked any more and the desk stays.
    app.closeAnswers[Book::kCardIndex] = 1;  // the card index keeps a window open
    d.Menu(kCmBeenden);
    EXPECT_NE(platform.MainWindow(), nullptr);
    EXPECT_EQ(book.asked, 1);  // the first round does not decide
    std::vector<CommandCall> asked = {{Book::kCalendar, kCloseRequest},
                                      {Book::kCardIndex, kCloseRequest}};
    EXPECT_EQ(app.calls, asked);

    app.calls.clear();
    app.closeAnswers[Book::kCardIndex] = 0;
    d.Close();  // the close box or Alt-F4 or a SIGTERM
    // The book window still refuses, yet the desk closes, because all four books now answer that
    // they can.
    EXPECT_EQ(platform.MainWindow(), nullptr);
    // The earlier list is extended, since the second round begins again with the calendar and goes
    // on to the end.
    asked.push_back({Book::kMail, kCloseRequest});
    asked.push_back({Book::kCatalogue, kCloseRequest});
    EXPECT_EQ(app.calls, asked);
    // The window object lives on this lambda's stack, so its window is taken down before the
    // object goes out of scope.
    book.Destroy();
  });
}

TEST_F(DeskTest, HelpOpensTheIndexAndIsReleasedAtTheEnd) {
  Run([&](WatchedDesk&, ScriptedDialog& d) { d.Menu(kCmHilfeIndex); });
  // The menu accounts for one call; the other comes when the program ends, after the session.
  ASSERT_EQ(platform.helpCalls.size(), 2u);
  EXPECT_EQ(platform.helpCalls[0].first, programDir.File("quend.hlp"));
  EXPECT_EQ(platform.helpCalls[0].second, HelpCommand::kIndex);
  EXPECT_EQ(platform.helpCalls[1].second, HelpCommand::kQuit);
}

TEST_F(DeskTest, HolidayMenuOpensTheHolidayDialog) {
  bool shown = false;
  // The script must be in place before the menu item is chosen, and it has to close the dialog
  // itself, because the Menu call runs the dialog to its end.
  platform.OnModal("DLG_FEIERTAGE", [&](ScriptedDialog& d) {
    shown = true;
    d.Close();
  });
  Run([&](WatchedDesk&, ScriptedDialog& d) { d.Menu(kCmFeiertage); });
  EXPECT_TRUE(shown);
}

TEST_F(DeskTest, AboutDialogRunsModallyAndClosesWithItsButton) {
  bool pressed = false;
  platform.OnModal("DLG_UEBER", [&](ScriptedDialog& d) {
    d.Press(kIdOk);
    pressed = true;
  });
  Run([&](WatchedDesk&, ScriptedDialog& d) { d.Menu(kCmInfo); });
  EXPECT_TRUE(pressed);
  // The whole list is compared, so no other modal dialog may have run, at the start either.
  EXPECT_EQ(platform.ModalsRun(), std::vector<std::string>{"DLG_UEBER"});
}

TEST(DeskTemplatesTest, OutfitsHaveTheirSizesButtonsAndMenus) {
  // The small buttons show no label: none has a mnemonic to take Alt+K from "&Kar".
  for (const ControlTemplate& c : DeskTemplate(DeskOutfit::kMedium).controls)
    EXPECT_EQ(c.text.find('&'), std::string::npos) << c.id;
  const DialogTemplate& normal = DeskTemplate(DeskOutfit::kNormal);
  EXPECT_EQ(normal.width, 179);
  EXPECT_EQ(normal.height, 40);
  EXPECT_EQ(normal.caption, "Quendelhof für Windows"_ansi);
  ASSERT_NE(normal.Find(kBtnBibliothek), nullptr);
  EXPECT_EQ(normal.Find(kBtnBibliothek)->text, "Bibliothe&k");
  EXPECT_EQ(DeskTemplate(DeskOutfit::kMedium).Find(215)->x, 91);
  // The small desk consists of caption and menu alone: no controls and a client height of 0.
  EXPECT_TRUE(DeskTemplate(DeskOutfit::kSmall).controls.empty());
  EXPECT_EQ(DeskTemplate(DeskOutfit::kSmall).height, 0);
  EXPECT_EQ(DeskMenu(DeskOutfit::kMedium).popups[2].text, "K&al");
  EXPECT_EQ(DeskMenu(DeskOutfit::kSmall).name, "Menu_QH");
  // The help popup is marked as such and must stay the last one of the menu.
  EXPECT_TRUE(DeskMenu(DeskOutfit::kNormal).popups.back().helpPopup);
}

}  // namespace
}  // namespace quend
