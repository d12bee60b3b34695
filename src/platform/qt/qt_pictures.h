#pragma once
// The program's pictures, known by their resource path without the ending (":/bitmaps/1200").
// The PNG gives the size in device-independent pixels that the layouts were made for; the SVG of
// the same name, where there is one, is drawn at the device pixel ratio of the window that shows
// it, so a picture stays sharp at every scale. Qt reads SVG through its image plugin, which is
// loaded at the first SVG drawn and not at the start of the program.
#include <QImage>
#include <QPixmap>
#include <QSize>
#include <QString>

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

}  // namespace quend
