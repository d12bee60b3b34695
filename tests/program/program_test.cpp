// The real program as a process: a SIGTERM (logout, shutdown) ends the desk in its orderly way
// without waiting for any answer; before the desk exists it ends the process at once.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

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

pid_t Start(const std::string& program, const std::string& config) {
  pid_t pid = fork();
  if (pid == 0) {
    setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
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
