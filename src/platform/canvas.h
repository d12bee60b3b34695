#pragma once
// A surface to draw on: a window's client area or a printer page. Coordinates are device units
// (pixels of a window, dots of a printer); texts are Windows-1252.
#include <algorithm>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/geometry.h"

namespace quend {

struct Color {
  uint8_t red = 0, green = 0, blue = 0;
  friend bool operator==(const Color&, const Color&) = default;
};

// The kind of face asked for: the surface's default, one with serifs, or one without.
enum class FontFamily { kDefault, kRoman, kSwiss };

// A font asked for by size: height and width in device units (0 = the surface's default; width
// 0 = the face's own proportions), weight 400 normal, 700 bold, 900 heavy. A size in points,
// when given, goes before the height: a page laid out for paper is the same on every printer.
struct Font {
  int height = 0;
  int width = 0;
  int weight = 400;
  bool italic = false;
  FontFamily family = FontFamily::kDefault;
  double points = 0;
  friend bool operator==(const Font&, const Font&) = default;
};

class Canvas {
 public:
  virtual ~Canvas() = default;

  // The drawable size.
  virtual Size Extent() const = 0;

  // Until a font is set the surface's own default font is current.
  virtual void SetFont(const Font& font) = 0;
  // The height of one line of text in the current font.
  virtual int TextHeight() const = 0;
  virtual int TextWidth(std::string_view text) const = 0;
  // Text colour, and the colour behind the text; without one the text is drawn transparently.
  virtual void SetTextColors(Color text, std::optional<Color> background = std::nullopt) = 0;
  // Draws the text with the top left of its line at (x, y): no clipping, no wrapping.
  virtual void Text(int x, int y, std::string_view text) = 0;

  // Right and bottom are exclusive.
  virtual void Fill(const Rect& r, Color color) = 0;
  // A picture of the program's resources by its name ("1302", "BEMERKUNG_VOLL") with its top
  // left at (x, y); false when there is no such picture.
  virtual bool Picture(int x, int y, std::string_view name) = 0;
  // Fills with a small picture repeated from the surface's origin, as a pattern brush does.
  virtual bool Pattern(const Rect& r, std::string_view name) = 0;

  // A straight line of the given width. A surface that draws no slanted lines draws the box
  // around the two ends.
  virtual void Line(Point from, Point to, int width, Color color) {
    const int w = width > 0 ? width : 1;
    Fill({std::min(from.x, to.x), std::min(from.y, to.y), std::max(from.x, to.x) + w,
          std::max(from.y, to.y) + w},
         color);
  }
  // A closed shape through the corners, filled, and outlined when an outline colour is given.
  // A surface that draws no shapes fills the box around the corners.
  virtual void Polygon(const std::vector<Point>& corners, Color fill,
                       std::optional<Color> outline = std::nullopt) {
    if (corners.empty()) return;
    Rect box{corners[0].x, corners[0].y, corners[0].x, corners[0].y};
    for (const Point& p : corners) {
      box.left = std::min(box.left, p.x);
      box.top = std::min(box.top, p.y);
      box.right = std::max(box.right, p.x + 1);
      box.bottom = std::max(box.bottom, p.y + 1);
    }
    Fill(box, outline.value_or(fill));
  }
};

// Measures like the canvas it wraps and draws nothing: for pages that are laid out but not
// printed.
class SilentCanvas : public Canvas {
 public:
  explicit SilentCanvas(Canvas& measure) : measure_(measure) {}
  Size Extent() const override { return measure_.Extent(); }
  void SetFont(const Font& font) override { measure_.SetFont(font); }
  int TextHeight() const override { return measure_.TextHeight(); }
  int TextWidth(std::string_view text) const override { return measure_.TextWidth(text); }
  void SetTextColors(Color, std::optional<Color>) override {}
  void Text(int, int, std::string_view) override {}
  void Fill(const Rect&, Color) override {}
  bool Picture(int, int, std::string_view) override { return true; }
  bool Pattern(const Rect&, std::string_view) override { return true; }
  void Line(Point, Point, int, Color) override {}
  void Polygon(const std::vector<Point>&, Color, std::optional<Color>) override {}

 private:
  Canvas& measure_;
};

}  // namespace quend
