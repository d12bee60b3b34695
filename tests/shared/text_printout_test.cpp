/*
 * Prints lists of numbered lines and compares what was recorded with the expected split into
 * pages. Most tests go through the printer object of an application on a scripted platform: a test
 * sets platform.printing first, calls Print, then reads the latest entry of platform.printed. One
 * test drives the printout directly on a recording canvas, where SetPrintParams has to fix the
 * lines per page before a page with text can be laid out. The last test sends text through a print
 * file in a temporary folder and checks the lines that come back and what is left on disk.
 */
#include "shared/text_printout.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "platform/ansi_text.h"
#include "shared/application.h"
#include "support/scripted_platform.h"
#include "support/temp_dir.h"

namespace quend {
namespace {

using test::CanvasOp;
using test::PrintedDocument;
using test::RecordingCanvas;
using test::ScriptedPlatform;
using test::TempDir;

TextLines Numbered(int count) {
  TextLines lines;
  for (int i = 1; i <= count; ++i) lines.Add("Zeile " + std::to_string(i));
  return lines;
}

// Prints through an application's printer object, as the books do.
struct PrintFixture : ::testing::Test {
  // Print dereferences app.printer(), so the printer object has to exist before a test body runs.
  PrintFixture() { app.CreatePrinter(); }

  // The printout lives only for this call; what it drew is read afterwards from platform.printed.
  PrintResult Print(const TextLines& lines, const std::string& title = "print.tmp") {
    TextPrintout printout(title, lines);
    return app.printer()->Print(nullptr, printout);
  }
  // Needs at least one earlier Print. A job cancelled in the dialog is recorded too, with the
  // offered page count and no pages.
  const PrintedDocument& Printed() const { return platform.printed.back(); }
  std::vector<size_t> PageSizes() const {
    std::vector<size_t> sizes;
    for (const auto& page : Printed().pages) {
      size_t n = 0;
      // The comparison adds 1 for a text operation and 0 for another kind. A page without text
      // therefore counts as 0, which differs from a job without pages, where the result is empty.
      for (const auto& op : page) n += op.kind == CanvasOp::Kind::kText;
      sizes.push_back(n);
    }
    return sizes;
  }

  // The order of these members matters: platform and ini take their paths from dir, and app is
  // built from platform, ini and settings. Destruction runs backwards, so app goes while the
  // others still exist.
  TempDir dir;
  ScriptedPlatform platform{dir.path(), dir.path()};
  IniFile ini{dir.File("quend.ini")};
  GeneralSettings settings;
  Application app{platform, ini, settings};
};

// In the rows below, the offered count is lines / lines per page + 1 in whole numbers: 130 / 60 +
// 1 = 3, and 120 / 60 + 1 = 3 although two pages hold everything.
struct LayoutCase {
  int lines;
  int textHeight, pageHeight;
  std::vector<size_t> pages;  // lines printed on each page
  int offered;                // the page count of the print dialog
};

class PrintLayout : public PrintFixture, public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(PrintLayout, PagesFollowLinesPerPage) {
  const LayoutCase& c = GetParam();
  platform.printing.textHeight = c.textHeight;
  platform.printing.page = {800, c.pageHeight};
  TextLines lines = Numbered(c.lines);
  EXPECT_EQ(Print(lines), PrintResult::kPrinted);
  EXPECT_EQ(Printed().offeredPages, c.offered);
  ASSERT_EQ(PageSizes(), c.pages);

  // Every line once, in order, from the top left of its page down.
  const int lineHeight = std::max(c.textHeight, 1);
  // Runs on across the pages, while row starts again at 0 on each. With 60 lines a page, Zeile 61
  // is expected at y 0 of the second page.
  int next = 1;
  for (const auto& page : Printed().pages) {
    int row = 0;
    for (const auto& op : page) {
      if (op.kind != CanvasOp::Kind::kText) continue;
      EXPECT_EQ(op.text, "Zeile " + std::to_string(next++));
      EXPECT_EQ(op.x, 0);
      EXPECT_EQ(op.y, row++ * lineHeight);
    }
  }
  // Catches lines missing at the end, which the loop alone would not notice. With no lines, next
  // stays 1.
  EXPECT_EQ(next, c.lines + 1);
}

// On a page 609 high, 609 / 10 leaves room for 60 whole lines; the remaining 9 hold none, so Zeile
// 61 moves to page two. A text height of 0 counts as 1, which puts two lines on a page of height
// 2.
INSTANTIATE_TEST_SUITE_P(
    TextPrintout, PrintLayout,
    ::testing::Values(LayoutCase{130, 10, 600, {60, 60, 10}, 3},
                      // A last page that is exactly full: the dialog offers one page more
                      // than is printed.
                      LayoutCase{120, 10, 600, {60, 60}, 3}, LayoutCase{60, 10, 600, {60}, 2},
                      LayoutCase{61, 10, 609, {60, 1}, 2}, LayoutCase{1, 10, 600, {1}, 1},
                      // Nothing to print still gives the one page the dialog offered.
                      LayoutCase{0, 10, 600, {0}, 1},
                      // A font taller than the page, or without height: one line a page
                      // rather than a division by zero.
                      LayoutCase{3, 50, 40, {1, 1, 1}, 4}, LayoutCase{3, 0, 2, {2, 1}, 2}));

TEST_F(PrintFixture, EmptySlotLeavesABlankLineAndLongLinesAreNotWrapped) {
  TextLines lines;
  lines.Add("Name: Müller"_ansi);
  // The empty slot and the empty string below print alike: each keeps its own row, so the lines
  // after them do not move up.
  lines.AddEmpty();
  lines.Add("");
  lines.Add(std::string(300, 'x'));
  EXPECT_EQ(Print(lines, "Bücherliste"_ansi), PrintResult::kPrinted);
  EXPECT_EQ(Printed().title, "Bücherliste"_ansi);
  EXPECT_EQ(Printed().Lines(0),
            (std::vector<std::string>{"Name: Müller"_ansi, "", "", std::string(300, 'x')}));
}

TEST_F(PrintFixture, PageRangeOfTheDialogPrintsThosePagesInTheirPlace) {
  platform.printing.fromPage = 2;
  platform.printing.toPage = 3;
  TextLines lines = Numbered(130);
  EXPECT_EQ(Print(lines), PrintResult::kPrinted);
  ASSERT_EQ(PageSizes(), (std::vector<size_t>{60, 10}));
  EXPECT_EQ(Printed().Lines(0).front(), "Zeile 61");
  EXPECT_EQ(Printed().Lines(1).back(), "Zeile 130");

  // A range behind the last page prints nothing.
  platform.printing.fromPage = 3;
  // For 120 lines the dialog offers three pages, so page 3 can be chosen although the text ends on
  // page 2. The job still counts as printed.
  platform.printing.toPage = 3;
  TextLines full = Numbered(120);
  EXPECT_EQ(Print(full), PrintResult::kPrinted);
  EXPECT_TRUE(Printed().pages.empty());
}

TEST_F(PrintFixture, CancelAbortAndFailure) {
  TextLines lines = Numbered(130);

  platform.printing.confirm = false;
  EXPECT_EQ(Print(lines), PrintResult::kCancelled);
  EXPECT_EQ(Printed().offeredPages, 3);
  EXPECT_TRUE(Printed().pages.empty());

  platform.printing.confirm = true;
  // The first page is already out when the abort comes, so its 60 lines stay recorded. The result
  // is the same as for a cancelled dialog, and neither shows a message.
  platform.printing.abortBeforePage = 2;
  EXPECT_EQ(Print(lines), PrintResult::kCancelled);
  EXPECT_EQ(PageSizes(), (std::vector<size_t>{60}));
  EXPECT_TRUE(platform.Messages().empty());

  // The settings persist between jobs, so the abort is switched off to let the failure act alone.
  platform.printing.abortBeforePage = 0;
  platform.printing.fail = true;
  EXPECT_EQ(Print(lines), PrintResult::kFailed);
  ASSERT_EQ(platform.Messages().size(), 1u);
  EXPECT_EQ(platform.Messages()[0].text, kPrintFailedText);
  EXPECT_EQ(platform.Messages()[0].icon, MbIcon::kStop);
}

TEST_F(PrintFixture, TheApplicationOwnsOnePrinterObject) {
  // The fixture's constructor has already created the printer. Both jobs below reuse it and add a
  // document each, and after FreePrinter the pointer is null, so nothing may be printed through
  // it.
  EXPECT_EQ(platform.printersAlive, 1);
  Printer* first = app.printer();
  TextLines lines = Numbered(3);
  EXPECT_EQ(Print(lines), PrintResult::kPrinted);
  EXPECT_EQ(Print(lines), PrintResult::kPrinted);
  EXPECT_EQ(app.printer(), first);
  EXPECT_EQ(platform.printed.size(), 2u);
  app.FreePrinter();
  EXPECT_EQ(app.printer(), nullptr);
  EXPECT_EQ(platform.printersAlive, 0);
}

TEST(TextPrintout, AnswersBeforeAndOutsideThePagesStayInsideTheList) {
  TextLines empty;
  TextPrintout none("leer", empty);
  // An empty list has no next page even at the start, although its page count is 1.
  EXPECT_FALSE(none.HasNextPage(0));
  EXPECT_EQ(none.PageCount(), 1);
  RecordingCanvas canvas({800, 600}, 10);
  none.SetPrintParams(canvas, canvas.Extent());
  // Page 1 is valid but has no lines; 0, 2 and -1 lie outside the list. None of them may draw.
  for (int page : {0, 1, 2, -1}) none.PrintPage(canvas, page);
  EXPECT_TRUE(canvas.ops.empty());
  EXPECT_FALSE(none.HasNextPage(1));

  TextLines lines = Numbered(130);
  TextPrintout printout("Liste", lines);
  EXPECT_EQ(printout.FirstLine(), 0);
  // Both values are 0 until a page is printed. They are indexes from 0: page 3 starts at (3 - 1) *
  // 60 = 120 and ends at 129, the last of 130 lines, not at 179.
  EXPECT_EQ(printout.LastLine(), 0);
  EXPECT_TRUE(printout.HasNextPage(0));  // before the first page
  printout.SetPrintParams(canvas, canvas.Extent());
  EXPECT_EQ(printout.LineHeight(), 10);
  EXPECT_EQ(printout.LinesPerPage(), 60);
  printout.PrintPage(canvas, 3);
  EXPECT_EQ(printout.FirstLine(), 120);
  EXPECT_EQ(printout.LastLine(), 129);
  EXPECT_FALSE(printout.HasNextPage(3));
  // Page 3 left its text on the canvas, which would hide whether the next call draws anything.
  canvas.ops.clear();
  printout.PrintPage(canvas, 40000);  // far behind the end
  EXPECT_TRUE(canvas.ops.empty());
  EXPECT_FALSE(printout.HasNextPage(40000));
  printout.PrintPage(canvas, 0);  // pages count from 1
  EXPECT_TRUE(canvas.ops.empty());
}

// print.tmp is the program's own file: whatever stands at its name is removed, never followed
// or written through, and nothing is left there afterwards.
TEST(PrintFileTest, AFreshFileWhateverStandsAtItsName) {
  const std::vector<std::string> text{"eins", "", std::string(300, 'x'), "vier"};
  const std::string kVictim = "nicht von uns\n";
  enum class There { kNothing, kLeftOver, kSymlink, kHardLink, kDanglingLink, kFolder };
  const struct {
    const char* what;
    There there;
  } cases[] = {{"nothing", There::kNothing},
               {"a file left behind", There::kLeftOver},
               {"a symbolic link", There::kSymlink},
               {"a hard link", There::kHardLink},
               {"a dangling link", There::kDanglingLink},
               {"a folder", There::kFolder}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    const std::string path = dir.File("print.tmp");
    // Written in every case, so the check that this file is unchanged holds with or without a link
    // to it.
    dir.Write("fremd.ini", kVictim);
    switch (c.there) {
      case There::kNothing:
        break;
      case There::kLeftOver:
        // Five old lines: text appended to them would show in the line count below, which has to
        // be exactly 4.
        dir.Write("print.tmp", "alt\r\nalt\r\nalt\r\nalt\r\nalt\r\n");
        break;
      case There::kSymlink:
        ASSERT_EQ(symlink(dir.File("fremd.ini").c_str(), path.c_str()), 0);
        break;
      case There::kHardLink:
        // Both names share one file, so truncating print.tmp would empty fremd.ini as well;
        // removing the name leaves the content alone.
        ASSERT_EQ(link(dir.File("fremd.ini").c_str(), path.c_str()), 0);
        break;
      case There::kDanglingLink:
        // The target does not exist. Creating a file through the link would make neu.ini appear.
        ASSERT_EQ(symlink(dir.File("neu.ini").c_str(), path.c_str()), 0);
        break;
      case There::kFolder:
        ASSERT_EQ(mkdir(path.c_str(), 0755), 0);
        break;
    }
    TextLines lines;
    FileResult r = PassThroughPrintFile(path, text, lines);
    EXPECT_EQ(dir.Read("fremd.ini"), kVictim);
    EXPECT_FALSE(dir.Exists("neu.ini"));
    struct stat st;
    if (c.there == There::kFolder) {
      // On failure the result names the file and the list stays empty.
      EXPECT_FALSE(r.ok());
      EXPECT_EQ(r.file, path);
      EXPECT_EQ(lines.Count(), 0);
      EXPECT_EQ(lstat(path.c_str(), &st), 0);
      EXPECT_TRUE(S_ISDIR(st.st_mode)) << "a folder is not the program's to remove";
      continue;
    }
    ASSERT_TRUE(r.ok());
    // lstat looks at the name itself. stat would follow a dangling link, fail and so report the
    // name as gone while the link was still there.
    EXPECT_NE(lstat(path.c_str(), &st), 0) << "nothing stays at the name";
    ASSERT_EQ(lines.Count(), 4);
    EXPECT_EQ(*lines.At(0), "eins");
    EXPECT_EQ(*lines.At(1), "");
    // The other 45 characters are dropped rather than carried into a line of their own: the count
    // is 4 and "vier" follows directly.
    EXPECT_EQ(*lines.At(2), std::string(255, 'x')) << "at most 255 characters a line";
    EXPECT_EQ(*lines.At(3), "vier");
  }
}

}  // namespace
}  // namespace quend
