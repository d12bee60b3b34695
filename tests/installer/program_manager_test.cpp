// Program Manager's stand-in: the execute commands become a freedesktop menu folder.
#include "installer/program_manager.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "installer/install_window.h"
#include "installer/progman_link.h"
#include "platform/ansi_text.h"
#include "support/temp_dir.h"

namespace quend {
namespace {

// Both roots are temporary directories made anew for each test, so files from one test can't
// satisfy another.
class ProgramManagerTest : public ::testing::Test {
 protected:
  // The pictures are keyed by pixel size and hold plain words, so a test can tell from the bytes
  // which one landed in which size folder.
  ProgramGroupPlace Place() const {
    return {data.path(), config.path(), {{16, "png16"}, {48, "png48"}}};
  }
  test::TempDir data, config;
  DdeBus bus;
};

TEST_F(ProgramManagerTest, TheTwoCommandsMakeTheFolderTheEntryAndTheIcon) {
  ProgramManager pm(bus, Place());
  // The commands go in through the _ansi literal while the files are compared with plain literals,
  // so the umlaut has to survive the change of encoding.
  ASSERT_TRUE(
      pm.Run("[CreateGroup(Quendelhof für Windows 1.00)][AddItem(/home/q/Mein Quend/quend)]"_ansi));

  // The file name is derived from the group name: lower case, "ü" written as "ue", blanks and the
  // dot as hyphens, so "für Windows 1.00" ends as "fuer-windows-1-00".
  std::string directory = data.Read("desktop-directories/quendelhof-fuer-windows-1-00.directory");
  EXPECT_NE(directory.find("Name=Quendelhof für Windows 1.00\n"), std::string::npos);
  std::string menu = config.Read("menus/applications-merged/quendelhof-fuer-windows-1-00.menu");
  EXPECT_NE(menu.find("<Name>Quendelhof für Windows 1.00</Name>"), std::string::npos);
  // The same category has to stand in the entry's Categories below; a menu folder picks its
  // entries by it, and a difference would leave the folder empty.
  EXPECT_NE(menu.find("<Category>X-quendelhof-fuer-windows-1-00</Category>"), std::string::npos);

  std::string entry = data.Read("applications/quendelhof-quend.desktop");
  // The blank in the folder name forces quotes in Exec, whereas Path takes the folder as it is.
  EXPECT_NE(entry.find("Exec=\"/home/q/Mein Quend/quend\"\n"), std::string::npos);
  EXPECT_NE(entry.find("Path=/home/q/Mein Quend/\n"), std::string::npos);
  EXPECT_NE(entry.find("Name=Quend\n"), std::string::npos);
  EXPECT_NE(entry.find("GenericName=Büro-Organizer\n"), std::string::npos);
  EXPECT_NE(entry.find("Keywords=Kalender;"), std::string::npos);
  EXPECT_NE(
      entry.find("Categories=Office;Calendar;ContactManagement;X-quendelhof-fuer-windows-1-00;\n"),
      std::string::npos);
  EXPECT_NE(entry.find("Icon=quendelhof\n"), std::string::npos);
  EXPECT_NE(entry.find("StartupWMClass=quend\n"), std::string::npos);
  EXPECT_EQ(data.Read("icons/hicolor/48x48/apps/quendelhof.png"), "png48");
  EXPECT_EQ(data.Read("icons/hicolor/16x16/apps/quendelhof.png"), "png16");
}

TEST_F(ProgramManagerTest, ExecQuotesOnlyWhereNeeded) {
  EXPECT_EQ(DesktopExec("/home/q/Quend/quend"), "/home/q/Quend/quend");
  EXPECT_EQ(DesktopExec("/home/q/A B/quend"), "\"/home/q/A B/quend\"");
  // Without the C++ escapes the result is "/home/q/\$x\`y/quend" in double quotes: both characters
  // keep a meaning inside quotes and need a backslash.
  EXPECT_EQ(DesktopExec("/home/q/$x`y/quend"), "\"/home/q/\\$x\\`y/quend\"");
  // Launchers look a program up before they expand "%%": env is what they find.
  EXPECT_EQ(DesktopExec("/home/q/100%/quend"), "/usr/bin/env /home/q/100%%/quend");
  // Both rules at once: the percent sign is doubled and the path quoted, while env stays outside
  // the quotes.
  EXPECT_EQ(DesktopExec("/home/q/100% A/quend"), "/usr/bin/env \"/home/q/100%% A/quend\"");
}

TEST_F(ProgramManagerTest, MalformedOrUnknownCommandsAreRefused) {
  ProgramManager pm(bus, Place());
  // In turn: no command, an item without a group before it, a missing bracket, missing
  // parentheses, an unknown command, no brackets at all and an empty group name.
  for (const char* commands : {"", "[AddItem(/x/quend)]", "[CreateGroup(G)", "[CreateGroup G]",
                               "[DeleteGroup(G)]", "CreateGroup(G)", "[CreateGroup()]"}) {
    SCOPED_TRACE(commands);
    EXPECT_FALSE(pm.Run(commands));
  }
  EXPECT_FALSE(data.Exists("applications/quendelhof-quend.desktop"));
}

// Through the conversation: a refused command is answered negatively, and the block returns.
TEST_F(ProgramManagerTest, TheAcknowledgementTellsWhetherTheCommandsRan) {
  // The window keeps the two words of each acknowledgement. For an execute, the low word is the
  // verdict and the high word the block.
  struct Client : DdeWindow {
    void DdeMessage(uint16_t message, WindowHandle, uint16_t low, uint16_t high) override {
      if (message == kWmDdeAck) acks.emplace_back(low, high);
    }
    std::vector<std::pair<uint16_t, uint16_t>> acks;
  } client;
  ProgramManager pm(bus, Place());
  WindowHandle me = bus.Register(&client);
  bus.Broadcast(kWmDdeInitiate, me, bus.AddAtom("progman"), bus.AddAtom("PROGMAN"));
  // This first entry answers the initiate, which is why the verdicts on the two commands are found
  // at 1 and 2.
  ASSERT_EQ(client.acks.size(), 1u);
  for (const char* text : {"[CreateGroup(G)][AddItem(/q/quend)]", "[Nonsense]"}) {
    // One byte more than strlen, so the block carries the terminating zero along with the text.
    uint16_t block = bus.GlobalAlloc(strlen(text) + 1);
    std::string bytes(text, strlen(text) + 1);
    bus.GlobalLock(block)->assign(bytes.begin(), bytes.end());
    bus.Post(pm.handle(), kWmDdeExecute, me, 0, block);
    // Post only queues the message; the command runs and its answer comes back during this call.
    bus.DeliverPosted();
    EXPECT_EQ(client.acks.back().second, block);
  }
  ASSERT_EQ(client.acks.size(), 3u);
  EXPECT_EQ(client.acks[1].first, kDdeAckPositive);
  EXPECT_EQ(client.acks[2].first, 0);
  // The bus is a fixture member and outlives the local client, so its pointer is taken back before
  // the test returns.
  bus.Unregister(me);
}

// The entry the installer's commands make, checked by the desktop's own tools: it validates
// without a hint, and a launcher starts the program in its folder, whatever the folder is named.
TEST_F(ProgramManagerTest, TheEntryValidatesAndStartsTheProgramInAnyFolder) {
  // Asked first, so that a missing tool is named here instead of showing up as a bad entry later.
  ASSERT_EQ(std::system("command -v desktop-file-validate gio >/dev/null"), 0)
      << "desktop-file-utils and libglib2.0-bin are needed";
  test::TempDir folders;
  // The names cover a plain path, quoting, the env form, both together, a letter outside Latin-1
  // and characters that need a backslash.
  for (const char* name : {"Quend", "Mein Quend", "100%", "100% Quend", "łukasz", "a$b`c"}) {
    SCOPED_TRACE(name);
    const std::string dir = folders.File(name) + "/";
    std::filesystem::create_directory(dir);
    folders.Write(std::string(name) + "/quend", "#!/bin/sh\npwd > ran\n");
    chmod((dir + "quend").c_str(), 0755);

    ProgramManager pm(bus, Place());
    std::string block = ProgmanLink::CommandBlock(kGroupName, ProgramCommandLine(dir));
    // Run gets the text without its terminator, so the block is cut at the first zero.
    ASSERT_TRUE(pm.Run(block.substr(0, block.find('\0'))));
    const std::string entry = data.File("applications/quendelhof-quend.desktop");

    // The validator can succeed and still print hints, so its output is kept in a file and checked
    // along with the exit status.
    std::string check =
        "desktop-file-validate '" + entry + "' > '" + folders.File("hints") + "' 2>&1";
    EXPECT_EQ(std::system(check.c_str()), 0);
    EXPECT_EQ(folders.Read("hints"), "");

    std::string launch = "gio launch '" + entry + "' >/dev/null 2>&1";
    ASSERT_EQ(std::system(launch.c_str()), 0) << data.Read("applications/quendelhof-quend.desktop");
    std::string ran;
    // The launcher doesn't wait for the program, so the result is polled for up to 250 * 20 ms = 5
    // seconds. The shell creates "ran" before pwd fills it, hence the loop goes on until there is
    // text, not just a file.
    for (int i = 0; i < 250 && ran.empty(); ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      if (std::filesystem::exists(dir + "ran")) ran = folders.Read(std::string(name) + "/ran");
    }
    EXPECT_EQ(ran, dir.substr(0, dir.size() - 1) + "\n");
  }
}

}  // namespace
}  // namespace quend
