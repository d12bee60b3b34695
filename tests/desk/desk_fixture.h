#pragma once
// The desk run on the scripted platform: a program directory with the data files and the
// holiday library, a settings directory, and an application object that records what reaches
// the books.
#include <gtest/gtest.h>
#include <unistd.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "desk/desk_application.h"
#include "desk/desk_main.h"
#include "shared/ini_file.h"
#include "support/data_files.h"
#include "support/scripted_platform.h"
#include "support/temp_dir.h"

namespace quend::test {

struct CommandCall {
  Book book;
  uint16_t code;
  friend bool operator==(const CommandCall&, const CommandCall&) = default;
};

// Records the book commands (close requests only when asked to) and answers close requests as
// told; counts the timer's reminder checks and backup steps.
class WatchedDesk : public DeskApplication {
 public:
  using DeskApplication::DeskApplication;
  std::vector<CommandCall> calls;
  bool recordCloseRequests = true;
  std::map<Book, int16_t> closeAnswers;
  int reminderChecks = 0;
  int backupSteps = 0;
  bool watchTimer = false;  // count the timer's steps instead of running them

  int16_t BookCommand(Book book, uint16_t code) override {
    if (code != kCloseRequest || recordCloseRequests) calls.push_back({book, code});
    if (code == kCloseRequest && closeAnswers.count(book)) return closeAnswers[book];
    return DeskApplication::BookCommand(book, code);
  }

 protected:
  void ReminderCheck() override {
    ++reminderChecks;
    if (!watchTimer) DeskApplication::ReminderCheck();
  }
  void TimedBackup() override {
    ++backupSteps;
    if (!watchTimer) DeskApplication::TimedBackup();
  }
};

class DeskFixture : public ::testing::Test {
 protected:
  DeskFixture() : platform(programDir.path(), settingsDir.path()) {
    CreateEmptyDataFiles(programDir.path(), platform.scriptedClock().Now().year);
    // The program directory holds the holiday library, as an installed one does.
    std::string lib = std::string(QUEND_BUILT_PROGRAM_DIR) + "libfeier.so";
    if (access(lib.c_str(), R_OK) == 0) {
      EXPECT_EQ(symlink(lib.c_str(), programDir.File("libfeier.so").c_str()), 0);
    }
  }

  std::string Ini() const { return settingsDir.File("quend.ini"); }
  std::string Read(const char* section, const char* key) {
    IniFile ini(Ini());
    return ini.ReadString(section, key, "<fehlt>", 255);
  }
  void Store(const char* section, const char* key, const char* value) {
    IniFile ini(Ini());
    ASSERT_TRUE(ini.WriteString(section, key, value));
  }

  // Runs the whole program; the session acts while the message loop runs and ends it by
  // closing the desk unless it did so itself.
  int Run(std::function<void(WatchedDesk&, ScriptedDialog&)> session = {}) {
    DeskOptions options;
    options.splashWait = splashWait;
    options.makeApplication = [this](Platform& p, IniFile& i, GeneralSettings& s) {
      auto app = std::make_unique<WatchedDesk>(p, i, s);
      app->recordCloseRequests = recordCloseRequests;
      app->watchTimer = watchTimer;
      desk = app.get();
      return app;
    };
    platform.SetSession([this, session] {
      Dialog* w = platform.MainWindow();
      ASSERT_NE(w, nullptr);
      if (clearStartMessages) platform.ClearMessages();
      ScriptedDialog d(*w);
      if (session) session(*desk, d);
      if (platform.MainWindow()) d.Close();
    });
    return RunDesk(platform, options);
  }

  TempDir programDir, settingsDir;
  ScriptedPlatform platform;
  WatchedDesk* desk = nullptr;
  bool splashWait = true;
  bool recordCloseRequests = true;
  bool watchTimer = false;
  bool clearStartMessages = false;  // forget what the books said while they opened their files
};

}  // namespace quend::test
