// The mouse capture of a window: Qt's mouse grab on its client, which then receives every mouse
// move and release of the program, mapped to client coordinates. And where the mouse is.
#include <QCursor>
#include <QWidget>

#include "platform/qt/qt_dialog_peer.h"

namespace quend {

void QtDialogPeer::SetCapture(bool on) {
  QWidget* client = client_;
  if (!client) return;
  if (!on) {
    if (QWidget::mouseGrabber() == client) client->releaseMouse();
    return;
  }
  // A grab on a window that is not on the screen would swallow every mouse event.
  if (!ended_ && client->isVisible()) client->grabMouse();
}

void QtDialogPeer::ClientToScreen(int& x, int& y) const {
  QWidget* client = client_;
  if (!client) return;
  const QPoint p = client->mapToGlobal(QPoint(x, y));
  x = p.x();
  y = p.y();
}

bool QtDialogPeer::HasMouse() const {
  if (!window_ || ended_ || !window_->isVisible() || !window_->isActiveWindow()) return false;
  return window_->frameGeometry().contains(QCursor::pos());
}

}  // namespace quend
