#pragma once
// What assistive technology is told about a window: the name of each control, and the parts of
// a painted client (grid days, markers, tabs, bars) with their roles and rectangles. The book
// describes them in its own terms; the backend hands them to the desktop's accessibility bus.
#include <string>
#include <vector>

#include "platform/dialog_template.h"
#include "platform/geometry.h"

namespace quend {

enum class AccessibleRole {
  kCell,        // a day of a grid; row and column tell its place
  kButton,      // pressing it does what a click on its middle does
  kPageTab,     // a tab of a strip of pages
  kListItem,    // an entry of a painted list
  kGraphic,     // a painted bar or picture that only shows
  kStaticText,  // a painted text
};

struct AccessiblePart {
  AccessibleRole role = AccessibleRole::kStaticText;
  std::string name;         // Windows-1252, German
  std::string description;  // Windows-1252, may be empty
  Rect rect;                // client pixels
  int row = 0, column = 0;  // cells: 1-based
  bool selected = false;    // the open day, the shown page
};

// The name of a control for assistive technology: its own text without the mnemonic, or for a
// field or list that has none the label beside it (the nearest static text to its left on the
// same line, else the nearest one just above it). Empty when there is none.
std::string AccessibleNameOf(const DialogTemplate& dialog, const ControlTemplate& control);

}  // namespace quend
