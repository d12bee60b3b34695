// The program's pictures at the pixel ratio of the screen: each picture button and picture of the
// program's dialogs, grabbed from the real widget, is its drawing rendered at that ratio, not a
// bitmap scaled up. The suite runs these at scale 1 and, with QT_SCALE_FACTOR=2, at scale 2.
#include <gtest/gtest.h>

#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QResource>
#include <QSvgRenderer>
#include <QTextBrowser>
#include <QTextDocument>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "calendar/calendar_template_list.h"
#include "desk/desk_template_list.h"
#include "installer/installer_templates.h"
#include "platform/dialog.h"
#include "platform/platform.h"
#include "platform/qt/qt_canvas.h"
#include "platform/qt/qt_controls.h"
#include "platform/qt/qt_inspect.h"
#include "platform/qt/qt_pictures.h"
#include "qt_test_env.h"

namespace quend {
namespace {

using test::Pump;
using test::TestPlatform;

// The ratio this run was started for.
qreal ExpectedScale() {
  const char* s = std::getenv("QUEND_TEST_SCALE");
  return s ? std::atof(s) : 1.0;
}

// The share of pixels in which the two images differ by more than a rounding's worth.
double Differing(const QImage& a, const QImage& b) {
  if (a.size() != b.size()) return 1.0;
  const QImage x = a.convertToFormat(QImage::Format_ARGB32);
  const QImage y = b.convertToFormat(QImage::Format_ARGB32);
  int off = 0;
  for (int r = 0; r < x.height(); ++r)
    for (int c = 0; c < x.width(); ++c) {
      const QRgb p = x.pixel(c, r), q = y.pixel(c, r);
      if (std::abs(qRed(p) - qRed(q)) > 24 || std::abs(qGreen(p) - qGreen(q)) > 24 ||
          std::abs(qBlue(p) - qBlue(q)) > 24)
        ++off;
    }
  return static_cast<double>(off) / (x.width() * x.height());
}

// What the widget shows in `target` (device-independent pixels) against the drawing rendered
// there straight from its SVG, on the background the widget is grabbed with.
double DifferenceToDrawing(QWidget* w, const QString& picture, QRect target) {
  const QImage shot = w->grab().toImage();
  EXPECT_DOUBLE_EQ(shot.devicePixelRatio(), ExpectedScale());
  QFile svg(picture + QStringLiteral(".svg"));
  EXPECT_TRUE(svg.open(QIODevice::ReadOnly)) << picture;
  QSvgRenderer renderer(svg.readAll());
  EXPECT_TRUE(renderer.isValid()) << picture;
  QImage drawn(shot.size(), QImage::Format_ARGB32_Premultiplied);
  drawn.setDevicePixelRatio(shot.devicePixelRatio());
  drawn.fill(w->palette().color(w->backgroundRole()));
  QPainter p(&drawn);
  renderer.render(&p, QRectF(target));
  p.end();
  const qreal r = shot.devicePixelRatio();
  const QRect px(qRound(target.x() * r), qRound(target.y() * r), qRound(target.width() * r),
                 qRound(target.height() * r));
  return Differing(shot.copy(px), drawn.copy(px));
}

TEST(Pictures, EveryPictureOfTheDialogsIsItsDrawingAtTheScreensRatio) {
  TestPlatform();
  ASSERT_DOUBLE_EQ(qApp->devicePixelRatio(), ExpectedScale());
  std::vector<DialogTemplate> templates = DeskTemplates();
  for (auto list : {CalendarTemplates(), InstallerTemplates()})
    templates.insert(templates.end(), list.begin(), list.end());
  std::set<QString> seen;
  for (const DialogTemplate& t : templates) {
    SCOPED_TRACE(t.name);
    Dialog d(TestPlatform(), t);
    ASSERT_TRUE(d.Create());
    for (const ControlTemplate& c : t.controls) {
      if (c.style & kDisabled) continue;  // drawn greyed by the style
      QWidget* w = inspect::ControlOf(d, c.id);
      QString picture;
      QRect target;
      if (auto* b = dynamic_cast<BitmapButton*>(w); b && b->HasPicture()) {
        picture = b->ShownPicture();
        target = b->PictureRect();
      } else if (auto* v = dynamic_cast<PictureView*>(w)) {
        picture = QStringLiteral(":/bitmaps/%1").arg(c.picture);
        target = v->PictureRect();
      }
      if (picture.isEmpty() || !QFile::exists(picture + QStringLiteral(".svg"))) continue;
      SCOPED_TRACE(picture.toStdString());
      EXPECT_LT(DifferenceToDrawing(w, picture, target), 0.01);
      seen.insert(picture);
    }
    d.Destroy();
    Pump();
  }
  // The desk's start buttons, the calendar's arrows and "Heute", the swatches and the alarm.
  for (const char* name : {":/bitmaps/1200", ":/bitmaps/1215", ":/bitmaps/1302",
                           ":/bitmaps/1306", ":/bitmaps/1450", ":/bitmaps/1452", ":/bitmaps/1903"})
    EXPECT_TRUE(seen.count(QString::fromLatin1(name))) << name;
}

// The splash from the bundle beside the program: its drawing at the screen's ratio, at the size
// of the picture it replaces.
TEST(Pictures, SplashIsItsDrawingAtTheScreensRatio) {
  const std::string bundle = test::ProgramDirForTests() + "bitmaps.rcc";
  ASSERT_TRUE(QFile::exists(QString::fromStdString(bundle)));
  ASSERT_FALSE(TestPlatform().ShowSplash(bundle, "QUEND_START").Empty());
  QWidget* splash = TestPlatform().SplashWidget();
  ASSERT_NE(splash, nullptr);
  ASSERT_TRUE(QResource::registerResource(QString::fromStdString(bundle), QStringLiteral("/probe")));
  EXPECT_EQ(splash->size(), QImage(QStringLiteral(":/probe/QUEND_START")).size());
  EXPECT_LT(DifferenceToDrawing(splash, QStringLiteral(":/probe/QUEND_START"), splash->rect()),
            0.01);
  QResource::unregisterResource(QString::fromStdString(bundle), QStringLiteral("/probe"));
  TestPlatform().HideSplash();
}

// The help window shows a page's picture from the drawing beside it, at the picture's size in
// the page and the window's ratio; a picture without a drawing stays as it is.
TEST(Pictures, HelpPicturesFromTheirDrawings) {
  const std::string file = test::ProgramDirForTests() + "quend.hlp";
  ASSERT_TRUE(QFile::exists(QString::fromStdString(file)));
  TestPlatform().Help(file, HelpCommand::kIndex);
  QWidget* help = TestPlatform().HelpWidget();
  ASSERT_NE(help, nullptr);
  auto* browser = help->findChild<QTextBrowser*>();
  ASSERT_NE(browser, nullptr);
  const qreal scale = ExpectedScale();
  const QVariant icon = browser->loadResource(QTextDocument::ImageResource, QUrl("quend48.png"));
  ASSERT_EQ(icon.typeId(), QMetaType::QImage);
  const QImage drawn = icon.value<QImage>();
  EXPECT_EQ(drawn.size(), QSize(48, 48) * scale);
  EXPECT_DOUBLE_EQ(drawn.devicePixelRatio(), scale);
  const QVariant desk = browser->loadResource(QTextDocument::ImageResource, QUrl("desk_small.png"));
  EXPECT_EQ(QImage::fromData(desk.toByteArray()).size(), QSize(430, 50));
  TestPlatform().Help(file, HelpCommand::kQuit);
}

// The calendar's painted pictures through the canvas: the page background and a bar pattern
// at the window's ratio are the drawing's own pixels.
TEST(Pictures, CanvasDrawsPicturesAndPatternsAtTheDevicesRatio) {
  TestPlatform();
  const qreal scale = ExpectedScale();
  QImage page(QSize(40, 30) * scale, QImage::Format_ARGB32_Premultiplied);
  page.setDevicePixelRatio(scale);
  page.fill(Qt::white);
  QFont font;
  QtCanvas canvas(&page, font, {40, 30});
  QPainter p(&page);
  canvas.Attach(&p);
  ASSERT_TRUE(canvas.Picture(2, 3, "BEMERKUNG_VOLL"));
  ASSERT_TRUE(canvas.Pattern(Rect{24, 0, 40, 16}, "KAL4_1"));
  EXPECT_FALSE(canvas.Picture(0, 0, "GIBT_ES_NICHT"));
  p.end();

  // The picture pixel for pixel, as its drawing gives it at this ratio.
  QImage note = RenderedPicture(QStringLiteral(":/bitmaps/BEMERKUNG_VOLL"), scale).toImage();
  note.setDevicePixelRatio(1);
  QImage expected(page.size(), page.format());
  expected.fill(Qt::white);
  QPainter q(&expected);
  q.drawImage(QPoint(qRound(2 * scale), qRound(3 * scale)), note);
  q.end();
  const QRect noteAt(QPoint(qRound(2 * scale), qRound(3 * scale)), QSize(16, 21) * scale);
  EXPECT_EQ(Differing(page.copy(noteAt), expected.copy(noteAt)), 0.0);
  // The pattern repeats every 8 units, whatever the ratio.
  const int period = qRound(8 * scale);
  for (int y = 0; y < period; ++y)
    for (int x = qRound(24 * scale); x + period < qRound(40 * scale); ++x)
      ASSERT_EQ(page.pixel(x, y), page.pixel(x + period, y)) << x << "," << y;
}

// The bar patterns of the levels differ in their line width, not only in colour: the green
// level's lines are the thinnest, the red level's the widest.
TEST(Pictures, BarPatternsOfTheLevelsDifferWithoutColour) {
  TestPlatform();
  for (int pattern = 1; pattern <= 4; ++pattern) {
    int ink[4] = {};
    for (int level = 0; level < 4; ++level) {
      const QImage tile =
          RenderedPicture(QStringLiteral(":/bitmaps/KAL%1_%2").arg(level + 1).arg(pattern), 1.0)
              .toImage();
      ASSERT_EQ(tile.size(), QSize(8, 8));
      for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) ink[level] += qGray(tile.pixel(x, y)) < 250 ? 1 : 0;
    }
    SCOPED_TRACE(pattern);
    EXPECT_LT(ink[1], ink[2]);
    EXPECT_LT(ink[2], ink[3]);
  }
}

}  // namespace
}  // namespace quend
