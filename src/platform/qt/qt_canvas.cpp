#include "platform/qt/qt_canvas.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPixmap>
#include <algorithm>

#include "platform/qt/qt_pictures.h"
#include "platform/qt/qt_text.h"

namespace quend {

namespace {

QColor ToQColor(Color c) {
  return QColor(c.red, c.green, c.blue);
}

QRect ToQRect(const Rect& r) {
  return QRect(r.left, r.top, r.right - r.left, r.bottom - r.top);
}

QString PicturePath(std::string_view name) {
  return QStringLiteral(":/bitmaps/%1").arg(ToQt(name));
}

}  // namespace

QtCanvas::QtCanvas(QPaintDevice* device, const QFont& defaultFont, Size extent)
    : device_(device), defaultFont_(defaultFont), font_(defaultFont), extent_(extent) {}

void QtCanvas::Attach(QPainter* painter) {
  painter_ = painter;
  if (painter_) painter_->setFont(font_);
}

void QtCanvas::SetFont(const Font& font) {
  QFont f = defaultFont_;
  if (font.height > 0) f.setPixelSize(font.height);
  f.setWeight(font.weight >= 900 ? QFont::Black : font.weight >= 600 ? QFont::Bold : QFont::Normal);
  f.setItalic(font.italic);
  if (font.family != FontFamily::kDefault) {
    f.setFamilies({});
    f.setFamily(font.family == FontFamily::kRoman ? QStringLiteral("serif")
                                                  : QStringLiteral("sans-serif"));
    f.setStyleHint(font.family == FontFamily::kRoman ? QFont::Serif : QFont::SansSerif);
  }
  if (font.width > 0) {
    // Qt asks for a width as a stretch of the face's own average character.
    int natural = QFontMetrics(f, device_).averageCharWidth();
    if (natural > 0) f.setStretch(std::clamp(font.width * 100 / natural, 1, 4000));
  }
  font_ = f;
  if (painter_) painter_->setFont(font_);
}

int QtCanvas::TextHeight() const {
  return QFontMetrics(font_, device_).height();
}

int QtCanvas::TextWidth(std::string_view text) const {
  return QFontMetrics(font_, device_).horizontalAdvance(ToQt(text));
}

void QtCanvas::SetTextColors(Color text, std::optional<Color> background) {
  text_ = ToQColor(text);
  background_.reset();
  if (background) background_ = ToQColor(*background);
}

void QtCanvas::Text(int x, int y, std::string_view text) {
  if (!painter_) return;
  painter_->save();
  painter_->setPen(text_);
  if (background_) {
    painter_->setBackgroundMode(Qt::OpaqueMode);
    painter_->setBackground(QBrush(*background_));
  } else {
    painter_->setBackgroundMode(Qt::TransparentMode);
  }
  // Qt places text by its base line, the program by the top of the line.
  painter_->drawText(QPoint(x, y + QFontMetrics(font_, device_).ascent()), ToQt(text));
  painter_->restore();
}

void QtCanvas::Fill(const Rect& r, Color color) {
  if (painter_) painter_->fillRect(ToQRect(r), ToQColor(color));
}

qreal QtCanvas::PixelRatio() const {
  const QPaintDevice* device = painter_ && painter_->device() ? painter_->device() : device_;
  return device ? device->devicePixelRatioF() : 1.0;
}

bool QtCanvas::Picture(int x, int y, std::string_view name) {
  const QString path = PicturePath(name);
  const QSize size = PictureSize(path);
  if (size.isEmpty()) return false;
  if (painter_) painter_->drawPixmap(QRect(QPoint(x, y), size), RenderedPicture(path, size, PixelRatio()));
  return true;
}

bool QtCanvas::Pattern(const Rect& r, std::string_view name) {
  const QString path = PicturePath(name);
  const QSize size = PictureSize(path);
  if (size.isEmpty()) return false;
  if (painter_) {
    // The brush repeats the picture at its size in units, whatever its pixel ratio.
    const QBrush brush(RenderedPicture(path, size, PixelRatio()));
    painter_->save();
    painter_->setBrushOrigin(0, 0);
    painter_->fillRect(ToQRect(r), brush);
    painter_->restore();
  }
  return true;
}

}  // namespace quend
