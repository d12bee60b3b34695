#include "platform/qt/qt_pictures.h"

#include <QCoreApplication>
#include <QFile>
#include <QHash>
#include <QImage>
#include <QImageReader>
#include <QPointer>
#include <QtMath>

namespace quend {

namespace {

QString Png(const QString& path) {
  return path + QStringLiteral(".png");
}

QString Svg(const QString& path) {
  return path + QStringLiteral(".svg");
}

QSize Pixels(QSize size, qreal ratio) {
  return QSize(qMax(1, qRound(size.width() * ratio)), qMax(1, qRound(size.height() * ratio)));
}

QImage FromSvg(const QString& file, QSize pixels) {
  if (!QFile::exists(file)) return {};
  QImageReader reader(file, "svg");
  reader.setScaledSize(pixels);
  QImage image = reader.read();
  return image.size() == pixels ? image : QImage();
}

QImage FromPng(const QString& path, QSize pixels) {
  QImage image(Png(path));
  if (image.isNull() || image.size() == pixels) return image;
  return image.scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

// What was read and made so far; it goes with the application, before Qt's painting ends.
class PictureCache : public QObject {
 public:
  using QObject::QObject;
  QHash<QString, QSize> sizes;
  QHash<QString, QPixmap> made;
};

PictureCache* Cache() {
  static QPointer<PictureCache> cache;
  if (!cache && QCoreApplication::instance()) cache = new PictureCache(QCoreApplication::instance());
  return cache;
}

}  // namespace

QImage SvgImage(const QString& file, QSize size, qreal ratio) {
  if (size.isEmpty() || ratio <= 0) return {};
  QImage image = FromSvg(file, Pixels(size, ratio));
  if (!image.isNull()) image.setDevicePixelRatio(ratio);
  return image;
}

QSize PictureSize(const QString& path) {
  PictureCache* cache = Cache();
  if (cache) {
    auto it = cache->sizes.constFind(path);
    if (it != cache->sizes.constEnd()) return *it;
  }
  QSize size = QImageReader(Png(path)).size();
  if (!size.isValid() && QFile::exists(Svg(path))) size = QImageReader(Svg(path), "svg").size();
  if (!size.isValid()) size = QSize();
  if (cache) cache->sizes.insert(path, size);
  return size;
}

QPixmap RenderedPicture(const QString& path, QSize size, qreal ratio) {
  if (size.isEmpty() || ratio <= 0) return {};
  // The few pictures come in a few sizes and ratios: every one made is kept.
  PictureCache* cache = Cache();
  const QString key = QStringLiteral("%1|%2x%3@%4")
                          .arg(path)
                          .arg(size.width())
                          .arg(size.height())
                          .arg(ratio);
  if (cache) {
    auto it = cache->made.constFind(key);
    if (it != cache->made.constEnd()) return *it;
  }
  const QSize pixels = Pixels(size, ratio);
  QImage image = FromSvg(Svg(path), pixels);
  if (image.isNull()) image = FromPng(path, pixels);
  QPixmap pm;
  if (!image.isNull()) {
    pm = QPixmap::fromImage(std::move(image));
    pm.setDevicePixelRatio(ratio);
  }
  if (cache) cache->made.insert(key, pm);
  return pm;
}

}  // namespace quend
