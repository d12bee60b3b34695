#pragma once
// Every top-level window of the program opens wholly on the screen it opens on: dialogs, message
// boxes, the desk, the book windows, popups, the help window and the splash picture alike. A
// window that nobody placed opens centred over its parent window (over its screen without one).
#include <QPoint>
#include <QRect>

class QApplication;
class QWidget;

namespace quend {

// The top left corner that puts a frame of that size wholly into the area; a frame larger than
// the area keeps its top left corner in it, so its title bar can still be reached.
QPoint FitIntoArea(const QRect& frame, const QRect& area);

// Where a window whose frame's top left corner is to go to pos lies wholly on its screen: the
// screen under the middle of the window there (else the nearest one).
QPoint OnScreen(const QWidget& window, QPoint pos);

// Places a top-level window that is about to be shown: where it was moved to, or centred over
// its parent window, then wholly on its screen. A window that may be resized and is larger than
// its screen is made smaller.
void PlaceOnScreen(QWidget& window);

// From now on every top-level window of the application is placed so as it is shown; menus and
// lists that drop down place themselves.
void PlaceWindowsOnScreen(QApplication& app);

}  // namespace quend
