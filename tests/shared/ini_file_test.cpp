/*
 * Runs the settings file's reads and writes against real files in a temporary folder. Text goes in
 * through dir.Write, past the IniFile object, and is read back through ini; or it is written
 * through ini and compared byte for byte with what dir.Read finds on disk. Where the bytes alone
 * cannot tell whether the file was replaced or left alone, the inode number does. Batches,
 * failures, links and changes made from outside are tried on the same two objects.
 */
#include "shared/ini_file.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <time.h>

#include <filesystem>
#include <string>

#include "platform/ansi_text.h"
#include "support/temp_dir.h"

namespace quend {
namespace {

using test::InodeOf;
using test::TempDir;

class IniFileTest : public ::testing::Test {
 protected:
  // Must stay ahead of ini, whose initializer asks dir for the path. No file exists yet when a
  // test starts.
  TempDir dir;
  IniFile ini{dir.File("quend.ini")};
};

TEST_F(IniFileTest, MatchesSectionsAndKeysWithoutRegardToCaseAndTrimsBlanks) {
  dir.Write("quend.ini",
            "Kopien=9\n"  // before any section: belongs to none
            "[QUEND]\n"
            "  kopien = 4 \t\r\n"
            "Alarm_gruen_d=2\n"
            "Leer=\n"
            "[ Kalender ]\n"
            "alarm_gruen_d=7\n"
            "[quend]\n"  // only the first section of a name counts
            "Sound=1\n");
  EXPECT_EQ(ini.ReadString("Quend", "Kopien", "x", 10), "4");
  EXPECT_EQ(ini.ReadString("Quend", "Alarm_Gruen_d", "x", 10), "2");
  EXPECT_EQ(ini.ReadString("KALENDER", "Alarm_Gruen_d", "x", 10), "7");
  // A key with nothing behind the equal sign is present, so the answer is its empty value and not
  // the default "x".
  EXPECT_EQ(ini.ReadString("Quend", "Leer", "x", 10), "");
  // Sound stands only under the second [quend], which lookups never reach, so the default comes
  // back.
  EXPECT_EQ(ini.ReadString("Quend", "Sound", "x", 10), "x");
  EXPECT_EQ(ini.ReadString("Quend-Position", "Kopien", "x", 10), "x");
}

TEST_F(IniFileTest, MissingFileReadsDefaultsAndValuesAreCutToTheMaximum) {
  EXPECT_EQ(ini.ReadString("Quend", "EXE-Pfad", "default", 74), "default");
  // The maximum cuts the default as well as a stored value: "Normal" at 3 is "Nor".
  EXPECT_EQ(ini.ReadString("Quend", "Outfit", "Normal", 3), "Nor");
  EXPECT_EQ(ini.ReadInt("Quend-Position", "Left", 109), 109);
  EXPECT_FALSE(dir.Exists("quend.ini")) << "reading never creates the file";

  dir.Write("quend.ini", "[Quend-Position]\nOutfit=Mediumgross\n");
  EXPECT_EQ(ini.ReadString("Quend-Position", "Outfit", "Normal", 6), "Medium");
  EXPECT_EQ(ini.ReadString("Quend-Position", "Outfit", "Normal", 0), "");
}

TEST_F(IniFileTest, ReadIntTakesSignAndLeadingDigitsAsUnsigned16Bits) {
  struct Case {
    const char* value;
    uint16_t expected;
  };
  // Results wrap at 65536: -5 gives 65536 - 5 = 65531, and 70000 gives 70000 - 65536 = 4464. Text
  // without leading digits is 0, while an empty value gives the default 77.
  const Case cases[] = {
      {"-5", 65531},   {"40000", 40000}, {"12abc", 12}, {"abc", 0}, {"", 77},
      {"70000", 4464}, {"-", 0},         {" 8 ", 8},    {"0", 0},   {"3.9", 3},
  };
  for (const Case& c : cases) {
    dir.Write("quend.ini", std::string("[Quend-Position]\nLeft=") + c.value + "\n");
    EXPECT_EQ(ini.ReadInt("Quend-Position", "Left", 77), c.expected) << '"' << c.value << '"';
  }
  EXPECT_EQ(ini.ReadInt("Quend-Position", "Top", 77), 77) << "missing key";
}

TEST_F(IniFileTest, FirstWriteCreatesFileSectionAndKeyWithLinuxLineEnds) {
  ASSERT_TRUE(ini.WriteString("Quend", "Kopien", "3"));
  ASSERT_TRUE(ini.WriteString("Quend", "Sound", "0"));
  ASSERT_TRUE(ini.WriteString("Quend-Position", "Outfit", "Normal"));
  // Finds the existing section and key despite the other case. Only the value changes; the
  // spelling "Kopien" in the file stays.
  ASSERT_TRUE(ini.WriteString("quend", "KOPIEN", "5"));
  EXPECT_EQ(dir.Read("quend.ini"),
            "[Quend]\nKopien=5\nSound=0\n\n[Quend-Position]\nOutfit=Normal\n");
}

TEST_F(IniFileTest, WriteKeepsEveryOtherLineByteForByte) {
  const std::string before =
      "; von Hand\r\n"
      "[Quend]\r\n"
      "Kopien = 3\r\n"
      "Unbekannt=äöü\r\n"
      "Zeile ohne Gleichheitszeichen\r\n"
      "\r\n"
      "; zum Kalender\r\n"
      "[Kalender]\r\n"
      "Erinnerung=5\r\n"
      "[Fremd]\r\n"
      "x=1"_ansi;  // no line end at the end of the file
  dir.Write("quend.ini", before);

  // The changed line is written anew as key=value, so the blanks around its equal sign go.
  ASSERT_TRUE(ini.WriteString("Quend", "Kopien", "5"));
  // A new key goes behind the last key line of its section, here Unbekannt, and so ahead of the
  // line without an equal sign. It takes the file's own line end, \r\n.
  ASSERT_TRUE(ini.WriteString("Quend", "Sound", "1"));
  // The last line x=1 has no line end and must get one first, or the new key would run into its
  // value.
  ASSERT_TRUE(ini.WriteString("Fremd", "y", "2"));
  ASSERT_TRUE(ini.WriteString("Anrede", "An1", "Herr"));
  EXPECT_EQ(dir.Read("quend.ini"),
            "; von Hand\r\n"
            "[Quend]\r\n"
            "Kopien=5\r\n"
            "Unbekannt=äöü\r\n"
            "Sound=1\r\n"
            "Zeile ohne Gleichheitszeichen\r\n"
            "\r\n"
            "; zum Kalender\r\n"
            "[Kalender]\r\n"
            "Erinnerung=5\r\n"
            "[Fremd]\r\n"
            "x=1\r\n"
            "y=2\r\n"
            "\r\n"
            "[Anrede]\r\n"
            "An1=Herr\r\n"_ansi);
}

TEST_F(IniFileTest, ValuesAreStoredByteForByte) {
  // Only the first equal sign of a line separates key and value, so further ones, semicolons and
  // brackets belong to the value.
  const std::string value = "C:\\Pfad mit \xC4\xD6\xDC\xDF\x80\x01 = und ; und [x]";
  ASSERT_TRUE(ini.WriteString("Quend", "Wave-Datei", value));
  EXPECT_EQ(ini.ReadString("Quend", "Wave-Datei", "", 253), value);
  // A second object has no lines in memory yet, so its answer comes from the disk.
  IniFile other(dir.File("quend.ini"));
  EXPECT_EQ(other.ReadString("quend", "wave-datei", "", 253), value);
}

TEST_F(IniFileTest, WriteOfTheStoredValueLeavesTheFileAlone) {
  dir.Write("quend.ini", "[Quend]\nKopien = 3\n");
  // A replaced file has another inode. The stored value is compared without its blanks, so "3"
  // equals the "Kopien = 3" line and nothing is written.
  ino_t before = InodeOf(ini.path());
  ASSERT_TRUE(ini.WriteString("QUEND", "kopien", "3"));
  EXPECT_EQ(InodeOf(ini.path()), before);
  EXPECT_EQ(dir.Read("quend.ini"), "[Quend]\nKopien = 3\n");

  ASSERT_TRUE(ini.WriteString("Quend", "Kopien", "4"));
  EXPECT_NE(InodeOf(ini.path()), before) << "a change replaces the file";
}

TEST_F(IniFileTest, RefusesTextsThatWouldBreakTheFileApart) {
  dir.Write("quend.ini", "[Quend]\nKopien=3\n");
  // Written as it is, this value would open a new section at the next read.
  EXPECT_FALSE(ini.WriteString("Quend", "Kopien", "4\n[Quend-Position]"));
  EXPECT_FALSE(ini.WriteString("Quend", "Kopien", "4\r"));
  // Read back, "Kopien=4=5" would be the key Kopien with the value "4=5", so a key must not hold
  // an equal sign.
  EXPECT_FALSE(ini.WriteString("Quend", "Kopien=4", "5"));
  EXPECT_FALSE(ini.WriteString("Quend", "", "5"));
  EXPECT_FALSE(ini.WriteString("Quend]", "Kopien", "5"));
  EXPECT_EQ(dir.Read("quend.ini"), "[Quend]\nKopien=3\n");
}

TEST_F(IniFileTest, BatchReplacesTheFileOnceWhenTheOutermostBatchEnds) {
  dir.Write("quend.ini", "[Quend]\nKopien=3\n");
  ino_t before = InodeOf(ini.path());
  {
    // Each Batch ends with its block. The inner one writes nothing; the outer one replaces the
    // file once with both changes.
    IniFile::Batch outer(ini);
    ASSERT_TRUE(ini.WriteString("Quend", "Kopien", "6"));
    {
      IniFile::Batch inner(ini);
      ASSERT_TRUE(ini.WriteString("Quend", "Sound", "1"));
    }
    EXPECT_EQ(dir.Read("quend.ini"), "[Quend]\nKopien=3\n") << "nothing written yet";
    EXPECT_EQ(InodeOf(ini.path()), before);
    EXPECT_EQ(ini.ReadInt("Quend", "Kopien", 0), 6) << "reads see the collected writes";
    EXPECT_EQ(ini.ReadInt("Quend", "Sound", 0), 1);
  }
  EXPECT_EQ(dir.Read("quend.ini"), "[Quend]\nKopien=6\nSound=1\n");

  // The disk holds Kopien=6 already, so this batch changes nothing. The inode differs from the
  // first one because of the outer batch above.
  ini.BeginBatch();
  ASSERT_TRUE(ini.WriteString("Quend", "Kopien", "6"));
  EXPECT_TRUE(ini.EndBatch());
  ino_t after = InodeOf(ini.path());
  EXPECT_NE(after, before);
  ini.BeginBatch();
  ASSERT_TRUE(ini.WriteString("Quend", "Kopien", "6"));
  EXPECT_TRUE(ini.EndBatch());
  EXPECT_EQ(InodeOf(ini.path()), after) << "a batch without changes writes nothing";
}

TEST_F(IniFileTest, DamagedOrBinaryFileIsReadAndKept) {
  // The length is given because the literal starts with a zero byte and would otherwise end there.
  // It counts every byte, 36, and must follow any edit of the text.
  std::string junk("\x00\xFF[\x01=\x02\n[ohne Ende\n=wert\n[Quend]\n\x00\x00\x00\n", 36);
  junk += std::string(100000, 'z') + "\n[]]]\nKopien=\x7F\x80\n";
  dir.Write("quend.ini", junk);
  EXPECT_EQ(ini.ReadString("Quend", "Kopien", "d", 10), "d") << "behind the section \"]]\"";
  EXPECT_EQ(ini.ReadInt("Quend", "Kopien", 9), 9);
  ASSERT_TRUE(ini.WriteString("Quend", "Sound", "1"));
  // The 8 is the length of "[Quend]\n". The section has no key line to follow, so the new key
  // lands right behind the header.
  const size_t behindHeader = junk.find("[Quend]\n") + 8;
  EXPECT_EQ(dir.Read("quend.ini"),
            junk.substr(0, behindHeader) + "Sound=1\n" + junk.substr(behindHeader));
  EXPECT_EQ(ini.ReadString("Quend", "Sound", "", 10), "1");
}

TEST_F(IniFileTest, FailedReplacementNamesTheFileAndLeavesTheOldOne) {
  // The folder was replaced by a file.
  dir.Write("ordner", "kein Ordner");
  IniFile inFile(dir.File("ordner/quend.ini"));
  EXPECT_FALSE(inFile.WriteString("Quend", "Kopien", "3"));
  // The folder does not exist.
  IniFile nowhere(dir.File("fehlt/quend.ini"));
  EXPECT_FALSE(nowhere.WriteString("Quend", "Kopien", "3"));
  nowhere.BeginBatch();
  // Inside a batch the write only changes the lines in memory and succeeds; the missing folder
  // shows when the batch ends.
  EXPECT_TRUE(nowhere.WriteString("Quend", "Kopien", "3"));
  EXPECT_FALSE(nowhere.EndBatch());
  {
    IniFile::Batch outer(nowhere);
    EXPECT_TRUE(nowhere.WriteString("Quend", "Kopien", "3"));
    IniFile::Batch inner(nowhere);
    EXPECT_TRUE(inner.End()) << "the outermost batch tells";
    EXPECT_EQ(outer.End().file, nowhere.path());
    EXPECT_TRUE(outer.End()) << "a batch ends once";
  }
  EXPECT_EQ(dir.Read("ordner"), "kein Ordner");

  // A full disk while the old file exists.
  const std::string old = "[Quend]\nKopien=3\n" + std::string(300, ';') + "\n";
  dir.Write("quend.ini", old);
  // By default SIGXFSZ kills the process. Ignored, it lets the write beyond the limit fail with
  // EFBIG.
  sighandler_t handler = signal(SIGXFSZ, SIG_IGN);
  rlimit saved;
  getrlimit(RLIMIT_FSIZE, &saved);
  rlimit limit = saved;
  // The old text has 318 bytes, so its replacement cannot fit into 100. Only the soft limit is
  // lowered, which lets the process raise it again.
  limit.rlim_cur = 100;
  setrlimit(RLIMIT_FSIZE, &limit);
  FileResult written = ini.WriteString("Quend", "Kopien", "4");
  // The limit holds for the whole process, so it is lifted before the checks below, whose output
  // may go to a file.
  setrlimit(RLIMIT_FSIZE, &saved);
  signal(SIGXFSZ, handler);
  EXPECT_EQ(written.op, FileOp::kReplace);
  EXPECT_EQ(written.err, EFBIG);
  EXPECT_EQ(written.file, ini.path());
  EXPECT_EQ(dir.Read("quend.ini"), old);
  // The value that failed to reach the disk must not linger in memory either.
  EXPECT_EQ(ini.ReadInt("Quend", "Kopien", 0), 3);
}

TEST_F(IniFileTest, UnreadableFileIsNeverReplaced) {
  // A folder in place of the file cannot be read, whatever the permissions.
  std::filesystem::create_directory(dir.File("quend.ini"));
  EXPECT_EQ(ini.ReadString("Quend", "Kopien", "d", 5), "d");
  // A write reads the old lines first. If that fails it stops, since a new file would hold the one
  // key and lose the rest. A missing file differs: it counts as empty.
  EXPECT_EQ(ini.WriteString("Quend", "Kopien", "3").op, FileOp::kRead);
  ini.BeginBatch();
  // Unlike a missing folder, a failed read shows at once even in a batch, and EndBatch reports it
  // again.
  EXPECT_FALSE(ini.WriteString("Quend", "Kopien", "3"));
  EXPECT_EQ(ini.EndBatch().op, FileOp::kRead);
  EXPECT_TRUE(std::filesystem::is_directory(dir.File("quend.ini")));
}

TEST_F(IniFileTest, LinkedFileIsWrittenBehindTheLink) {
  // Settings kept elsewhere (a dotfiles folder) and linked into the settings folder.
  std::filesystem::create_directory(dir.File("dotfiles"));
  dir.Write("dotfiles/quend.ini", "[Quend]\nKopien=3\n");
  std::filesystem::remove(dir.File("quend.ini"));
  std::filesystem::create_symlink("dotfiles/quend.ini", dir.File("quend.ini"));
  ASSERT_TRUE(ini.WriteString("Quend", "Kopien", "5"));
  // Replacing the path itself would put a plain file in the link's place and leave the linked one
  // with the old value.
  EXPECT_TRUE(std::filesystem::is_symlink(dir.File("quend.ini")));
  EXPECT_EQ(dir.Read("dotfiles/quend.ini"), "[Quend]\nKopien=5\n");
  EXPECT_EQ(ini.ReadInt("Quend", "Kopien", 0), 5);
}

// The lines kept in memory never hide a change of the file: rewritten in place with the same
// size right after a read or a write (its times then may not move), replaced, or removed.
TEST_F(IniFileTest, ReadsSeeEveryChangeOfTheFile) {
  dir.Write("quend.ini", "[Quend]\nKopien=3\n");
  EXPECT_EQ(ini.ReadInt("Quend", "Kopien", 0), 3);
  dir.Write("quend.ini", "[Quend]\nKopien=4\n");
  EXPECT_EQ(ini.ReadInt("Quend", "Kopien", 0), 4);
  ASSERT_TRUE(ini.WriteString("Quend", "Kopien", "5"));
  dir.Write("quend.ini", "[Quend]\nKopien=6\n");
  EXPECT_EQ(ini.ReadInt("Quend", "Kopien", 0), 6);
  // The new key must join the Kopien=6 now on disk, not the 5 remembered from the last write.
  ASSERT_TRUE(ini.WriteString("Quend", "Sound", "1"));
  EXPECT_EQ(dir.Read("quend.ini"), "[Quend]\nKopien=6\nSound=1\n");
  // Settled: the copy in memory is taken, and still gives way to a replaced file.
  struct timespec wait {
    0, 80'000'000
  };
  // 80 ms lets the clock move well past the file's last change, so an equal time can be taken as
  // proof of an unchanged file.
  nanosleep(&wait, nullptr);
  EXPECT_EQ(ini.ReadInt("Quend", "Sound", 0), 1);
  EXPECT_EQ(ini.ReadInt("Quend", "Sound", 0), 1);
  dir.Write("quend.ini", "[Quend]\nKopien=7\n");
  EXPECT_EQ(ini.ReadInt("Quend", "Kopien", 0), 7);
  // The new text has no Sound, so the default 9 shows that the remembered 1 is gone.
  EXPECT_EQ(ini.ReadInt("Quend", "Sound", 9), 9);
  std::filesystem::remove(dir.File("quend.ini"));
  EXPECT_EQ(ini.ReadInt("Quend", "Kopien", 0), 0);
}

}  // namespace
}  // namespace quend
