// quend --export-kartei and the vCard files of quend --import: what they print, what they
// write (only with --ja, only without a running desk, after a backup copy) and their exit codes.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "cardindex/card_file.h"
#include "desk/desk_main.h"
#include "platform/system_services.h"
#include "support/temp_dir.h"

namespace quend {
namespace {

using test::TempDir;

// Gives the same time on every call, so two exports cannot differ because time has passed.
class FixedClock : public Clock {
 public:
  ClockTime Now() const override { return {2027, 1, 2, 19, 20, 0, 6}; }
};

// The code stays -1 until the command has returned. The tests below expect 0 for success, 1 for a
// bad argument or file and 2 while a desk is running.
struct Outcome {
  int code = -1;
  std::string out, err;
};

// Runs the commands in this process on three separate directories: the program's data, the
// settings with quend.ini and the lock, and the user's own vCard files.
class CardCommandsTest : public testing::Test {
 protected:
  // The pointers in argv refer to the strings in args, so the program name is inserted before they
  // are collected and args is not changed afterwards. The result is dereferenced unchecked, so
  // pass only arguments that RunCommandLine handles as a command.
  Outcome Call(std::vector<std::string> args) {
    args.insert(args.begin(), "quend");
    std::vector<const char*> argv;
    for (const std::string& a : args) argv.push_back(a.c_str());
    std::ostringstream out, err;
    Outcome r;
    r.code = *RunCommandLine(static_cast<int>(argv.size()), argv.data(), out, err,
                             CommandEnv{program.path(), settings.path(), &clock});
    r.out = out.str();
    r.err = err.str();
    return r;
  }
  // Card number 0 asks for a new card. The file is closed again at the end because the command
  // under test opens the cards itself.
  void StoreCard(const char* name, const char* note) {
    CardFile cards(program.path(), program.path());
    ASSERT_TRUE(cards.OpenCardFile().ok());
    CardRecord c;
    c.name = name;
    c.land = "Germany";
    NoteEdit n;
    n.text = note;
    n.state = NoteState::kEdited;
    ASSERT_EQ(cards.WriteCard(0, c, &n).status, CardStatus::kFound);
    cards.CloseCardFile();
  }

  TempDir program, settings, work;
  FixedClock clock;
};

TEST_F(CardCommandsTest, ExportReadsOnlyAndWritesTheSameBytesTwice) {
  StoreCard("Berg", "Notiz");
  const std::string indexBefore = program.Read("index.dat");
  Outcome r = Call({"--export-kartei", work.File("a.vcf")});
  ASSERT_EQ(r.code, 0) << r.err;
  const std::string a = work.Read("a.vcf");
  // The line breaks on both sides make sure that the whole line matches, not just a part of it.
  EXPECT_NE(a.find("\r\nN:Berg;;;;\r\n"), std::string::npos) << a;
  EXPECT_NE(a.find("\r\nNOTE:Notiz\r\n"), std::string::npos);
  EXPECT_EQ(program.Read("index.dat"), indexBefore);  // index.dat is the desk's
  ASSERT_EQ(Call({"--export-kartei", work.File("b.vcf")}).code, 0);
  EXPECT_EQ(work.Read("b.vcf"), a);
  // The salt stays in quend.ini for the next export.
  EXPECT_NE(settings.Read("quend.ini").find("Export-Kennung="), std::string::npos);

  EXPECT_EQ(Call({"--export-kartei"}).code, 1);
  // Never over one of the program's own files.
  const std::string cardsBefore = program.Read("kartei.dat");
  // Upper case and, below, a "./" in the path must not hide that the target is kartei.dat.
  Outcome own = Call({"--export-kartei", program.File("KARTEI.DAT")});
  EXPECT_EQ(own.code, 1);
  EXPECT_NE(own.err.find("gehört dem Programm"), std::string::npos) << own.err;
  EXPECT_EQ(Call({"--export-kartei", program.path() + "./kartei.dat"}).code, 1);
  EXPECT_EQ(program.Read("kartei.dat"), cardsBefore);
  EXPECT_EQ(Call({"--export-kartei", work.File("no/such/folder.vcf")}).code, 1);
}

TEST_F(CardCommandsTest, ImportShowsThePreviewAndWritesOnlyWithJa) {
  StoreCard("Berg", "");
  const std::string before = program.Read("kartei.dat");
  // Berg is already in the card file, Müller is new, so the import should add one card and not
  // two.
  work.Write("neu.vcf",
             "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Berg;;;;\r\nEND:VCARD\r\n"
             "BEGIN:VCARD\r\nVERSION:3.0\r\nN:M\xC3\xBCller;Anna;;;\r\nNOTE:Hallo\r\nEND:VCARD\r\n");
  Outcome preview = Call({"--import", work.File("neu.vcf")});
  ASSERT_EQ(preview.code, 0) << preview.err;
  EXPECT_NE(preview.out.find("M\xC3\xBCller, Anna"), std::string::npos) << preview.out;
  EXPECT_NE(preview.out.find("Es wurde nichts geschrieben. Mit --ja wird importiert."),
            std::string::npos);
  EXPECT_EQ(program.Read("kartei.dat"), before);

  {
    // A running desk holds the lock: nothing is written.
    InstanceLock desk;
    // The lock is held until the end of this block; the import after it can succeed only because
    // it has been released.
    ASSERT_EQ(desk.Acquire(settings.File("quend.lock")), InstanceLockResult::kAcquired);
    Outcome refused = Call({"--import", work.File("neu.vcf"), "--ja"});
    EXPECT_EQ(refused.code, 2);
    EXPECT_EQ(program.Read("kartei.dat"), before);
  }

  Outcome done = Call({"--import", work.File("neu.vcf"), "--ja"});
  ASSERT_EQ(done.code, 0) << done.err;
  EXPECT_NE(done.out.find("1 Karte wurde in die Kartei \xC3\xBC" "bernommen."), std::string::npos)
      << done.out;
  // The backup holds the cards as they were before the import.
  EXPECT_EQ(program.Read("kartei.bak"), before);
  CardFile cards(program.path(), program.path());
  ASSERT_TRUE(cards.OpenCardFile().ok());
  // Berg from the start plus Müller; the second Berg was not added.
  ASSERT_EQ(cards.EntryCount(), 2);
  CardRecord anna;
  ASSERT_EQ(cards.ReadCard(2, anna), CardStatus::kFound);
  // The two UTF-8 bytes C3 BC of the vCard are stored as the single byte FC of the Windows code
  // page.
  EXPECT_EQ(anna.name, "M\xFCller");
  std::string note;
  EXPECT_EQ(cards.notes().ReadNote(anna.noteNumber, note), CardStatus::kFound);
  EXPECT_EQ(note, "Hallo");
}

TEST_F(CardCommandsTest, ADamagedFileNamesTheLineAndWritesNothing) {
  StoreCard("Berg", "");
  const std::string before = program.Read("kartei.dat");
  work.Write("kaputt.vcf", "BEGIN:VCARD\r\nVERSION:3.0\r\nN:X;;;;\r\nkeine Eigenschaft\r\n");
  for (bool ja : {false, true}) {
    std::vector<std::string> args = {"--import", work.File("kaputt.vcf")};
    if (ja) args.push_back("--ja");
    Outcome r = Call(args);
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find("kaputt.vcf\xE2\x80\x9C ist in Zeile 4 besch\xC3\xA4" "digt"),
              std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find("Es wurde nichts importiert."), std::string::npos);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(program.Read("kartei.dat"), before);
    EXPECT_FALSE(program.Exists("kartei.bak"));
  }
}

}  // namespace
}  // namespace quend
