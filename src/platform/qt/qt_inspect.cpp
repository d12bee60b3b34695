/*
 * Finds the Qt peer behind a Dialog and passes each query on to it, answering nullptr when there
 * is none.
 */
#include "platform/qt/qt_inspect.h"

#include "platform/qt/qt_dialog_peer.h"

namespace quend::inspect {

namespace {
// The cast gives nullptr for a missing peer as well as for one of another backend, so one check
// covers both.
QtDialogPeer* PeerOf(const Dialog& dialog) {
  return dynamic_cast<QtDialogPeer*>(dialog.peer());
}
}  // namespace

// Uses window() rather than LiveWindow(), so an ended window is still found until it is deleted.
QWidget* WindowOf(const Dialog& dialog) {
  QtDialogPeer* p = PeerOf(dialog);
  return p ? p->window() : nullptr;
}

QWidget* ControlOf(const Dialog& dialog, int id) {
  QtDialogPeer* p = PeerOf(dialog);
  return p ? p->Control(id) : nullptr;
}

QWidget* ControlAt(const Dialog& dialog, size_t index) {
  QtDialogPeer* p = PeerOf(dialog);
  return p ? p->ControlAt(index) : nullptr;
}

QMenuBar* MenuBarOf(const Dialog& dialog) {
  QtDialogPeer* p = PeerOf(dialog);
  return p ? p->menuBar() : nullptr;
}

QMenu* SystemMenuOf(const Dialog& dialog) {
  QtDialogPeer* p = PeerOf(dialog);
  return p ? p->systemMenu() : nullptr;
}

QAction* MenuActionOf(const Dialog& dialog, int id) {
  QtDialogPeer* p = PeerOf(dialog);
  return p ? p->MenuAction(id) : nullptr;
}

}  // namespace quend::inspect
