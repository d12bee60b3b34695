/*
 * Translates Qt's keys, modifiers and buttons into the program's codes and flags, and decides
 * which key presses a window uses up itself. A press is offered to the Dialog first and only then
 * compared with the fixed window keys, so the Dialog can claim Escape or Alt+F4 for itself.
 */
#include "platform/qt/qt_keys.h"

#include <QKeyEvent>
#include <QWidget>

#include "platform/dialog.h"
#include "platform/qt/qt_dialog_peer.h"

namespace quend {

int VirtualKey(int key) {
  // Both sides number the letters in sequence: Key_C lies 2 above Key_A and gives 'C'. Digits and
  // function keys are shifted the same way.
  if (key >= Qt::Key_A && key <= Qt::Key_Z) return 'A' + (key - Qt::Key_A);
  if (key >= Qt::Key_0 && key <= Qt::Key_9) return '0' + (key - Qt::Key_0);
  if (key >= Qt::Key_F1 && key <= Qt::Key_F12) return kVkF1 + (key - Qt::Key_F1);
  switch (key) {
    case Qt::Key_Backspace:
      return kVkBack;
    case Qt::Key_Tab:
    // Qt reports Shift+Tab as a key of its own, so both share one code.
    case Qt::Key_Backtab:
      return kVkTab;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      return kVkReturn;
    case Qt::Key_Escape:
      return kVkEscape;
    case Qt::Key_Space:
      return kVkSpace;
    case Qt::Key_PageUp:
      return kVkPageUp;
    case Qt::Key_PageDown:
      return kVkPageDown;
    case Qt::Key_End:
      return kVkEnd;
    case Qt::Key_Home:
      return kVkHome;
    case Qt::Key_Left:
      return kVkLeft;
    case Qt::Key_Up:
      return kVkUp;
    case Qt::Key_Right:
      return kVkRight;
    case Qt::Key_Down:
      return kVkDown;
    case Qt::Key_Insert:
      return kVkInsert;
    case Qt::Key_Delete:
      return kVkDelete;
    default:
      return 0;
  }
}

uint32_t ModsOf(Qt::KeyboardModifiers km, Qt::MouseButtons mb) {
  uint32_t m = 0;
  if (km & Qt::ShiftModifier) m |= kModShift;
  if (km & Qt::ControlModifier) m |= kModControl;
  if (km & Qt::AltModifier) m |= kModAlt;
  if (mb & Qt::LeftButton) m |= kModLeftButton;
  if (mb & Qt::RightButton) m |= kModRightButton;
  if (mb & Qt::MiddleButton) m |= kModMiddleButton;
  return m;
}

bool IsRepeatedEnter(const QEvent* event) {
  // The type comes first because the cast below is valid only for key events.
  if (event->type() != QEvent::KeyPress) return false;
  const auto* key = static_cast<const QKeyEvent*>(event);
  return key->isAutoRepeat() && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter);
}

bool HandleWindowKey(QtDialogPeer& peer, DialogWindow& window, QKeyEvent* event) {
  // Held down, Enter would press the default button again at every repeat of the key.
  if (IsRepeatedEnter(event)) return true;
  if (!peer.Quiet()) {
    int vk = VirtualKey(event->key());
    if (vk != 0 && peer.dialog().DispatchKey(vk, ModsOf(event->modifiers(), Qt::NoButton)))
      return true;
  }
  // Keypad keys carry an extra modifier that would defeat the exact comparisons below.
  const auto mods = event->modifiers() & ~Qt::KeypadModifier;
  if (event->key() == Qt::Key_Escape && mods == Qt::NoModifier) {
    // Escape cancels a dialog; the main window is closed only on purpose (Alt-F4, its menu).
    if (!peer.dialog().Template().mainWindow) peer.CloseRequest();
    // Used up even in the main window, because QDialog rejects itself on an Escape that is passed
    // on.
    return true;
  }
  if (event->key() == Qt::Key_F4 && mods == Qt::AltModifier) {
    peer.CloseRequest();
    return true;
  }
  if (event->key() == Qt::Key_F10 && mods == Qt::ShiftModifier && peer.HasSystemMenu()) {
    // A key press has no mouse position, so the menu opens at the middle of the focused widget.
    QWidget* at = window.focusWidget() ? window.focusWidget() : &window;
    peer.ShowSystemMenu(at->mapToGlobal(at->rect().center()));
    return true;
  }
  return false;
}

}  // namespace quend
