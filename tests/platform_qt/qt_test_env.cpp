/*
 * Builds one Qt platform on first use and drives widgets without a user. Key events go straight to
 * a widget, while queued work needs an event loop: Pump turns it briefly, and WhenModal polls from
 * a timer, so it must be armed before the call that opens the modal window and blocks.
 */
#include "qt_test_env.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTimer>
#include <QWidget>
#include <cstdlib>
#include <memory>

#include "platform/qt/qt_modality.h"
#include "platform/system_services.h"

namespace quend::test {

QtPlatform& TestPlatform() {
  // Lives to the end of the test program: Qt allows one application object per process.
  static int argc = 1;
  // Static because Qt refers to argc and argv for as long as the application object lives.
  static char name[] = "test_platform_qt";
  static char* argv[] = {name, nullptr};
  // Must precede the construction below, when Qt chooses its platform plugin.
  setenv("QT_QPA_PLATFORM", "offscreen", 0);  // headless unless told otherwise
  static QtPlatform* platform = new QtPlatform(argc, argv);
  return *platform;
}

std::string ProgramDirForTests() {
  return QUEND_BUILT_PROGRAM_DIR;
}

void Pump() {
  for (int i = 0; i < 3; ++i) {
    QCoreApplication::processEvents();
    // processEvents alone can leave deferred deletions pending; later rounds pick up events these
    // handlers post.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

void WhenModal(std::function<void(QWidget*)> action) {
  TestPlatform();  // the timer needs the application
  auto* timer = new QTimer(qApp);
  auto done = std::make_shared<bool>(false);
  QObject::connect(timer, &QTimer::timeout, timer, [timer, action, done] {
    QWidget* modal = ActiveModal();
    if (*done || !modal || !modal->isVisible()) return;
    *done = true;
    // Stopped before the action, which may itself run an event loop and let the timer fire again.
    timer->stop();
    timer->deleteLater();
    action(modal);
  });
  timer->start(10);
}

void PressKey(QWidget* w, int key, Qt::KeyboardModifiers mods) {
  QString text;
  if (key == Qt::Key_Return || key == Qt::Key_Enter) text = QStringLiteral("\r");
  if (key == Qt::Key_Escape) text = QStringLiteral("\x1b");
  QKeyEvent press(QEvent::KeyPress, key, mods, text);
  QCoreApplication::sendEvent(w, &press);
  QKeyEvent release(QEvent::KeyRelease, key, mods, text);
  QCoreApplication::sendEvent(w, &release);
}

void Type(QWidget* w, const QString& text) {
  for (QChar c : text) {
    // Key code 0 names no key; the character travels in the event's text.
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
    QCoreApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
    QCoreApplication::sendEvent(w, &release);
  }
}

DialogTemplate PaintedWindow(const char* name, int width, int height) {
  DialogTemplate t;
  t.name = name;
  t.caption = name;
  t.pixels = true;
  t.painted = true;
  t.width = width;
  t.height = height;
  return t;
}

}  // namespace quend::test
