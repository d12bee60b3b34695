// Every top-level window opens wholly on the screen it opens on, and a window that nobody placed
// opens centred, at a place of the program's own rather than wherever the window system puts it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <string>

#include "platform/dialog.h"
#include "platform/qt/qt_inspect.h"
#include "platform/qt/qt_window_placement.h"
#include "qt_test_env.h"

namespace quend {
namespace {

using test::PaintedWindow;
using test::Pump;
using test::TestPlatform;

QRect Area() {
  TestPlatform();
  return QGuiApplication::primaryScreen()->availableGeometry();
}

::testing::AssertionResult WhollyOn(const QWidget* w, const QRect& area) {
  const QRect f = w->frameGeometry();
  if (area.contains(f)) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << "frame " << f.x() << "," << f.y() << " " << f.width() << "x" << f.height() << " leaves "
         << area.x() << "," << area.y() << " " << area.width() << "x" << area.height();
}

TEST(WindowPlacement, FitIntoAreaPullsTheFrameIn) {
  const QRect area(0, 30, 1280, 994);  // a panel above
  const struct {
    QRect frame;
    QPoint expected;
  } cases[] = {
      {{100, 100, 560, 480}, {100, 100}},  // inside: stays
      {{100, 559, 560, 480}, {100, 544}},  // below the bottom
      {{900, 40, 560, 480}, {720, 40}},    // beyond the right edge
      {{-50, 0, 560, 480}, {0, 30}},       // left of it and under the panel
      {{300, 300, 1400, 1200}, {0, 30}},   // larger than the screen: its corner on it
      {{300, 300, 1280, 994}, {0, 30}},    // exactly the screen's size
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.frame.y());
    EXPECT_EQ(FitIntoArea(c.frame, area), c.expected);
  }
}

// The windows the books move: wherever asked for, they stay wholly on the screen; a window wider
// than the screen keeps its left edge on it.
TEST(WindowPlacement, WindowsTheBooksMoveStayOnTheScreen) {
  const QRect a = Area();
  DialogTemplate desk = PaintedWindow("DESK", 300, 120);
  desk.mainWindow = true;
  DialogTemplate popup = PaintedWindow("BUBBLE", 178, 24);
  popup.popup = true;
  const struct {
    DialogTemplate tmpl;
    QPoint asked;
  } cases[] = {
      {PaintedWindow("DLG_NAHE", 400, 300), {a.right() - 100, a.bottom() - 50}},
      {desk, {-40, -5}},
      {popup, {a.right() - 20, a.bottom() - 5}},
      {PaintedWindow("DLG_BREIT", a.width() + 200, 100), {150, 40}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tmpl.name);
    Dialog d(TestPlatform(), c.tmpl);
    ASSERT_TRUE(d.Create());
    d.Move(c.asked.x(), c.asked.y());
    d.Show(true);
    Pump();
    QWidget* w = inspect::WindowOf(d);
    if (w->frameGeometry().width() > a.width()) {
      EXPECT_EQ(w->frameGeometry().left(), a.left());
      EXPECT_GE(w->frameGeometry().top(), a.top());
    } else {
      EXPECT_TRUE(WhollyOn(w, a));
    }
    // A popup that follows the mouse while it is up stays on the screen too.
    d.Move(a.right() + 30, a.top() + 10);
    Pump();
    if (w->frameGeometry().width() <= a.width()) {
      EXPECT_TRUE(WhollyOn(w, a));
    }
    d.Destroy();
    Pump();
  }
}

// A window that nobody placed opens centred over its parent window, also when that one stands
// at the screen's edge, and wholly on the screen.
TEST(WindowPlacement, AnUnplacedWindowOpensCentredOverItsParent) {
  const QRect a = Area();
  Dialog parent(TestPlatform(), PaintedWindow("DESK", 300, 200));
  ASSERT_TRUE(parent.Create());
  parent.Move(a.left() + 100, a.top() + 80);
  parent.Show(true);
  Dialog child(TestPlatform(), PaintedWindow("DLG_KIND", 200, 100), &parent);
  ASSERT_TRUE(child.Create());
  child.Show(true);
  Pump();
  const QRect p = inspect::WindowOf(parent)->frameGeometry();
  const QRect c = inspect::WindowOf(child)->frameGeometry();
  EXPECT_LE(std::abs(c.center().x() - p.center().x()), 1);
  EXPECT_LE(std::abs(c.center().y() - p.center().y()), 1);
  child.Destroy();

  parent.Move(a.right() - 310, a.bottom() - 210);
  Dialog edge(TestPlatform(), PaintedWindow("DLG_KIND", 500, 400), &parent);
  ASSERT_TRUE(edge.Create());
  edge.Show(true);
  Pump();
  EXPECT_TRUE(WhollyOn(inspect::WindowOf(edge), a));
  edge.Destroy();
  parent.Destroy();
  Pump();
}

// A window taller than the screen: one that may be resized is made to fit, one of fixed size
// keeps its size with its title bar on the screen.
TEST(WindowPlacement, AWindowTallerThanTheScreenFitsOrKeepsItsTopOnIt) {
  const QRect a = Area();
  QWidget resizable(nullptr, Qt::Window);
  resizable.setMinimumSize(200, 150);
  resizable.resize(400, a.height() + 300);
  resizable.show();
  Pump();
  EXPECT_TRUE(WhollyOn(&resizable, a));
  EXPECT_EQ(resizable.width(), 400);

  QWidget fixed(nullptr, Qt::Window);
  fixed.setFixedSize(400, a.height() + 300);
  fixed.move(a.left() + 50, a.top() + 100);
  fixed.show();
  Pump();
  EXPECT_EQ(fixed.height(), a.height() + 300);
  EXPECT_EQ(fixed.frameGeometry().top(), a.top());
  EXPECT_EQ(fixed.frameGeometry().left(), a.left() + 50);
}

// The help window has no parent: it opens centred on the screen at a place of its own, and when
// it was left partly below the screen it comes back wholly on it.
TEST(WindowPlacement, TheHelpWindowOpensWhollyOnTheScreen) {
  std::string file = test::ProgramDirForTests() + "quend.hlp";
  if (!QFile::exists(QString::fromStdString(file))) GTEST_SKIP() << "no help bundle built";
  const QRect a = Area();
  TestPlatform().Help(file, HelpCommand::kIndex);
  QWidget* help = TestPlatform().HelpWidget();
  ASSERT_NE(help, nullptr);
  Pump();
  EXPECT_TRUE(help->testAttribute(Qt::WA_Moved)) << "placed by the program";
  EXPECT_TRUE(WhollyOn(help, a));
  EXPECT_LE(std::abs(help->frameGeometry().center().y() - a.center().y()), 1);

  help->move(a.left() + 20, a.bottom() - help->height() / 2);
  help->close();
  TestPlatform().Help(file, HelpCommand::kIndex);
  Pump();
  EXPECT_EQ(TestPlatform().HelpWidget(), help);
  EXPECT_TRUE(help->isVisible());
  EXPECT_TRUE(WhollyOn(help, a));
  EXPECT_EQ(help->frameGeometry().left(), a.left() + 20) << "only as far as needed";
  TestPlatform().Help(file, HelpCommand::kQuit);
  Pump();
}

}  // namespace
}  // namespace quend
