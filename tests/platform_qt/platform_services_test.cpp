// Message boxes, help window, splash picture, cursors and the instance lock of the Qt backend.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QMessageBox>
#include <QPushButton>
#include <QTextBrowser>
#include <QTextDocument>
#include <cstdlib>

#include "platform/ansi_text.h"
#include "platform/qt/qt_help_window.h"
#include "platform/system_services.h"
#include "qt_test_env.h"
#include "support/temp_dir.h"

namespace quend {
namespace {

using test::PressKey;
using test::Pump;
using test::TestPlatform;
using test::WhenModal;

QStringList ButtonTexts(QMessageBox* box) {
  QStringList out;
  for (QAbstractButton* b : box->buttons()) out << b->text().remove(QLatin1Char('&'));
  out.sort();
  return out;
}

QAbstractButton* ButtonNamed(QMessageBox* box, const QString& text) {
  for (QAbstractButton* b : box->buttons())
    if (b->text().remove(QLatin1Char('&')) == text) return b;
  return nullptr;
}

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
  EXPECT_EQ(shown, QStringLiteral("\n\u00C4nderungen wurden vorgenommen.\nSpeichern ?"));
  EXPECT_EQ(caption, QStringLiteral("Quendelhof - Kartei"));
  EXPECT_EQ(icon, QMessageBox::Question);
}

TEST(MessageBox, EscapeCloseBoxAndPreselection) {
  enum class Act { kEscape, kCloseBox, kEnter };
  struct Case {
    MbButtons buttons;
    MbIcon icon;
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
          box->close();
          break;
        case Act::kEnter:
          PressKey(box->defaultButton(), Qt::Key_Return);
          break;
      }
    });
    EXPECT_EQ(TestPlatform().MessageBox("Text", "Titel", c.icon, c.buttons, c.defaultButton),
              c.expected);
  }
}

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
  WhenModal([](QWidget* w) { qobject_cast<QMessageBox*>(w)->buttons().front()->click(); });
  TestPlatform().Help(dir.File("kaputt.hlp"), HelpCommand::kIndex);
  EXPECT_EQ(TestPlatform().HelpWidget(), nullptr);
}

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
  for (auto* b : help->findChildren<QPushButton*>()) buttons << b->text();
  buttons.sort();
  EXPECT_EQ(buttons, (QStringList{"&Inhalt", "&Vorw\u00E4rts", "&Zur\u00FCck"}));

  // Asking again keeps the one window.
  TestPlatform().Help(file, HelpCommand::kIndex);
  EXPECT_EQ(TestPlatform().HelpWidget(), help);

  TestPlatform().Help(file, HelpCommand::kQuit);
  EXPECT_EQ(TestPlatform().HelpWidget(), nullptr);
  EXPECT_FALSE(QFile::exists(QStringLiteral(":/hilfe") + kHelpIndexPage)) << "bundle released";
}

TEST(Splash, MissingBundleOrPictureShowsNothing) {
  test::TempDir dir;
  EXPECT_TRUE(TestPlatform().ShowSplash(dir.File("bitmaps.rcc"), "QUEND_START").Empty());
  EXPECT_EQ(TestPlatform().SplashWidget(), nullptr);
  dir.Write("bitmaps.rcc", "kein Bild");
  EXPECT_TRUE(TestPlatform().ShowSplash(dir.File("bitmaps.rcc"), "QUEND_START").Empty());
  EXPECT_EQ(TestPlatform().SplashWidget(), nullptr);

  std::string bundle = test::ProgramDirForTests() + "bitmaps.rcc";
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
  EXPECT_EQ(r.left, screen.width / 2 - width / 2);
  EXPECT_EQ(r.top, screen.height / 2 - height / 2);
  EXPECT_EQ(w->pos(), QPoint(r.left, r.top));
  EXPECT_TRUE(w->isVisible());
  EXPECT_TRUE(w->windowFlags().testFlag(Qt::FramelessWindowHint));
  EXPECT_TRUE(w->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
  EXPECT_FALSE(QFile::exists(QStringLiteral(":/start/QUEND_START"))) << "bundle released";
  TestPlatform().HideSplash();
  EXPECT_EQ(TestPlatform().SplashWidget(), nullptr);
}

TEST(Cursor, ArrowUndoesEveryClock) {
  TestPlatform().SetCursor(CursorShape::kClock);
  TestPlatform().SetCursor(CursorShape::kClock);
  EXPECT_NE(QGuiApplication::overrideCursor(), nullptr);
  TestPlatform().SetCursor(CursorShape::kArrow);
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST(InstanceLock, SecondHolderIsRefused) {
  test::TempDir dir;
  const char* old = std::getenv("XDG_CONFIG_HOME");
  std::string saved = old ? old : "";
  setenv("XDG_CONFIG_HOME", dir.path().c_str(), 1);
  EXPECT_EQ(TestPlatform().SettingsDir(), dir.path());
  EXPECT_TRUE(TestPlatform().AcquireInstanceLock());
  InstanceLock other;
  EXPECT_FALSE(other.Acquire(dir.File("quend.lock")));
  if (old) {
    setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
  } else {
    unsetenv("XDG_CONFIG_HOME");
  }
}

TEST(Platform, ScreenAndProgramDir) {
  Size s = TestPlatform().ScreenSize();
  EXPECT_GT(s.width, 0);
  EXPECT_GT(s.height, 0);
  std::string dir = TestPlatform().ProgramDir();
  ASSERT_FALSE(dir.empty());
  EXPECT_EQ(dir.back(), '/');
  EXPECT_EQ(QLocale().language(), QLocale::German);
  EXPECT_FALSE(QApplication::quitOnLastWindowClosed());
}

}  // namespace
}  // namespace quend
