// One installation through the real widgets, from the built distribution folder into a
// temporary home: every page is answered with "Weiter", and the installed program starts.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QPushButton>
#include <QTimer>
#include <chrono>
#include <filesystem>
#include <thread>

#include "installer/install_window.h"
#include "installer/program_manager.h"
#include "platform/qt/qt_modality.h"
#include "platform/qt/qt_platform.h"
#include "shared/ini_file.h"
#include "support/temp_dir.h"

namespace quend {
namespace {

namespace fs = std::filesystem;

QtPlatform& Platform() {
  static int argc = 1;
  static char name[] = "test_installer";
  static char* argv[] = {name, nullptr};
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  static QtPlatform* platform = new QtPlatform(argc, argv, "install", "");
  return *platform;
}

// Presses "Weiter" on every modal page as it comes up.
class PagePresser {
 public:
  PagePresser() {
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      QWidget* modal = ActiveModal();
      if (!modal || !modal->isVisible()) return;
      for (QPushButton* b : modal->findChildren<QPushButton*>()) {
        if (b->text() == QStringLiteral("Weiter")) {
          pages.push_back(modal->objectName().toStdString());
          b->click();
          return;
        }
      }
    });
    timer_.start(20);
  }
  std::vector<std::string> pages;

 private:
  QTimer timer_;
};

TEST(InstallEndToEndTest, InstallsIntoTheHomeFolderAndTheInstalledProgramStarts) {
  QtPlatform& platform = Platform();
  test::TempDir home, config, data;
  const std::string homeDir = home.path().substr(0, home.path().size() - 1);
  DdeBus bus;
  std::vector<IconImage> icons;
  for (auto& [size, bytes] : platform.ApplicationIcons()) icons.push_back({size, bytes});
  ASSERT_EQ(icons.size(), 3u);
  ProgramManager pm(bus, ProgramGroupPlace{data.path(), config.path(), icons});
  PagePresser presser;
  {
    InstallWindow window(platform, bus,
                         InstallerEnvironment{QUEND_DIST_DIR, config.path(), homeDir, {}});
    ASSERT_TRUE(window.Create());
    platform.RunMessageLoop();
    EXPECT_FALSE(window.IsOpen());
  }
  bus.DeliverPosted();
  EXPECT_EQ(presser.pages, (std::vector<std::string>{"DLG_WELCOME", "DLG_PFAD", "DLG_ENDE"}));

  const std::string target = homeDir + "/Quend/";
  std::string entry = data.Read("applications/quendelhof-quend.desktop");
  EXPECT_NE(entry.find("Exec=" + target + "quend\n"), std::string::npos);
  EXPECT_TRUE(data.Exists("icons/hicolor/48x48/apps/quendelhof.png"));

  // The installed program comes up from its own directory and takes it as its program directory.
  pid_t pid = fork();
  if (pid == 0) {
    setenv("XDG_CONFIG_HOME", config.path().c_str(), 1);
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    std::string program = target + "quend";
    execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  ASSERT_GT(pid, 0);
  std::string stored;
  for (int i = 0; i < 500 && stored != target; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    if (config.Exists("quend.ini"))
      stored = IniFile(config.File("quend.ini")).ReadString("Quend", "EXE-Pfad", "", 255);
    if (waitpid(pid, nullptr, WNOHANG) == pid) break;
  }
  EXPECT_EQ(stored, target);
  // It is still up: on a first start it waits on the messages about its new data files.
  EXPECT_EQ(waitpid(pid, nullptr, WNOHANG), 0);
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
}

}  // namespace
}  // namespace quend
