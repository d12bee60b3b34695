#include "platform/qt/qt_dialog_peer.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QEventLoop>
#include <QFile>
#include <QFrame>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QToolButton>
#include <algorithm>
#include <set>

#include "platform/qt/qt_canvas.h"
#include "platform/qt/qt_controls.h"
#include "platform/qt/qt_platform.h"
#include "platform/qt/qt_text.h"

namespace quend {

namespace {

constexpr const char* kIdProperty = "quendId";
constexpr int kDefaultListTabStopDu = 32;

QString PictureFile(int number) {
  return QStringLiteral(":/bitmaps/%1.png").arg(number);
}

QPixmap LoadPicture(int number) {
  QString file = PictureFile(number);
  return QFile::exists(file) ? QPixmap(file) : QPixmap();
}

// A slot that reaches the peer only while the window still belongs to a live one.
template <class F>
auto ToPeer(DialogWindow* w, F f) {
  return [w, f] {
    QtDialogPeer* p = w->peer();
    if (p && !p->Quiet()) f(*p);
  };
}

std::string Truncated(std::string_view text, int limit) {
  std::string s(text);
  if (limit > 0 && s.size() > static_cast<size_t>(limit)) s.resize(static_cast<size_t>(limit));
  return s;
}

bool HasVisibleMnemonic(ControlKind kind) {
  switch (kind) {
    case ControlKind::kStatic:
    case ControlKind::kPushButton:
    case ControlKind::kBitmapButton:
    case ControlKind::kRadio:
    case ControlKind::kCheckBox:
      return true;
    default:
      return false;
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

// The window system's virtual key of a Qt key; 0 for keys the program never asks for.
int VirtualKey(int key) {
  if (key >= Qt::Key_A && key <= Qt::Key_Z) return 'A' + (key - Qt::Key_A);
  if (key >= Qt::Key_0 && key <= Qt::Key_9) return '0' + (key - Qt::Key_0);
  if (key >= Qt::Key_F1 && key <= Qt::Key_F12) return kVkF1 + (key - Qt::Key_F1);
  switch (key) {
    case Qt::Key_Backspace:
      return kVkBack;
    case Qt::Key_Tab:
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

// The client area of a painted window: the book paints it into an off-screen picture, which
// then goes to the screen in one piece, so nothing flickers; mouse events go to the book.
class PaintedClient : public QWidget {
 public:
  PaintedClient(DialogWindow* window, QWidget* parent) : QWidget(parent), window_(window) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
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

// Marks programmatic changes, so that they do not come back as notifications.
class QtDialogPeer::QuietScope {
 public:
  explicit QuietScope(const QtDialogPeer* p) : p_(const_cast<QtDialogPeer*>(p)) { ++p_->quiet_; }
  ~QuietScope() { --p_->quiet_; }

 private:
  QtDialogPeer* p_;
};

// ---------------------------------------------------------------------------------------------
// The window

DialogWindow::DialogWindow(QtDialogPeer* peer, QWidget* parent, Qt::WindowFlags flags)
    : QDialog(parent, flags), peer_(peer) {
  setSizeGripEnabled(false);
}

void DialogWindow::keyPressEvent(QKeyEvent* event) {
  if (peer_ && !peer_->Quiet()) {
    int vk = VirtualKey(event->key());
    if (vk != 0 && peer_->dialog().DispatchKey(vk, ModsOf(event->modifiers(), Qt::NoButton)))
      return;
  }
  if (peer_) {
    const auto mods = event->modifiers() & ~Qt::KeypadModifier;
    if (event->key() == Qt::Key_Escape && mods == Qt::NoModifier) {
      // Escape cancels a dialog; the main window is closed only on purpose (Alt-F4, its menu).
      if (!peer_->dialog().Template().mainWindow) peer_->CloseRequest();
      return;
    }
    if (event->key() == Qt::Key_F4 && mods == Qt::AltModifier) {
      peer_->CloseRequest();
      return;
    }
    if (event->key() == Qt::Key_F10 && mods == Qt::ShiftModifier && peer_->HasSystemMenu()) {
      QWidget* at = focusWidget() ? focusWidget() : this;
      peer_->ShowSystemMenu(at->mapToGlobal(at->rect().center()));
      return;
    }
  }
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
  if (peer_ && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) {
    auto* fe = static_cast<QFocusEvent*>(event);
    QVariant id = watched->property(kIdProperty);
    if (id.isValid() && fe->reason() != Qt::PopupFocusReason) {
      bool in = event->type() == QEvent::FocusIn;
      QWidget* now = QApplication::focusWidget();
      // Moving between the parts of one control (a drop-down list and its edit) is no change.
      bool sameControl = !in && now && now->window() == this &&
                         now->property(kIdProperty).isValid() &&
                         now->property(kIdProperty).toInt() == id.toInt();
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
// The peer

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
  const DialogTemplate& t = dialog_.Template();

  QWidget* parentWidget = nullptr;
  if (Dialog* pd = dialog_.Parent()) {
    auto* pp = dynamic_cast<QtDialogPeer*>(pd->peer());
    if (pp && pp->window_ && !pp->ended_) parentWidget = pp->window_;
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
  if (!t.icon.empty()) {
    QString icon = QStringLiteral(":/icons/%1.png").arg(QString::fromStdString(t.icon));
    if (QFile::exists(icon)) window_->setWindowIcon(QIcon(icon));
  }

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

void QtDialogPeer::BuildControls(QWidget* client) {
  const auto& tmpl = dialog_.Template().controls;
  controls_.reserve(tmpl.size());
  for (const auto& ct : tmpl) {
    ControlSlot c;
    c.tmpl = ct;
    c.label = ct.text;
    controls_.push_back(std::move(c));
    if (ct.id != -1 && !byId_.count(ct.id)) byId_[ct.id] = controls_.size() - 1;
  }

  QButtonGroup* group = nullptr;
  std::vector<QWidget*> frames;
  for (size_t i = 0; i < controls_.size(); ++i) {
    ControlSlot& c = controls_[i];
    QWidget* w = MakeControl(c, client);
    c.widget = w;
    w->setProperty(kIdProperty, c.tmpl.id);
    w->installEventFilter(window_);
    if (auto* combo = qobject_cast<QComboBox*>(w); combo && combo->lineEdit()) {
      combo->lineEdit()->setProperty(kIdProperty, c.tmpl.id);
      combo->lineEdit()->installEventFilter(window_);
    }
    if (c.tmpl.kind == ControlKind::kRadio) {
      bool starts = !group || (c.tmpl.style & kGroup) ||
                    (i > 0 && controls_[i - 1].tmpl.kind != ControlKind::kRadio);
      if (starts) {
        group = new QButtonGroup(window_);
        group->setExclusive(true);
      }
      auto* rb = static_cast<QRadioButton*>(w);
      rb->setAutoExclusive(false);
      group->addButton(rb);
      c.group = group;
    }
    if (c.tmpl.kind == ControlKind::kFrame) frames.push_back(w);
    if (c.tmpl.style & kDisabled) w->setEnabled(false);
    if (c.tmpl.style & kHidden) w->hide();
  }

  // A static text's mnemonic goes to the control after it.
  for (size_t i = 0; i < controls_.size(); ++i) {
    ControlSlot& c = controls_[i];
    if (c.tmpl.kind != ControlKind::kStatic) continue;
    auto* label = static_cast<QLabel*>(c.widget.data());
    if (!MnemonicOf(ToQt(c.label)).isNull() && i + 1 < controls_.size())
      label->setBuddy(controls_[i + 1].widget);
    ShowLabel(c);
  }

  // Tab order is control order.
  QWidget* prev = nullptr;
  for (auto& c : controls_) {
    QWidget* w = c.widget;
    if (!(w->focusPolicy() & Qt::TabFocus)) continue;
    if (prev) QWidget::setTabOrder(prev, w);
    prev = w;
  }
  // Frames lie beneath the controls they surround.
  for (QWidget* f : frames) f->lower();
}

QWidget* QtDialogPeer::MakeControl(ControlSlot& c, QWidget* client) {
  const ControlTemplate& t = c.tmpl;
  const uint32_t style = t.style;
  QRect r = dialog_.Template().pixels ? QRect(t.x, t.y, t.width, t.height)
                                      : units_.ToPixels(t.x, t.y, t.width, t.height);
  DialogWindow* win = window_;
  const int id = t.id;
  const QString text = ToQt(t.text);
  Qt::Alignment hAlign = (style & kCenter)       ? Qt::AlignHCenter
                         : (style & kRightAlign) ? Qt::AlignRight
                                                 : Qt::AlignLeft;
  auto command = ToPeer(win, [id](QtDialogPeer& p) { p.dialog().DispatchCommand(id); });
  auto notify = [win, id](Notify code) {
    return ToPeer(win, [id, code](QtDialogPeer& p) { p.dialog().DispatchNotify(id, code); });
  };

  QWidget* w = nullptr;
  switch (t.kind) {
    case ControlKind::kStatic: {
      auto* l = new QLabel(client);
      l->setTextFormat(Qt::PlainText);
      l->setWordWrap(true);
      l->setAlignment(hAlign | Qt::AlignTop);
      if (style & kHeading) {
        QFont f = l->font();
        f.setBold(true);
        l->setFont(f);
      }
      w = l;
      break;
    }
    case ControlKind::kEdit: {
      auto* e = new QLineEdit(client);
      e->setMaxLength(t.limit > 0 ? t.limit : 32767);
      e->setValidator(new Cp1252Validator(e));
      if (style & kPassword) e->setEchoMode(QLineEdit::Password);
      if (style & kReadOnly) e->setReadOnly(true);
      e->setAlignment(hAlign | Qt::AlignVCenter);
      QObject::connect(e, &QLineEdit::textEdited, e, notify(Notify::kChanged));
      w = e;
      break;
    }
    case ControlKind::kMultiEdit: {
      auto* e = new QPlainTextEdit(client);
      e->setTabChangesFocus(true);
      e->setProperty("quendFilter",
                     QVariant::fromValue(static_cast<QObject*>(new MultiEditFilter(e, t.limit))));
      if (style & kReadOnly) e->setReadOnly(true);
      QObject::connect(e, &QPlainTextEdit::textChanged, e, notify(Notify::kChanged));
      w = e;
      break;
    }
    case ControlKind::kPushButton: {
      auto* b = new QPushButton(text, client);
      b->setAutoDefault(true);
      if (style & kDefaultButton) b->setDefault(true);
      QObject::connect(b, &QPushButton::clicked, b, command);
      w = b;
      break;
    }
    case ControlKind::kBitmapButton: {
      auto* b = new BitmapButton(LoadPicture(id + 1000), LoadPicture(id + 3000),
                                 LoadPicture(id + 5000), client);
      b->SetLabel(text);
      b->setAutoDefault(true);
      if (style & kDefaultButton) b->setDefault(true);
      QObject::connect(b, &QPushButton::clicked, b, command);
      w = b;
      break;
    }
    case ControlKind::kRadio: {
      auto* b = new QRadioButton(text, client);
      QObject::connect(b, &QRadioButton::clicked, b, command);
      w = b;
      break;
    }
    case ControlKind::kCheckBox: {
      auto* b = new QCheckBox(text, client);
      QObject::connect(b, &QCheckBox::clicked, b, command);
      w = b;
      break;
    }
    case ControlKind::kComboBox: {
      auto* cb = new QComboBox(client);
      cb->setEditable(true);
      cb->setInsertPolicy(QComboBox::NoInsert);
      cb->setCompleter(nullptr);
      QLineEdit* e = cb->lineEdit();
      e->setValidator(new Cp1252Validator(e));
      if (t.limit > 0) e->setMaxLength(t.limit);
      if (style & kReadOnly) e->setReadOnly(true);
      QObject::connect(cb, &QComboBox::activated, cb, notify(Notify::kSelectionChanged));
      QObject::connect(e, &QLineEdit::textEdited, cb, notify(Notify::kChanged));
      // The template's height includes the dropped-down list; the closed box keeps its own.
      r.setHeight(cb->sizeHint().height());
      w = cb;
      break;
    }
    case ControlKind::kListBox: {
      auto* l = new QListWidget(client);
      l->setSelectionMode(QAbstractItemView::SingleSelection);
      l->setUniformItemSizes(true);
      l->setTextElideMode(Qt::ElideNone);
      std::vector<int> stops;
      for (int s : t.tabStops) stops.push_back(units_.X(s));
      l->setItemDelegate(new TabStopDelegate(stops, units_.X(kDefaultListTabStopDu), l));
      l->setHorizontalScrollBarPolicy((style & kHScroll) ? Qt::ScrollBarAsNeeded
                                                         : Qt::ScrollBarAlwaysOff);
      l->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
      QObject::connect(l, &QListWidget::itemSelectionChanged, l, notify(Notify::kSelectionChanged));
      QObject::connect(l, &QListWidget::itemDoubleClicked, l, notify(Notify::kDoubleClicked));
      w = l;
      break;
    }
    case ControlKind::kFrame: {
      auto* f = new QFrame(client);
      f->setFrameStyle(QFrame::Panel | QFrame::Sunken);
      f->setLineWidth(1);
      w = f;
      break;
    }
    case ControlKind::kPicture: {
      auto* l = new QLabel(client);
      l->setAlignment(Qt::AlignCenter);
      QPixmap pm = LoadPicture(t.picture);
      if (!pm.isNull()) {
        if (pm.width() > r.width() || pm.height() > r.height())
          pm = pm.scaled(r.size(), Qt::KeepAspectRatio, Qt::SmoothTransformation);
        l->setPixmap(pm);
      }
      w = l;
      break;
    }
  }
  w->setGeometry(r);
  switch (t.kind) {
    case ControlKind::kStatic:
    case ControlKind::kFrame:
    case ControlKind::kPicture:
      w->setFocusPolicy(Qt::NoFocus);
      break;
    default:
      if (!(style & kTabStop)) w->setFocusPolicy(Qt::ClickFocus);
      break;
  }
  return w;
}

QString QtDialogPeer::MenuTitle(const std::string& text) const {
  QString title = ToQt(text);
  QChar m = MnemonicOf(title);
  if (m.isNull()) return title;
  // The window's own controls take Alt+letter first, as they did in dialogs with a menu.
  for (const auto& c : controls_) {
    if (!HasVisibleMnemonic(c.tmpl.kind) || !c.widget || (c.tmpl.style & kHidden)) continue;
    if (MnemonicOf(ToQt(c.label)) == m) return DropMnemonic(title);
  }
  return title;
}

void QtDialogPeer::BuildMenuBar(const MenuTemplate& menu) {
  menuBar_ = new QMenuBar(window_);
  menuBar_->setNativeMenuBar(false);
  auto* style = new MenuBarStyle;
  style->setParent(menuBar_);
  menuBar_->setStyle(style);
  for (const auto& popup : menu.popups) {
    if (popup.kind != MenuItem::Kind::kPopup) continue;
    if (popup.helpPopup) {
      // The help popup sits at the right end of the bar.
      auto* m = new QMenu(MenuTitle(popup.text), window_);
      FillMenu(m, popup.items);
      auto* button = new QToolButton(menuBar_);
      button->setObjectName(QStringLiteral("helpPopup"));
      button->setText(MenuTitle(popup.text));
      button->setMenu(m);
      button->setPopupMode(QToolButton::InstantPopup);
      button->setAutoRaise(true);
      button->setFocusPolicy(Qt::NoFocus);
      button->setStyleSheet(QStringLiteral("QToolButton::menu-indicator { image: none; }"));
      menuBar_->setCornerWidget(button, Qt::TopRightCorner);
      continue;
    }
    QMenu* m = menuBar_->addMenu(MenuTitle(popup.text));
    FillMenu(m, popup.items);
  }
}

void QtDialogPeer::FillMenu(QMenu* menu, const std::vector<MenuItem>& items) {
  DialogWindow* win = window_;
  for (const auto& item : items) {
    switch (item.kind) {
      case MenuItem::Kind::kSeparator:
        menu->addSeparator();
        break;
      case MenuItem::Kind::kPopup: {
        QMenu* sub = menu->addMenu(ToQt(item.text));
        FillMenu(sub, item.items);
        break;
      }
      case MenuItem::Kind::kCommand: {
        // A "\t" in the text puts the accelerator text right-aligned in the item; the key it
        // names (F1, Alt-F4) works in the whole window, as the menu promises.
        QAction* a = menu->addAction(ToQt(item.text));
        a->setEnabled(!item.grayed);
        if (auto tab = item.text.find('\t'); tab != std::string::npos) {
          QString keys =
              ToQt(item.text.substr(tab + 1)).replace(QLatin1Char('-'), QLatin1Char('+'));
          QKeySequence seq(keys, QKeySequence::PortableText);
          if (!seq.isEmpty() && seq[0] != QKeyCombination()) {
            a->setShortcut(seq);
            a->setShortcutContext(Qt::WindowShortcut);
            win->addAction(a);
          }
        }
        if (item.checked) {
          a->setCheckable(true);
          a->setChecked(true);
        }
        int id = item.id;
        menuActions_[id] = a;
        menuChecked_[id] = item.checked;
        QObject::connect(a, &QAction::triggered, win, ToPeer(win, [id, a](QtDialogPeer& p) {
                           // The check mark is the program's to set, not Qt's.
                           a->setChecked(p.menuChecked_[id]);
                           p.dialog().DispatchCommand(id);
                         }));
        break;
      }
    }
  }
}

void QtDialogPeer::BuildSystemMenu() {
  DialogWindow* win = window_;
  sysMenu_ = new QMenu(window_);
  sysMenu_->setObjectName(QStringLiteral("systemMenu"));
  if (dialog_.Template().minimizeBox) {
    QAction* a = sysMenu_->addAction(QStringLiteral("Minimieren"));
    QObject::connect(a, &QAction::triggered, win, [win] { win->showMinimized(); });
  }
  QAction* close = sysMenu_->addAction(QStringLiteral("Schlie\u00DFen\tAlt+F4"));
  QObject::connect(close, &QAction::triggered, win,
                   ToPeer(win, [](QtDialogPeer& p) { p.CloseRequest(); }));
}

bool QtDialogPeer::HasSystemMenu() const {
  return dialog_.Template().mainWindow || sysAppended_;
}

void QtDialogPeer::ShowSystemMenu(const QPoint& globalPos) {
  if (sysMenu_) sysMenu_->popup(globalPos);
}

void QtDialogPeer::AppendSystemMenu(const std::vector<MenuItem>& items) {
  if (!sysMenu_) return;
  DialogWindow* win = window_;
  if (!sysAppended_) {
    sysMenu_->addSeparator();
    sysAppended_ = true;
  }
  for (const auto& item : items) {
    if (item.kind == MenuItem::Kind::kSeparator) {
      sysMenu_->addSeparator();
      continue;
    }
    if (item.kind != MenuItem::Kind::kCommand) continue;
    QAction* a = sysMenu_->addAction(ToQt(item.text));
    a->setEnabled(!item.grayed);
    int id = item.id;
    if (item.checked) {
      a->setCheckable(true);
      a->setChecked(true);
    }
    sysActions_[id] = a;
    sysChecked_[id] = item.checked;
    QObject::connect(a, &QAction::triggered, win, ToPeer(win, [id, a](QtDialogPeer& p) {
                       a->setChecked(p.sysChecked_[id]);
                       p.dialog().DispatchSysCommand(id);
                     }));
  }
}

void QtDialogPeer::SetSystemMenuChecked(int id, bool on) {
  sysChecked_[id] = on;
  auto it = sysActions_.find(id);
  if (it != sysActions_.end() && it->second) {
    it->second->setCheckable(true);
    it->second->setChecked(on);
  }
}

bool QtDialogPeer::SystemMenuChecked(int id) const {
  auto it = sysChecked_.find(id);
  return it != sysChecked_.end() && it->second;
}

void QtDialogPeer::SetMenuChecked(int id, bool on) {
  menuChecked_[id] = on;
  auto it = menuActions_.find(id);
  if (it != menuActions_.end() && it->second) {
    it->second->setCheckable(true);
    it->second->setChecked(on);
  }
}

bool QtDialogPeer::MenuChecked(int id) const {
  auto it = menuChecked_.find(id);
  return it != menuChecked_.end() && it->second;
}

void QtDialogPeer::SetMenuEnabled(int id, bool on) {
  auto it = menuActions_.find(id);
  if (it != menuActions_.end() && it->second) it->second->setEnabled(on);
}

QAction* QtDialogPeer::MenuAction(int id) const {
  auto it = menuActions_.find(id);
  if (it != menuActions_.end()) return it->second;
  auto s = sysActions_.find(id);
  return s != sysActions_.end() ? s->second.data() : nullptr;
}

// ---------------------------------------------------------------------------------------------
// Life cycle

int QtDialogPeer::RunModal() {
  modal_ = true;
  if (!Build()) return kIdCancel;
  window_->setWindowModality(Qt::ApplicationModal);
  dialog_.DispatchSetup();
  if (ended_ || !window_) return result_;
  ShowWindow(false);
  window_->activateWindow();
  QEventLoop loop;
  loop_ = &loop;
  QObject::connect(window_, &QObject::destroyed, &loop, &QEventLoop::quit);
  loop.exec(QEventLoop::DialogExec);
  loop_ = nullptr;
  return result_;
}

bool QtDialogPeer::ShowModeless() {
  if (!Build()) return false;
  dialog_.DispatchSetup();
  if (ended_ || !window_) return true;
  if (!dialog_.Template().startHidden) ShowWindow(false);
  return true;
}

void QtDialogPeer::Show(bool on) {
  if (!window_ || ended_) return;
  if (!on) {
    window_->hide();
    return;
  }
  ShowWindow(false);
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

void QtDialogPeer::ShowWindow(bool minimized) {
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
  if (minimized) {
    window_->showMinimized();
  } else {
    window_->show();
  }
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
    if (loop_) loop_->exit(0);
    return;
  }
  // Owned windows go first, as they did with their owner.
  std::vector<Dialog*> children = dialog_.Children();
  for (Dialog* child : children) child->Destroy(kIdCancel);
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
// Controls

QtDialogPeer::ControlSlot* QtDialogPeer::Find(int id) {
  auto it = byId_.find(id);
  if (it == byId_.end() || !controls_[it->second].widget) return nullptr;
  return &controls_[it->second];
}

const QtDialogPeer::ControlSlot* QtDialogPeer::Find(int id) const {
  return const_cast<QtDialogPeer*>(this)->Find(id);
}

QWidget* QtDialogPeer::Control(int id) const {
  const auto* c = Find(id);
  return c ? c->widget.data() : nullptr;
}

void QtDialogPeer::ShowLabel(ControlSlot& c) {
  QString text = ToQt(c.label);
  switch (c.tmpl.kind) {
    case ControlKind::kStatic: {
      auto* l = static_cast<QLabel*>(c.widget.data());
      text = LineBreaks(text);
      l->setText(l->buddy() ? text : WithoutMnemonic(text));
      break;
    }
    case ControlKind::kPushButton:
    case ControlKind::kRadio:
    case ControlKind::kCheckBox:
      static_cast<QAbstractButton*>(c.widget.data())->setText(text);
      break;
    case ControlKind::kBitmapButton:
      static_cast<BitmapButton*>(c.widget.data())->SetLabel(text);
      break;
    default:
      break;
  }
}

std::string QtDialogPeer::Text(int id) const {
  const auto* c = Find(id);
  if (!c) return {};
  switch (c->tmpl.kind) {
    case ControlKind::kEdit:
      return FromQt(static_cast<QLineEdit*>(c->widget.data())->text());
    case ControlKind::kMultiEdit: {
      QString t = static_cast<QPlainTextEdit*>(c->widget.data())->toPlainText();
      t.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
      return FromQt(t);
    }
    case ControlKind::kComboBox:
      return FromQt(static_cast<QComboBox*>(c->widget.data())->currentText());
    default:
      return c->label;
  }
}

void QtDialogPeer::SetText(int id, std::string_view text) {
  auto* c = Find(id);
  if (!c) return;
  QuietScope quiet(this);
  switch (c->tmpl.kind) {
    case ControlKind::kEdit: {
      auto* e = static_cast<QLineEdit*>(c->widget.data());
      e->setText(ToQt(Truncated(text, c->tmpl.limit)));
      e->setCursorPosition(0);
      break;
    }
    case ControlKind::kMultiEdit: {
      std::string s = Truncated(text, c->tmpl.limit);
      auto* e = static_cast<QPlainTextEdit*>(c->widget.data());
      auto* filter = static_cast<MultiEditFilter*>(e->property("quendFilter").value<QObject*>());
      if (filter) filter->SetBusy(true);
      e->setPlainText(LineBreaks(ToQt(s)));
      if (filter) filter->SetBusy(false);
      break;
    }
    case ControlKind::kComboBox:
      static_cast<QComboBox*>(c->widget.data())->setEditText(ToQt(Truncated(text, c->tmpl.limit)));
      break;
    default:
      c->label = std::string(text);
      ShowLabel(*c);
      break;
  }
}

bool QtDialogPeer::Checked(int id) const {
  const auto* c = Find(id);
  if (!c) return false;
  auto* b = qobject_cast<QAbstractButton*>(c->widget.data());
  return b && b->isCheckable() && b->isChecked();
}

void QtDialogPeer::SetChecked(int id, bool on) {
  auto* c = Find(id);
  if (!c) return;
  auto* b = qobject_cast<QAbstractButton*>(c->widget.data());
  if (!b || !b->isCheckable()) return;
  QuietScope quiet(this);
  if (!on && c->group && b->isChecked()) {
    // An exclusive group keeps its checked button; the program may clear the whole group.
    c->group->setExclusive(false);
    b->setChecked(false);
    c->group->setExclusive(true);
    return;
  }
  b->setChecked(on);
}

bool QtDialogPeer::Enabled(int id) const {
  const auto* c = Find(id);
  return c && c->widget->isEnabled();
}

void QtDialogPeer::Enable(int id, bool on) {
  if (auto* c = Find(id)) c->widget->setEnabled(on);
}

void QtDialogPeer::Focus(int id) {
  if (auto* c = Find(id)) c->widget->setFocus(Qt::OtherFocusReason);
}

void QtDialogPeer::ListClear(int id) {
  auto* c = Find(id);
  if (!c) return;
  QuietScope quiet(this);
  if (auto* l = qobject_cast<QListWidget*>(c->widget.data())) {
    l->clear();
  } else if (auto* cb = qobject_cast<QComboBox*>(c->widget.data())) {
    QString text = cb->currentText();
    cb->clear();
    cb->setEditText(text);
  }
}

void QtDialogPeer::ListAdd(int id, std::string_view item) {
  auto* c = Find(id);
  if (!c) return;
  QuietScope quiet(this);
  ListInsert(*c, item);
}

void QtDialogPeer::ListInsert(ControlSlot& c, std::string_view item) {
  std::vector<std::string> items = ListItems(c.tmpl.id);
  int pos = static_cast<int>(items.size());
  if (c.tmpl.style & kSorted) {
    // Byte order of the Windows-1252 text, as the scripted lists and the books sort.
    pos = static_cast<int>(std::upper_bound(items.begin(), items.end(), std::string(item)) -
                           items.begin());
  }
  QByteArray bytes(item.data(), static_cast<qsizetype>(item.size()));
  QString shown = ToQt(item);
  if (auto* l = qobject_cast<QListWidget*>(c.widget.data())) {
    auto* it = new QListWidgetItem(shown);
    it->setData(Qt::UserRole, bytes);
    l->insertItem(pos, it);
  } else if (auto* cb = qobject_cast<QComboBox*>(c.widget.data())) {
    // Adding an item leaves the edit part as it was.
    QString text = cb->currentText();
    int current = cb->currentIndex();
    cb->insertItem(pos, shown, bytes);
    if (current < 0) {
      cb->setCurrentIndex(-1);
      cb->setEditText(text);
    }
  }
}

std::vector<std::string> QtDialogPeer::ListItems(int id) const {
  std::vector<std::string> out;
  const auto* c = Find(id);
  if (!c) return out;
  if (auto* l = qobject_cast<QListWidget*>(c->widget.data())) {
    for (int i = 0; i < l->count(); ++i)
      out.push_back(l->item(i)->data(Qt::UserRole).toByteArray().toStdString());
  } else if (auto* cb = qobject_cast<QComboBox*>(c->widget.data())) {
    for (int i = 0; i < cb->count(); ++i)
      out.push_back(cb->itemData(i, Qt::UserRole).toByteArray().toStdString());
  }
  return out;
}

int QtDialogPeer::ListSelection(int id) const {
  const auto* c = Find(id);
  if (!c) return -1;
  if (auto* l = qobject_cast<QListWidget*>(c->widget.data())) {
    auto selected = l->selectedItems();
    return selected.isEmpty() ? -1 : l->row(selected.front());
  }
  if (auto* cb = qobject_cast<QComboBox*>(c->widget.data())) {
    int i = cb->currentIndex();
    // Text typed over the chosen item leaves no item chosen.
    return (i >= 0 && cb->itemText(i) == cb->currentText()) ? i : -1;
  }
  return -1;
}

void QtDialogPeer::ListSelect(int id, int index) {
  auto* c = Find(id);
  if (!c) return;
  QuietScope quiet(this);
  if (auto* l = qobject_cast<QListWidget*>(c->widget.data())) {
    if (index >= 0 && index < l->count()) {
      l->setCurrentRow(index, QItemSelectionModel::ClearAndSelect);
      l->scrollToItem(l->item(index));
    } else {
      l->clearSelection();
      l->setCurrentRow(-1);
    }
  } else if (auto* cb = qobject_cast<QComboBox*>(c->widget.data())) {
    if (index >= 0 && index < cb->count()) {
      cb->setCurrentIndex(index);
    } else {
      QString text = cb->currentText();
      cb->setCurrentIndex(-1);
      cb->setEditText(text);
    }
  }
}

// ---------------------------------------------------------------------------------------------
// Window

void QtDialogPeer::SetCaption(std::string_view caption) {
  if (window_) window_->setWindowTitle(ToQt(caption));
}

void QtDialogPeer::Move(int x, int y) {
  if (window_) window_->move(x, y);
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
  if (window_->windowFlags().testFlag(Qt::WindowStaysOnTopHint) == on) return;
  QPoint pos = window_->pos();
  bool visible = window_->isVisible();
  bool minimized = window_->isMinimized();
  window_->setWindowFlag(Qt::WindowStaysOnTopHint, on);  // hides the window
  window_->move(pos);
  if (visible) ShowWindow(minimized);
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
