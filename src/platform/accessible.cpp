#include "platform/accessible.h"

#include <climits>
#include <cstdlib>

namespace quend {

namespace {

std::string WithoutMnemonic(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '&') {
      if (i + 1 < text.size() && text[i + 1] == '&') out += '&';
      ++i;
      if (i < text.size() && text[i] != '&') out += text[i];
      continue;
    }
    out += text[i];
  }
  // A label's colon and trailing blanks are no part of the name.
  while (!out.empty() && (out.back() == ' ' || out.back() == ':')) out.pop_back();
  while (!out.empty() && out.front() == ' ') out.erase(out.begin());
  return out;
}

// A static text, or a check box or radio button whose text stands before a field.
bool IsLabel(const ControlTemplate& c) {
  const bool labels = c.kind == ControlKind::kStatic || c.kind == ControlKind::kCheckBox ||
                      c.kind == ControlKind::kRadio;
  if (!labels || (c.style & kHidden)) return false;
  const std::string name = WithoutMnemonic(c.text);
  // Separators between fields (":" between hours and minutes, "-") label nothing.
  for (char ch : name)
    if ((ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z') ||
        static_cast<unsigned char>(ch) >= 0xC0)
      return true;
  return false;
}

}  // namespace

std::string AccessibleNameOf(const DialogTemplate& dialog, const ControlTemplate& control) {
  if (!control.accessibleName.empty()) return control.accessibleName;
  switch (control.kind) {
    case ControlKind::kPushButton:
    case ControlKind::kBitmapButton:
    case ControlKind::kRadio:
    case ControlKind::kCheckBox:
    case ControlKind::kStatic:
    case ControlKind::kFrame:
      if (!control.text.empty()) return WithoutMnemonic(control.text);
      break;
    default:
      break;
  }
  // The label on the same line to the left, the closest first.
  const ControlTemplate* best = nullptr;
  int bestDistance = INT_MAX;
  for (const ControlTemplate& c : dialog.controls) {
    if (&c == &control || !IsLabel(c)) continue;
    const bool sameLine = c.y < control.y + control.height && control.y < c.y + c.height;
    if (!sameLine || c.x >= control.x) continue;
    const int distance = control.x - (c.x + c.width);
    if (distance < bestDistance) {
      best = &c;
      bestDistance = distance;
    }
  }
  if (best && bestDistance <= 16) return WithoutMnemonic(best->text);
  // Else a label just above that overlaps the control's columns.
  best = nullptr;
  bestDistance = INT_MAX;
  for (const ControlTemplate& c : dialog.controls) {
    if (&c == &control || !IsLabel(c)) continue;
    const bool columns = c.x < control.x + control.width && control.x < c.x + c.width;
    const int distance = control.y - (c.y + c.height);
    if (!columns || distance < -2 || distance > 14) continue;
    if (distance < bestDistance) {
      best = &c;
      bestDistance = distance;
    }
  }
  return best ? WithoutMnemonic(best->text) : std::string();
}

}  // namespace quend
