/*
 * Prints a printout through Qt: the print dialog or a PDF path sets the target, and PrintPages
 * lays the pages out, then sends them off while an abort dialog shows. One QPrinter serves all
 * calls on the object, so choices made in Setup or an earlier print are still there in the next. A
 * printout must get its parameters from a canvas before it is asked for its page count, and again
 * before printing, since the dialog may have changed the paper.
 */
#include "platform/qt/qt_printer.h"

#include <QApplication>
#include <QPainter>
#include <QProgressDialog>
#include <QtPrintSupport/QPageSetupDialog>
#include <QtPrintSupport/QPrintDialog>
#include <QtPrintSupport/QPrinter>
#include <cmath>

#include "platform/qt/qt_canvas.h"
#include "platform/qt/qt_modality.h"
#include "platform/qt/qt_platform.h"
#include "platform/qt/qt_text.h"

namespace quend {

namespace {

QWidget* ParentWidget(Dialog* parent) {
  return ModalOwner(parent);
}

// The printable area in device units; the page's origin is its top left.
Size PageSize(QPrinter& printer) {
  // Rounded down, so that a width of 4760.7 becomes 4760 and nothing is laid out past the
  // printable edge.
  QRectF r = printer.pageRect(QPrinter::DevicePixel);
  return {static_cast<int>(std::floor(r.width())), static_cast<int>(std::floor(r.height()))};
}

}  // namespace

QtPrinter::QtPrinter(QtPlatform& platform)
    : platform_(platform) {}

QPrinter& QtPrinter::qprinter() const {
  if (!printer_) printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
  return *printer_;
}

// Defined here, where QPrinter is a complete type; the header only declares it, and unique_ptr
// could not delete it there.
QtPrinter::~QtPrinter() = default;

QFont QtPrinter::DefaultFont() {
  QFont font(QStringLiteral("DejaVu Sans Mono"));
  // Steers the font matching to another typewriter face when the named one is not installed.
  font.setStyleHint(QFont::TypeWriter);
  font.setFixedPitch(true);
  font.setPointSize(10);
  return font;
}

PrintResult QtPrinter::Print(Dialog* parent, Printout& printout) {
  QWidget* parentWidget = ParentWidget(parent);

  // The dialog offers the printout's pages as laid out for the printer chosen so far.
  QtCanvas measure(&qprinter(), DefaultFont(), PageSize(qprinter()));
  printout.SetPrintParams(measure, measure.Extent());
  // An empty printout still counts as one page, so the dialog is not given a range from 1 to 0.
  const int pages = std::max(printout.PageCount(), 1);

  QPrintDialog dialog(&qprinter(), parentWidget);
  dialog.setObjectName(QStringLiteral("printDialog"));
  dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
  dialog.setOption(QAbstractPrintDialog::PrintCurrentPage, false);
  dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
  dialog.setOption(QAbstractPrintDialog::PrintToFile, true);
  dialog.setPrintRange(QAbstractPrintDialog::AllPages);
  dialog.setMinMax(1, pages);
  dialog.setFromTo(1, pages);
  if (dialog.exec() != QDialog::Accepted) return PrintResult::kCancelled;

  // The pair 1 and 0 stands for the whole printout, as in PrintToPdf. A chosen range of 3 to 5
  // replaces it with 3 and 5; a fromPage of 0 means none was set.
  int first = 1, last = 0;
  if (qprinter().printRange() == QPrinter::PageRange && qprinter().fromPage() > 0) {
    first = qprinter().fromPage();
    last = qprinter().toPage();
  }
  return PrintPages(parentWidget, printout, first, last);
}

PrintResult QtPrinter::PrintToPdf(const std::string& path, Printout& printout) {
  qprinter().setOutputFormat(QPrinter::PdfFormat);
  qprinter().setOutputFileName(QString::fromStdString(path));
  qprinter().setPrintRange(QPrinter::AllPages);
  QtCanvas measure(&qprinter(), DefaultFont(), PageSize(qprinter()));
  printout.SetPrintParams(measure, measure.Extent());
  return PrintPages(ParentWidget(nullptr), printout, 1, 0);
}

bool QtPrinter::Setup(Dialog* parent) {
  QPageSetupDialog dialog(&qprinter(), ParentWidget(parent));
  dialog.setObjectName(QStringLiteral("printerSetup"));
  return dialog.exec() == QDialog::Accepted;
}

PrintResult QtPrinter::PrintPages(QWidget* parent, Printout& printout, int firstPage,
                                  int lastPage) {
  const QString title = ToQt(printout.Title());
  qprinter().setDocName(title);

  // The printer or the paper may have changed in the dialog: lay out again for this one.
  QtCanvas canvas(&qprinter(), DefaultFont(), PageSize(qprinter()));
  printout.SetPrintParams(canvas, canvas.Extent());

  QProgressDialog abort(parent);
  abort.setObjectName(QStringLiteral("printAbort"));
  abort.setWindowTitle(QStringLiteral("Drucken"));
  abort.setCancelButtonText(QStringLiteral("Abbrechen"));
  // An empty range makes the bar a busy sign, without a percentage.
  abort.setRange(0, 0);
  // Qt would otherwise hold the dialog back until the work has lasted some seconds.
  abort.setMinimumDuration(0);
  abort.setAutoReset(false);
  abort.setAutoClose(false);
  // Modal to the window that prints: the other windows stay usable while the pages go out.
  ModalBlock block(parent, &abort);
  abort.setLabelText(QStringLiteral("\u201E%1\u201C wird gedruckt \u2026").arg(title));
  abort.show();
  QCoreApplication::processEvents();

  QPainter painter;
  bool failed = false;
  // Copies the printer cannot make itself are printed one after the other.
  const int copies = qprinter().supportsMultipleCopies() ? 1 : std::max(qprinter().copyCount(), 1);
  // Called ahead of each page. The first call starts the job and later ones turn the page, so no
  // blank sheet follows the last. Two copies of two pages printed one after the other make one
  // begin and three newPage calls. False stops the run; failed tells an error from a cancel.
  auto startPage = [&](int page) {
    if (!painter.isActive()) {
      if (!painter.begin(&qprinter())) {
        failed = true;
        return false;
      }
      canvas.Attach(&painter);
    } else if (!qprinter().newPage()) {
      failed = true;
      return false;
    }
    abort.setLabelText(
        QStringLiteral("\u201E%1\u201C wird gedruckt \u2026\nSeite %2").arg(title).arg(page));
    // Lets a click on "Abbrechen" arrive before the answer is read; a cancel thus takes effect
    // between pages.
    QCoreApplication::processEvents();
    return !abort.wasCanceled();
  };

  bool stopped = false;
  for (int copy = 0; copy < copies && !stopped; ++copy)
    stopped = RunPrintPages(printout, canvas, firstPage, lastPage, startPage) < 0;
  // The canvas lets go of the painter before the painter is ended below.
  canvas.Attach(nullptr);
  abort.close();

  if (stopped && !failed) {
    // The job is aborted before the painter ends, since ending it first would complete the job.
    qprinter().abort();
    if (painter.isActive()) painter.end();
    return PrintResult::kCancelled;
  }
  // Ending the painter finishes the job, so an error may show only here. A painter that was never
  // started is skipped.
  if (painter.isActive() && !painter.end()) failed = true;
  if (failed) return Failed();
  return PrintResult::kPrinted;
}

PrintResult QtPrinter::Failed() {
  platform_.MessageBox(kPrintFailedText, kPrintFailedCaption, MbIcon::kStop);
  return PrintResult::kFailed;
}

}  // namespace quend
