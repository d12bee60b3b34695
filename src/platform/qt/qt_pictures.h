#pragma once
// The program's pictures, known by their resource path without the ending (":/bitmaps/1200").
// The PNG gives the size in device-independent pixels that the layouts were made for; the SVG of
// the same name, where there is one, is drawn at the device pixel ratio of the window that shows
// it, so a picture stays sharp at every scale. Qt reads SVG through its image plugin, which is
// loaded at the first SVG drawn and not at the start of the program.
//
// PNG files are read with the decoder their name says. Guessing the format from the content, as
// a plain QImage(file) does, loads every image plugin Qt has at the first picture of every start.
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QProxyStyle>
#include <QSize>
#include <QString>
#include <utility>
#include <vector>

namespace quend {

// The size the picture was made for; empty when there is no such picture.
QSize PictureSize(const QString& path);

// The picture drawn to fill `size` (device-independent pixels) at `ratio` device pixels per
// pixel, with that device pixel ratio set: from its SVG when there is one, else its PNG scaled.
// Null when there is no such picture. Kept for the next call with the same size and ratio.
QPixmap RenderedPicture(const QString& path, QSize size, qreal ratio);

// An SVG file drawn to fill `size` at `ratio`, with that pixel ratio set; null when it cannot be
// read. Not kept: for a picture read once, from a bundle that goes again.
QImage SvgImage(const QString& file, QSize size, qreal ratio);

// At the size it was made for.
inline QPixmap RenderedPicture(const QString& path, qreal ratio) {
  return RenderedPicture(path, PictureSize(path), ratio);
}

// A picture file read with the decoder of its ending (or of format, for a file without one);
// null when it is missing or no picture of its kind.
QImage ReadPicture(const QString& file, const char* format = nullptr);

// An icon of picture files (PNG, or SVG drawn at the size) of the named sizes, each read when a
// window first asks for it.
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
