// A set of pages on the scripted platform: switching at one place, one close chain asked once,
// a refused close that keeps every page, and a page that closes alone.
#include "shared/page_set.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/scripted_platform.h"
#include "support/temp_dir.h"

namespace quend {
namespace {

using test::ScriptedDialog;

DialogTemplate PageTemplate(const std::string& name) {
  DialogTemplate t;
  t.name = name;
  t.width = 100;
  t.height = 80;
  return t;
}

class PageSetTest : public ::testing::Test {
 protected:
  void Make(int pages, PageRole lastRole = PageRole::kChained) {
    set = std::make_unique<PageSet>(platform, pages);
    set->OnSetUp([this](int page, Dialog&) { setUps.push_back(page); });
    set->OnConfirmClose([this](int page) {
      asked.push_back(page);
      return allowClose;
    });
    set->OnLeave([this](int page) { left.push_back(page); });
    set->OnPageClosed([this](int page) { closedPages.push_back(page); });
    set->OnClosed([this] { ++closedSets; });
    for (int p = 0; p < pages; ++p)
      set->Make(p, PageTemplate("PAGE" + std::to_string(p)), nullptr,
                p == pages - 1 ? lastRole : PageRole::kChained);
  }
  void ExpectStates(std::vector<PageState> states) {
    for (int p = 0; p < set->Count(); ++p)
      EXPECT_EQ(set->State(p), states[static_cast<size_t>(p)]) << "page " << p;
  }

  test::TempDir dir;
  test::ScriptedPlatform platform{dir.path(), dir.path()};
  std::unique_ptr<PageSet> set;
  std::vector<int> setUps, asked, left, closedPages;
  int closedSets = 0;
  bool allowClose = true;
};

TEST_F(PageSetTest, PagesSwitchAtOnePlaceWithOneShown) {
  Make(3);
  ASSERT_TRUE(set->OpenAll());
  EXPECT_EQ(setUps, (std::vector<int>{0, 1, 2}));
  ExpectStates({kPageShown, kPageHidden, kPageHidden});
  EXPECT_TRUE(set->Page(0).IsShown());
  EXPECT_FALSE(set->Page(1).IsShown());

  set->Page(0).Move(40, 30);
  set->Show(2);
  ExpectStates({kPageHidden, kPageHidden, kPageShown});
  EXPECT_TRUE(set->Page(2).IsShown());
  EXPECT_FALSE(set->Page(0).IsShown());
  EXPECT_EQ(set->Page(2).NormalPlacement().left, 40);
  EXPECT_EQ(set->Page(2).NormalPlacement().top, 30);
  EXPECT_EQ(set->Shown(), 2);
  set->Show(2);  // already shown: nothing changes
  EXPECT_EQ(set->Shown(), 2);
  EXPECT_TRUE(asked.empty());
}

TEST_F(PageSetTest, ClosingAnyPageAsksOnceAndClosesAllFirstPageLast) {
  Make(3);
  ASSERT_TRUE(set->OpenAll());
  set->Show(1);
  ScriptedDialog(set->Page(1)).Close();
  EXPECT_EQ(asked, (std::vector<int>{1}));
  EXPECT_FALSE(set->IsOpen());
  ExpectStates({kPageClosed, kPageClosed, kPageClosed});
  EXPECT_EQ(closedPages, (std::vector<int>{1, 2, 0}));
  EXPECT_EQ(closedSets, 1);
  EXPECT_EQ(platform.FindOpen("PAGE0"), nullptr);

  // The pages open again, and a close request goes through the first page.
  ASSERT_TRUE(set->OpenAll());
  set->Show(2);
  EXPECT_TRUE(set->CloseRequest());
  EXPECT_EQ(asked, (std::vector<int>{1, 0}));
  EXPECT_EQ(closedSets, 2);
  EXPECT_TRUE(set->CloseRequest());  // nothing open
  EXPECT_EQ(asked.size(), 2u);
}

TEST_F(PageSetTest, RefusedCloseKeepsEveryPageWithTheFirstInFront) {
  Make(3);
  ASSERT_TRUE(set->OpenAll());
  set->Show(2);
  set->Page(2).Move(70, 50);
  allowClose = false;
  ScriptedDialog(set->Page(2)).Close();
  ExpectStates({kPageShown, kPageHidden, kPageHidden});
  EXPECT_EQ(set->Page(0).NormalPlacement().left, 70);  // where the asking page was
  EXPECT_TRUE(set->Page(0).IsShown());
  EXPECT_FALSE(set->Page(2).IsShown());
  EXPECT_EQ(closedSets, 0);

  // A test of every window asks the shown page only; right after a refusal, a close request
  // gives the same answer without asking again.
  for (int p = 0; p < 3; ++p) set->Page(p).CanClose();
  EXPECT_EQ(asked, (std::vector<int>{2, 0}));
  EXPECT_FALSE(set->CloseRequest());
  EXPECT_EQ(asked.size(), 2u);
  // Once something happened, it asks again.
  set->Touched();
  allowClose = true;
  EXPECT_TRUE(set->CloseRequest());
  EXPECT_EQ(asked.size(), 3u);
  EXPECT_FALSE(set->IsOpen());
}

TEST_F(PageSetTest, PageThatClosesAloneLeavesTheFirstPageInItsPlace) {
  Make(2, PageRole::kClosesAlone);
  Dialog& first = set->Page(0);
  // One page at a time: the first one shown, a further one hidden until it is chosen.
  ASSERT_TRUE(set->Open(0));
  ASSERT_TRUE(set->Open(1));
  ExpectStates({kPageShown, kPageHidden});
  set->Page(0).Move(20, 10);
  set->Show(1);
  EXPECT_FALSE(first.IsShown());

  ScriptedDialog(set->Page(1)).Close();  // the close box of the second page
  EXPECT_EQ(left, (std::vector<int>{1}));
  EXPECT_TRUE(asked.empty());
  EXPECT_TRUE(set->IsOpen());
  ExpectStates({kPageShown, kPageClosed});
  EXPECT_TRUE(first.IsShown());
  EXPECT_EQ(closedSets, 0);

  // Made again and opened, it is left before the set is asked to close.
  set->Make(1, PageTemplate("PAGE1"), nullptr, PageRole::kClosesAlone);
  ASSERT_TRUE(set->Open(1));
  set->Show(1);
  EXPECT_TRUE(set->CloseRequest());
  EXPECT_EQ(left, (std::vector<int>{1, 1}));
  EXPECT_EQ(asked, (std::vector<int>{0}));
  EXPECT_FALSE(set->IsOpen());
  EXPECT_EQ(closedSets, 1);
}

}  // namespace
}  // namespace quend
