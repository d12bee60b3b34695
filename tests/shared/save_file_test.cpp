/*
 * Runs ReplaceFile and RemoveStaleTemporaries against real files, links and mode bits, in a
 * TempDir that each test makes for itself. A replacement must either put the whole new content in
 * place or leave the old file as it was, and in both cases no temporary may stay behind. The tests
 * therefore look at content, mode bits and folder listings afterwards. A listing covers the top
 * folder alone, so what lies in subfolders is checked separately.
 */
#include "shared/save_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <set>
#include <string>

#include "platform/ansi_text.h"
#include "support/file_size_limit.h"
#include "support/temp_dir.h"

namespace quend {
namespace {

using test::FileSizeLimit;
using test::TempDir;

// Dot files are listed too, so a hidden temporary shows up. Subfolders appear by name but are not
// entered.
std::set<std::string> Entries(const TempDir& dir) {
  std::set<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir.path()))
    names.insert(e.path().filename().string());
  return names;
}

// The mask drops the file type bits of st_mode and keeps the permissions with setuid, setgid and
// sticky, so a result compares directly with 0644.
mode_t ModeOf(const std::string& path) {
  struct stat st;
  EXPECT_EQ(stat(path.c_str(), &st), 0);
  return st.st_mode & 07777;
}

TEST(ReplaceFileTest, WritesNewFileAndReplacesOldOneLeavingNoTemporary) {
  TempDir dir;
  std::string path = dir.File("quend.ini");
  ASSERT_TRUE(ReplaceFile(path, "erste"));
  EXPECT_EQ(dir.Read("quend.ini"), "erste");
  EXPECT_EQ(ModeOf(path), 0644u);

  // 0600 differs from the mode a new file gets, so the check below can tell a kept mode from a
  // freshly set one.
  chmod(path.c_str(), 0600);
  // The explicit length carries the text past its NUL: six letters, the NUL, ä as one Windows-1252
  // byte, CR and LF make 10. Content must not end at the NUL, nor may the line end be converted.
  std::string bytes("zweite\0ä\r\n"_ansi, 10);
  ASSERT_TRUE(ReplaceFile(path, bytes));
  EXPECT_EQ(dir.Read("quend.ini"), bytes);
  EXPECT_EQ(ModeOf(path), 0600u) << "the replacement keeps the old file's mode";
  EXPECT_EQ(Entries(dir), std::set<std::string>{"quend.ini"});

  ASSERT_TRUE(ReplaceFile(path, ""));
  EXPECT_EQ(dir.Read("quend.ini"), "");
}

TEST(ReplaceFileTest, FailsWithReasonWhenTheFolderCannotTakeTheFile) {
  TempDir dir;
  dir.Write("datei", "kein Ordner");
  std::filesystem::create_directory(dir.File("ordner"));
  dir.Write("ordner/inhalt", "x");
  const std::string cases[] = {
      dir.File("fehlt/quend.ini"),  // folder does not exist
      dir.File("datei/quend.ini"),  // folder is a file
      dir.File("ordner"),           // target is a folder
  };
  for (const std::string& path : cases) {
    FileResult r = ReplaceFile(path, "neu");
    // A failure reports the operation, the path as the caller gave it and a nonzero error code.
    EXPECT_EQ(r.op, FileOp::kReplace) << path;
    EXPECT_EQ(r.file, path);
    EXPECT_NE(r.err, 0) << path;
  }
  EXPECT_EQ(dir.Read("datei"), "kein Ordner");
  EXPECT_EQ(dir.Read("ordner/inhalt"), "x");
  EXPECT_EQ(Entries(dir), (std::set<std::string>{"datei", "ordner"}));
}

TEST(ReplaceFileTest, FailedWriteLeavesOldFileAndRemovesTemporary) {
  TempDir dir;
  std::string old(200, 'a');
  dir.Write("kartei.dat", old);
  FileResult r;
  {
    // The old 200 bytes are written before the limit applies. The new 150 exceed the 100 allowed,
    // so the write fails with EFBIG, and the block lifts the limit again before the checks.
    FileSizeLimit limit(100);
    r = ReplaceFile(dir.File("kartei.dat"), std::string(150, 'b'));
  }
  EXPECT_EQ(r.op, FileOp::kReplace);
  EXPECT_EQ(r.err, EFBIG);
  EXPECT_EQ(dir.Read("kartei.dat"), old);
  EXPECT_EQ(Entries(dir), std::set<std::string>{"kartei.dat"});
}

TEST(ReplaceFileTest, LinkStaysAndTheFileBehindItIsReplaced) {
  TempDir dir;
  std::filesystem::create_directories(dir.File("echt/tiefer"));
  dir.Write("echt/tiefer/quend.ini", "alt");
  chmod(dir.File("echt/tiefer/quend.ini").c_str(), 0600);
  // A chain: an absolute link to a relative one.
  std::filesystem::create_symlink("tiefer/quend.ini", dir.File("echt/zwischen.ini"));
  // The relative link resolves against its own folder, echt, not against the folder of the first
  // link. The chain thus ends at echt/tiefer/quend.ini, and the file there has to change while
  // both links stay links.
  std::filesystem::create_symlink(dir.File("echt/zwischen.ini"), dir.File("quend.ini"));
  ASSERT_TRUE(ReplaceFile(dir.File("quend.ini"), "neu"));
  EXPECT_TRUE(std::filesystem::is_symlink(dir.File("quend.ini")));
  EXPECT_TRUE(std::filesystem::is_symlink(dir.File("echt/zwischen.ini")));
  EXPECT_EQ(dir.Read("echt/tiefer/quend.ini"), "neu");
  EXPECT_EQ(ModeOf(dir.File("echt/tiefer/quend.ini")), 0600u);
  // No temporary file is left on either side of the link.
  EXPECT_EQ(Entries(dir), (std::set<std::string>{"echt", "quend.ini"}));
  // Counts what lies beside the real file: quend.ini alone gives 1, a leftover temporary would
  // make it 2.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.File("echt/tiefer")),
                          std::filesystem::directory_iterator()),
            1);

  // A link to a file not made yet makes it; a loop is refused and changes nothing.
  std::filesystem::create_symlink("kommt.dat", dir.File("link.dat"));
  ASSERT_TRUE(ReplaceFile(dir.File("link.dat"), "da"));
  EXPECT_TRUE(std::filesystem::is_symlink(dir.File("link.dat")));
  EXPECT_EQ(dir.Read("kommt.dat"), "da");
  std::filesystem::create_symlink("kreis.b", dir.File("kreis.a"));
  std::filesystem::create_symlink("kreis.a", dir.File("kreis.b"));
  EXPECT_EQ(ReplaceFile(dir.File("kreis.a"), "x").err, ELOOP);
  EXPECT_TRUE(std::filesystem::is_symlink(dir.File("kreis.a")));
}

TEST(RemoveStaleTemporariesTest, DeletesOnlyTheTemporariesOfTheNamedFile) {
  TempDir dir;
  // A temporary is a dot, the file's name, ".tmp-" and exactly six characters. The first two names
  // fit and go; the others fail by length (five or seven), by the missing dot or by another file
  // name. The folder created below fits the pattern but stays because it is no file.
  for (const char* name :
       {".quend.ini.tmp-AbC123", ".quend.ini.tmp-000000", "quend.ini", ".quend.ini.tmp-12345",
        ".quend.ini.tmp-ABCDEFG", "quend.ini.tmp-ABCDEF",
        // another program's temporaries in the shared settings folder
        ".other.ini.tmp-ABCDEF", ".quend.ini2.tmp-ABCDEF", ".xquend.ini.tmp-ABCDEF"})
    dir.Write(name, "x");
  std::filesystem::create_directory(dir.File(".quend.ini.tmp-FOLDER"));

  RemoveStaleTemporaries(dir.File("quend.ini"));
  EXPECT_EQ(Entries(dir),
            (std::set<std::string>{"quend.ini", ".quend.ini.tmp-12345", ".quend.ini.tmp-ABCDEFG",
                                   "quend.ini.tmp-ABCDEF", ".other.ini.tmp-ABCDEF",
                                   ".quend.ini2.tmp-ABCDEF", ".xquend.ini.tmp-ABCDEF",
                                   ".quend.ini.tmp-FOLDER"}));
  RemoveStaleTemporaries(dir.File("fehlt/quend.ini"));  // a missing folder is no error
}

TEST(RemoveStaleTemporariesTest, LooksBesideTheLinkAndBesideItsTarget) {
  TempDir dir;
  std::filesystem::create_directory(dir.File("echt"));
  dir.Write("echt/settings.ini", "x");
  dir.Write("echt/.settings.ini.tmp-AAAAAA", "x");
  dir.Write("echt/.fremd.ini.tmp-AAAAAA", "x");
  std::filesystem::create_symlink("echt/settings.ini", dir.File("quend.ini"));
  dir.Write(".quend.ini.tmp-BBBBBB", "x");  // left by a replacement that took the link's name

  RemoveStaleTemporaries(dir.File("quend.ini"));
  // This sees the top folder only, where the temporary named after the link is gone. The two
  // checks after it cover echt, where temporaries go by the target's name, settings.ini.
  EXPECT_EQ(Entries(dir), (std::set<std::string>{"echt", "quend.ini"}));
  EXPECT_TRUE(dir.Exists("echt/.fremd.ini.tmp-AAAAAA"));
  EXPECT_FALSE(dir.Exists("echt/.settings.ini.tmp-AAAAAA"));
}

}  // namespace
}  // namespace quend
