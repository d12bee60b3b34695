#include "platform/qt/qt_window_placement.h"

#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QGuiApplication>
#include <QMargins>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <climits>

namespace quend {

namespace {

bool Frameless(const QWidget& w) {
  const Qt::WindowType type = w.windowType();
  return w.windowFlags().testFlag(Qt::FramelessWindowHint) || type == Qt::ToolTip ||
         type == Qt::SplashScreen || type == Qt::Popup;
}

QMargins KnownMargins(const QWidget& w) {
  QWindow* handle = w.windowHandle();
  return handle && w.isVisible() ? handle->frameMargins() : QMargins();
}

// The frame the window system gives a window is known only once it has framed it: until then it
// is taken to be that of another framed window of the program, and before the first one is
// framed, a frame as large as window managers give (moving the window later, once its frame is
// known, is taken back by some of them while they still place it).
QMargins FrameMargins(const QWidget& w) {
  if (Frameless(w)) return {};
  QMargins m = KnownMargins(w);
  if (!m.isNull()) return m;
  for (QWidget* other : QApplication::topLevelWidgets()) {
    if (other == &w || !other->isVisible() || Frameless(*other)) continue;
    m = KnownMargins(*other);
    if (!m.isNull()) return m;
  }
  return QMargins(5, 32, 5, 8);
}

QSize FrameSize(const QWidget& w, const QMargins& m) {
  return {w.width() + m.left() + m.right(), w.height() + m.top() + m.bottom()};
}

int Distance(int v, int low, int high) {
  return v < low ? low - v : v > high ? v - high : 0;
}

// The screen a window with this frame opens on.
QScreen* ScreenFor(const QRect& frame) {
  if (QScreen* s = QGuiApplication::screenAt(frame.center())) return s;
  if (QScreen* s = QGuiApplication::screenAt(frame.topLeft())) return s;
  QScreen* nearest = QGuiApplication::primaryScreen();
  long long best = LLONG_MAX;
  const QPoint c = frame.center();
  for (QScreen* s : QGuiApplication::screens()) {
    const QRect g = s->geometry();
    const long long dx = Distance(c.x(), g.left(), g.right());
    const long long dy = Distance(c.y(), g.top(), g.bottom());
    if (dx * dx + dy * dy < best) {
      best = dx * dx + dy * dy;
      nearest = s;
    }
  }
  return nearest;
}

QRect AreaFor(const QRect& frame) {
  QScreen* s = ScreenFor(frame);
  return s ? s->availableGeometry() : QRect();
}

// Where a window that nobody placed opens: over the middle of its parent window, or of the
// screen the user works on.
QRect DefaultArea(const QWidget& w) {
  QWidget* parent = w.parentWidget() ? w.parentWidget()->window() : nullptr;
  if (parent && parent->isVisible() && !parent->isMinimized()) return parent->frameGeometry();
  QScreen* screen = nullptr;
  if (QWidget* active = QApplication::activeWindow(); active && active != &w)
    screen = active->screen();
  if (!screen) screen = QGuiApplication::screenAt(QCursor::pos());
  if (!screen) screen = QGuiApplication::primaryScreen();
  return screen ? screen->availableGeometry() : QRect();
}

class Placer : public QObject {
 public:
  explicit Placer(QObject* parent) : QObject(parent) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    // A window the window system shows again (from its minimised state) stays where it was.
    if (event->type() == QEvent::Show && !event->spontaneous() && watched->isWidgetType()) {
      auto* w = static_cast<QWidget*>(watched);
      if (w->isWindow() && w->windowType() != Qt::Popup && w->windowType() != Qt::Desktop)
        PlaceOnScreen(*w);
    }
    return false;
  }
};

}  // namespace

QPoint FitIntoArea(const QRect& frame, const QRect& area) {
  auto fit = [](int pos, int size, int start, int length) {
    return size >= length ? start : std::clamp(pos, start, start + length - size);
  };
  return {fit(frame.x(), frame.width(), area.x(), area.width()),
          fit(frame.y(), frame.height(), area.y(), area.height())};
}

QPoint OnScreen(const QWidget& window, QPoint pos) {
  const QRect frame(pos, FrameSize(window, FrameMargins(window)));
  const QRect area = AreaFor(frame);
  return area.isEmpty() ? pos : FitIntoArea(frame, area);
}

void PlaceOnScreen(QWidget& window) {
  const QMargins m = FrameMargins(window);
  QPoint pos = window.pos();
  if (!window.testAttribute(Qt::WA_Moved)) {
    const QRect over = DefaultArea(window);
    const QSize size = FrameSize(window, m);
    pos = QPoint(over.x() + (over.width() - size.width()) / 2,
                 over.y() + (over.height() - size.height()) / 2);
  }
  QRect frame(pos, FrameSize(window, m));
  const QRect area = AreaFor(frame);
  if (area.isEmpty()) return;
  if (window.minimumSize() != window.maximumSize()) {
    const QSize most(area.width() - m.left() - m.right(), area.height() - m.top() - m.bottom());
    const QSize size = window.size().boundedTo(most).expandedTo(window.minimumSize());
    if (size != window.size()) {
      window.resize(size);
      frame.setSize(FrameSize(window, m));
    }
  }
  window.move(FitIntoArea(frame, area));
}

void PlaceWindowsOnScreen(QApplication& app) {
  app.installEventFilter(new Placer(&app));
}

}  // namespace quend
