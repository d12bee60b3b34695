// The installation sequence against the scripted platform, from the built distribution folder
// into a temporary home, with Program Manager's stand-in writing into temporary menu folders.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "installer/install_files.h"
#include "installer/install_window.h"
#include "installer/installer_templates.h"
#include "installer/program_manager.h"
#include "platform/ansi_text.h"
#include "shared/file_calls.h"
#include "shared/ini_file.h"
#include "support/scripted_platform.h"
#include "support/temp_dir.h"

namespace quend {
namespace {

namespace fs = std::filesystem;

// Binary mode keeps every byte as stored, so two programs can be compared exactly. A file that
// cannot be opened reads as an empty string, so callers check that it exists first.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Expected for a folder that is already there and also for a name of blanks only. The \r breaks
// the line inside the message box.
constexpr const char* kInvalidDir =
    "Das eingegebene Verzeichnis ist ungültig\roder exisitiert bereits."_ansi;
constexpr const char* kQuitQuestion = "Möchten Sie die Installation beenden ?"_ansi;

// Page handler for OnModal that leaves the fields as the installer filled them, so the preset is
// what gets accepted.
void Weiter(test::ScriptedDialog& d) {
  d.Press(kIdWeiter);
}

// Each test queues its page handlers and message answers first, then calls Run, which plays the
// whole sequence at once, and afterwards checks the recorded pages, messages and files. A page
// without a handler, often DLG_ENDE, is still recorded and does not hold up the run. Pages and
// messages add up over several Runs in one test, so loops clear the messages between rounds.
class InstallSequenceTest : public ::testing::Test {
 protected:
  // Only the home folder is made here. Preset() must not exist yet, because the installer refuses
  // a typed directory that is already there.
  InstallSequenceTest() { fs::create_directory(Home()); }
  // Put together anew on each call, so a test that changes homeName moves Home(), Preset() and the
  // next Run together. The new folder must then be created by the test.
  std::string Home() const { return home.path() + homeName; }
  std::string Preset() const { return Home() + "/Quend"; }

  // Runs the installer up to its end; with a Program Manager unless told otherwise.
  void Run(bool withProgramManager = true) {
    // The window and Program Manager share nothing but the bus. pm is declared before the window
    // and so outlives it, up to the last delivery at the end of Run.
    std::unique_ptr<ProgramManager> pm;
    if (withProgramManager)
      pm = std::make_unique<ProgramManager>(bus, ProgramGroupPlace{data.path(), menus.path(), {}});
    // The callback reads freeKilobytes when it is asked, so a test sets the free space before Run.
    // Each folder asked about is recorded, and an empty freeAsked proves that the space was not
    // checked.
    InstallerEnvironment env{sourceDir, settings.path(), Home(), [this](const std::string& dir) {
                               freeAsked.push_back(dir);
                               return freeKilobytes;
                             }};
    InstallWindow window(platform, bus, env);
    window.Create();
    // The sequence hangs on the window's timer, not on Create. This one tick runs all the pages,
    // the copying and the closing of the window.
    platform.TickTimers();
    platform.TickTimers();  // a later tick does not start the sequence again
    // The window is local to Run, so what the tests want to know about it is saved here before it
    // goes.
    windowOpenAfterwards = window.IsOpen();
    targetDir = window.TargetDir();
    // Messages still waiting on the bus are delivered while pm exists; tests look at the menu
    // files only after this.
    bus.DeliverPosted();
  }

  // Tests compare the whole list, which checks the order of the messages and also that no further
  // one came.
  std::vector<std::string> Texts() const {
    std::vector<std::string> texts;
    for (const auto& m : platform.Messages()) texts.push_back(m.text);
    return texts;
  }
  bool MenuEntryMade() const { return data.Exists("applications/quendelhof-quend.desktop"); }
  void WriteIni(const std::string& key, const std::string& value) {
    IniFile ini(settings.File("quend.ini"));
    // A failing ASSERT leaves only this helper, not the test that called it, so the test would run
    // on without the key.
    ASSERT_TRUE(ini.WriteString("Quend", key, value));
  }

  std::string Entry() const { return data.Read("applications/quendelhof-quend.desktop"); }
  // A copy of the distribution folder, to be damaged.
  void CopyDistribution() {
    // From here on Run installs from the copy, and the built distribution folder stays untouched
    // for the other tests. Call it once per test: copy_file throws when the target file exists.
    sourceDir = dist.path();
    for (const auto& e : fs::directory_iterator(QUEND_DIST_DIR))
      fs::copy_file(e.path(), dist.File(e.path().filename().string()));
  }

  test::TempDir home, settings, data, menus, dist;
  std::string homeName = "nutzer";  // the home folder, inside home
  std::string sourceDir = QUEND_DIST_DIR;
  // Must stay below settings, since members are initialised in the order of their declaration and
  // this one uses settings.path().
  test::ScriptedPlatform platform{QUEND_DIST_DIR, settings.path()};
  DdeBus bus;
  uint64_t freeKilobytes = 100000;
  std::vector<std::string> freeAsked;
  // Starts as true, so that a check for a closed window can pass only after Run has really set it.
  bool windowOpenAfterwards = true;
  std::string targetDir;
};

TEST_F(InstallSequenceTest, AFreshInstallationGoesIntoTheHomeFoldersQuend) {
  std::string preset;
  platform.OnModal("DLG_WELCOME", Weiter);
  // The handler runs later, inside Run, so what it captures by reference must live until then. The
  // text is read before the press that ends the page.
  platform.OnModal("DLG_PFAD", [&](test::ScriptedDialog& d) {
    preset = d.Text(kIdDirectory);
    d.Press(kIdWeiter);
  });
  platform.OnModal("DLG_ENDE", Weiter);
  Run();

  EXPECT_EQ(preset, Preset());
  EXPECT_EQ(platform.ModalsRun(),
            (std::vector<std::string>{"DLG_WELCOME", "DLG_PFAD", "DLG_ENDE"}));
  EXPECT_TRUE(platform.Messages().empty());
  EXPECT_EQ(targetDir, Preset() + "/");
  // Asked exactly once, and without the trailing slash that targetDir carries.
  EXPECT_EQ(freeAsked, std::vector<std::string>{Preset()});
  for (const InstallFile& f : kInstallFiles) {
    bool there = fs::exists(targetDir + std::string(f.destination));
    // bwcc.dl_ is not part of the distribution. A missing source is skipped without a message and
    // the other files are still installed.
    EXPECT_EQ(there, f.source != "bwcc.dl_") << f.destination;
  }
  EXPECT_EQ(fs::file_size(targetDir + "liesmich.txt"),
            fs::file_size(std::string(QUEND_DIST_DIR) + "liesmich.txt"));
  // The whole mode is compared, not just the owner's execute bit, so a program that others may not
  // read or start fails here.
  EXPECT_TRUE(fs::status(targetDir + "quend").permissions() == fs::perms(0755));
  EXPECT_TRUE(MenuEntryMade());
  EXPECT_NE(
      data.Read("applications/quendelhof-quend.desktop").find("Exec=" + Preset() + "/quend\n"),
      std::string::npos);
  // Settings are the program's own business: the installer writes none.
  EXPECT_FALSE(settings.Exists("quend.ini"));
  EXPECT_FALSE(windowOpenAfterwards);
  // The last shape set counts: a waiting cursor must not remain after the installation.
  EXPECT_EQ(platform.cursors.back(), CursorShape::kArrow);
}

TEST_F(InstallSequenceTest, AnEarlierInstallationIsReplacedAndItsDataKept) {
  test::TempDir old;
  old.Write("kalend.dat", "Termine");
  old.Write("quend", "alte Version");
  // The folder named here exists, so DLG_QUEND_OLD comes up in place of DLG_PFAD and no directory
  // is typed.
  WriteIni("EXE-Pfad", old.path());
  platform.OnModal("DLG_WELCOME", Weiter);
  platform.OnModal("DLG_QUEND_OLD", Weiter);
  platform.OnModal("DLG_ENDE", Weiter);
  Run();

  EXPECT_EQ(platform.ModalsRun(),
            (std::vector<std::string>{"DLG_WELCOME", "DLG_QUEND_OLD", "DLG_ENDE"}));
  // The free space is checked for a new directory only, not when an earlier installation is
  // replaced.
  EXPECT_TRUE(freeAsked.empty());
  EXPECT_EQ(targetDir, old.path());
  EXPECT_EQ(old.Read("kalend.dat"), "Termine");
  EXPECT_NE(old.Read("quend"), "alte Version");
  EXPECT_FALSE(fs::exists(Preset()));
}

// The key with a colon names the earlier directory when EXE-Pfad does not; a stored path
// without its trailing slash still gets one.
TEST_F(InstallSequenceTest, TheKeyWithAColonIsReadWhenTheFirstIsMissing) {
  test::TempDir old;
  // Cuts the slash that TempDir puts at the end; the check on targetDir below expects it back.
  WriteIni("EXE-Pfad:", old.path().substr(0, old.path().size() - 1));
  platform.OnModal("DLG_WELCOME", Weiter);
  platform.OnModal("DLG_QUEND_OLD", Weiter);
  Run();
  EXPECT_EQ(targetDir, old.path());
  EXPECT_TRUE(fs::exists(old.File("quend")));
}

// A vanished earlier directory is asked for anew, and quend.ini with all its settings stays.
TEST_F(InstallSequenceTest, AVanishedEarlierDirectoryKeepsTheSettingsFile) {
  // This folder is never created, so the stored path leads nowhere and DLG_PFAD must ask for a new
  // one.
  WriteIni("EXE-Pfad", Home() + "/weg/");
  WriteIni("Kopien", "5");
  // Taken before Run, so that the file is compared as a whole, the outdated EXE-Pfad included.
  const std::string before = settings.Read("quend.ini");
  platform.OnModal("DLG_WELCOME", Weiter);
  platform.OnModal("DLG_PFAD", Weiter);
  Run();
  EXPECT_EQ(platform.ModalsRun(),
            (std::vector<std::string>{"DLG_WELCOME", "DLG_PFAD", "DLG_ENDE"}));
  EXPECT_EQ(settings.Read("quend.ini"), before);
  EXPECT_EQ(targetDir, Preset() + "/");
}

TEST_F(InstallSequenceTest, ATypedDirectoryThatExistsOrBreaksTheGroupCommandIsAskedAgain) {
  fs::create_directory(Home() + "/da");
  std::vector<std::string> presets;
  platform.OnModal("DLG_WELCOME", Weiter);
  // One handler is queued per showing of the page, and they are used up in this order. "da"
  // exists, the next two hold a bracket and a comma, and the last is blank, which gives the
  // messages invalid, breaking, breaking, invalid.
  for (const char* typed : {"da", "Quend (neu)", "a,b", "   "}) {
    // typed is captured by value because the loop is long over when Run calls the handler; presets
    // is captured by reference to collect all five texts.
    platform.OnModal("DLG_PFAD", [&, typed](test::ScriptedDialog& d) {
      presets.push_back(d.Text(kIdDirectory));
      d.Fill(kIdDirectory, typed);
      d.Press(kIdWeiter);
    });
  }
  platform.OnModal("DLG_PFAD", [&](test::ScriptedDialog& d) {
    presets.push_back(d.Text(kIdDirectory));
    // Covers three steps at once: "~" becomes the home folder, "Programme/.." cancels out although
    // no such folder exists, and the slash at the end is not doubled. The result is Home() +
    // "/Neu/".
    d.Fill(kIdDirectory, "~/Programme/../Neu/");
    d.Press(kIdWeiter);
  });
  Run();

  const std::string breaking =
      "Der Verzeichnisname darf keines der Zeichen\r( ) [ ] \" ,\renthalten."_ansi;
  EXPECT_EQ(Texts(), (std::vector<std::string>{kInvalidDir, breaking, breaking, kInvalidDir}));
  EXPECT_EQ(platform.Messages()[0].caption, "Fehler");
  EXPECT_EQ(platform.Messages()[0].icon, MbIcon::kNone);
  // Each new showing starts from the preset again, not from the text that was refused.
  EXPECT_EQ(presets, std::vector<std::string>(5, Preset()));
  // Typed relative to the home folder, made absolute.
  EXPECT_EQ(targetDir, Home() + "/Neu/");
  EXPECT_TRUE(fs::exists(Home() + "/Neu/quend"));
}

TEST_F(InstallSequenceTest, AbbruchAnsweredNoTakesThePresetNotTheTyping) {
  platform.OnModal("DLG_WELCOME", Weiter);
  platform.OnModal("DLG_PFAD", [](test::ScriptedDialog& d) {
    d.Fill(kIdDirectory, "Anders");
    d.Press(kIdAbbruchPage);
  });
  platform.Answer(kIdNo);
  Run();
  ASSERT_EQ(Texts(), std::vector<std::string>{kQuitQuestion});
  EXPECT_EQ(platform.Messages()[0].caption, "Abbruchbestätigung"_ansi);
  EXPECT_EQ(platform.Messages()[0].buttons, MbButtons::kYesNo);
  // No does not bring the page back: the installation goes on at once with the preset, and
  // "Anders" is dropped.
  EXPECT_EQ(targetDir, Preset() + "/");
  EXPECT_FALSE(fs::exists(Home() + "/Anders"));
  EXPECT_TRUE(MenuEntryMade());
}

// Closing the welcome page asks too; Yes ends before anything is made.
TEST_F(InstallSequenceTest, ClosingTheWelcomePageAndAnsweringYesEndsTheInstallation) {
  // Closes the page without pressing a button; the same question must come as after Abbruch.
  platform.OnModal("DLG_WELCOME", [](test::ScriptedDialog& d) { d.Close(); });
  platform.Answer(kIdYes);
  Run();
  EXPECT_EQ(Texts(), std::vector<std::string>{kQuitQuestion});
  EXPECT_EQ(platform.ModalsRun(), std::vector<std::string>{"DLG_WELCOME"});
  EXPECT_FALSE(windowOpenAfterwards);
  EXPECT_FALSE(fs::exists(Preset()));
  EXPECT_FALSE(MenuEntryMade());
}

TEST_F(InstallSequenceTest, TwelveHundredKilobytesAreEnoughAndOneLessIsNot) {
  // The two sides of the limit: 1199 is refused, 1200 is accepted, because the comparison is free
  // >= kNeededKilobytes.
  for (uint64_t free : {uint64_t{1199}, uint64_t{1200}}) {
    SCOPED_TRACE(free);
    // The refused first round leaves its new directory behind. Without this removal the second
    // round would be turned down for an existing directory and never reach the space check.
    fs::remove_all(Preset());
    platform.ClearMessages();
    freeKilobytes = free;
    platform.OnModal("DLG_WELCOME", Weiter);
    platform.OnModal("DLG_PFAD", Weiter);
    Run();
    bool enough = free >= kNeededKilobytes;
    EXPECT_TRUE(fs::exists(Preset()));  // the new directory stays either way
    EXPECT_EQ(fs::exists(Preset() + "/quend"), enough);
    if (!enough) {
      EXPECT_EQ(
          Texts(),
          std::vector<std::string>{
              "Der Speicherplaz auf dem Laufwerk ist nicht ausreichend.\rEs werden ca. 1200 kByte benötigt."_ansi});
    } else {
      EXPECT_TRUE(platform.Messages().empty());
    }
    EXPECT_FALSE(windowOpenAfterwards);
  }
}

TEST_F(InstallSequenceTest, WithoutProgramManagerTheInstallerEndsBeforeAnyDialog) {
  Run(false);
  EXPECT_EQ(Texts(), std::vector<std::string>{"Programm Manager nicht gefunden"});
  EXPECT_TRUE(platform.ModalsRun().empty());
  EXPECT_FALSE(windowOpenAfterwards);
}

// A file that cannot be written stops the installation with a message naming it; no program
// group is made for a program that is not whole.
TEST_F(InstallSequenceTest, AFileThatCannotBeWrittenStopsWithItsName) {
  // A file cannot be renamed over a directory, so putting the program in place fails. Creating it
  // also creates Preset(), which makes the path in quend.ini count as an earlier installation.
  fs::create_directories(Preset() + "/quend");  // a directory where the program goes
  WriteIni("EXE-Pfad", Preset() + "/");
  platform.OnModal("DLG_WELCOME", Weiter);
  platform.OnModal("DLG_QUEND_OLD", Weiter);
  Run();
  ASSERT_EQ(platform.Messages().size(), 1u);
  // The \r right behind the path makes sure that the name ends there and is not the start of a
  // longer one.
  EXPECT_NE(platform.Messages()[0].text.find(Preset() + "/quend\r"), std::string::npos);
  EXPECT_NE(platform.Messages()[0].text.find("Die Installation wurde abgebrochen."),
            std::string::npos);
  EXPECT_EQ(platform.Messages()[0].icon, MbIcon::kStop);
  EXPECT_FALSE(MenuEntryMade());
  // One failure holds back the other files too: the readme could have been written but is not put
  // in place.
  EXPECT_FALSE(fs::exists(Preset() + "/liesmich.txt"));
  EXPECT_FALSE(windowOpenAfterwards);
}

TEST_F(InstallSequenceTest, TheWindowCoversTheScreenWithTheGradientAndTheTwoTexts) {
  // Run is not used here, because its tick would play the sequence and close the window before it
  // can be painted.
  ProgramManager pm(bus, ProgramGroupPlace{data.path(), menus.path(), {}});
  InstallWindow window(platform, bus,
                       InstallerEnvironment{QUEND_DIST_DIR, settings.path(), Home(), {}});
  window.Create();
  EXPECT_EQ(window.Template().width, platform.screen.width);
  EXPECT_EQ(window.Template().height, platform.screen.height);
  // This is the timer that starts the sequence. It is set but never ticked in this test, so no
  // page comes up.
  EXPECT_TRUE(platform.TimerSet(window, 1));
  std::vector<test::CanvasOp> ops = test::ScriptedDialog(window).Paint();
  std::vector<test::CanvasOp> fills;
  for (const auto& op : ops)
    if (op.kind == test::CanvasOp::Kind::kFill) fills.push_back(op);
  // One strip for each blue value from 255 down to 0, hence 256 fills in 255 steps.
  ASSERT_EQ(fills.size(), 256u);
  EXPECT_EQ(fills.front().color, (Color{0, 0, 255}));
  EXPECT_EQ(fills.back().color, (Color{0, 0, 0}));
  // Integer division gives the step: on a screen 768 high the second strip would start at 768 /
  // 255 = 3.
  EXPECT_EQ(fills[1].rect.top, platform.screen.height / 255);
  auto colors = std::find_if(ops.begin(), ops.end(), [](const test::CanvasOp& op) {
    return op.kind == test::CanvasOp::Kind::kTextColors;
  });
  // Must stop the test, since the lines below dereference the iterator.
  ASSERT_NE(colors, ops.end());
  EXPECT_EQ(colors->color, (Color{255, 255, 255}));
  EXPECT_TRUE(colors->opaque);
  EXPECT_EQ(colors->background, (Color{0, 0, 240}));
  std::vector<test::CanvasOp> texts;
  for (const auto& op : ops)
    if (op.kind == test::CanvasOp::Kind::kText) texts.push_back(op);
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_EQ(texts[0].text, "Quendelhof für Windows 1.00"_ansi);
  EXPECT_EQ(texts[0].x, 20);
  EXPECT_EQ(texts[0].font, (Font{35, 15, 900, true, FontFamily::kRoman}));
  EXPECT_EQ(texts[1].text, "Version 1.00");
  EXPECT_EQ(texts[1].y, 50);
  // The sequence that would close the window never ran, so the test closes it itself.
  window.Destroy();
}

// A distribution file that is cut or has bytes behind it is not installed "successfully": the
// existing message for an unreadable file, and none of the files is put in place.
TEST_F(InstallSequenceTest, ADamagedDistributionFileInstallsNothing) {
  CopyDistribution();
  std::string packed = dist.Read("alarm2.wa_");
  // Both kinds of damage can still expand without an error: a file cut to two thirds, and a whole
  // one with 300 bytes behind it. Only the length in the header gives them away.
  for (const std::string& damaged :
       {packed.substr(0, packed.size() * 2 / 3), packed + std::string(300, '\x5a')}) {
    SCOPED_TRACE(damaged.size());
    // The failed round leaves an empty folder, which would be refused as existing in the next one.
    fs::remove_all(Preset());
    platform.ClearMessages();
    dist.Write("alarm2.wa_", damaged);
    platform.OnModal("DLG_WELCOME", Weiter);
    platform.OnModal("DLG_PFAD", Weiter);
    Run();
    // The message names the packed source in the distribution folder, not the destination, since
    // the source is what is damaged.
    ASSERT_EQ(Texts(),
              std::vector<std::string>{"Die Datei\r"_ansi + dist.File("alarm2.wa_") +
                                       "\rkonnte nicht gelesen werden. Ist die Datei beschädigt?\r"
                                       "Die Installation wurde abgebrochen."_ansi});
    EXPECT_EQ(platform.ModalsRun().back(), "DLG_PFAD");  // no DLG_ENDE
    // The folder itself was made before the copying began. Empty means that neither finished files
    // nor temporary ones were left in it.
    EXPECT_TRUE(fs::is_empty(Preset()));
    EXPECT_FALSE(MenuEntryMade());
  }
}

// A home folder whose name has characters outside the field's code page: the field shows "~"
// for it, and the paths stay the file system's own, in the folder and in the menu entry.
TEST_F(InstallSequenceTest, AHomeFolderNamedOutsideTheCodePageIsInstalledInto) {
  for (const char* name : {"łukasz", "Şule", "Ирина"}) {
    SCOPED_TRACE(name);
    homeName = name;
    // The constructor made only the folder for the default name, so each new homeName needs its
    // own.
    fs::create_directory(Home());
    platform.ClearMessages();
    std::string preset;
    platform.OnModal("DLG_WELCOME", Weiter);
    platform.OnModal("DLG_PFAD", [&](test::ScriptedDialog& d) {
      preset = d.Text(kIdDirectory);
      d.Press(kIdWeiter);
    });
    platform.OnModal("DLG_ENDE", Weiter);
    Run();
    EXPECT_EQ(preset, "~/Quend");
    EXPECT_TRUE(platform.Messages().empty());
    EXPECT_EQ(targetDir, Preset() + "/");
    EXPECT_TRUE(fs::exists(Preset() + "/quend"));
    // All rounds write the same entry file, so the path of this round's home shows that it was
    // written anew.
    EXPECT_NE(Entry().find("Exec=" + Preset() + "/quend\n"), std::string::npos);
  }
  // Updated there, as quend.ini names the folder.
  fs::remove(data.File("applications/quendelhof-quend.desktop"));
  // homeName still holds the last name of the loop. The entry was removed just before, so the one
  // found below can only come from this second run.
  WriteIni("EXE-Pfad", Preset() + "/");
  platform.OnModal("DLG_WELCOME", Weiter);
  platform.OnModal("DLG_QUEND_OLD", Weiter);
  Run();
  EXPECT_EQ(targetDir, Preset() + "/");
  EXPECT_NE(Entry().find("Exec=" + Preset() + "/quend\n"), std::string::npos);
  EXPECT_NE(Entry().find("Path=" + Preset() + "/\n"), std::string::npos);
}

// A path longer than the field's 50 characters is taken whole, and found whole again by the
// next installation.
TEST_F(InstallSequenceTest, ALongTypedPathIsTakenWhole) {
  // Typed text is in the field's code page while dir below is in the file system's encoding, so
  // "ü" differs in bytes between the two and the installer has to convert.
  const std::string typed =
      "~/Programme/Büro/Termine und Adressen/Quendelhof für Windows/Version 1.00"_ansi;
  const std::string dir =
      Home() + "/Programme/Büro/Termine und Adressen/Quendelhof für Windows/Version 1.00";
  ASSERT_GT(typed.size(), size_t{kDirectoryLimit});
  ASSERT_GT(dir.size(), 74u);
  // Makes the parents only. The last folder has to be missing, or the typed path would be refused.
  fs::create_directories(fs::path(dir).parent_path());
  platform.OnModal("DLG_WELCOME", Weiter);
  platform.OnModal("DLG_PFAD", [&](test::ScriptedDialog& d) {
    d.Fill(kIdDirectory, typed);
    d.Press(kIdWeiter);
  });
  Run();
  EXPECT_EQ(targetDir, dir + "/");
  EXPECT_TRUE(fs::exists(dir + "/quend"));

  WriteIni("EXE-Pfad", dir + "/");
  platform.OnModal("DLG_WELCOME", Weiter);
  platform.OnModal("DLG_QUEND_OLD", Weiter);
  Run();
  const auto& modals = platform.ModalsRun();
  // ModalsRun covers both runs. The page for an earlier installation came once, in the second run,
  // which proves that the path from quend.ini was found whole; a shortened one would have led to
  // DLG_PFAD.
  EXPECT_EQ(std::count(modals.begin(), modals.end(), "DLG_QUEND_OLD"), 1);
  EXPECT_EQ(targetDir, dir + "/");
}

// The folder's flush after the renames fails: the installation is not reported complete.
TEST_F(InstallSequenceTest, AFolderThatCannotBeFlushedStopsTheInstallation) {
  // Lets every call through except the first flush after a rename. The files are flushed before
  // the renames, so waiting for renamed picks out the folder's flush. The failed flag limits the
  // fault to one call and later proves that it happened.
  struct FolderFlushFails : FileCallHook {
    FileCallFate Before(FileCall call) override {
      if (call == FileCall::kRename) renamed = true;
      if (call == FileCall::kSync && renamed && !failed) {
        failed = true;
        return {EIO, false};
      }
      return {};
    }
    bool renamed = false, failed = false;
  } hook;
  FileCallHook* previous = SetFileCallHook(&hook);
  platform.OnModal("DLG_WELCOME", Weiter);
  platform.OnModal("DLG_PFAD", Weiter);
  Run();
  // The hook is a local object, so the earlier one must be put back before the test ends.
  SetFileCallHook(previous);
  ASSERT_TRUE(hook.failed);
  ASSERT_EQ(Texts(), std::vector<std::string>{"Der Ordner\r" + Preset() +
                                              "/\rkonnte nicht geschrieben werden. "
                                              "Ist der Datenträger voll oder schreibgeschützt?\r"
                                              "Die Installation wurde abgebrochen."_ansi});
  // The files already have their final names at this point, yet an installation that is not surely
  // on the disk gets no menu entry.
  EXPECT_FALSE(MenuEntryMade());
}

// The set-up without dialogs that tools/run.sh does puts the same files and the same menu entry
// and icons in place as the installer.
TEST_F(InstallSequenceTest, TheSetUpWithoutDialogsMakesWhatTheInstallerMakes) {
  // The installer's result comes first and serves as the pattern; targetDir and Entry() refer to
  // it below.
  platform.OnModal("DLG_WELCOME", Weiter);
  platform.OnModal("DLG_PFAD", Weiter);
  Run();
  ASSERT_TRUE(MenuEntryMade());

  test::TempDir setupHome, setupData, setupConfig;
  const std::string target = setupHome.File("Quend");
  fs::create_directory(target);
  fs::create_directory(target + "/da");  // data and anything else of the user's stay
  // The two variables send the menu files into temporary folders instead of the user's own. The
  // single quotes keep paths with spaces together.
  const std::string command = "XDG_DATA_HOME='" + setupData.path() + "' XDG_CONFIG_HOME='" +
                              setupConfig.path() + "' '" + QUEND_SETUP + "' '" + QUEND_DIST_DIR +
                              "' '" + target + "'";
  ASSERT_EQ(std::system(command.c_str()), 0);
  for (const InstallFile& f : kInstallFiles) {
    const std::string name(f.destination);
    // Compares presence on both sides instead of demanding it, because bwcc.dll is rightly missing
    // from both.
    ASSERT_EQ(fs::exists(targetDir + name), fs::exists(target + "/" + name)) << name;
    if (fs::exists(targetDir + name)) {
      EXPECT_EQ(ReadFile(targetDir + name), ReadFile(target + "/" + name)) << name;
      EXPECT_EQ(fs::status(targetDir + name).permissions(),
                fs::status(target + "/" + name).permissions());
    }
  }
  EXPECT_TRUE(fs::exists(target + "/da"));

  std::string entry = Entry();
  // Swaps the installer's folder for the set-up's, so that only the paths may differ between the
  // entries. The loop ends because the new path does not contain the old one. targetDir ends in a
  // slash, so target gets one too.
  for (size_t at; (at = entry.find(targetDir)) != std::string::npos;)
    entry.replace(at, targetDir.size(), target + "/");
  EXPECT_EQ(setupData.Read("applications/quendelhof-quend.desktop"), entry);
  // The icons are only checked for presence: the fixture's Program Manager is given none, so there
  // is nothing to compare them with.
  for (const char* icon : {"16x16", "32x32", "48x48"})
    EXPECT_TRUE(setupData.Exists("icons/hicolor/" + std::string(icon) + "/apps/quendelhof.png"));
  // The menu file belongs under XDG_CONFIG_HOME, while the entry and the icons go under
  // XDG_DATA_HOME.
  EXPECT_TRUE(setupConfig.Exists("menus/applications-merged/quendelhof-fuer-windows-1-00.menu"));
}

}  // namespace
}  // namespace quend
