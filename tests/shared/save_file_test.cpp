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

std::set<std::string> Entries(const TempDir& dir) {
  std::set<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir.path()))
    names.insert(e.path().filename().string());
  return names;
}

mode_t ModeOf(const std::string& path) {
  struct stat st;
  EXPECT_EQ(stat(path.c_str(), &st), 0);
  return st.st_mode & 07777;
}

TEST(ReplaceFileTest, WritesNewFileAndReplacesOldOneLeavingNoTemporary) {
  TempDir dir;
  std::string path = dir.File("quend.ini");
  std::string error;
  ASSERT_TRUE(ReplaceFile(path, "erste", &error)) << error;
  EXPECT_EQ(dir.Read("quend.ini"), "erste");
  EXPECT_EQ(ModeOf(path), 0644u);

  chmod(path.c_str(), 0600);
  std::string bytes("zweite\0ä\r\n"_ansi, 10);
  ASSERT_TRUE(ReplaceFile(path, bytes, &error)) << error;
  EXPECT_EQ(dir.Read("quend.ini"), bytes);
  EXPECT_EQ(ModeOf(path), 0600u) << "the replacement keeps the old file's mode";
  EXPECT_EQ(Entries(dir), std::set<std::string>{"quend.ini"});

  ASSERT_TRUE(ReplaceFile(path, "", &error)) << error;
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
    std::string error;
    EXPECT_FALSE(ReplaceFile(path, "neu", &error)) << path;
    EXPECT_FALSE(error.empty()) << path;
  }
  EXPECT_EQ(dir.Read("datei"), "kein Ordner");
  EXPECT_EQ(dir.Read("ordner/inhalt"), "x");
  EXPECT_EQ(Entries(dir), (std::set<std::string>{"datei", "ordner"}));
}

TEST(ReplaceFileTest, FailedWriteLeavesOldFileAndRemovesTemporary) {
  TempDir dir;
  std::string old(200, 'a');
  dir.Write("kartei.dat", old);
  std::string error;
  bool ok;
  {
    FileSizeLimit limit(100);
    ok = ReplaceFile(dir.File("kartei.dat"), std::string(150, 'b'), &error);
  }
  EXPECT_FALSE(ok);
  EXPECT_EQ(error, strerror(EFBIG));
  EXPECT_EQ(dir.Read("kartei.dat"), old);
  EXPECT_EQ(Entries(dir), std::set<std::string>{"kartei.dat"});
}

TEST(RemoveStaleTemporariesTest, DeletesOnlyLeftoversOfReplacements) {
  TempDir dir;
  for (const char* name : {".quend.ini.tmp-AbC123", ".kartei.dat.tmp-000000", "quend.ini",
                           ".quend.ini.tmp-12345", "x.tmp-ABCDEF", ".x.tmp-ABCDEFG", ".tmp-"})
    dir.Write(name, "x");
  std::filesystem::create_directory(dir.File(".ordner.tmp-ABCDEF"));

  RemoveStaleTemporaries(dir.path());
  EXPECT_EQ(Entries(dir),
            (std::set<std::string>{"quend.ini", ".quend.ini.tmp-12345", "x.tmp-ABCDEF",
                                   ".x.tmp-ABCDEFG", ".tmp-", ".ordner.tmp-ABCDEF"}));
  RemoveStaleTemporaries(dir.File("fehlt/"));  // a missing folder is no error
}

}  // namespace
}  // namespace quend
