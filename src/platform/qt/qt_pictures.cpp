#include "platform/qt/qt_pictures.h"

#include <QFileInfo>
#include <QIconEngine>
#include <QImageReader>
#include <QPainter>
#include <QPointer>
#include <map>

namespace quend {

namespace {

void PrepareReader(QImageReader& reader, const QString& file) {
  reader.setFileName(file);
  reader.setFormat(QFileInfo(file).suffix().toLower().toLatin1());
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
      if (fits ? (!bestFits || s.width() < b.width()) : (!bestFits && s.width() > b.width()))
        best = i;
    }
    auto it = read_.find(best);
    if (it == read_.end()) it = read_.emplace(best, ReadPixmap(files_[best].second)).first;
    const QPixmap& pm = it->second;
    if (pm.isNull() || pm.size() == size) return pm;
    return pm.scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
  }

  void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
    painter->drawPixmap(rect, pixmap(rect.size(), mode, state));
  }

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
  std::vector<std::pair<QSize, QString>> files_;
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
    return read_ ? real_.actualSize(size, mode, state) : size;
  }
  QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
    return Real().availableSizes(mode, state);
  }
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

QIcon DeferredIconsStyle::standardIcon(StandardPixmap standardIcon, const QStyleOption* option,
                                       const QWidget* widget) const {
  // The option and the widget may be gone when the icon is drawn; the plain icon is the same
  // for the standard pictures in use.
  (void)option;
  (void)widget;
  return QIcon(new DeferredStyleIconEngine(baseStyle(), standardIcon));
}

QImage ReadPicture(const QString& file) {
  if (!QFileInfo::exists(file)) return QImage();
  QImageReader reader;
  PrepareReader(reader, file);
  return reader.read();
}

QPixmap ReadPixmap(const QString& file) {
  QImage image = ReadPicture(file);
  return image.isNull() ? QPixmap() : QPixmap::fromImage(std::move(image));
}

QSize PictureSize(const QString& file) {
  if (!QFileInfo::exists(file)) return QSize();
  QImageReader reader;
  PrepareReader(reader, file);
  return reader.size();
}

QIcon PictureIcon(const std::vector<std::pair<QSize, QString>>& files) {
  std::vector<std::pair<QSize, QString>> there;
  for (const auto& f : files)
    if (!f.first.isEmpty() && QFileInfo::exists(f.second)) there.push_back(f);
  if (there.empty()) return QIcon();
  return QIcon(new PictureIconEngine(std::move(there)));
}

}  // namespace quend
