#include "platform/qt/qt_canvas.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPen>
#include <QPolygon>
#include <QPixmap>
#include <algorithm>

#include "platform/qt/qt_pictures.h"
#include "platform/qt/qt_text.h"

namespace quend {

namespace {

QColor ToQColor(Color c) {
  return QColor(c.red, c.green, c.blue);
}

// QRect wants a width and height, so right and bottom are exclusive: left 10, right 30 covers 20
// pixels.
QRect ToQRect(const Rect& r) {
  return QRect(r.left, r.top, r.right - r.left, r.bottom - r.top);
}

QString PicturePath(std::string_view name) {
  return QStringLiteral(":/bitmaps/%1").arg(ToQt(name));
}

}  // namespace

QtCanvas::QtCanvas(QPaintDevice* device, const QFont& defaultFont, Size extent)
    : device_(device),
      defaultFont_(defaultFont),
      font_(defaultFont),
      metrics_(font_, device),
      extent_(extent) {}

void QtCanvas::Attach(QPainter* painter) {
  painter_ = painter;
  if (painter_) painter_->setFont(font_);
}

void QtCanvas::SetFont(const Font& font) {
  QFont f = defaultFont_;
  if (font.points > 0) {
    f.setPointSizeF(font.points);
    // Paper layouts keep every letter its own glyph: a ligature ("ff", "fi") would not be found
    // again when the text is searched or copied out of a PDF.
    // Qt leaves ligatures out once a font has any letter spacing; this one is invisible.
    f.setStyleStrategy(QFont::PreferNoShaping);
    f.setLetterSpacing(QFont::AbsoluteSpacing, 0.05);
  } else if (font.height > 0) {
    f.setPixelSize(font.height);
  }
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
  if (f != font_) {
    font_ = f;
    metrics_ = QFontMetrics(font_, device_);
  }
  if (painter_) painter_->setFont(font_);
}

int QtCanvas::TextHeight() const {
  return metrics_.height();
}

int QtCanvas::TextWidth(std::string_view text) const {
  return metrics_.horizontalAdvance(ToQt(text));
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
  painter_->drawText(QPoint(x, y + metrics_.ascent()), ToQt(text));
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

void QtCanvas::Line(Point from, Point to, int width, Color color) {
  if (!painter_) return;
  painter_->save();
  QPen pen(ToQColor(color));
  pen.setWidth(std::max(width, 1));
  pen.setCapStyle(Qt::FlatCap);
  painter_->setPen(pen);
  painter_->drawLine(from.x, from.y, to.x, to.y);
  painter_->restore();
}

void QtCanvas::Polygon(const std::vector<Point>& corners, Color fill,
                       std::optional<Color> outline) {
  if (!painter_ || corners.empty()) return;
  QPolygon shape;
  for (const Point& p : corners) shape << QPoint(p.x, p.y);
  painter_->save();
  painter_->setRenderHint(QPainter::Antialiasing);
  painter_->setBrush(ToQColor(fill));
  if (outline) {
    QPen pen(ToQColor(*outline));
    // A fine outline, whatever the resolution: a tenth of the shape's height.
    const QRect box = shape.boundingRect();
    pen.setWidth(std::max(1, box.height() / 10));
    painter_->setPen(pen);
  } else {
    painter_->setPen(Qt::NoPen);
  }
  painter_->drawPolygon(shape);
  painter_->restore();
}

}  // namespace quend
