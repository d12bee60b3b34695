// The real program as a process: a SIGTERM (logout, shutdown) ends the desk in its orderly way
// without waiting for any answer; before the desk exists it ends the process at once.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <ctime>
#include <filesystem>
#include <functional>
#include <thread>
#include <vector>

#include "calendar/calendar_files.h"
#include "cardindex/card_notes.h"
#include "cardindex/card_record.h"
#include "remote_screen.h"
#include "platform/system_services.h"
#include "shared/ini_file.h"
#include "support/data_files.h"
#include "support/temp_dir.h"

namespace quend {
namespace {

namespace fs = std::filesystem;

constexpr const char* kJournalName = "kalend.jnl";

// Copies the program and its bundles into a folder of its own, so that its data files land in
// the test's folder.
std::string InstallProgram(const test::TempDir& dir) {
  fs::path built = QUEND_BINARY;
  for (const auto& entry : fs::directory_iterator(built.parent_path()))
    if (entry.is_regular_file())
      fs::copy_file(entry.path(), dir.File(entry.path().filename()),
                    fs::copy_options::overwrite_existing);
  return dir.File("quend");
}

pid_t Start(const std::string& program, const std::string& config,
            const std::string& qtPlatform = "offscreen") {
  pid_t pid = fork();
  if (pid == 0) {
    setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    // The program's own folders under the home (its backup generations) stay in the test's.
    setenv("HOME", config.c_str(), 1);
    setenv("QT_QPA_PLATFORM", qtPlatform.c_str(), 1);
    execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  return pid;
}

// The exit status, or -1 when the process did not end in time (it is then killed).
int WaitExit(pid_t pid, std::chrono::seconds limit) {
  auto end = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < end) {
    int status = 0;
    if (waitpid(pid, &status, WNOHANG) == pid)
      return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
  return -1;
}

TEST(ProgramTest, SigtermEndsTheDeskInOrderAndStoresItsPlacement) {
  test::TempDir prog, config;
  std::string program = InstallProgram(prog);
  test::CreateEmptyDataFiles(prog.path());
  pid_t pid = Start(program, config.path());
  ASSERT_GT(pid, 0);
  // Let it come up (the settings file is written first, the splash wait follows).
  for (int i = 0; i < 250 && !config.Exists("quend.ini"); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  ASSERT_EQ(kill(pid, SIGTERM), 0);
  EXPECT_EQ(WaitExit(pid, std::chrono::seconds(20)), 0);

  IniFile ini(config.File("quend.ini"));
  EXPECT_EQ(ini.ReadString("Quend", "EXE-Pfad", "", 255), prog.path());
  EXPECT_NE(ini.ReadString("Quend-Position", "Left", "fehlt", 10), "fehlt");
  EXPECT_NE(ini.ReadString("Quend-Position", "Top", "fehlt", 10), "fehlt");
  EXPECT_EQ(ini.ReadString("Quend-Position", "InFront", "fehlt", 10), "No");
}

// What a start maps is what it waits for: the desk that runs has loaded neither the sound
// player's Qt Multimedia, nor the sync's Qt Network and secret store, nor an image plugin.
TEST(ProgramTest, TheRunningDeskMapsNoLibraryOnlyALaterUseNeeds) {
  test::TempDir prog, config;
  std::string program = InstallProgram(prog);
  test::CreateEmptyDataFiles(prog.path());
  pid_t pid = Start(program, config.path());
  ASSERT_GT(pid, 0);
  for (int i = 0; i < 250 && !config.Exists("quend.ini"); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  std::string maps;
  {
    std::ifstream in("/proc/" + std::to_string(pid) + "/maps");
    maps.assign(std::istreambuf_iterator<char>(in), {});
  }
  ASSERT_EQ(kill(pid, SIGTERM), 0);
  EXPECT_EQ(WaitExit(pid, std::chrono::seconds(20)), 0);
  ASSERT_NE(maps.find("libQt6Widgets"), std::string::npos);  // the maps of the desk indeed
  for (const char* later : {"libQt6Multimedia", "libquendton", "libQt6Network", "libquendnetz",
                            "libsecret", "/imageformats/"})
    EXPECT_EQ(maps.find(later), std::string::npos) << later;
}

// A first start in an empty folder: the books tell, one message after the other, that they
// create their files. A SIGTERM does not wait for those answers: the files are made and the
// program ends in order by itself.
TEST(ProgramTest, SigtermWhileTheFirstStartMessagesWaitEndsItWithItsFilesWhole) {
  test::TempDir prog, config;
  std::string program = InstallProgram(prog);
  pid_t pid = Start(program, config.path());
  ASSERT_GT(pid, 0);
  for (int i = 0; i < 250 && !config.Exists("quend.lock"); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  std::this_thread::sleep_for(std::chrono::milliseconds(700));
  ASSERT_EQ(waitpid(pid, nullptr, WNOHANG), 0) << "the first message waits for its answer";
  ASSERT_EQ(kill(pid, SIGTERM), 0);
  EXPECT_EQ(WaitExit(pid, std::chrono::seconds(5)), 0);

  // Every book's files are there, whole records only, and the orderly end saved the indexes.
  const struct {
    const char* name;
    size_t recordSize;
  } kFiles[] = {{"kartei.dat", 0}, {"kalend.dat", 473}, {"morekal.dat", 818},
                {"bibo.dat", 0},   {"index.dat", 205},  {"kalindex.dat", 28}};
  for (const auto& f : kFiles) {
    ASSERT_TRUE(prog.Exists(f.name)) << f.name;
    if (f.recordSize) {
      EXPECT_EQ(fs::file_size(prog.File(f.name)) % f.recordSize, 0u) << f.name;
    }
  }
  EXPECT_FALSE(prog.Exists(kJournalName));
  for (const auto& entry : fs::directory_iterator(prog.path()))
    EXPECT_EQ(entry.path().filename().string().find(".tmp-"), std::string::npos) << entry.path();
  IniFile ini(config.File("quend.ini"));
  EXPECT_NE(ini.ReadString("Quend-Position", "Left", "fehlt", 10), "fehlt");
}

// Without a display nobody answers the second instance's message: a SIGTERM ends it, and the
// first instance runs on.
TEST(ProgramTest, SigtermEndsASecondInstanceThatWaitsOnItsMessage) {
  test::TempDir prog, config;
  std::string program = InstallProgram(prog);
  test::CreateEmptyDataFiles(prog.path());
  pid_t first = Start(program, config.path());
  ASSERT_GT(first, 0);
  for (int i = 0; i < 250 && !config.Exists("quend.lock"); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  ASSERT_TRUE(config.Exists("quend.lock"));

  pid_t second = Start(program, config.path());
  ASSERT_GT(second, 0);
  std::this_thread::sleep_for(std::chrono::milliseconds(700));
  EXPECT_EQ(waitpid(second, nullptr, WNOHANG), 0);  // the message waits for its answer
  ASSERT_EQ(kill(second, SIGTERM), 0);
  EXPECT_EQ(WaitExit(second, std::chrono::seconds(10)), 0);

  EXPECT_EQ(waitpid(first, nullptr, WNOHANG), 0);
  ASSERT_EQ(kill(first, SIGTERM), 0);
  EXPECT_EQ(WaitExit(first, std::chrono::seconds(20)), 0);
}

// The program on Qt's VNC platform, with its files in prog: what the script types reaches it as
// keys from a remote viewer, then a SIGTERM ends it. False when the program could not be
// reached; the exit status is in exitCode.
bool TypeThenTerminate(const test::TempDir& prog, const test::TempDir& config,
                       const std::function<bool(test::RemoteScreen&)>& script, int& exitCode) {
  const std::string program = InstallProgram(prog);
  test::CreateEmptyDataFiles(prog.path());
  const int port = test::FreeLoopbackPort();
  if (port <= 0) return false;
  pid_t pid = Start(program, config.path(), "vnc:size=1024x768:port=" + std::to_string(port));
  if (pid <= 0) return false;
  test::RemoteScreen screen;
  bool typed = screen.Connect(port, std::chrono::seconds(20)) && script(screen);
  // The keys have been sent; the program takes them before the signal comes.
  std::this_thread::sleep_for(std::chrono::milliseconds(700));
  kill(pid, SIGTERM);
  exitCode = WaitExit(pid, std::chrono::seconds(20));
  return typed;
}

// A window the desk opens over the middle of the screen (the card window, the calendar window):
// the point below the middle lies outside the splash picture (420 x 260, centred), so that
// only the window counts. The keys that follow go to it then.
bool WaitForTheWindowOverTheMiddle(test::RemoteScreen& screen) {
  return screen.WaitForWindowAt(screen.width() / 2, screen.height() / 2 + 156,
                                std::chrono::seconds(20));
}

// The steps between keys that open a window: the window takes the keys that follow.
void Settle() {
  std::this_thread::sleep_for(std::chrono::milliseconds(600));
}

// Opens a new card from the desk (its Kartei button, Alt+I) and types into its first field.
bool NewCard(test::RemoteScreen& screen, const char* text) {
  screen.Alt('i');
  // Keys sent while the splash picture stands wait for the desk.
  if (!WaitForTheWindowOverTheMiddle(screen)) return false;
  Settle();
  screen.Type(text);
  return true;
}

std::vector<CardRecord> CardsInUse(const test::TempDir& prog) {
  const std::string bytes = prog.Read("kartei.dat");
  std::vector<CardRecord> cards;
  for (size_t at = 0; at + kCardRecordSize <= bytes.size(); at += kCardRecordSize) {
    CardRecord c = DecodeCard(reinterpret_cast<const uint8_t*>(bytes.data() + at));
    if (c.inUse == kCardInUse) cards.push_back(c);
  }
  return cards;
}

std::string Today() {
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  char text[9];
  std::strftime(text, sizeof text, "%d.%m.%y", &tm);
  return text;
}

TEST(ProgramTest, SigtermStoresANewCardOnce) {
  test::TempDir prog, config;
  int exitCode = -1;
  ASSERT_TRUE(TypeThenTerminate(
      prog, config, [](test::RemoteScreen& s) { return NewCard(s, "Berg"); }, exitCode));
  EXPECT_EQ(exitCode, 0);
  const std::vector<CardRecord> cards = CardsInUse(prog);
  ASSERT_EQ(cards.size(), 1u);
  EXPECT_EQ(cards[0].institution1, "Berg");
  EXPECT_EQ(cards[0].noteNumber, 0);
}

TEST(ProgramTest, SigtermKeepsTheNoteTypedInTheOpenNoteDialogWithItsCard) {
  test::TempDir prog, config;
  int exitCode = -1;
  ASSERT_TRUE(TypeThenTerminate(
      prog, config,
      [](test::RemoteScreen& s) {
        if (!NewCard(s, "Berg")) return false;
        s.Alt('2');  // "Seite &2"
        Settle();
        s.Alt('b');  // "&Bemerkung": the note dialog, modal over page 2
        Settle();
        s.Type("Ruft abends an");
        return true;
      },
      exitCode));
  EXPECT_EQ(exitCode, 0);
  const std::vector<CardRecord> cards = CardsInUse(prog);
  ASSERT_EQ(cards.size(), 1u);
  EXPECT_EQ(cards[0].institution1, "Berg");
  ASSERT_NE(cards[0].noteNumber, 0);
  CardNotes notes(prog.File("bemerk.dat"));
  std::string note;
  EXPECT_EQ(notes.ReadNote(cards[0].noteNumber, note), CardStatus::kFound);
  EXPECT_EQ(note, "Ruft abends an");
}

TEST(ProgramTest, SigtermKeepsTheNoteTypedInTheOpenAppointmentNoteWithItsDay) {
  test::TempDir prog, config;
  int exitCode = -1;
  const std::string today = Today();
  ASSERT_TRUE(TypeThenTerminate(
      prog, config,
      [](test::RemoteScreen& s) {
        s.Alt('r');  // the desk's Kalender button: the calendar at today
        if (!WaitForTheWindowOverTheMiddle(s)) return false;
        Settle();
        s.Type("09:00");
        s.Tap(test::kKeyTab);
        s.Type("Zahnarzt");
        s.Ctrl('b');  // the note of the row with the focus
        Settle();
        s.Type("Karteikarte mitbringen");
        return true;
      },
      exitCode));
  EXPECT_EQ(exitCode, 0);
  CalendarFiles files(prog.path());
  files.LoadOrRebuildIndex();
  DayBuffer day;
  day.SetDate(today);
  ASSERT_TRUE(files.ReadDay(day).ok());
  const Appointment& a = day.record.appointments[0];
  EXPECT_EQ(a.startTime.str(), "09:00");
  EXPECT_EQ(a.text.str(), "Zahnarzt");
  ASSERT_NE(a.noteNumber, 0);
  EXPECT_EQ(files.notes().Load(a.noteNumber), "Karteikarte mitbringen");
}

// A second start asks the running desk, over its lock, to come to the front; the desk answers
// from its message loop, and only while it runs.
TEST(ProgramTest, TheRunningDeskAnswersASecondStart) {
  test::TempDir prog, config;
  std::string program = InstallProgram(prog);
  test::CreateEmptyDataFiles(prog.path());
  const std::string lock = config.File("quend.lock");
  EXPECT_FALSE(AskRunningInstanceToFront(lock, 200));
  pid_t first = Start(program, config.path());
  ASSERT_GT(first, 0);
  for (int i = 0; i < 250 && !config.Exists("quend.lock"); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  // The splash wait may hold the answer back for up to three seconds.
  EXPECT_TRUE(AskRunningInstanceToFront(lock, 8000));
  EXPECT_TRUE(AskRunningInstanceToFront(lock, 8000));
  EXPECT_EQ(waitpid(first, nullptr, WNOHANG), 0);
  ASSERT_EQ(kill(first, SIGTERM), 0);
  EXPECT_EQ(WaitExit(first, std::chrono::seconds(20)), 0);
  EXPECT_FALSE(AskRunningInstanceToFront(lock, 200));
}

}  // namespace
}  // namespace quend
