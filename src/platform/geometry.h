/*
 * Holds integer coordinates and extents, all zero by default.
 */
#pragma once

namespace quend {

struct Point {
  int x = 0, y = 0;
  friend bool operator==(const Point&, const Point&) = default;
};

struct Size {
  int width = 0, height = 0;
};

struct Rect {
  int left = 0, top = 0, right = 0, bottom = 0;
  // Only four zeros count: {5, 0, 5, 9} has no width but is not Empty.
  bool Empty() const { return left == 0 && top == 0 && right == 0 && bottom == 0; }
  friend bool operator==(const Rect&, const Rect&) = default;
};

}  // namespace quend
