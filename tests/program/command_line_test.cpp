// The program's commands for scripts, run as a process without any window system: what they
// print, in UTF-8, and their exit codes.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace quend {
namespace {

namespace fs = std::filesystem;

// Runs a copy of the built program as a child process and compares its exit code and both output
// streams with literal text. The fixture copies the binary and its library into a folder of its
// own; Quend() forks, runs the program there, waits for it and returns an Outcome. Settings and
// data files go into the fixture's folders before the call, because each call starts a new process
// that reads them afresh. An exit of -1 means that the child did not end normally.
struct Outcome {
  int exit = -1;
  std::string out, err;
};

class CommandLineTest : public ::testing::Test {
 protected:
  CommandLineTest() {
    const fs::path built = QUEND_BINARY;
    // The tests put data files beside the program and remove its library, so they work on a copy
    // and leave the build folder alone.
    fs::copy_file(built, programDir.File("quend"));
    fs::copy_file(built.parent_path() / "libfeier.so", programDir.File("libfeier.so"));
  }

  Outcome Quend(const std::vector<std::string>& args) {
    const std::string program = programDir.File("quend");
    pid_t pid = fork();
    if (pid == 0) {
      // Set after the fork, so the environment of the test process itself stays as it was.
      setenv("XDG_CONFIG_HOME", config.path().c_str(), 1);
      // A start of the desk would fail here: the commands must not need a screen.
      setenv("QT_QPA_PLATFORM", "xcb", 1);
      unsetenv("DISPLAY");
      unsetenv("WAYLAND_DISPLAY");
      int out = open(output.File("out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      int err = open(output.File("err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      // Codes 126 and 127 tell a failed redirection or exec from the program's own 0, 1 and 2.
      // _exit skips the exit handlers and stream buffers that the fork copied from the test
      // process.
      if (out < 0 || err < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0) _exit(126);
      // The pointers borrow from program and args, which outlive the execv; the list has to end
      // with a null pointer.
      std::vector<char*> argv{const_cast<char*>(program.c_str())};
      for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
      argv.push_back(nullptr);
      execv(program.c_str(), argv.data());
      _exit(127);
    }
    Outcome r;
    int status = 0;
    // A child ended by a signal leaves exit at -1, which matches no expected code.
    if (waitpid(pid, &status, 0) == pid && WIFEXITED(status)) r.exit = WEXITSTATUS(status);
    r.out = output.Read("out");
    r.err = output.Read("err");
    return r;
  }

  test::TempDir programDir, config, output;
};

TEST_F(CommandLineTest, HelpNamesTheHolidayCommand) {
  const Outcome r = Quend({"--help"});
  EXPECT_EQ(r.exit, 0);
  EXPECT_NE(r.out.find("--feiertage JAHR"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("Rückgabewerte"), std::string::npos) << r.out;  // UTF-8
  EXPECT_EQ(r.err, "");
}

TEST_F(CommandLineTest, HolidaysOfTheYearAsTheCalendarCountsThem) {
  // Without a state: the stored and computed holidays, the single dated Buß- und Bettag too.
  config.Write("quend.ini",
               "[Feiertage]\r\nNeujahr=01.01.XX\r\nBuss_Bettag=22.11.95\r\nOstern_Fr=0\r\n");
  // Ostern_Fr=0 leaves Karfreitag out: the list goes from Neujahr straight to Ostersonntag.
  Outcome r = Quend({"--feiertage", "1995"});
  EXPECT_EQ(r.exit, 0) << r.err;
  EXPECT_EQ(r.out,
            "01.01.1995 Neujahr\n"
            "16.04.1995 Ostersonntag\n"
            "17.04.1995 Ostermontag\n"
            "25.05.1995 Christi Himmelfahrt\n"
            "04.06.1995 Pfingstsonntag\n"
            "05.06.1995 Pfingstmontag\n"
            "15.06.1995 Fronleichnam\n"
            "22.11.1995 Buß- und Bettag\n");
  // The entry 22.11.95 carries its year, so the list for 1996 has no day in November.
  EXPECT_EQ(Quend({"--feiertage", "1996"}).out.find("11.1996"), std::string::npos);

  config.Write("quend.ini", "[Feiertage]\r\nBundesland=BY\r\n");
  r = Quend({"--feiertage", "2026"});
  EXPECT_EQ(r.exit, 0) << r.err;
  EXPECT_EQ(r.out,
            "01.01.2026 Neujahr\n"
            "06.01.2026 Heilige Drei Könige\n"
            "03.04.2026 Karfreitag\n"
            "06.04.2026 Ostermontag\n"
            "01.05.2026 Maifeiertag\n"
            "14.05.2026 Christi Himmelfahrt\n"
            "25.05.2026 Pfingstmontag\n"
            "04.06.2026 Fronleichnam\n"
            "15.08.2026 Mariä Himmelfahrt\n"
            "03.10.2026 Deutsche Einheit\n"
            "01.11.2026 Allerheiligen\n"
            "25.12.2026 1. Weihnachtstag\n"
            "26.12.2026 2. Weihnachtstag\n");
  EXPECT_EQ(r.err, "");
}

TEST_F(CommandLineTest, WrongCallsAndAMissingLibraryAreToldWithTheirCodes) {
  struct Case {
    std::vector<std::string> args;
    int exit;
    const char* told;
  };
  // 1979 and 2080 lie one year outside either end of the accepted range.
  const Case cases[] = {
      {{"--feiertage"}, 2, "erwartet ein Jahr"},
      {{"--feiertage", "1979"}, 2, "„1979“ ist ungültig"},
      {{"--feiertage", "2080"}, 2, "1980 bis 2079"},
      {{"--feiertage", "20x6"}, 2, "ungültig"},
      {{"--feiertage", "2026", "2027"}, 2, "erwartet ein Jahr"},
      {{"--pruefen", "/nirgends/da"}, 2, "„/nirgends/da“ ist nicht zu finden"},
      {{"--pruefen", "a", "b"}, 2, "höchstens einen Ordner"},
  };
  for (const Case& c : cases) {
    const Outcome r = Quend(c.args);
    EXPECT_EQ(r.exit, c.exit) << c.args.back();
    EXPECT_NE(r.err.find(c.told), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "");
  }
  // A missing library gives 1, a failure while running; the wrong calls above give 2.
  fs::remove(programDir.File("libfeier.so"));
  const Outcome r = Quend({"--feiertage", "2026"});
  EXPECT_EQ(r.exit, 1);
  EXPECT_NE(r.err.find("libfeier.so wurde nicht gefunden"), std::string::npos) << r.err;
  EXPECT_EQ(r.out, "");
}

TEST_F(CommandLineTest, TheCheckOfTheBooksReportsAndOnlyReads) {
  for (const char* name : {"kartei.dat", "kalend.dat", "bibo.dat", "poe2027.dat"})
    programDir.Write(name, "");
  // Books of zero length hold no record and count as whole.
  Outcome r = Quend({"--pruefen"});
  EXPECT_EQ(r.exit, 0) << r.err;
  EXPECT_EQ(r.out, "Die Bücher sind in Ordnung.\n");

  // A library entry cut short, in a folder named on the command line.
  output.Write("bibo.dat", std::string(500, '\0'));
  // 500 bytes are one whole record of 437 and 63 left over, the number the report names.
  r = Quend({"--pruefen", output.path()});
  EXPECT_EQ(r.exit, 1);
  EXPECT_EQ(r.out,
            "Die Prüfung hat einen Fehler gefunden:\n"
            "bibo.dat: Die Datei endet mit einem unvollständigen Satz (63 Bytes).\n");
  EXPECT_EQ(output.Read("bibo.dat").size(), 500u);
}

}  // namespace
}  // namespace quend
