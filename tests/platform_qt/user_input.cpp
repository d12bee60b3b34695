/*
 * Feeds clicks and keys into Qt at the point where the window system would, each as a press
 * followed by a release. Both functions address the top-level window that holds the widget, and
 * clicks share a running timestamp.
 */
#include "user_input.h"

#include <QGuiApplication>
#include <QString>
#include <QWidget>
#include <QWindow>

// Qt's own entry points for input from the window system (its test library uses them).
Q_GUI_EXPORT void qt_handleMouseEvent(QWindow* window, const QPointF& local, const QPointF& global,
                                      Qt::MouseButtons state, Qt::MouseButton button,
                                      QEvent::Type type, Qt::KeyboardModifiers mods, int timestamp);
Q_GUI_EXPORT void qt_handleKeyEvent(QWindow* window, QEvent::Type type, int key,
                                    Qt::KeyboardModifiers mods, const QString& text, bool autorep,
                                    ushort count);

namespace quend::test {

namespace {
int timestamp = 1000;
}

void ClickAsUser(QWidget* widget) {
  QWidget* top = widget->window();
  // Null until the top-level widget has its native window, so the widget must be shown or created
  // first.
  QWindow* window = top->windowHandle();
  const QPoint centre = widget->rect().center();
  const QPointF local = widget->mapTo(top, centre);
  const QPointF global = widget->mapToGlobal(centre);
  // Far apart in time: never a double click.
  timestamp += 1000;
  qt_handleMouseEvent(window, local, global, Qt::LeftButton, Qt::LeftButton,
                      QEvent::MouseButtonPress, Qt::NoModifier, timestamp);
  // The state lists the buttons still down after the event, so it is empty on release.
  qt_handleMouseEvent(window, local, global, Qt::NoButton, Qt::LeftButton,
                      QEvent::MouseButtonRelease, Qt::NoModifier, timestamp + 10);
}

void KeyAsUser(QWidget* widget, int key, bool autoRepeat) {
  QWindow* window = widget->window()->windowHandle();
  QString text;
  if (key == Qt::Key_Return || key == Qt::Key_Enter) {
    text = QStringLiteral("\r");
  } else if (key == Qt::Key_Escape) {
    text = QStringLiteral("\x1b");
  } else if (key >= Qt::Key_A && key <= Qt::Key_Z) {
    // No modifier is sent, so letters come in lower case: Key_C lies two after Key_A and gives c.
    text = QChar(u'a' + (key - Qt::Key_A));
  }
  qt_handleKeyEvent(window, QEvent::KeyPress, key, Qt::NoModifier, text, autoRepeat, 1);
  qt_handleKeyEvent(window, QEvent::KeyRelease, key, Qt::NoModifier, text, autoRepeat, 1);
}

}  // namespace quend::test
