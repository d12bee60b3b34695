// At its start the desk removes what a killed installation left beside its program files: their
// temporary files, matched by their exact pattern, and nothing else.
#include <filesystem>
#include <set>

#include "desk/desk_fixture.h"

namespace quend::test {
namespace {

class DeskStartCleanUpTest : public DeskFixture {};

TEST_F(DeskStartCleanUpTest, TheTemporariesOfTheProgramFilesAreRemoved) {
  splashWait = false;
  const std::set<std::string> stale = {".quend.tmp-Ab12Cd", ".libfeier.so.tmp-000000",
                                       ".bitmaps.rcc.tmp-QQQQQQ", ".alarm2.wav.tmp-x1y2z3"};
  const std::set<std::string> foreign = {".quend.tmp-ABCDE",      ".quend.tmp-ABCDEFG",
                                         "quend.tmp-ABCDEF",      ".quend.tmp-AB-DEF",
                                         ".quend.txt.tmp-ABCDEF", ".quend.new"};
  for (const auto& name : stale) programDir.Write(name, "x");
  for (const auto& name : foreign) programDir.Write(name, "x");
  Run();
  for (const auto& e : std::filesystem::directory_iterator(programDir.path())) {
    std::string name = e.path().filename().string();
    EXPECT_FALSE(stale.count(name)) << name;
  }
  for (const auto& name : foreign) EXPECT_TRUE(programDir.Exists(name)) << name;
}

}  // namespace
}  // namespace quend::test
