#pragma once
// The program's pictures and icons are PNG files among its resources. Read as such, no other
// image format is asked first whether it knows them, which costs more than reading them.
#include <QIcon>
#include <QImage>
#include <QImageReader>
#include <QPixmap>
#include <QString>

namespace quend {

// A null image when the file is missing or unreadable.
inline QImage ReadPng(const QString& file) {
  QImage image;
  QImageReader(file, "png").read(&image);
  return image;
}

inline QPixmap ReadPngPixmap(const QString& file) {
  const QImage image = ReadPng(file);
  return image.isNull() ? QPixmap() : QPixmap::fromImage(image);
}

// Adds the picture of a file to an icon; a missing file adds nothing.
inline void AddPngToIcon(QIcon& icon, const QString& file) {
  const QPixmap pixmap = ReadPngPixmap(file);
  if (!pixmap.isNull()) icon.addPixmap(pixmap);
}

}  // namespace quend
