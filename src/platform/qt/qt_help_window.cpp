/*
 * Builds a top-level window around a text browser and three navigation buttons; no page is loaded
 * until ShowIndex is called. The browser keeps the history, and its signals switch the back and
 * forward buttons. Every resource a page asks for passes through loadResource, which replaces a
 * PNG with a rendering of the SVG beside it, or hands back what Qt found when any step of that
 * fails.
 */
#include "platform/qt/qt_help_window.h"

#include <QBuffer>
#include <QHBoxLayout>
#include <QImage>
#include <QImageReader>
#include <QPushButton>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace quend {

namespace {

// Shows a page's pictures from their drawings beside them, where there are any, at the pixel
// ratio of the window, at the size of the picture named in the page.
class HelpBrowser : public QTextBrowser {
 public:
  using QTextBrowser::QTextBrowser;

  QVariant loadResource(int type, const QUrl& name) override {
    QVariant found = QTextBrowser::loadResource(type, name);
    const QString path = name.path();
    if (type != QTextDocument::ImageResource || !path.endsWith(QLatin1String(".png")))
      return found;
    // The PNG is needed even where a drawing exists, since its size decides how large the drawing
    // appears.
    const QImage picture = ImageOf(found);
    if (picture.isNull()) return found;
    QUrl drawingName = name;
    // Swaps the four characters of the ending: "/help/a.png" becomes "/help/a.svg".
    drawingName.setPath(path.left(path.size() - 4) + QStringLiteral(".svg"));
    const QVariant drawing = QTextBrowser::loadResource(type, drawingName);
    if (drawing.typeId() != QMetaType::QByteArray) return found;
    QByteArray bytes = drawing.toByteArray();
    QBuffer buffer(&bytes);
    QImageReader reader(&buffer, "svg");
    const qreal ratio = devicePixelRatioF();
    // Must come before read(), so that the SVG is rendered at device pixels and not enlarged
    // afterwards: 100x40 at ratio 1.5 is drawn as 150x60, and the ratio set on the result lays it
    // out as 100x40 again.
    reader.setScaledSize(picture.size() * ratio);
    QImage drawn = reader.read();
    if (drawn.isNull()) return found;
    drawn.setDevicePixelRatio(ratio);
    return drawn;
  }

 private:
  // Takes a decoded image or a file's raw bytes; anything else gives a null image, on which the
  // caller keeps the original resource.
  static QImage ImageOf(const QVariant& v) {
    if (v.typeId() == QMetaType::QImage) return v.value<QImage>();
    if (v.typeId() == QMetaType::QByteArray) return QImage::fromData(v.toByteArray());
    return {};
  }
};

}  // namespace

HelpWindow::HelpWindow(const QString& caption, QUrl index)
    : QWidget(nullptr, Qt::Window), index_(std::move(index)) {
  setObjectName(QStringLiteral("help"));
  setWindowTitle(caption);
  auto* contents = new QPushButton(QStringLiteral("&Inhalt"), this);
  back_ = new QPushButton(QStringLiteral("&Zur\u00FCck"), this);
  forward_ = new QPushButton(QStringLiteral("&Vorw\u00E4rts"), this);
  contents->setObjectName(QStringLiteral("index"));
  back_->setObjectName(QStringLiteral("back"));
  forward_->setObjectName(QStringLiteral("forward"));
  // There is no history yet, and the signals connected below report only later changes.
  back_->setEnabled(false);
  forward_->setEnabled(false);
  browser_ = new HelpBrowser(this);
  browser_->setOpenExternalLinks(true);

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(contents);
  buttons->addWidget(back_);
  buttons->addWidget(forward_);
  buttons->addStretch();
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(buttons);
  layout->addWidget(browser_);
  resize(560, 480);

  connect(contents, &QPushButton::clicked, this, &HelpWindow::ShowIndex);
  connect(back_, &QPushButton::clicked, browser_, &QTextBrowser::backward);
  connect(forward_, &QPushButton::clicked, browser_, &QTextBrowser::forward);
  connect(browser_, &QTextBrowser::backwardAvailable, back_, &QPushButton::setEnabled);
  connect(browser_, &QTextBrowser::forwardAvailable, forward_, &QPushButton::setEnabled);
}

void HelpWindow::ShowIndex() {
  // An index page already on display is not loaded again, so it keeps its scroll position.
  if (browser_->source() != index_) browser_->setSource(index_);
  show();
  raise();
  activateWindow();
}

}  // namespace quend
