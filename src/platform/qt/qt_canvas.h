#pragma once
// The canvas on a Qt paint device: it measures for the device at once and draws once a painter
// on that device is attached.
#include <QColor>
#include <QFont>
#include <QFontMetrics>
#include <optional>

#include "platform/canvas.h"

class QPaintDevice;
class QPainter;

namespace quend {

class QtCanvas : public Canvas {
 public:
  // defaultFont is the current font until SetFont is called; its face serves every other size.
  QtCanvas(QPaintDevice* device, const QFont& defaultFont, Size extent);

  // A painter already begun on the device; nullptr leaves the canvas measuring only.
  void Attach(QPainter* painter);
  const QFont& font() const { return font_; }

  Size Extent() const override { return extent_; }
  void SetFont(const Font& font) override;
  int TextHeight() const override;
  int TextWidth(std::string_view text) const override;
  void SetTextColors(Color text, std::optional<Color> background = std::nullopt) override;
  void Text(int x, int y, std::string_view text) override;
  void Fill(const Rect& r, Color color) override;
  bool Picture(int x, int y, std::string_view name) override;
  bool Pattern(const Rect& r, std::string_view name) override;
  void Line(Point from, Point to, int width, Color color) override;
  void Polygon(const std::vector<Point>& corners, Color fill,
               std::optional<Color> outline = std::nullopt) override;

 private:
  // Device pixels per unit of the surface being drawn on.
  qreal PixelRatio() const;

  QPaintDevice* device_;
  QFont defaultFont_;
  QFont font_;
  // Of font_ on the device: a page of a long list measures its texts many thousand times.
  QFontMetrics metrics_;
  Size extent_;
  QPainter* painter_ = nullptr;
  QColor text_{Qt::black};
  std::optional<QColor> background_;
};

}  // namespace quend
