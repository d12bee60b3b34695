#pragma once
// The one QtPlatform (and with it the QApplication) of the Qt backend tests, and small helpers
// that drive the real widgets.
#include <QString>
#include <functional>
#include <ostream>
#include <string>

#include "platform/dialog_template.h"
#include "platform/qt/qt_platform.h"

class QWidget;

// Readable failures.
inline std::ostream& operator<<(std::ostream& os, const QString& s) {
  return os << '"' << s.toStdString() << '"';
}
inline void PrintTo(const QString& s, std::ostream* os) {
  *os << s;
}

namespace quend::test {

QtPlatform& TestPlatform();

// The build's program directory with "/".
std::string ProgramDirForTests();

// A painted top-level window of the given size in pixels, as the calendar pages, the desk and
// the bubble are.
DialogTemplate PaintedWindow(const char* name, int width, int height);

// Delivers pending events, widgets deleted later included.
void Pump();

// Runs the action on the next modal window (a message box or a modal dialog) once it is up;
// used to answer what would otherwise block the test.
void WhenModal(std::function<void(QWidget*)> action);

// Types text into a widget as key presses.
void Type(QWidget* w, const QString& text);
void PressKey(QWidget* w, int key, Qt::KeyboardModifiers mods = Qt::NoModifier);

}  // namespace quend::test
