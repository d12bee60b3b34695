#pragma once
// The top-level window of a Dialog: it hands keys, close requests, the context menu and focus
// changes to its peer and remembers where it last stood while not minimized.
#include <QDialog>
#include <QRect>

namespace quend {

class QtDialogPeer;

// The property that carries a control's id on its widgets.
inline constexpr const char* kControlIdProperty = "quendId";
// The property that marks the client of a painted window.
inline constexpr const char* kPaintedClientProperty = "quendPainted";

class DialogWindow : public QDialog {
 public:
  DialogWindow(QtDialogPeer* peer, QWidget* parent, Qt::WindowFlags flags);
  QtDialogPeer* peer() const { return peer_; }
  void Detach() { peer_ = nullptr; }
  void SetEnding() { ending_ = true; }
  QRect LastNormalFrame() const { return lastNormalFrame_; }

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 public:
  void accept() override;
  void reject() override;

 private:
  QtDialogPeer* peer_;
  bool ending_ = false;
  QRect lastNormalFrame_;
};

}  // namespace quend
