// Laid-out pages on a canvas whose every character is 8 wide and every line 16 high: words wrap
// to the width, pages break between pieces, a heading never ends a page and a continued table
// repeats its headings.
#include "shared/page_layout.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <vector>

#include "support/scripted_platform.h"

namespace quend {
namespace {

using test::CanvasOp;
using test::RecordingCanvas;

TEST(PageLayout, WrapsWordsAndBreaksWhatIsWiderThanALine) {
  RecordingCanvas canvas({800, 600}, 16, 8);
  struct Case {
    const char* text;
    int width;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"", 80, {}},
      {"eins zwei drei", 80, {"eins zwei", "drei"}},           // 72 fits, 112 does not
      {"  viel   Platz  ", 200, {"viel Platz"}},               // blanks between words fold
      {"Donaudampfschiff", 48, {"Donaud", "ampfsc", "hiff"}},  // a word wider than the line
      {"oben\r\nunten\n\nEnde", 200, {"oben", "unten", "", "Ende"}},
  };
  for (const Case& c : cases) EXPECT_EQ(WrapText(canvas, c.text, c.width), c.lines) << c.text;
  EXPECT_EQ(FitText(canvas, "kurz", 40), "kurz");
  EXPECT_EQ(FitText(canvas, "Zahnarzt Termin", 64), "Zahnarz\x85");
}

// The texts drawn on each page, in order.
std::vector<std::vector<std::string>> Pages(LayoutPrintout& p, RecordingCanvas& canvas) {
  p.SetPrintParams(canvas, canvas.Extent());
  std::vector<std::vector<std::string>> pages;
  for (int page = 1; page <= p.PageCount(); ++page) {
    canvas.ops.clear();
    p.PrintPage(canvas, page);
    pages.push_back(canvas.Texts());
  }
  return pages;
}

size_t Count(const std::vector<std::string>& texts, const std::string& text) {
  return std::count(texts.begin(), texts.end(), text);
}

TEST(PageLayout, AHeadingGoesWithItsTableAndAContinuedTableRepeatsItsHead) {
  // A page of 400: head (28) and foot (24) leave 348 for the body; the paragraphs take 288 of it.
  RecordingCanvas canvas({600, 400}, 16, 8);
  LayoutPrintout p("Probe", "Kopf", "02.01.2027");
  for (int i = 0; i < 18; ++i) p.AddParagraph("Absatz " + std::to_string(i));
  p.AddHeading("Tabelle");
  p.BeginTable({{"Spalte", 1}, {"Wert", 1}});
  for (int i = 0; i < 20; ++i) p.AddRow({{{"Zeile " + std::to_string(i)}}, {{"x"}}});
  p.EndTable();
  const auto pages = Pages(p, canvas);
  ASSERT_GE(pages.size(), 3u);
  EXPECT_EQ(p.PageCount(), static_cast<int>(pages.size()));
  // The heading would fit under the paragraphs, its table's first row would not: both move on.
  EXPECT_EQ(Count(pages[0], "Tabelle"), 0u);
  EXPECT_EQ(Count(pages[1], "Tabelle"), 1u);
  int rows = 0;
  for (size_t k = 0; k < pages.size(); ++k) {
    EXPECT_EQ(Count(pages[k], "Kopf"), 1u);
    EXPECT_EQ(
        Count(pages[k], "Seite " + std::to_string(k + 1) + " von " + std::to_string(pages.size())),
        1u);
    if (k >= 1) {
      EXPECT_EQ(Count(pages[k], "Spalte"), 1u) << "page " << k + 1;
    }
    for (int i = 0; i < 20; ++i)
      rows += static_cast<int>(Count(pages[k], "Zeile " + std::to_string(i)));
  }
  EXPECT_EQ(rows, 20);  // every row once, none lost at a break
  // Laid out again for another printer, the same printout gives its pages anew.
  RecordingCanvas tall({600, 2000}, 16, 8);
  EXPECT_EQ(Pages(p, tall).size(), 1u);
}

}  // namespace
}  // namespace quend
