// The text printout on Qt's printer, printed into PDF files: the pages the layout predicts for
// the printer font's line height, the lines at the top left, and the print dialog in German.
#include <gtest/gtest.h>

#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QDialogButtonBox>
#include <QFontMetrics>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>
#include <QtPrintSupport/QPrintDialog>
#include <QtPrintSupport/QPrinter>
#include <cmath>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "platform/ansi_text.h"
#include "platform/qt/qt_printer.h"
#include "qt_test_env.h"
#include "shared/page_layout.h"
#include "shared/text_printout.h"
#include "support/temp_dir.h"
#include "support/command_output.h"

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

using test::CommandOutput;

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
  const QString html = QString::fromStdString(CommandOutput("pdftotext -bbox '" + path + "' -"));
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

// The print dialog's file name field; the last printer of its list is the PDF file.
QLineEdit* ChooseFile(QWidget* dialog, const std::string& file = {}) {
  auto* printers = dialog->findChild<QComboBox*>(QStringLiteral("printers"));
  if (printers) printers->setCurrentIndex(printers->count() - 1);
  auto* field = dialog->findChild<QLineEdit*>(QStringLiteral("filename"));
  if (field && !file.empty()) field->setText(QString::fromStdString(file));
  return field;
}

TEST_F(PdfPrint, ThePrintDialogPrintsToAFileInGerman) {
  const std::string file = dir.File("dialog.pdf");
  printer->qprinter().setOutputFormat(QPrinter::PdfFormat);
  TextLines lines = Numbered(2 * perPage + 10);
  TextPrintout printout("print.tmp", lines);

  QString title;
  int maxPage = 0;
  WhenModal([&](QWidget* w) {
    auto* dialog = qobject_cast<QPrintDialog*>(w);
    ASSERT_NE(dialog, nullptr);
    title = dialog->windowTitle();
    maxPage = dialog->maxPage();
    ChooseFile(dialog, file);
    dialog->accept();
  });
  EXPECT_EQ(printer->Print(nullptr, printout), PrintResult::kPrinted);
  EXPECT_EQ(title, QStringLiteral("Drucken"));
  EXPECT_EQ(maxPage, 3);
  EXPECT_EQ(PdfPages(file), 3);

  // Cancelled, nothing is printed.
  const std::string other = dir.File("cancelled.pdf");
  WhenModal([&](QWidget* w) {
    ChooseFile(w, other);
    static_cast<QDialog*>(w)->reject();
  });
  EXPECT_EQ(printer->Print(nullptr, printout), PrintResult::kCancelled);
  EXPECT_FALSE(dir.Exists("cancelled.pdf"));
}

// ---------------------------------------------------------------------------------------------
// Printing into a file: where to, under which name, and never over a file without asking

// A home folder of the test's own, and an xdg-user-dir that answers what the test says.
struct PrintToFile : PdfPrint {
  void SetUp() override {
    PdfPrint::SetUp();
    savedPath = std::getenv("PATH") ? std::getenv("PATH") : "";
    savedHome = std::getenv("HOME") ? std::getenv("HOME") : "";
    setenv("HOME", home.path().c_str(), 1);
    setenv("PATH", bin.path().c_str(), 1);
    DocumentsAre(docs.path() + "\n");
  }
  void TearDown() override {
    setenv("PATH", savedPath.c_str(), 1);
    setenv("HOME", savedHome.c_str(), 1);
  }
  // The script prints the text as it is and ends with the exit code; the PATH has nothing else.
  void DocumentsAre(const std::string& output, int exitCode = 0) {
    bin.Write("xdg-user-dir",
              "#!/bin/sh\nprintf '%s' '" + output + "'\nexit " + std::to_string(exitCode) + "\n");
    chmod(bin.File("xdg-user-dir").c_str(), 0755);
  }
  QString Today() const { return QDate::currentDate().toString(Qt::ISODate); }

  TempDir home, bin, docs;
  std::string savedPath, savedHome;
};

TEST_F(PrintToFile, DocumentsFolderAsTheDesktopNamesItElseHome) {
  const QString docsDir = QString::fromStdString(docs.path());
  const QString homeDir = QString::fromStdString(home.path());
  std::string bare = docs.path();
  bare.pop_back();
  const struct {
    std::string output;
    int exitCode;
    QString expected;
  } cases[] = {
      {docs.path() + "\n", 0, docsDir},
      {bare + "\n", 0, docsDir},  // without its trailing slash
      {bare, 0, docsDir},         // nor a line end
      {"", 0, homeDir},
      {docs.path() + "\n", 1, homeDir},                       // it failed
      {"Dokumente\n", 0, homeDir},                            // not a full path
      {docs.File("fehlt") + "\n", 0, homeDir},                // no such folder
      {docs.path() + "\n" + docs.path() + "\n", 0, homeDir},  // not one path
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.output);
    DocumentsAre(c.output, c.exitCode);
    EXPECT_EQ(QtPrinter::DocumentsDir(), c.expected);
  }
  unlink(bin.File("xdg-user-dir").c_str());
  EXPECT_EQ(QtPrinter::DocumentsDir(), homeDir) << "without xdg-user-dir";
}

TEST_F(PrintToFile, EveryPrintoutIsOfferedANameNotTakenYet) {
  const QString d = QString::fromStdString(docs.path());
  const QDate day(2027, 1, 2);
  EXPECT_EQ(QtPrinter::OfferedFileName(d, "print.tmp", day), d + "Ausdruck 2027-01-02.pdf");
  EXPECT_EQ(QtPrinter::OfferedFileName(d, "Bücherliste"_ansi, day),
            d + QStringLiteral("B\u00FCcherliste 2027-01-02.pdf"));
  EXPECT_EQ(QtPrinter::OfferedFileName(d, "A/B", day), d + "A-B 2027-01-02.pdf");
  docs.Write("Ausdruck 2027-01-02.pdf", "x");
  docs.Write("Ausdruck 2027-01-02 (2).pdf", "x");
  EXPECT_EQ(QtPrinter::OfferedFileName(d, "print.tmp", day), d + "Ausdruck 2027-01-02 (3).pdf");
}

// Answers every message box that comes up over the print dialog (Qt's modal loop runs beneath)
// with the next of its answers (then with Escape), and records the texts and the windows they
// belong to; stops when it goes.
class BoxAnswers {
 public:
  explicit BoxAnswers(std::vector<QString> answers) : answers_(std::move(answers)) {
    QObject::connect(&timer_, &QTimer::timeout, &timer_, [this] {
      QMessageBox* box = nullptr;
      for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* b = qobject_cast<QMessageBox*>(w); b && b->isVisible() && b != answered_) box = b;
      if (!box) return;
      answered_ = box;
      texts.push_back(box->text());
      owners.push_back(box->parentWidget());
      QAbstractButton* pick = nullptr;
      if (next_ < answers_.size()) {
        for (QAbstractButton* b : box->buttons())
          if (b->text().remove(QLatin1Char('&')) == answers_[next_]) pick = b;
        ++next_;
      }
      if (pick) {
        pick->click();
      } else {
        box->reject();
      }
    });
    timer_.start(10);
  }
  std::vector<QString> texts;
  std::vector<QWidget*> owners;

 private:
  std::vector<QString> answers_;
  size_t next_ = 0;
  QPointer<QMessageBox> answered_;
  QTimer timer_;
};

void ClickPrint(QWidget* dialog) {
  auto* buttons = dialog->findChild<QDialogButtonBox*>();
  ASSERT_NE(buttons, nullptr);
  buttons->button(QDialogButtonBox::Ok)->click();
}

// Through the dialog's own "Drucken", as the user prints: the first printout into a file goes to
// the documents folder under its own name, the next one is offered another; typed over an
// existing file, it asks once (our question, not a second one of the dialog's), keeps the file
// on "Nein" and replaces it on "Ja".
TEST_F(PrintToFile, OffersItsOwnNameAndAsksBeforeReplacingAFile) {
  TextLines lines = Numbered(3);
  TextPrintout printout("print.tmp", lines);
  const std::string first = docs.File("Ausdruck " + Today().toStdString() + ".pdf");

  QString offered;
  WhenModal([&](QWidget* w) {
    offered = ChooseFile(w)->text();
    ClickPrint(w);
  });
  ASSERT_EQ(printer->Print(nullptr, printout), PrintResult::kPrinted);
  EXPECT_EQ(offered.toStdString(), first);
  EXPECT_EQ(PdfPages(first), 1);
  EXPECT_FALSE(home.Exists("print.pdf"));

  docs.Write("Ausdruck " + Today().toStdString() + ".pdf", "alt");
  BoxAnswers answers({QStringLiteral("Nein"), QStringLiteral("Ja")});
  bool stayed = false;
  QWidget* dialog = nullptr;
  WhenModal([&](QWidget* w) {
    dialog = w;
    offered = ChooseFile(w)->text();
    ChooseFile(w, first);
    ClickPrint(w);
    stayed = w->isVisible();
    ClickPrint(w);
  });
  ASSERT_EQ(printer->Print(nullptr, printout), PrintResult::kPrinted);
  EXPECT_EQ(offered.toStdString(), docs.File("Ausdruck " + Today().toStdString() + " (2).pdf"));
  EXPECT_TRUE(stayed) << "Nein keeps the dialog open";
  const QString question =
      QStringLiteral("Die Datei\n%1\ngibt es schon. Soll sie \u00FCberschrieben werden ?")
          .arg(QString::fromStdString(first));
  EXPECT_EQ(answers.texts, (std::vector<QString>{question, question}));
  // It belongs to the print dialog: Qt's modal dialog blocks every other window.
  EXPECT_EQ(answers.owners, (std::vector<QWidget*>{dialog, dialog}));
  EXPECT_EQ(PdfPages(first), 1) << "printed anew";
  EXPECT_FALSE(docs.Exists("Ausdruck " + Today().toStdString() + " (2).pdf"));
}

// A folder or a file in a folder that is not there is refused in the dialog, which stays open.
TEST_F(PrintToFile, AFolderOrAMissingFolderIsRefusedInTheDialog) {
  TextLines lines = Numbered(3);
  TextPrintout printout("print.tmp", lines);
  BoxAnswers answers({QStringLiteral("OK"), QStringLiteral("OK")});
  std::vector<bool> stayed;
  WhenModal([&](QWidget* w) {
    for (const std::string& path : {docs.path(), docs.File("fehlt/liste.pdf")}) {
      ChooseFile(w, path);
      ClickPrint(w);
      stayed.push_back(w->isVisible());
    }
    static_cast<QDialog*>(w)->reject();
  });
  EXPECT_EQ(printer->Print(nullptr, printout), PrintResult::kCancelled);
  EXPECT_EQ(stayed, (std::vector<bool>{true, true}));
  ASSERT_EQ(answers.texts.size(), 2u);
  EXPECT_TRUE(answers.texts[0].contains(QStringLiteral("ist ein Ordner"))) << answers.texts[0];
  EXPECT_TRUE(answers.texts[1].contains(QStringLiteral("kann nicht geschrieben werden")))
      << answers.texts[1];
}

}  // namespace
}  // namespace quend

namespace quend {
namespace {

// A laid-out printout through the desk's printer: A4 whatever the locale, its own faces and
// sizes in points rather than the printer's fixed-pitch font, and a table over two pages.
TEST_F(PdfPrint, LaidOutPagesOnA4InTheirOwnSizes) {
  if (!HavePdfToText()) GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
  LayoutPrintout printout("Probe", "Kopfzeile", "02.01.2027");
  printout.AddHeading("Abschnitt");
  printout.BeginTable({{"Spalte", 1}, {"Wert", 3}});
  for (int i = 1; i <= 80; ++i) printout.AddRow({{{"Zeile" + std::to_string(i)}}, {{"x"}}});
  printout.EndTable();
  const std::string file = dir.File("layout.pdf");
  ASSERT_EQ(printer->PrintToPdf(file, printout), PrintResult::kPrinted);
  const std::vector<PdfPage> pages = PdfText(file);
  ASSERT_EQ(pages.size(), 2u);
  auto find = [](const PdfPage& p, const std::string& text) -> const Word* {
    for (const Word& w : p.words)
      if (w.text == text) return &w;
    return nullptr;
  };
  for (const PdfPage& p : pages) {
    EXPECT_NEAR(p.width, 595, 1);
    EXPECT_NEAR(p.height, 842, 1);
    // The column headings stand again on the second page.
    EXPECT_NE(find(p, "Spalte"), nullptr);
  }
  const Word* head = find(pages[0], "Kopfzeile");
  const Word* row = find(pages[0], "Zeile1");
  ASSERT_TRUE(head && row);
  // 14 points against 9.5.
  EXPECT_NEAR((head->yMax - head->yMin) / (row->yMax - row->yMin), 14.0 / 9.5, 0.15);
  EXPECT_NE(find(pages[1], "Zeile80"), nullptr);
  EXPECT_NE(CommandOutput("pdffonts '" + file + "'").find("DejaVuSans "), std::string::npos);
}

}  // namespace
}  // namespace quend
