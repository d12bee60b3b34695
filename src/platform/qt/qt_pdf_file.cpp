#include "platform/qt/qt_pdf_file.h"

#include <QGuiApplication>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>
#include <cmath>
#include <cstdio>
#include <memory>

#include "platform/qt/qt_canvas.h"
#include "platform/qt/qt_printer.h"
#include "platform/qt/qt_text.h"

namespace quend {

namespace {

// The dots per inch of the file: fine enough for lines a fraction of a millimetre wide.
constexpr int kPdfResolution = 600;

}  // namespace

bool WritePdfFile(const std::string& path, Printout& printout, std::string& error) {
  // The fonts are measured on a paint device, which needs a Gui application; a script has no
  // display, so the offscreen platform serves, chosen by the arguments and not the environment.
  std::unique_ptr<QGuiApplication> ownApp;
  QtMessageHandler before = nullptr;
  if (!QCoreApplication::instance()) {
    // Its notes about the missing session ("XDG_RUNTIME_DIR not set") are no business of a
    // script's: our own complaints go to the error output by themselves.
    before =
        qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& m) {
          if (type == QtFatalMsg || type == QtCriticalMsg) fprintf(stderr, "%s\n", qPrintable(m));
        });
    static int argc = 3;
    static char arg0[] = "quend", arg1[] = "-platform", arg2[] = "offscreen";
    static char* argv[] = {arg0, arg1, arg2, nullptr};
    ownApp = std::make_unique<QGuiApplication>(argc, argv);
  }
  const QString name = QString::fromLocal8Bit(QByteArray::fromStdString(path));
  QSaveFile file(name);
  if (!file.open(QIODevice::WriteOnly)) {
    error = "Die Datei " + path + " kann nicht geschrieben werden.";
    return false;
  }
  bool ok = true;
  {
    QPdfWriter writer(&file);
    writer.setResolution(kPdfResolution);
    writer.setTitle(ToQt(printout.Title()));
    writer.setCreator(QStringLiteral("Quendelhof"));
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                     QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter));
    const QRect area = writer.pageLayout().paintRectPixels(kPdfResolution);
    QtCanvas canvas(&writer, QtPrinter::DefaultFont(), Size{area.width(), area.height()});
    printout.SetPrintParams(canvas, canvas.Extent());
    QPainter painter;
    auto startPage = [&](int) {
      if (!painter.isActive()) {
        if (!painter.begin(&writer)) return ok = false;
        canvas.Attach(&painter);
        return true;
      }
      return ok = writer.newPage();
    };
    if (RunPrintPages(printout, canvas, 1, 0, startPage) < 0) ok = false;
    canvas.Attach(nullptr);
    if (painter.isActive() && !painter.end()) ok = false;
  }
  if (ownApp) {
    ownApp.reset();
    qInstallMessageHandler(before);
  }
  if (!ok || !file.commit()) {
    file.cancelWriting();
    error = "Die Datei " + path + " konnte nicht geschrieben werden.";
    return false;
  }
  return true;
}

}  // namespace quend
