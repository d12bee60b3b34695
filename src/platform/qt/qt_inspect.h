#pragma once
// What the tests look at inside the Qt backend: the widgets behind a Dialog and its controls.
#include <cstddef>

class QAction;
class QMenu;
class QMenuBar;
class QWidget;

namespace quend {

class Dialog;

namespace inspect {

// nullptr when the Dialog has no window of the Qt backend.
QWidget* WindowOf(const Dialog& dialog);
QWidget* ControlOf(const Dialog& dialog, int id);
// The widget of the template's control at index, also of one without an id.
QWidget* ControlAt(const Dialog& dialog, size_t index);
QMenuBar* MenuBarOf(const Dialog& dialog);
// The window's system menu (its context menu).
QMenu* SystemMenuOf(const Dialog& dialog);
// A menu-bar or system-menu item by id.
QAction* MenuActionOf(const Dialog& dialog, int id);

}  // namespace inspect
}  // namespace quend
