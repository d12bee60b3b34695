#pragma once
// The keyboard of a Dialog's window: the window system's virtual keys and key flags, and the
// keys the window answers itself.
#include <QEvent>
#include <Qt>
#include <cstdint>

class QKeyEvent;
class QObject;

namespace quend {

class DialogWindow;
class QtDialogPeer;

// The window system's virtual key of a Qt key; 0 for keys the program never asks for.
int VirtualKey(int qtKey);
// The key and button flags of an event.
uint32_t ModsOf(Qt::KeyboardModifiers keys, Qt::MouseButtons buttons);

// A key press that reached the window: the book's key handler first, then Escape, Alt+F4 and
// Shift+F10. True when the key was used; otherwise the dialog's own handling follows.
bool HandleWindowKey(QtDialogPeer& peer, DialogWindow& window, QKeyEvent* event);

// True for a key press that repeats while Enter is held: a button goes off once per press.
bool IsRepeatedEnter(const QEvent* event);

}  // namespace quend
