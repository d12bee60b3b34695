// The text printout on Qt's printer, printed into PDF files: the pages the layout predicts for
// the printer font's line height, the lines at the top left, and the print dialog in German.
#include <gtest/gtest.h>

#include <stdio.h>
#include <unistd.h>

#include <QFontMetrics>
#include <QRegularExpression>
#include <QtPrintSupport/QPrintDialog>
#include <QtPrintSupport/QPrinter>
#include <cmath>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "platform/qt/qt_printer.h"
#include "qt_test_env.h"
#include "shared/text_printout.h"
#include "support/temp_dir.h"

namespace quend {
namespace {

using test::TempDir;
using test::TestPlatform;
using test::WhenModal;

std::unique_ptr<QtPrinter> MakePrinter() {
  std::unique_ptr<Printer> p = TestPlatform().CreatePrinter();
  auto* qt = dynamic_cast<QtPrinter*>(p.get());
  if (!qt) return nullptr;
  p.release();
  return std::unique_ptr<QtPrinter>(qt);
}

TextLines Numbered(int count) {
  TextLines lines;
  for (int i = 1; i <= count; ++i) lines.Add("Zeile " + std::to_string(i));
  return lines;
}

// The lines a page holds, measured the way a layout should: the printer font on the printer.
int PredictedLinesPerPage(QPrinter& printer) {
  int lineHeight = QFontMetrics(QtPrinter::DefaultFont(), &printer).height();
  int pageHeight = static_cast<int>(std::floor(printer.pageRect(QPrinter::DevicePixel).height()));
  return pageHeight / lineHeight;
}

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Page objects of a PDF ("/Type /Page", not the "/Type /Pages" of the page tree).
int PdfPages(const std::string& path) {
  static const QRegularExpression kPage(QStringLiteral("/Type\\s*/Page(?![a-zA-Z])"));
  const QString pdf = QString::fromLatin1(ReadAll(path));
  int n = 0;
  for (auto it = kPage.globalMatch(pdf); it.hasNext(); it.next()) ++n;
  return n;
}

bool HavePdfToText() {
  return access("/usr/bin/pdftotext", X_OK) == 0 || system("command -v pdftotext >/dev/null") == 0;
}

std::string Run(const std::string& command) {
  std::string out;
  FILE* p = popen(command.c_str(), "r");
  if (!p) return out;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  pclose(p);
  return out;
}

// One word of pdftotext's bounding-box output, in points from the page's top left.
struct Word {
  double xMin, yMin, xMax, yMax;
  std::string text;
};
struct PdfPage {
  double width = 0, height = 0;
  std::vector<Word> words;
};

std::vector<PdfPage> PdfText(const std::string& path) {
  const QString html = QString::fromStdString(Run("pdftotext -bbox '" + path + "' -"));
  static const QRegularExpression kPage(
      QStringLiteral("<page width=\"([0-9.]+)\" height=\"([0-9.]+)\">"));
  static const QRegularExpression kWord(QStringLiteral(
      "<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" yMax=\"([0-9.]+)\">([^<]*)"
      "</word>"));
  std::vector<PdfPage> pages;
  for (const QString& chunk : html.split(QStringLiteral("</page>"))) {
    auto page = kPage.match(chunk);
    if (!page.hasMatch()) continue;
    PdfPage p{page.captured(1).toDouble(), page.captured(2).toDouble(), {}};
    for (auto it = kWord.globalMatch(chunk); it.hasNext();) {
      auto w = it.next();
      p.words.push_back({w.captured(1).toDouble(), w.captured(2).toDouble(),
                         w.captured(3).toDouble(), w.captured(4).toDouble(),
                         w.captured(5).toStdString()});
    }
    pages.push_back(p);
  }
  return pages;
}

struct PdfPrint : ::testing::Test {
  void SetUp() override {
    printer = MakePrinter();
    ASSERT_NE(printer, nullptr);
    perPage = PredictedLinesPerPage(printer->qprinter());
    ASSERT_GT(perPage, 10);
  }

  TempDir dir;
  std::unique_ptr<QtPrinter> printer;
  int perPage = 0;
};

TEST_F(PdfPrint, PagesAreThoseTheLayoutPredictsForThePrinterFont) {
  struct Case {
    int lines;
    int pages;  // printed
    int offered;
  };
  // Two full pages and ten lines (60, 60 and 10 at 60 a page); two full pages, for which the
  // dialog offers a third; an empty list.
  const Case cases[] = {{2 * perPage + 10, 3, 3}, {2 * perPage, 2, 3}, {0, 1, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lines);
    TextLines lines = Numbered(c.lines);
    TextPrintout printout("print.tmp", lines);
    const std::string file = dir.File("lines" + std::to_string(c.lines) + ".pdf");
    ASSERT_EQ(printer->PrintToPdf(file, printout), PrintResult::kPrinted);
    EXPECT_EQ(printout.LinesPerPage(), perPage);
    EXPECT_EQ(printout.PageCount(), c.offered);
    EXPECT_EQ(PdfPages(file), c.pages);
  }
}

TEST_F(PdfPrint, EveryLineAtTheTopLeftOfItsPageUnclipped) {
  if (!HavePdfToText()) GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
  const int count = 2 * perPage + 10;
  TextLines lines = Numbered(count);
  TextPrintout printout("print.tmp", lines);
  const std::string file = dir.File("text.pdf");
  ASSERT_EQ(printer->PrintToPdf(file, printout), PrintResult::kPrinted);

  // Where the printable area starts, in points.
  const QRectF area = printer->qprinter().pageRect(QPrinter::Point);
  const double lineHeight = printout.LineHeight() * 72.0 / printer->qprinter().resolution();
  const std::vector<PdfPage> pages = PdfText(file);
  ASSERT_EQ(pages.size(), 3u);
  const int firstOf[] = {1, perPage + 1, 2 * perPage + 1};
  const int lastOf[] = {perPage, 2 * perPage, count};
  for (size_t p = 0; p < pages.size(); ++p) {
    SCOPED_TRACE(p + 1);
    const auto& words = pages[p].words;
    ASSERT_EQ(words.size(), 2u * (lastOf[p] - firstOf[p] + 1));  // "Zeile" and the number
    EXPECT_EQ(words[0].text, "Zeile");
    EXPECT_EQ(words[1].text, std::to_string(firstOf[p]));
    EXPECT_EQ(words.back().text, std::to_string(lastOf[p]));
    // The first line starts at the top left of the printable area; no line leaves the area.
    EXPECT_NEAR(words[0].xMin, area.left(), 2.0);
    EXPECT_GE(words[0].yMin, area.top() - 0.5);
    EXPECT_LT(words[0].yMin, area.top() + lineHeight / 2);
    for (const Word& w : words) {
      EXPECT_GE(w.yMin, area.top() - 0.5) << w.text;
      EXPECT_LE(w.yMax, area.bottom() + 0.5) << w.text;
    }
  }
}

TEST_F(PdfPrint, ThePrintDialogPrintsToAFileInGerman) {
  const std::string file = dir.File("dialog.pdf");
  printer->qprinter().setOutputFormat(QPrinter::PdfFormat);
  printer->qprinter().setOutputFileName(QString::fromStdString(file));
  TextLines lines = Numbered(2 * perPage + 10);
  TextPrintout printout("print.tmp", lines);

  QString title;
  int maxPage = 0;
  WhenModal([&](QWidget* w) {
    auto* dialog = qobject_cast<QPrintDialog*>(w);
    ASSERT_NE(dialog, nullptr);
    title = dialog->windowTitle();
    maxPage = dialog->maxPage();
    dialog->accept();
  });
  EXPECT_EQ(printer->Print(nullptr, printout), PrintResult::kPrinted);
  EXPECT_EQ(title, QStringLiteral("Drucken"));
  EXPECT_EQ(maxPage, 3);
  EXPECT_EQ(PdfPages(file), 3);

  // Cancelled, nothing is printed.
  const std::string other = dir.File("cancelled.pdf");
  printer->qprinter().setOutputFileName(QString::fromStdString(other));
  WhenModal([](QWidget* w) { static_cast<QDialog*>(w)->reject(); });
  EXPECT_EQ(printer->Print(nullptr, printout), PrintResult::kCancelled);
  EXPECT_FALSE(dir.Exists("cancelled.pdf"));
}

}  // namespace
}  // namespace quend
