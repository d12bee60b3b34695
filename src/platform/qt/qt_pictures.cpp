/*
 * Finds, decodes and scales the program's pictures and hands them out as images, pixmaps or icons.
 * A path without ending goes through PictureSize and RenderedPicture, which look for the PNG and
 * the SVG beside each other and share one cache that lives as long as the application. Full file
 * names go through SvgImage and ReadPicture, which keep nothing. The two icon engines put reading
 * off until an icon is drawn or asked for a pixmap, and then hold on to what they read.
 */
#include "platform/qt/qt_pictures.h"

#include <QCoreApplication>
#include <QFile>
#include <QHash>
#include <QImage>
#include <QImageReader>
#include <QFileInfo>
#include <QIconEngine>
#include <QPainter>
#include <QPointer>
#include <QSvgRenderer>
#include <QtMath>
#include <map>

namespace quend {

namespace {

QString Png(const QString& path) {
  return path + QStringLiteral(".png");
}

QString Svg(const QString& path) {
  return path + QStringLiteral(".svg");
}

// Device pixels for a size in device-independent ones: 16x16 at 1.25 gives 20x20. A side never
// falls below 1, since an image without width or height would be null.
QSize Pixels(QSize size, qreal ratio) {
  return QSize(qMax(1, qRound(size.width() * ratio)), qMax(1, qRound(size.height() * ratio)));
}

// A null image means missing or unreadable; RenderedPicture then turns to the PNG.
QImage FromSvg(const QString& file, QSize pixels) {
  if (!QFile::exists(file)) return {};
  // Drawn by the SVG library itself: through the image plugins, the first drawing would load
  // and ask every one of them.
  QSvgRenderer renderer(file);
  if (!renderer.isValid()) return {};
  QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
  // A new QImage holds undefined memory, which would show wherever the drawing leaves the ground
  // free.
  image.fill(Qt::transparent);
  QPainter painter(&image);
  renderer.render(&painter);
  return image;
}

QImage FromPng(const QString& path, QSize pixels) {
  QImage image = ReadPicture(Png(path));
  if (image.isNull() || image.size() == pixels) return image;
  // Proportions give way here, so that the result has exactly the pixels asked for.
  return image.scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

// What was read and made so far; it goes with the application, before Qt's painting ends.
class PictureCache : public QObject {
 public:
  using QObject::QObject;
  QHash<QString, QSize> sizes;
  QHash<QString, QPixmap> made;
};

// Null without an application, so callers must work uncached too. The QPointer clears itself when
// the application deletes its child, and a later application gets a fresh cache.
PictureCache* Cache() {
  static QPointer<PictureCache> cache;
  if (!cache && QCoreApplication::instance()) cache = new PictureCache(QCoreApplication::instance());
  return cache;
}

void PrepareReader(QImageReader& reader, const QString& file, const char* format = nullptr) {
  reader.setFileName(file);
  // A given format wins over the ending; endings are compared in lower case, so "A.PNG" is read as
  // "png".
  reader.setFormat(format ? QByteArray(format) : QFileInfo(file).suffix().toLower().toLatin1());
  reader.setAutoDetectImageFormat(false);
}

class PictureIconEngine : public QIconEngine {
 public:
  explicit PictureIconEngine(std::vector<std::pair<QSize, QString>> files)
      : files_(std::move(files)) {}

  QPixmap pixmap(const QSize& size, QIcon::Mode, QIcon::State) override {
    if (files_.empty() || size.isEmpty()) return QPixmap();
    // The smallest picture that is large enough, else the largest.
    size_t best = 0;
    for (size_t i = 1; i < files_.size(); ++i) {
      const QSize& s = files_[i].first;
      const QSize& b = files_[best].first;
      const bool fits = s.width() >= size.width() && s.height() >= size.height();
      const bool bestFits = b.width() >= size.width() && b.height() >= size.height();
      // With 16, 32, 48 and 256 on offer, a request for 24 takes 32 and scales it down; a request
      // for 300 takes 256 and scales it up. Among candidates only the widths are compared.
      if (fits ? (!bestFits || s.width() < b.width()) : (!bestFits && s.width() > b.width()))
        best = i;
    }
    auto it = read_.find(best);
    // A file that fails to read is kept as a null pixmap and not tried again.
    if (it == read_.end()) it = read_.emplace(best, Read(files_[best])).first;
    const QPixmap& pm = it->second;
    if (pm.isNull() || pm.size() == size) return pm;
    return pm.scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
  }

  void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
    painter->drawPixmap(rect, pixmap(rect.size(), mode, state));
  }

  // The widest file that fits inside the request: 40 gives 32 here, although pixmap() would scale
  // the 48 down to 40. When none fits, the request itself is returned.
  QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override {
    QSize best;
    for (const auto& f : files_)
      if (f.first.width() <= size.width() && f.first.height() <= size.height() &&
          f.first.width() > best.width())
        best = f.first;
    return best.isEmpty() ? size : best;
  }

  QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override {
    QList<QSize> sizes;
    for (const auto& f : files_) sizes.append(f.first);
    return sizes;
  }

  QIconEngine* clone() const override { return new PictureIconEngine(files_); }
  QString key() const override { return QStringLiteral("quend-pictures"); }

 private:
  static QPixmap Read(const std::pair<QSize, QString>& file) {
    // The listed size decides how large an SVG is drawn; a PNG comes in its own size, whatever the
    // list says.
    QImage image = file.second.endsWith(QStringLiteral(".svg"))
                       ? SvgImage(file.second, file.first, 1.0)
                       : ReadPicture(file.second);
    return image.isNull() ? QPixmap() : QPixmap::fromImage(std::move(image));
  }

  std::vector<std::pair<QSize, QString>> files_;
  // Keyed by index into files_, so that list must not change after construction.
  std::map<size_t, QPixmap> read_;
};

// The base style's icon, asked for when it is first drawn.
class DeferredStyleIconEngine : public QIconEngine {
 public:
  DeferredStyleIconEngine(const QStyle* base, QStyle::StandardPixmap which)
      : base_(const_cast<QStyle*>(base)), which_(which) {}

  QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    return Real().pixmap(size, mode, state);
  }
  void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
    Real().paint(painter, rect, Qt::AlignCenter, mode, state);
  }
  QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    // Answers with the requested size until the icon is read, so that measuring a layout does not
    // load it.
    return read_ ? real_.actualSize(size, mode, state) : size;
  }
  QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
    return Real().availableSizes(mode, state);
  }
  // The copy takes over an icon already read; otherwise it reads its own later.
  QIconEngine* clone() const override {
    auto* copy = new DeferredStyleIconEngine(base_, which_);
    copy->real_ = real_;
    copy->read_ = read_;
    return copy;
  }
  QString key() const override { return QStringLiteral("quend-deferred-style"); }

 private:
  const QIcon& Real() {
    if (!read_) {
      // Set before the lookup, so it happens once, even when the base style is gone and the icon
      // stays empty.
      read_ = true;
      if (base_) real_ = base_->standardIcon(which_);
    }
    return real_;
  }

  QPointer<QStyle> base_;
  QStyle::StandardPixmap which_;
  QIcon real_;
  bool read_ = false;
};

}  // namespace

QImage SvgImage(const QString& file, QSize size, qreal ratio) {
  if (size.isEmpty() || ratio <= 0) return {};
  QImage image = FromSvg(file, Pixels(size, ratio));
  // 32x32 at 1.5 has 48x48 pixels; with the ratio set it still draws as 32x32.
  if (!image.isNull()) image.setDevicePixelRatio(ratio);
  return image;
}

QSize PictureSize(const QString& path) {
  PictureCache* cache = Cache();
  if (cache) {
    auto it = cache->sizes.constFind(path);
    if (it != cache->sizes.constEnd()) return *it;
  }
  QSize size;
  if (QFile::exists(Png(path))) {
    QImageReader reader;
    PrepareReader(reader, Png(path));
    size = reader.size();
  }
  // The SVG's own size counts only when the PNG is missing or gives no size.
  if (!size.isValid() && QFile::exists(Svg(path))) size = QSvgRenderer(Svg(path)).defaultSize();
  if (!size.isValid()) size = QSize();
  // An empty size is stored as well: a picture found missing once stays missing for this
  // application.
  if (cache) cache->sizes.insert(path, size);
  return size;
}

QPixmap RenderedPicture(const QString& path, QSize size, qreal ratio) {
  if (size.isEmpty() || ratio <= 0) return {};
  // The few pictures come in a few sizes and ratios: every one made is kept.
  PictureCache* cache = Cache();
  // The ratio belongs in the key: 32x32 at 1 and 16x16 at 2 have equal pixels but draw at
  // different sizes.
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
  // The reverse of PictureSize: here the SVG comes first, as it can be drawn sharply at any pixel
  // count.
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

QIcon DeferredIconsStyle::standardIcon(StandardPixmap standardIcon, const QStyleOption* option,
                                       const QWidget* widget) const {
  // The option and the widget may be gone when the icon is drawn; the plain icon is the same
  // for the standard pictures in use.
  (void)option;
  (void)widget;
  // The engine must ask the base style; asking this one would only return another deferred icon.
  // The QIcon owns the engine.
  return QIcon(new DeferredStyleIconEngine(baseStyle(), standardIcon));
}

QImage ReadPicture(const QString& file, const char* format) {
  if (!QFileInfo::exists(file)) return QImage();
  QImageReader reader;
  PrepareReader(reader, file, format);
  return reader.read();
}



// Checks that the files exist but reads none. Entries that are missing or have an empty size drop
// out, and with none left the icon is null, which QtPlatform::WindowIcon relies on to report that
// there is no picture.
QIcon PictureIcon(const std::vector<std::pair<QSize, QString>>& files) {
  std::vector<std::pair<QSize, QString>> there;
  for (const auto& f : files)
    if (!f.first.isEmpty() && QFileInfo::exists(f.second)) there.push_back(f);
  if (there.empty()) return QIcon();
  return QIcon(new PictureIconEngine(std::move(there)));
}

}  // namespace quend
