#include "platform/qt/qt_printer.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QLineEdit>
#include <QPainter>
#include <QProcess>
#include <QProgressDialog>
#include <QtPrintSupport/QPageSetupDialog>
#include <QtPrintSupport/QPrintDialog>
#include <QtPrintSupport/QPrinter>
#include <cmath>

#include "platform/qt/qt_canvas.h"
#include "platform/qt/qt_modality.h"
#include "platform/qt/qt_platform.h"
#include "platform/qt/qt_text.h"
#include "platform/system_services.h"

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

// The print dialog's file name field, while "print to file" is chosen; nullptr otherwise.
QLineEdit* FileField(QWidget* dialog) {
  auto* field = dialog->findChild<QLineEdit*>(QStringLiteral("filename"));
  return field && field->isEnabled() ? field : nullptr;
}

QString HomeFolder() {
  QString home = QFile::decodeName(QByteArray::fromStdString(HomeDir()));
  if (!home.endsWith(QLatin1Char('/'))) home += QLatin1Char('/');
  return home;
}

}  // namespace

QString QtPrinter::DocumentsDir() {
  // Started without a shell; what it prints is only taken when it names a folder we may write.
  QProcess query;
  query.setProcessChannelMode(QProcess::SeparateChannels);
  query.setStandardInputFile(QProcess::nullDevice());
  query.start(QStringLiteral("xdg-user-dir"), {QStringLiteral("DOCUMENTS")});
  QString dir;
  if (query.waitForFinished(3000) && query.exitStatus() == QProcess::NormalExit &&
      query.exitCode() == 0) {
    QByteArray out = query.readAllStandardOutput();
    while (out.endsWith('\n')) out.chop(1);
    if (!out.contains('\n')) dir = QFile::decodeName(out);
  } else {
    query.kill();
    query.waitForFinished(1000);
  }
  const QFileInfo info(dir);
  if (dir.isEmpty() || !info.isAbsolute() || !info.isDir() || !info.isWritable())
    return HomeFolder();
  if (!dir.endsWith(QLatin1Char('/'))) dir += QLatin1Char('/');
  return dir;
}

QString QtPrinter::OfferedFileName(const QString& dir, const std::string& title, const QDate& day) {
  // A title that is a temporary file's name says nothing to the user.
  QString stem = ToQt(title).trimmed();
  if (stem.isEmpty() || stem.endsWith(QLatin1String(".tmp"), Qt::CaseInsensitive))
    stem = QStringLiteral("Ausdruck");
  for (QChar& c : stem)
    if (c == QLatin1Char('/') || c.category() == QChar::Other_Control) c = QLatin1Char('-');
  const QString base = dir + stem + QLatin1Char(' ') + day.toString(Qt::ISODate);
  QString name = base + QStringLiteral(".pdf");
  for (int n = 2; QFileInfo::exists(name) && n < 10000; ++n)
    name = base + QStringLiteral(" (%1).pdf").arg(n);
  return name;
}

bool QtPrinter::FileMayBeWritten(QWidget* dialog, const QString& path) {
  const QString caption = QStringLiteral("Quendelhof - Drucken");
  const QFileInfo info(path);
  if (info.isDir()) {
    platform_.ShowMessage(
        QStringLiteral("%1\nist ein Ordner. Bitte geben Sie den Namen einer Datei an.").arg(path),
        caption, MbIcon::kStop, MbButtons::kOk, 0, dialog);
    return false;
  }
  const QFileInfo folder(info.absolutePath());
  if ((info.exists() && !info.isWritable()) || !folder.isDir() || !folder.isWritable()) {
    platform_.ShowMessage(QStringLiteral("Die Datei\n%1\nkann nicht geschrieben werden. Bitte "
                                         "w\u00E4hlen Sie einen anderen Namen.")
                              .arg(path),
                          caption, MbIcon::kStop, MbButtons::kOk, 0, dialog);
    return false;
  }
  if (!info.exists()) return true;
  return platform_.ShowMessage(QStringLiteral("Die Datei\n%1\ngibt es schon. Soll sie "
                                              "\u00FCberschrieben werden ?")
                                   .arg(path),
                               caption, MbIcon::kQuestion, MbButtons::kYesNo, kIdNo,
                               dialog) == kIdYes;
}

QtPrinter::QtPrinter(QtPlatform& platform)
    : platform_(platform) {}

QPrinter& QtPrinter::qprinter() const {
  if (!printer_) {
    printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
    // German paper, whatever the locale of the print system says; the set-up may change it.
    printer_->setPageSize(QPageSize(QPageSize::A4));
  }
  return *printer_;
}

// Defined here, where QPrinter is a complete type; the header only declares it, and unique_ptr
// could not delete it there.
QtPrinter::~QtPrinter() = default;

QFont QtPrinter::DefaultFont() {
  // The desktop's fixed-pitch face, at the size of a typed page.
  QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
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
  const int pages = std::max(printout.PageCount(), 1);

  // A printout into a file is offered a name of its own in the documents folder, never the
  // file of the printout before.
  const ClockTime now = platform_.clock().Now();
  const QString offered =
      OfferedFileName(DocumentsDir(), printout.Title(), QDate(now.year, now.month, now.day));
  if (qprinter().outputFormat() == QPrinter::PdfFormat) qprinter().setOutputFileName(offered);

  QPrintDialog dialog(&qprinter(), parentWidget);
  dialog.setObjectName(QStringLiteral("printDialog"));
  dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
  dialog.setOption(QAbstractPrintDialog::PrintCurrentPage, false);
  dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
  dialog.setOption(QAbstractPrintDialog::PrintToFile, true);
  dialog.setPrintRange(QAbstractPrintDialog::AllPages);
  dialog.setMinMax(1, pages);
  dialog.setFromTo(1, pages);
  // Set after the dialog is made: it would otherwise put its own name (the working folder's
  // "print.pdf") in the field, also while a printer is chosen.
  if (auto* field = dialog.findChild<QLineEdit*>(QStringLiteral("filename")))
    field->setText(offered);
  // The dialog's "Drucken" first asks our questions for a file; for a printer the dialog checks
  // its own settings as before.
  if (auto* buttons = dialog.findChild<QDialogButtonBox*>()) {
    QObject::disconnect(buttons, &QDialogButtonBox::accepted, &dialog, nullptr);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, [this, &dialog] {
      if (QLineEdit* field = FileField(&dialog)) {
        QString path = field->text();
        if (QDir::isRelativePath(path)) path = HomeFolder() + path;
        if (!FileMayBeWritten(&dialog, path)) {
          field->setFocus();
          return;
        }
        dialog.accept();
        return;
      }
      if (!QMetaObject::invokeMethod(&dialog, "_q_checkFields")) dialog.accept();
    });
  }
  if (dialog.exec() != QDialog::Accepted) return PrintResult::kCancelled;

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
