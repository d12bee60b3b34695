// The calendar's three pages built by the Qt backend: one shown, two hidden at the same place,
// the fields at their pixels with their limits, the picture buttons, the painted client and the
// mouse reaching the book.
#include <gtest/gtest.h>

#include "calendar/calendar_pages.h"
#include "calendar/calendar_window.h"

namespace quend {
namespace {
uint16_t LevelOf(const CalendarWindow& w, int k) {
  return w.Day().record.appointments[static_cast<size_t>(k)].level;
}
}  // namespace
}  // namespace quend

#include <QAbstractButton>
#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QMouseEvent>

#include "platform/qt/qt_controls.h"
#include "platform/qt/qt_inspect.h"
#include "qt_test_env.h"
#include "support/temp_dir.h"

namespace quend {
namespace {

using test::Pump;
using test::TestPlatform;

QWidget* ClientOf(const Dialog& d) {
  QWidget* w = inspect::WindowOf(d);
  return w ? w->findChild<QWidget*>(QStringLiteral("client")) : nullptr;
}

QColor PixelAt(const Dialog& d, int x, int y) {
  QImage image = ClientOf(d)->grab().toImage();
  return image.pixelColor(x * image.width() / ClientOf(d)->width(),
                          y * image.height() / ClientOf(d)->height());
}

void Press(QWidget* w, int x, int y) {
  QPointF at(x, y);
  QMouseEvent press(QEvent::MouseButtonPress, at, w->mapToGlobal(at), Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(w, &press);
  QMouseEvent release(QEvent::MouseButtonRelease, at, w->mapToGlobal(at), Qt::LeftButton,
                      Qt::NoButton, Qt::NoModifier);
  QCoreApplication::sendEvent(w, &release);
}

TEST(CalendarPagesQtTest, ThreePagesWithFieldsButtonsPaintingAndClicks) {
  test::TempDir dir;
  dir.Write("kalend.dat", "");
  CalendarFiles files(dir.path());
  DayBuffer tenth;
  tenth.SetDate("10.01.96");
  tenth.lines[0] = "Hochzeitstag";
  ASSERT_EQ(files.WriteDay(tenth).code(), kDayDone);
  HolidayBinding holidays;  // no library: no holidays
  CalendarWindow window(TestPlatform(), files, holidays);
  window.OpenAtDate("15.01.96");
  Pump();
  ASSERT_TRUE(window.IsOpen());

  QWidget* pages[3];
  for (int p = 0; p < kCalendarPages; ++p) {
    pages[p] = inspect::WindowOf(window.Page(p));
    ASSERT_NE(pages[p], nullptr);
    ASSERT_NE(ClientOf(window.Page(p)), nullptr);
    EXPECT_EQ(ClientOf(window.Page(p))->size(), QSize(kPageWidth, kPageHeight));
    EXPECT_EQ(pages[p]->pos(), pages[0]->pos());
    for (int id : {kNextMonth, kPreviousMonth, kNextYear, kPreviousYear, kToday}) {
      auto* b = dynamic_cast<BitmapButton*>(inspect::ControlOf(window.Page(p), id));
      ASSERT_NE(b, nullptr) << id;
      EXPECT_TRUE(b->HasPicture()) << id;
    }
  }
  EXPECT_EQ(pages[0]->windowTitle(), QStringLiteral("Kalender - Termine"));
  EXPECT_EQ(pages[2]->windowTitle(), QString::fromUtf8("Kalender - \u00dcbersicht"));
  EXPECT_TRUE(pages[0]->isVisible());
  EXPECT_FALSE(pages[1]->isVisible());
  EXPECT_FALSE(pages[2]->isVisible());

  struct Field {
    int page, id;
    QRect at;
    int limit;
  } fields[] = {
      {0, 100, {31, 55, 44, 24}, 5},     {0, 101, {79, 55, 230, 24}, 40},
      {0, 123, {313, 244, 44, 24}, 5},   {1, 200, {11, 57, 387, 24}, 100},
      {1, 207, {11, 246, 387, 24}, 100},
  };
  for (const Field& f : fields) {
    auto* e = qobject_cast<QLineEdit*>(inspect::ControlOf(window.Page(f.page), f.id));
    ASSERT_NE(e, nullptr) << f.id;
    EXPECT_EQ(e->geometry(), f.at) << f.id;
    EXPECT_EQ(e->maxLength(), f.limit) << f.id;
  }
  // Tab goes from field to field along the rows.
  QWidget* start = inspect::ControlOf(window.Page(0), 100);
  EXPECT_EQ(start->nextInFocusChain(), inspect::ControlOf(window.Page(0), 101));
  EXPECT_EQ(inspect::ControlOf(window.Page(0), 102)->nextInFocusChain(),
            inspect::ControlOf(window.Page(0), 103));

  // The painted page: the marker square is white, one click makes it green (read in a corner,
  // beside the level's pips) with one black pip in its middle.
  EXPECT_EQ(PixelAt(window.Page(0), 17, 67), QColor(255, 255, 255));
  Press(ClientOf(window.Page(0)), 17, 67);
  Pump();
  EXPECT_EQ(LevelOf(window, 0), 1);
  EXPECT_EQ(PixelAt(window.Page(0), 13, 71), QColor(0, 255, 0));
  EXPECT_EQ(PixelAt(window.Page(0), 17, 67), QColor(0, 0, 0));
  // A day with entries is grey in the grid: the 10th, column 3 row 2.
  EXPECT_EQ(PixelAt(window.Page(0), 96, 17 * 2 + 309), QColor(192, 192, 192));
  EXPECT_EQ(PixelAt(window.Page(0), 96 - 45, 17 * 2 + 309), QColor(255, 255, 255));

  // The tab strip shows page "mehr Termine" at the same place.
  Press(ClientOf(window.Page(0)), 485, 150);
  Pump();
  EXPECT_EQ(window.State(kPageMehr), kPageShown);
  EXPECT_TRUE(pages[1]->isVisible());
  EXPECT_FALSE(pages[0]->isVisible());

  EXPECT_TRUE(window.CloseRequest());
  Pump();
  EXPECT_FALSE(window.IsOpen());
  EXPECT_EQ(inspect::WindowOf(window.Page(0)), nullptr);
}

}  // namespace
}  // namespace quend
