// Popup windows: frameless pictures above their parent window, like the bubble help. They
// never take the focus, the activation or the mouse, so the window below goes on receiving
// the mouse moves that hide them.
#include <QBitmap>
#include <QImage>

#include "platform/qt/qt_pictures.h"
#include "platform/qt/qt_dialog_peer.h"
#include "platform/qt/qt_text.h"

namespace quend {

Qt::WindowFlags QtDialogPeer::PopupFlags() {
  // A tool tip window has no frame and no taskbar entry and is put above the other windows
  // without the window manager.
  return Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
         Qt::WindowDoesNotAcceptFocus | Qt::WindowTransparentForInput;
}

void QtDialogPeer::PreparePopup() {
  window_->setAttribute(Qt::WA_ShowWithoutActivating);
  window_->setFocusPolicy(Qt::NoFocus);
  const std::string& shape = dialog_.Template().shape;
  if (shape.empty()) return;
  const QImage picture = ReadPicture(QStringLiteral(":/bitmaps/%1.png").arg(ToQt(shape)));
  if (picture.isNull() || !picture.hasAlphaChannel()) return;
  window_->setMask(QBitmap::fromImage(picture.createAlphaMask()));
}

}  // namespace quend
