#include "platform/qt/qt_dialog_window.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QEventLoop>
#include <QIcon>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPushButton>
#include <QTimer>
#include <QToolTip>
#include <QWindow>
#include <algorithm>

#include "platform/qt/qt_canvas.h"
#include "platform/qt/qt_dialog_peer.h"
#include "platform/qt/qt_keys.h"
#include "platform/qt/qt_platform.h"
#include "platform/qt/qt_text.h"
#include "platform/qt/qt_window_placement.h"

namespace quend {

namespace {

MouseButton ButtonOf(Qt::MouseButton b) {
  switch (b) {
    case Qt::LeftButton:
      return MouseButton::kLeft;
    case Qt::RightButton:
      return MouseButton::kRight;
    case Qt::MiddleButton:
      return MouseButton::kMiddle;
    default:
      return MouseButton::kNone;
  }
}

// The client area of a painted window: the book paints it into an off-screen picture, which
// then goes to the screen in one piece, so nothing flickers; mouse events go to the book.
class PaintedClient : public QWidget {
 public:
  PaintedClient(DialogWindow* window, QWidget* parent) : QWidget(parent), window_(window) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
    setProperty(kPaintedClientProperty, true);
  }

 protected:
  void paintEvent(QPaintEvent* event) override {
    const qreal ratio = devicePixelRatioF();
    QPixmap buffer(size() * ratio);
    buffer.setDevicePixelRatio(ratio);
    buffer.fill(palette().color(QPalette::Window));
    QtDialogPeer* p = window_->peer();
    if (p && !p->Quiet()) {
      QPainter painter(&buffer);
      painter.setRenderHint(QPainter::TextAntialiasing);
      QtCanvas canvas(&buffer, font(), {width(), height()});
      canvas.Attach(&painter);
      const QRect r = event->rect();
      p->dialog().DispatchPaint(canvas, {r.left(), r.top(), r.right() + 1, r.bottom() + 1});
    }
    QPainter screen(this);
    screen.drawPixmap(
        event->rect(), buffer,
        QRectF(QPointF(event->rect().topLeft()) * ratio, QSizeF(event->rect().size()) * ratio));
  }
  bool event(QEvent* e) override {
    if (e->type() != QEvent::ToolTip) return QWidget::event(e);
    auto* help = static_cast<QHelpEvent*>(e);
    QtDialogPeer* p = window_->peer();
    const std::string tip =
        p && !p->Quiet() ? p->dialog().ToolTipAt(help->pos().x(), help->pos().y()) : std::string();
    if (tip.empty()) {
      QToolTip::hideText();
      e->ignore();
    } else {
      QString text = ToQt(tip);
      text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
      QToolTip::showText(help->globalPos(), text, this);
    }
    return true;
  }
  void mousePressEvent(QMouseEvent* e) override { Mouse(MouseAction::kDown, e); }
  void mouseReleaseEvent(QMouseEvent* e) override { Mouse(MouseAction::kUp, e); }
  void mouseMoveEvent(QMouseEvent* e) override { Mouse(MouseAction::kMove, e); }
  // The second press of a double click is a press as well, as on windows that take no double
  // clicks: quick clicks on a marker all count.
  void mouseDoubleClickEvent(QMouseEvent* e) override {
    Mouse(MouseAction::kDown, e);
    Mouse(MouseAction::kDoubleClick, e);
  }

 private:
  void Mouse(MouseAction action, QMouseEvent* e) {
    QtDialogPeer* p = window_->peer();
    if (!p || p->Quiet()) return;
    MouseEvent m;
    m.button = action == MouseAction::kMove ? MouseButton::kNone : ButtonOf(e->button());
    const QPoint pos = e->position().toPoint();
    m.x = pos.x();
    m.y = pos.y();
    m.mods = ModsOf(e->modifiers(), e->buttons());
    p->dialog().DispatchMouse(action, m);
  }

  DialogWindow* window_;
};

}  // namespace

// ---------------------------------------------------------------------------------------------
// The window

DialogWindow::DialogWindow(QtDialogPeer* peer, QWidget* parent, Qt::WindowFlags flags)
    : QDialog(parent, flags), peer_(peer) {
  setSizeGripEnabled(false);
}

void DialogWindow::keyPressEvent(QKeyEvent* event) {
  if (peer_ && HandleWindowKey(*peer_, *this, event)) return;
  QDialog::keyPressEvent(event);
}

void DialogWindow::closeEvent(QCloseEvent* event) {
  if (ending_ || !peer_) {
    event->accept();
    return;
  }
  // The Dialog decides; when it agrees it ends the window itself.
  event->ignore();
  peer_->CloseRequest();
}

void DialogWindow::contextMenuEvent(QContextMenuEvent* event) {
  if (peer_ && peer_->HasSystemMenu()) {
    peer_->ShowSystemMenu(event->globalPos());
    event->accept();
    return;
  }
  QDialog::contextMenuEvent(event);
}

void DialogWindow::moveEvent(QMoveEvent* event) {
  if (!isMinimized()) lastNormalFrame_ = frameGeometry();
  QDialog::moveEvent(event);
}

void DialogWindow::resizeEvent(QResizeEvent* event) {
  if (!isMinimized()) lastNormalFrame_ = frameGeometry();
  QDialog::resizeEvent(event);
}

bool DialogWindow::eventFilter(QObject* watched, QEvent* event) {
  // A focused button takes Enter itself, before the window: it goes off once per key press.
  if (IsRepeatedEnter(event) && qobject_cast<QAbstractButton*>(watched)) return true;
  // A field keeps Ctrl+C and Ctrl+X for its selected text and Ctrl+V for the clipboard's; the
  // window's key handler may claim them first when nothing is selected (copying a whole
  // appointment) or for its own paste.
  if (peer_ && event->type() == QEvent::KeyPress && !peer_->Quiet()) {
    auto* key = static_cast<QKeyEvent*>(event);
    auto* edit = qobject_cast<QLineEdit*>(watched);
    const auto mods = key->modifiers() & ~Qt::KeypadModifier;
    const bool ctrl =
        mods == Qt::ControlModifier || mods == (Qt::ControlModifier | Qt::ShiftModifier);
    const bool cutOrCopy = key->key() == Qt::Key_C || key->key() == Qt::Key_X;
    if (edit && ctrl && (key->key() == Qt::Key_V || (cutOrCopy && !edit->hasSelectedText())) &&
        peer_->dialog().DispatchKey(VirtualKey(key->key()),
                                    ModsOf(key->modifiers(), Qt::NoButton)))
      return true;
  }
  if (peer_ && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) {
    auto* fe = static_cast<QFocusEvent*>(event);
    QVariant id = watched->property(kControlIdProperty);
    if (id.isValid() && fe->reason() != Qt::PopupFocusReason) {
      bool in = event->type() == QEvent::FocusIn;
      QWidget* now = QApplication::focusWidget();
      // Moving between the parts of one control (a drop-down list and its edit) is no change.
      bool sameControl = !in && now && now->window() == this &&
                         now->property(kControlIdProperty).isValid() &&
                         now->property(kControlIdProperty).toInt() == id.toInt();
      if (!sameControl) peer_->FocusChanged(id.toInt(), in);
    }
  }
  return QDialog::eventFilter(watched, event);
}

void DialogWindow::accept() {
  // Only End closes the window.
}

void DialogWindow::reject() {
  if (peer_) peer_->CloseRequest();
}

// ---------------------------------------------------------------------------------------------
// The peer's window

QtDialogPeer::QtDialogPeer(QtPlatform& platform, Dialog& dialog)
    : platform_(platform), dialog_(dialog) {}

QtDialogPeer::~QtDialogPeer() {
  SetCapture(false);
  for (auto& [id, t] : timers_) delete t.data();
  timers_.clear();
  if (window_) {
    window_->Detach();
    window_->SetEnding();
    window_->hide();
    window_->deleteLater();
  }
  if (dialog_.Template().mainWindow) platform_.MainWindowEnded(this);
}

bool QtDialogPeer::Build() {
  if (built_) return window_ != nullptr;
  built_ = true;
  platform_.AwaitFonts();
  const DialogTemplate& t = dialog_.Template();

  QWidget* parentWidget = nullptr;
  if (Dialog* pd = dialog_.Parent()) {
    if (auto* pp = dynamic_cast<QtDialogPeer*>(pd->peer())) parentWidget = pp->LiveWindow();
  }
  Qt::WindowFlags flags = Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint;
  if (t.mainWindow) {
    flags |= Qt::Window | Qt::WindowMinimizeButtonHint;
  } else {
    flags |= Qt::Dialog;
    if (t.minimizeBox) flags |= Qt::WindowMinimizeButtonHint;
  }
  if (t.popup) flags = PopupFlags();
  window_ = new DialogWindow(this, parentWidget, flags);
  window_->setObjectName(QString::fromStdString(t.name));
  window_->setWindowTitle(ToQt(t.caption));
  if (const QIcon* icon = platform_.WindowIcon(t.icon)) window_->setWindowIcon(*icon);

  DialogUnits units(window_->font());
  QWidget* client = t.painted ? new PaintedClient(window_, window_) : new QWidget(window_);
  client->setObjectName(QStringLiteral("client"));
  client_ = client;
  units_ = units;
  BuildControls(client);
  if (const MenuTemplate* menu = dialog_.Menu()) BuildMenuBar(*menu);
  BuildSystemMenu();

  int width = t.pixels ? t.width : units.X(t.width);
  int height = t.pixels ? t.height : units.Y(t.height);
  int menuHeight = 0;
  if (menuBar_) {
    // A bar that cannot show all its titles widens the window rather than hide one.
    width = std::max(width, menuBar_->sizeHint().width());
    menuHeight = menuBar_->heightForWidth(width);
    if (menuHeight <= 0) menuHeight = menuBar_->sizeHint().height();
    menuBar_->setGeometry(0, 0, width, menuHeight);
  }
  client->setGeometry(0, menuHeight, width, height);
  window_->setFixedSize(width, menuHeight + height);

  if (t.popup) PreparePopup();
  if (t.mainWindow) platform_.MainWindowOpened(this);
  return true;
}

// ---------------------------------------------------------------------------------------------
// Life cycle

int QtDialogPeer::RunModal() {
  modal_ = true;
  if (!Build()) return kIdCancel;
  dialog_.DispatchSetup();
  if (ended_ || !window_) return result_;
  // Nobody will answer while the program is being ended: cancelled without showing.
  if (platform_.TerminationRequested()) {
    dialog_.Destroy(kIdCancel);
    return result_;
  }
  ModalLoopScope running;
  // Modal to the window that opened it: the other windows stay usable meanwhile.
  block_.emplace(ModalOwner(dialog_.Parent()), window_);
  ShowWindow();
  window_->activateWindow();
  QEventLoop loop;
  loop_ = &loop;
  QObject::connect(window_, &QObject::destroyed, &loop, &QEventLoop::quit);
  loop.exec(QEventLoop::DialogExec);
  loop_ = nullptr;
  block_.reset();
  return result_;
}

bool QtDialogPeer::ShowModeless() {
  if (!Build()) return false;
  dialog_.DispatchSetup();
  if (ended_ || !window_) return true;
  if (!dialog_.Template().startHidden) ShowWindow();
  return true;
}

void QtDialogPeer::Show(bool on) {
  if (!window_ || ended_) return;
  if (!on) {
    window_->hide();
    return;
  }
  ShowWindow();
  window_->raise();
  if (!dialog_.Template().popup) window_->activateWindow();
}

void QtDialogPeer::Invalidate(const Rect& area) {
  if (!client_ || ended_) return;
  if (area.Empty()) {
    client_->update();
  } else {
    client_->update(QRect(area.left, area.top, area.right - area.left, area.bottom - area.top));
  }
}

void QtDialogPeer::ShowWindow() {
  // Without a default button in the template none is made up: QDialog would take the first
  // button. A focused button still answers Enter.
  bool hasDefault = false;
  for (const auto& c : controls_) hasDefault |= (c.tmpl.style & kDefaultButton) != 0;
  std::vector<QPushButton*> buttons;
  if (!hasDefault) {
    for (const auto& c : controls_) {
      auto* b = qobject_cast<QPushButton*>(c.widget.data());
      if (b && b->autoDefault()) {
        b->setAutoDefault(false);
        buttons.push_back(b);
      }
    }
  }
  window_->show();
  for (QPushButton* b : buttons) b->setAutoDefault(true);
}

void QtDialogPeer::End(int result) {
  if (ended_) return;
  ended_ = true;
  result_ = result;
  SetCapture(false);
  for (auto& [id, t] : timers_) delete t.data();
  timers_.clear();
  if (modal_) {
    // The controls stay readable until the Dialog lets go of its peer.
    if (window_) {
      window_->SetEnding();
      window_->hide();
    }
    // The owner is usable at once, also while a loop opened meanwhile keeps this one waiting.
    block_.reset();
    if (loop_) loop_->exit(0);
    return;
  }
  // Owned windows go first, as they did with their owner.
  std::vector<Dialog*> children = dialog_.Children();
  for (Dialog* child : children) child->Destroy(kIdCancel);
  // Modal ones too, at once: left to the deletion of this window they would stay on the screen
  // while a loop opened meanwhile runs.
  if (window_) EndModalsOwnedBy(window_);
  if (window_) {
    window_->SetEnding();
    window_->hide();
    window_->deleteLater();
  }
  Dialog& dialog = dialog_;
  if (dialog.Template().mainWindow) platform_.MainWindowEnded(this);
  dialog.DispatchDestroyed();  // may delete this peer
}

void QtDialogPeer::CloseRequest() {
  if (Quiet()) return;
  dialog_.DispatchCloseRequest();
}

void QtDialogPeer::FocusChanged(int id, bool in) {
  if (Quiet()) return;
  if (in) {
    if (focusId_ == id) return;
    focusId_ = id;
    dialog_.DispatchNotify(id, Notify::kSetFocus);
  } else {
    if (focusId_ != id) return;
    focusId_ = 0;
    dialog_.DispatchNotify(id, Notify::kKillFocus);
  }
}

// ---------------------------------------------------------------------------------------------
// Window

void QtDialogPeer::SetCaption(std::string_view caption) {
  if (window_) window_->setWindowTitle(ToQt(caption));
}

void QtDialogPeer::Move(int x, int y) {
  if (window_) window_->move(OnScreen(*window_, QPoint(x, y)));
}

Rect QtDialogPeer::NormalPlacement() const {
  if (!window_) return {};
  QRect f = window_->frameGeometry();
  if (window_->isMinimized() && window_->LastNormalFrame().isValid())
    f = window_->LastNormalFrame();
  return {f.left(), f.top(), f.left() + f.width(), f.top() + f.height()};
}

void QtDialogPeer::SetTopmost(bool on) {
  if (!window_) return;
  Qt::WindowFlags flags = window_->windowFlags();
  if (flags.testFlag(Qt::WindowStaysOnTopHint) == on) return;
  flags.setFlag(Qt::WindowStaysOnTopHint, on);
  if (QWindow* native = window_->windowHandle()) {
    // Told to the window system in place. QWidget::setWindowFlags would make the native window
    // anew, hidden and shown again, and a window manager frames the new one late: until then
    // its frame position lies by the frame's size, and the desk stored Top=-20 at its close.
    window_->overrideWindowFlags(flags);
    native->setFlags(flags);
    return;
  }
  window_->setWindowFlags(flags);  // no native window yet: nothing to lose
}

void QtDialogPeer::Activate() {
  if (!window_) return;
  if (window_->isMinimized()) window_->showNormal();
  window_->raise();
  window_->activateWindow();
}

bool QtDialogPeer::SetTimer(int id, int periodMs) {
  if (!window_ || ended_) return false;
  QPointer<QTimer>& t = timers_[id];
  if (!t) {
    t = new QTimer(window_);
    DialogWindow* win = window_;
    QObject::connect(t, &QTimer::timeout, win,
                     ToPeer(win, [id](QtDialogPeer& p) { p.dialog().DispatchTimer(id); }));
  }
  t->start(std::max(1, periodMs));
  return true;
}

void QtDialogPeer::KillTimer(int id) {
  auto it = timers_.find(id);
  if (it == timers_.end()) return;
  delete it->second.data();
  timers_.erase(it);
}

}  // namespace quend
