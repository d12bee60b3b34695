#pragma once
// The program's own pictures, read with the decoder their file name says. Guessing the format
// from the content, as a plain QPixmap(file) does, loads every image plugin Qt has (and with the
// SVG plugin the SVG library) at the first picture of every start.
#include <QIcon>
#include <QImage>
#include <QProxyStyle>
#include <QPixmap>
#include <QSize>
#include <QString>
#include <utility>
#include <vector>

namespace quend {

// Null when the file is missing or no picture of its kind.
QImage ReadPicture(const QString& file);
QPixmap ReadPixmap(const QString& file);
// The size stored in the picture's header, without decoding it; empty when unreadable.
QSize PictureSize(const QString& file);

// An icon of picture files of the named sizes, each read when a window first asks for it.
QIcon PictureIcon(const std::vector<std::pair<QSize, QString>>& files);

// A style whose standard icons (the menu bar's extension arrow, the message boxes' signs) are
// read when first painted: Qt's own are PNG files whose format it guesses, which loads every
// image plugin, and a menu bar asks for one as it is made.
class DeferredIconsStyle : public QProxyStyle {
 public:
  using QProxyStyle::QProxyStyle;
  QIcon standardIcon(StandardPixmap standardIcon, const QStyleOption* option = nullptr,
                     const QWidget* widget = nullptr) const override;
};

}  // namespace quend
