#pragma once
// Input as the window system delivers it: through the window, so that whatever would hold a real
// click or key back (a modal window, a blocked owner) holds it back here too.
#include <Qt>

class QWidget;

namespace quend::test {

// A left click in the middle of the widget.
void ClickAsUser(QWidget* widget);
// A key press and release to the window of the widget, which hands it to its focus widget.
// autoRepeat marks the presses that follow while a key is held.
void KeyAsUser(QWidget* widget, int key, bool autoRepeat = false);

}  // namespace quend::test
