// Message boxes, help window, splash picture, cursors, clipboard, sound, mouse capture, popup
// windows and the instance lock of the Qt backend.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <QAbstractButton>
#include <QApplication>
#include <QBitmap>
#include <QClipboard>
#include <QCursor>
#include <QFile>
#include <QImage>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QTextBrowser>
#include <QTextDocument>
#include <QWindow>
#include <atomic>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <thread>

#include "platform/ansi_text.h"
#include "platform/dialog.h"
#include "platform/qt/qt_help_window.h"
#include "platform/qt/qt_inspect.h"
#include "platform/system_services.h"
#include "platform/wave_file.h"
#include "qt_test_env.h"
#include "support/temp_dir.h"

namespace quend {
namespace {

using test::PaintedWindow;
using test::PressKey;
using test::Pump;
using test::TestPlatform;
using test::WhenModal;

// Captions lose their mnemonic ampersand and come back sorted, so a comparison does not depend on
// the order of box->buttons(). Expected lists must therefore be sorted too: "Abbrechen", "Ja",
// "Nein". text() returns a copy, so remove() leaves the button itself alone.
QStringList ButtonTexts(QMessageBox* box) {
  QStringList out;
  for (QAbstractButton* b : box->buttons()) out << b->text().remove(QLatin1Char('&'));
  out.sort();
  return out;
}

// Compares captions with the ampersand removed, so "Nein" also finds "&Nein"; nullptr when no
// caption matches.
QAbstractButton* ButtonNamed(QMessageBox* box, const QString& text) {
  for (QAbstractButton* b : box->buttons())
    if (b->text().remove(QLatin1Char('&')) == text) return b;
  return nullptr;
}

// The callback has to be set before MessageBox is called, because that call returns only once the
// box is answered. What the box showed is copied into locals while it is open and compared
// afterwards.
TEST(MessageBox, GermanButtonsAnswerWithTheirIds) {
  QStringList texts;
  QString shown, caption;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  WhenModal([&](QWidget* w) {
    auto* box = qobject_cast<QMessageBox*>(w);
    ASSERT_NE(box, nullptr);
    texts = ButtonTexts(box);
    shown = box->text();
    caption = box->windowTitle();
    icon = box->icon();
    EXPECT_EQ(box->windowModality(), Qt::NonModal) << "modal to its window only";
    ButtonNamed(box, QStringLiteral("Nein"))->click();
  });
  int answer =
      TestPlatform().MessageBox("\rÄnderungen wurden vorgenommen.\rSpeichern ?"_ansi,
                                "Quendelhof - Kartei", MbIcon::kQuestion, MbButtons::kYesNo);
  EXPECT_EQ(answer, kIdNo);
  EXPECT_EQ(texts, (QStringList{"Ja", "Nein"}));
  // Each lone "\r" becomes one "\n", the leading one included, so the text begins with an empty
  // line. The umlaut of the ANSI text arrives as U+00C4.
  EXPECT_EQ(shown, QStringLiteral("\n\u00C4nderungen wurden vorgenommen.\nSpeichern ?"));
  EXPECT_EQ(caption, QStringLiteral("Quendelhof - Kartei"));
  EXPECT_EQ(icon, QMessageBox::Question);
}

// One box per table row, answered by keyboard or close box and never by a button's click. Escape
// gives kIdNo where there are only "Ja" and "Nein", but kIdCancel as soon as the box has
// "Abbrechen".
TEST(MessageBox, EscapeCloseBoxAndPreselection) {
  enum class Act { kEscape, kCloseBox, kEnter };
  struct Case {
    MbButtons buttons;
    MbIcon icon;
    // 0 names no button; then the first one is preselected, as the fourth row shows: Enter on a
    // Yes/No box with 0 gives kIdYes, while the fifth row with kIdNo gives kIdNo.
    int defaultButton;
    Act act;
    QStringList texts;
    QMessageBox::Icon qtIcon;
    int expected;
  };
  const Case cases[] = {
      {MbButtons::kYesNo,
       MbIcon::kQuestion,
       0,
       Act::kEscape,
       {"Ja", "Nein"},
       QMessageBox::Question,
       kIdNo},
      {MbButtons::kYesNoCancel,
       MbIcon::kExclamation,
       0,
       Act::kEscape,
       {"Abbrechen", "Ja", "Nein"},
       QMessageBox::Warning,
       kIdCancel},
      {MbButtons::kOk, MbIcon::kStop, 0, Act::kCloseBox, {"OK"}, QMessageBox::Critical, kIdOk},
      {MbButtons::kYesNo,
       MbIcon::kInformation,
       0,
       Act::kEnter,
       {"Ja", "Nein"},
       QMessageBox::Information,
       kIdYes},
      {MbButtons::kYesNo,
       MbIcon::kNone,
       kIdNo,
       Act::kEnter,
       {"Ja", "Nein"},
       QMessageBox::NoIcon,
       kIdNo},
      {MbButtons::kYesNoCancel,
       MbIcon::kQuestion,
       kIdCancel,
       Act::kEnter,
       {"Abbrechen", "Ja", "Nein"},
       QMessageBox::Question,
       kIdCancel},
  };
  for (const Case& c : cases) {
    // The trace shows the expected id, which is not unique to a row: kIdNo and kIdCancel each
    // stand in two of them.
    SCOPED_TRACE(c.expected);
    WhenModal([&](QWidget* w) {
      auto* box = qobject_cast<QMessageBox*>(w);
      ASSERT_NE(box, nullptr);
      EXPECT_EQ(ButtonTexts(box), c.texts);
      EXPECT_EQ(box->icon(), c.qtIcon);
      switch (c.act) {
        case Act::kEscape:
          PressKey(box, Qt::Key_Escape);
          break;
        case Act::kCloseBox:
          // Closing an OK-only box presses no button, and still the answer has to be kIdOk.
          box->close();
          break;
        case Act::kEnter:
          // The key goes to whichever button the box holds as its default, so the returned id
          // tells which one was preselected.
          PressKey(box->defaultButton(), Qt::Key_Return);
          break;
      }
    });
    EXPECT_EQ(TestPlatform().MessageBox("Text", "Titel", c.icon, c.buttons, c.defaultButton),
              c.expected);
  }
}

// Help is called twice, with a path that does not exist and with a file of the wrong content. Both
// times a box comes up that must be answered before Help returns, and no help window may be left
// behind.
TEST(Help, MissingFileIsReported) {
  QString text, caption;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  WhenModal([&](QWidget* w) {
    auto* box = qobject_cast<QMessageBox*>(w);
    ASSERT_NE(box, nullptr);
    text = box->text();
    caption = box->windowTitle();
    icon = box->icon();
    box->buttons().front()->click();
  });
  test::TempDir dir;
  TestPlatform().Help(dir.File("quend.hlp"), HelpCommand::kIndex);
  EXPECT_EQ(text, QStringLiteral("Die Hilfedatei %1 wurde nicht gefunden.")
                      .arg(QString::fromStdString(dir.File("quend.hlp"))));
  EXPECT_EQ(caption, QStringLiteral("Quendelhof - Hilfe"));
  EXPECT_EQ(icon, QMessageBox::Critical);
  EXPECT_EQ(TestPlatform().HelpWidget(), nullptr);

  // A file that is no help bundle reads as missing too.
  dir.Write("kaputt.hlp", "kein Hilfebuch");
  // The second failing call raises a box of its own, so it needs its own answer.
  WhenModal([](QWidget* w) { qobject_cast<QMessageBox*>(w)->buttons().front()->click(); });
  TestPlatform().Help(dir.File("kaputt.hlp"), HelpCommand::kIndex);
  EXPECT_EQ(TestPlatform().HelpWidget(), nullptr);
}

// Follows the help window from opening through a repeated request to quitting. The order matters:
// the second kIndex needs the window of the first, and the release of the bundle can only be seen
// after kQuit.
TEST(Help, OpensTheIndexPageAndQuits) {
  std::string file = test::ProgramDirForTests() + "quend.hlp";
  if (!QFile::exists(QString::fromStdString(file))) GTEST_SKIP() << "no help bundle built";
  TestPlatform().Help(file, HelpCommand::kIndex);
  QWidget* help = TestPlatform().HelpWidget();
  ASSERT_NE(help, nullptr);
  EXPECT_TRUE(help->isVisible());
  EXPECT_FALSE(help->isModal());
  EXPECT_EQ(help->windowTitle(), QStringLiteral("Quendelhof - Hilfe"));
  auto* browser = help->findChild<QTextBrowser*>();
  ASSERT_NE(browser, nullptr);
  EXPECT_TRUE(browser->source().toString().endsWith(QStringLiteral("/help/index.html")));
  EXPECT_FALSE(browser->document()->toPlainText().trimmed().isEmpty());
  QStringList buttons;
  // The ampersands stay in here, unlike in ButtonTexts, so the mnemonics are checked along with
  // the captions.
  for (auto* b : help->findChildren<QPushButton*>()) buttons << b->text();
  buttons.sort();
  EXPECT_EQ(buttons, (QStringList{"&Inhalt", "&Vorw\u00E4rts", "&Zur\u00FCck"}));

  // Asking again keeps the one window.
  TestPlatform().Help(file, HelpCommand::kIndex);
  // The same pointer means that the open window was reused, not replaced by a new one.
  EXPECT_EQ(TestPlatform().HelpWidget(), help);

  TestPlatform().Help(file, HelpCommand::kQuit);
  EXPECT_EQ(TestPlatform().HelpWidget(), nullptr);
  // Paths starting with ":/" are looked up in the registered resources, so the page would still
  // exist here if the bundle had stayed registered after kQuit.
  EXPECT_FALSE(QFile::exists(QStringLiteral(":/hilfe") + kHelpIndexPage)) << "bundle released";
}

// Three failures that must all end in an empty rectangle: no file, a file that is no resource
// bundle, and a real bundle without the wanted picture.
TEST(Splash, MissingBundleOrPictureShowsNothing) {
  test::TempDir dir;
  EXPECT_TRUE(TestPlatform().ShowSplash(dir.File("bitmaps.rcc"), "QUEND_START").Empty());
  EXPECT_EQ(TestPlatform().SplashWidget(), nullptr);
  // Written under the name that was missing a moment ago, so this time the content and not the
  // path makes the call fail.
  dir.Write("bitmaps.rcc", "kein Bild");
  EXPECT_TRUE(TestPlatform().ShowSplash(dir.File("bitmaps.rcc"), "QUEND_START").Empty());
  EXPECT_EQ(TestPlatform().SplashWidget(), nullptr);

  std::string bundle = test::ProgramDirForTests() + "bitmaps.rcc";
  // A plain return instead of a skip, because the checks above have already run and need no built
  // bundle.
  if (!QFile::exists(QString::fromStdString(bundle))) return;
  EXPECT_TRUE(TestPlatform().ShowSplash(bundle, "KEIN_BILD").Empty());
}

TEST(Splash, PictureIsCentredAboveEverything) {
  std::string bundle = test::ProgramDirForTests() + "bitmaps.rcc";
  if (!QFile::exists(QString::fromStdString(bundle))) GTEST_SKIP() << "no picture bundle built";
  Rect r = TestPlatform().ShowSplash(bundle, "QUEND_START");
  ASSERT_FALSE(r.Empty());
  QWidget* w = TestPlatform().SplashWidget();
  ASSERT_NE(w, nullptr);
  Size screen = TestPlatform().ScreenSize();
  int width = r.right - r.left, height = r.bottom - r.top;
  EXPECT_EQ(w->size(), QSize(width, height));
  // Both halves are rounded separately, and the test has to round the same way. On a screen 1024
  // wide a picture of 301 starts at 512 - 150 = 362, whereas (1024 - 301) / 2 would give 361.
  EXPECT_EQ(r.left, screen.width / 2 - width / 2);
  EXPECT_EQ(r.top, screen.height / 2 - height / 2);
  EXPECT_EQ(w->pos(), QPoint(r.left, r.top));
  EXPECT_TRUE(w->isVisible());
  EXPECT_TRUE(w->windowFlags().testFlag(Qt::FramelessWindowHint));
  EXPECT_TRUE(w->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
  // Checked while the splash is still up: the widget must not need the registered bundle any more
  // once it is shown.
  EXPECT_FALSE(QFile::exists(QStringLiteral(":/start/QUEND_START"))) << "bundle released";
  TestPlatform().HideSplash();
  EXPECT_EQ(TestPlatform().SplashWidget(), nullptr);
}

// Qt keeps override cursors on a stack, and overrideCursor() is nullptr only when it is empty. If
// each clock pushed an entry and the arrow popped one, the second clock would remain.
TEST(Cursor, ArrowUndoesEveryClock) {
  TestPlatform().SetCursor(CursorShape::kClock);
  TestPlatform().SetCursor(CursorShape::kClock);
  EXPECT_NE(QGuiApplication::overrideCursor(), nullptr);
  TestPlatform().SetCursor(CursorShape::kArrow);
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST(Cursor, DragCursorsAreOurPicturesWithTheTipAsHotSpot) {
  struct Case {
    CursorShape shape;
    QPoint hotSpot;
  } cases[] = {{CursorShape::kDragCopy, {1, 1}},
               {CursorShape::kDragMove, {1, 1}},
               {CursorShape::kClock, {16, 16}}};
  // Kept beyond the loop so that the two drag pictures can be compared with each other at the end.
  QImage copy, move;
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.shape));
    TestPlatform().SetCursor(c.shape);
    const QCursor* cursor = QGuiApplication::overrideCursor();
    ASSERT_NE(cursor, nullptr);
    EXPECT_EQ(cursor->shape(), Qt::BitmapCursor) << "the resource picture, not a stand-in";
    EXPECT_EQ(cursor->hotSpot(), c.hotSpot);
    if (c.shape == CursorShape::kDragCopy) copy = cursor->pixmap().toImage();
    if (c.shape == CursorShape::kDragMove) move = cursor->pixmap().toImage();
  }
  EXPECT_NE(copy, move) << "copying shows its plus box";
  // One cursor at a time: the drag sets its cursor on every move.
  QGuiApplication::restoreOverrideCursor();
  // Three shapes were set in the loop but only one entry was popped, so an empty stack proves that
  // each new shape replaced the one before.
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
  TestPlatform().SetCursor(CursorShape::kArrow);
}

// Each "\r\n" becomes a single "\n". Line ends at the start and the end of the text are kept, as
// is the space after "Herrn".
TEST(Clipboard, TextArrivesInUnicodeWithLinuxLineEnds) {
  TestPlatform().SetClipboardText("\r\nHerrn \r\nDr. Hans Müller\r\n12345 Musterstadt\r\n"_ansi);
  EXPECT_EQ(QGuiApplication::clipboard()->text(),
            QStringLiteral("\nHerrn \nDr. Hans M\u00FCller\n12345 Musterstadt\n"));
  // An empty string has to replace the earlier text, not leave it standing.
  TestPlatform().SetClipboardText("");
  EXPECT_EQ(QGuiApplication::clipboard()->text(), QString());
}

// ---------------------------------------------------------------------------------------------
// Sound

bool Mapped(const std::string& library) {
  // Linux lists the mappings of the process here, with the path of the file behind each. A part of
  // the name is enough, so "libQt6Multimedia" matches whatever version suffix follows. If the file
  // cannot be opened, the answer is false.
  std::ifstream maps("/proc/self/maps");
  std::string line;
  while (std::getline(maps, line))
    if (line.find(library) != std::string::npos) return true;
  return false;
}

TEST(Sound, QtMultimediaIsLoadedAtTheFirstSound) {
  // Before any sound (each test runs as a process of its own) the platform maps no sound
  // library.
  ASSERT_FALSE(Mapped("libQt6Multimedia")) << "a start maps Qt Multimedia";
  // The counter is compared with its own earlier value, so only beeps given from here on count.
  const int before = TestPlatform().BeepsGiven();
  TestPlatform().PlaySound(test::ProgramDirForTests() + "alarm.wav");
  EXPECT_TRUE(Mapped("libquendton.so"));
  EXPECT_TRUE(Mapped("libQt6Multimedia"));
  // Played, or the beep without a sound device; never both nor neither.
  EXPECT_NE(TestPlatform().BeepsGiven() == before + 1, TestPlatform().SoundPlaying());
}

TEST(Sound, ShippedAlarmsAreShortSoftMonoChimes) {
  for (const char* name : {"alarm.wav", "alarm2.wav"}) {
    SCOPED_TRACE(name);
    std::ifstream in(test::ProgramDirForTests() + name, std::ios::binary);
    ASSERT_TRUE(in) << "the build puts the sound into the program directory";
    // The extra parentheses around the first iterator keep the line from being parsed as a
    // function declaration.
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto sound = DecodeWave(bytes);
    ASSERT_TRUE(sound.has_value());
    EXPECT_EQ(sound->sample, WaveSound::Sample::kSigned16);
    EXPECT_EQ(sound->channels, 1);
    // The cast avoids whole-number division: 33075 frames at a rate of 22050 are 1.5 seconds, not
    // 1.
    const double seconds = static_cast<double>(sound->Frames()) / sound->rate;
    EXPECT_GT(seconds, 0.5);
    EXPECT_LE(seconds, 1.5);
    int peak = 0, last = 0;
    // Two bytes make one sample, and the i + 1 in the condition keeps a single byte left at the
    // end from being read as half of one.
    for (size_t i = 0; i + 1 < sound->data.size(); i += 2) {
      // The low byte comes first: 0x40 0x1F gives 0x1F40, which is 8000. The bytes pass through
      // uint8_t because a negative char would set all the upper bits, and through int16_t at the
      // end so that 0x8000 becomes -32768.
      int v = static_cast<int16_t>(static_cast<uint8_t>(sound->data[i]) |
                                   static_cast<uint8_t>(sound->data[i + 1]) << 8);
      peak = std::max(peak, std::abs(v));
      last = v;
    }
    EXPECT_GT(peak, 8000) << "heard";
    EXPECT_LT(peak, 24000) << "not shrill";
    // With one channel the last value read is the very last moment of the sound, so a value near
    // zero means it does not break off.
    EXPECT_LT(std::abs(last), 64) << "fades out without a click";
  }
}

// A missing file, one that starts like a wave file but holds none, and a directory. For each of
// them exactly one beep must have been given by the time PlaySound returns.
TEST(Sound, UnplayableFilesBeepAtOnce) {
  test::TempDir dir;
  dir.Write("kaputt.wav", "RIFF....WAVEfmt kein Klang");
  for (const std::string& file : {dir.File("fehlt.wav"), dir.File("kaputt.wav"), dir.path()}) {
    SCOPED_TRACE(file);
    const int before = TestPlatform().BeepsGiven();
    TestPlatform().PlaySound(file);
    EXPECT_EQ(TestPlatform().BeepsGiven(), before + 1);
    EXPECT_FALSE(TestPlatform().SoundPlaying());
  }
}

TEST(Sound, PlayingReturnsBeforeTheSoundEnds) {
  const std::string alarm = test::ProgramDirForTests() + "alarm.wav";
  ASSERT_TRUE(QFile::exists(QString::fromStdString(alarm)));
  const int before = TestPlatform().BeepsGiven();
  TestPlatform().PlaySound(alarm);
  // Without a sound device (a headless machine) the beep stands in; otherwise the call came
  // back while the chime still plays.
  const bool beeped = TestPlatform().BeepsGiven() == before + 1;
  // Two bools that must differ: either it beeped and nothing plays, or it plays and there was no
  // beep.
  EXPECT_NE(beeped, TestPlatform().SoundPlaying());
  // A second sound ends the first rather than piling up.
  TestPlatform().PlaySound(alarm);
  Pump();
  // A file that cannot be played must still end the sound that is running, so nothing plays
  // afterwards.
  TestPlatform().PlaySound(test::ProgramDirForTests() + "fehlt.wav");
  EXPECT_FALSE(TestPlatform().SoundPlaying());
}

// ---------------------------------------------------------------------------------------------
// Windows: the mouse capture and popups

void WaitActive(QWidget* w) {
  // Activation is only a request to the window system, and its effect arrives with later events;
  // hence the pumping, up to 50 rounds. Giving up is not reported, so a test that depends on the
  // active window checks it itself.
  w->activateWindow();
  for (int i = 0; i < 50 && QApplication::activeWindow() != w; ++i) Pump();
}

// The window must have been created, since windowHandle() is null before that. `button` is the one
// that changed and `buttons` those still held: a move while dragging has NoButton and LeftButton,
// the release that ends it LeftButton and NoButton. sendEvent delivers at once, so the handlers
// have run when this returns.
void SendMouse(QWidget* window, QEvent::Type type, QPoint local, Qt::MouseButton button,
               Qt::MouseButtons buttons) {
  // Sent to the window as the window system delivers it, so that Qt picks the receiver.
  QWindow* handle = window->windowHandle();
  ASSERT_NE(handle, nullptr);
  QMouseEvent e(type, local, handle->mapToGlobal(local), button, buttons, Qt::NoModifier);
  QCoreApplication::sendEvent(handle, &e);
}

// Mouse events are always sent to the second window; only the capture decides whether the first
// one's handlers see them.
TEST(MouseCapture, ReleaseOutsideTheClientReachesTheCapturingWindow) {
  Dialog page(TestPlatform(), PaintedWindow("PAGE", 200, 100));
  Dialog other(TestPlatform(), PaintedWindow("OTHER", 120, 80));
  std::vector<std::pair<MouseAction, MouseEvent>> seen;
  for (MouseAction a : {MouseAction::kDown, MouseAction::kUp, MouseAction::kMove})
    page.OnMouse(a, [&seen, a](const MouseEvent& e) { seen.emplace_back(a, e); });
  ASSERT_TRUE(page.Create());
  ASSERT_TRUE(other.Create());
  QWidget* pageWindow = inspect::WindowOf(page);
  QWidget* otherWindow = inspect::WindowOf(other);
  // The windows are placed far enough apart that a point in the second lies beyond the first one's
  // width of 200.
  pageWindow->move(100, 100);
  otherWindow->move(500, 300);
  Pump();

  // Without the capture a move over another window is that window's.
  SendMouse(otherWindow, QEvent::MouseMove, {10, 10}, Qt::NoButton, Qt::NoButton);
  EXPECT_TRUE(seen.empty());

  page.SetCapture();
  SendMouse(otherWindow, QEvent::MouseMove, {10, 10}, Qt::NoButton, Qt::LeftButton);
  SendMouse(otherWindow, QEvent::MouseButtonRelease, {10, 10}, Qt::LeftButton, Qt::NoButton);
  ASSERT_EQ(seen.size(), 2u);
  // The point goes from the second window to the screen and from there into the first one's client
  // area. Without frames (10, 10) is (510, 310) on the screen and (410, 210) in the client;
  // computing it through Qt allows for any frame.
  const QPoint expected =
      pageWindow->findChild<QWidget*>(QStringLiteral("client"))
          ->mapFromGlobal(otherWindow->windowHandle()->mapToGlobal(QPoint(10, 10)));
  EXPECT_GT(expected.x(), 200) << "outside the client";
  EXPECT_EQ(seen[0].first, MouseAction::kMove);
  // The modifier comes from the buttons still held, as the move itself has no button of its own.
  EXPECT_EQ(seen[0].second.mods, kModLeftButton);
  EXPECT_EQ(seen[1].first, MouseAction::kUp);
  EXPECT_EQ(seen[1].second.button, MouseButton::kLeft);
  EXPECT_EQ(QPoint(seen[1].second.x, seen[1].second.y), expected);

  page.ReleaseCapture();
  EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
  // Captured once more, so that it is Destroy and not ReleaseCapture that has to free the mouse.
  page.SetCapture();
  page.Destroy();
  EXPECT_EQ(QWidget::mouseGrabber(), nullptr) << "an ending window lets go of the capture";
  other.Destroy();
  Pump();
}

TEST(Popup, FramelessAboveItsParentAndNeverTakesTheFocus) {
  DialogTemplate pageTemplate = PaintedWindow("PAGE", 300, 200);
  pageTemplate.controls.push_back(MakeControl(ControlKind::kEdit, 101, "", 10, 10, 80, 12));
  Dialog page(TestPlatform(), pageTemplate);
  ASSERT_TRUE(page.Create());
  QWidget* pageWindow = inspect::WindowOf(page);
  WaitActive(pageWindow);
  ASSERT_EQ(QApplication::activeWindow(), pageWindow);
  // The edit field gets the focus first, so that there is a focus the bubble could take away.
  page.Focus(101);
  QWidget* focused = QApplication::focusWidget();

  DialogTemplate bubbleTemplate = PaintedWindow("BUBBLE", 178, 24);
  bubbleTemplate.popup = true;
  bubbleTemplate.startHidden = true;
  bubbleTemplate.shape = "1200";
  Dialog bubble(TestPlatform(), bubbleTemplate, &page);
  int paints = 0;
  bubble.OnPaint([&paints](Canvas&, const Rect&) { ++paints; });
  ASSERT_TRUE(bubble.Create());
  QWidget* w = inspect::WindowOf(bubble);
  ASSERT_NE(w, nullptr);
  EXPECT_FALSE(w->isVisible());
  // Placed while still hidden, so it comes up at its final position.
  bubble.Move(420, 310);
  bubble.Show(true);
  Pump();

  EXPECT_TRUE(w->isVisible());
  EXPECT_EQ(w->pos(), QPoint(420, 310));
  EXPECT_EQ(w->size(), QSize(178, 24));
  EXPECT_EQ(w->parentWidget(), pageWindow);
  const Qt::WindowFlags flags = w->windowFlags();
  EXPECT_EQ(w->windowType(), Qt::ToolTip) << "no taskbar entry, above the other windows";
  EXPECT_TRUE(flags.testFlag(Qt::FramelessWindowHint));
  EXPECT_TRUE(flags.testFlag(Qt::WindowStaysOnTopHint));
  EXPECT_TRUE(flags.testFlag(Qt::WindowDoesNotAcceptFocus));
  EXPECT_TRUE(flags.testFlag(Qt::WindowTransparentForInput));
  EXPECT_EQ(QApplication::activeWindow(), pageWindow);
  EXPECT_EQ(QApplication::focusWidget(), focused);
  EXPECT_GT(paints, 0) << "the book paints it";

  // The shape: transparent pixels of the picture are not part of the window.
  QImage shape(QStringLiteral(":/bitmaps/1200.png"));
  ASSERT_TRUE(shape.hasAlphaChannel());
  // A pixel belongs to the window from an alpha of 128 upwards. The three points are compared with
  // the picture's own alpha, so the test does not presume which of them are opaque.
  const QRegion mask = w->mask();
  EXPECT_FALSE(mask.isEmpty());
  for (QPoint at : {QPoint(0, 0), QPoint(shape.width() / 2, 12), QPoint(1, 23)})
    EXPECT_EQ(mask.contains(at), qAlpha(shape.pixel(at)) >= 128) << at.x() << "," << at.y();

  bubble.Show(false);
  EXPECT_FALSE(w->isVisible());
  bubble.Show(true);
  // Showing it a second time must not activate it either.
  EXPECT_EQ(QApplication::activeWindow(), pageWindow);
  // The bubble goes before the page because its widget is a child of the page's window, and Qt
  // deletes children together with their parent.
  bubble.Destroy();
  page.Destroy();
  Pump();
}

TEST(InstanceLock, SecondHolderIsRefused) {
  test::TempDir dir;
  const char* old = std::getenv("XDG_CONFIG_HOME");
  // Copied because setenv below may invalidate the string getenv points to; afterwards `old`
  // serves only to tell whether the variable was set.
  std::string saved = old ? old : "";
  setenv("XDG_CONFIG_HOME", dir.path().c_str(), 1);
  EXPECT_EQ(TestPlatform().SettingsDir(), dir.path());
  EXPECT_EQ(TestPlatform().AcquireInstanceLock(), InstanceLockResult::kAcquired);
  // A second holder in the same process on the same file, and it is refused all the same: the lock
  // belongs to its holder, not to the process.
  InstanceLock other;
  EXPECT_EQ(other.Acquire(dir.File("quend.lock")), InstanceLockResult::kHeldElsewhere);
  if (old) {
    setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
  } else {
    // A variable that was not set before is removed again, not left behind empty.
    unsetenv("XDG_CONFIG_HOME");
  }
}

// A second start's request over the lock's door: the desk, minimised and behind another window,
// comes back to the front, active.
TEST(InstanceLock, SecondStartBringsTheDeskToTheFront) {
  test::TempDir dir;
  const char* old = std::getenv("XDG_CONFIG_HOME");
  std::string saved = old ? old : "";
  setenv("XDG_CONFIG_HOME", dir.path().c_str(), 1);
  // The lock has to be held first, since the request below goes to the holder of this file.
  ASSERT_EQ(TestPlatform().AcquireInstanceLock(), InstanceLockResult::kAcquired);

  DialogTemplate deskTemplate = PaintedWindow("DESK", 200, 100);
  deskTemplate.mainWindow = true;
  deskTemplate.minimizeBox = true;
  Dialog desk(TestPlatform(), deskTemplate);
  ASSERT_TRUE(desk.Create());
  Dialog other(TestPlatform(), PaintedWindow("OTHER", 200, 100));
  ASSERT_TRUE(other.Create());
  QWidget* deskWindow = inspect::WindowOf(desk);
  // Minimised first, then the other window is activated, so the desk has to be both restored and
  // brought forward.
  deskWindow->showMinimized();
  WaitActive(inspect::WindowOf(other));
  ASSERT_TRUE(deskWindow->isMinimized());

  // Polled by this thread while the other one sets it, hence atomic. `answered` can be a plain
  // bool: it is written before the thread ends and read only after join().
  std::atomic<bool> asked{false};
  bool answered = false;
  // The request waits for an answer that this thread gives while pumping. Made from here, or
  // joined without pumping, it would block the very loop that has to answer.
  std::thread second([&] {
    answered = AskRunningInstanceToFront(dir.File("quend.lock"), 5000);
    asked = true;
  });
  while (!asked) Pump();  // the desk answers from its message loop
  second.join();
  // The answer can arrive before the window system has activated the desk, so the events are
  // pumped a little longer.
  for (int i = 0; i < 50 && QApplication::activeWindow() != deskWindow; ++i) Pump();
  EXPECT_TRUE(answered);
  EXPECT_FALSE(deskWindow->isMinimized());
  EXPECT_TRUE(deskWindow->isVisible());
  EXPECT_EQ(QApplication::activeWindow(), deskWindow);

  other.Destroy();
  desk.Destroy();
  Pump();
  if (old) {
    setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
  } else {
    unsetenv("XDG_CONFIG_HOME");
  }
}

// Every window without an icon of its own shows the program's, in all its sizes; a window's own
// icon is read once for all its windows.
TEST(Platform, ProgramIconInAllSizesAndWindowIconsReadOnce) {
  QtPlatform& p = TestPlatform();
  const QList<QSize> sizes = QApplication::windowIcon().availableSizes();
  for (int size : {16, 32, 48, 256}) EXPECT_TRUE(sizes.contains(QSize(size, size))) << size;
  // No icon of its own is reported as nullptr, alike for this name, an empty one and an unknown
  // one.
  EXPECT_EQ(p.WindowIcon("ICO_MAIN"), nullptr);
  EXPECT_EQ(p.WindowIcon(""), nullptr);
  EXPECT_EQ(p.WindowIcon("NO_SUCH_ICON"), nullptr);
  const QIcon* post = p.WindowIcon("ICON_POST");
  ASSERT_NE(post, nullptr);
  EXPECT_FALSE(post->availableSizes().isEmpty());
  // The same address as before: the icon was kept, not read a second time. The pointer from the
  // first call must stay valid for that.
  EXPECT_EQ(p.WindowIcon("ICON_POST"), post);
}

TEST(Platform, ScreenAndProgramDir) {
  Size s = TestPlatform().ScreenSize();
  EXPECT_GT(s.width, 0);
  EXPECT_GT(s.height, 0);
  std::string dir = TestPlatform().ProgramDir();
  ASSERT_FALSE(dir.empty());
  // The trailing slash lets a file name be appended directly.
  EXPECT_EQ(dir.back(), '/');
  EXPECT_EQ(QLocale().language(), QLocale::German);
  // Closing the last window must not end the application by itself.
  EXPECT_FALSE(QApplication::quitOnLastWindowClosed());
}

}  // namespace
}  // namespace quend
