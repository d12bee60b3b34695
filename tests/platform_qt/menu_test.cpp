// The desk's menu bar and system menu on the real widgets.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMenu>
#include <QMenuBar>
#include <QToolButton>
#include <QWindow>
#include <fstream>
#include <string>

#include "desk/desk_templates.h"
#include "platform/dialog.h"
#include "platform/qt/qt_inspect.h"
#include "platform/qt/qt_text.h"
#include "qt_test_env.h"

// Qt's own entry for a key press as the window system gives it (QTest uses it too): the
// shortcut map sees it before the widget.
Q_GUI_EXPORT bool qt_sendShortcutOverrideEvent(QObject* o, ulong timestamp, int k,
                                               Qt::KeyboardModifiers mods,
                                               const QString& text = QString(),
                                               bool autorep = false, ushort count = 1);

namespace quend {
namespace {

using test::Pump;
using test::TestPlatform;

QStringList Titles(QMenuBar* bar) {
  QStringList out;
  for (QAction* a : bar->actions()) out << a->text();
  return out;
}

class Desk : public Dialog {
 public:
  explicit Desk(DeskOutfit outfit)
      : Dialog(TestPlatform(), DeskTemplate(outfit), nullptr, &DeskMenu(outfit)) {
    for (int id :
         std::initializer_list<int>{kCmKarteiNeu, kCmKarteiDefrag, kCmHilfeIndex, kBtnBibliothek})
      OnCommand(id, [this, id] { commands.push_back(id); });
    OnSysCommand(kBtnPost, [this] { sysCommands.push_back(kBtnPost); });
    OnSysCommand(kSysImVordergrund, [this] {
      sysCommands.push_back(kSysImVordergrund);
      SetSystemMenuChecked(kSysImVordergrund, !SystemMenuChecked(kSysImVordergrund));
    });
  }
  bool CanClose() override {
    ++closeTests;
    return false;
  }
  std::vector<int> commands, sysCommands;
  int closeTests = 0;
};

TEST(DeskMenu, ItemsReachTheCommandTable) {
  Desk d(DeskOutfit::kNormal);
  ASSERT_TRUE(d.Create());
  QMenuBar* bar = inspect::MenuBarOf(d);
  ASSERT_NE(bar, nullptr);
  EXPECT_FALSE(bar->isNativeMenuBar());

  inspect::MenuActionOf(d, kCmKarteiNeu)->trigger();
  inspect::MenuActionOf(d, kCmKarteiDefrag)->trigger();  // in a sub-menu
  EXPECT_EQ(d.commands, (std::vector<int>{kCmKarteiNeu, kCmKarteiDefrag}));

  // Greyed headings, separators and accelerator texts.
  EXPECT_FALSE(inspect::MenuActionOf(d, 1)->isEnabled());
  EXPECT_FALSE(inspect::MenuActionOf(d, 2)->isEnabled());
  EXPECT_TRUE(inspect::MenuActionOf(d, kCmPostEinNeu)->isEnabled());
  EXPECT_EQ(inspect::MenuActionOf(d, kCmBeenden)->text(), QStringLiteral("&Beenden\tAlt-F4"));
  EXPECT_EQ(inspect::MenuActionOf(d, kCmKarteiUebersicht)->text(),
            QStringLiteral("\u00DCb&ersicht"));
  d.SetMenuEnabled(kCmKarteiNeu, false);
  EXPECT_FALSE(inspect::MenuActionOf(d, kCmKarteiNeu)->isEnabled());

  // Check marks are the program's: a click does not toggle them behind its back.
  d.SetMenuChecked(kCmKarteiNeu, true);
  d.SetMenuEnabled(kCmKarteiNeu, true);
  inspect::MenuActionOf(d, kCmKarteiNeu)->trigger();
  EXPECT_TRUE(d.MenuChecked(kCmKarteiNeu));
  EXPECT_TRUE(inspect::MenuActionOf(d, kCmKarteiNeu)->isChecked());

  // The help popup at the right end of the bar.
  auto* help = qobject_cast<QToolButton*>(bar->cornerWidget(Qt::TopRightCorner));
  ASSERT_NE(help, nullptr);
  EXPECT_EQ(help->text(), QStringLiteral("&?"));
  ASSERT_NE(help->menu(), nullptr);
  EXPECT_TRUE(help->menu()->actions().contains(inspect::MenuActionOf(d, kCmHilfeIndex)));
  inspect::MenuActionOf(d, kCmHilfeIndex)->trigger();
  EXPECT_EQ(d.commands.back(), kCmHilfeIndex);
  d.Destroy();
  Pump();
}

// Alt+K is both "&Kartei" and "Bibliothe&k": the button keeps it, the title loses it. The small
// buttons carry no label and so no mnemonic.
TEST(DeskMenu, ControlMnemonicWinsOverMenuTitle) {
  struct Case {
    DeskOutfit outfit;
    QStringList titles;
  };
  const Case cases[] = {
      {DeskOutfit::kNormal, {"&System", "Kartei", "K&alender", "&Post", "&Bibliothek"}},
      {DeskOutfit::kMedium, {"&Sys", "&Kar", "K&al", "&Pos", "&Bib"}},
      {DeskOutfit::kSmall,  // no buttons, nothing to give up
       {"&System", "&Kartei", "K&alender", "&Post", "&Bibliothek"}},
  };
  for (const Case& c : cases) {
    Desk d(c.outfit);
    ASSERT_TRUE(d.Create());
    EXPECT_EQ(Titles(inspect::MenuBarOf(d)), c.titles);
    if (c.outfit == DeskOutfit::kNormal) {
      auto* button = qobject_cast<QAbstractButton*>(inspect::ControlOf(d, kBtnBibliothek));
      EXPECT_EQ(button->text(), QStringLiteral("Bibliothe&k"));
      EXPECT_EQ(button->toolTip(), QStringLiteral("Bibliothek"));
    }
    d.Destroy();
    Pump();
  }
}

// Alt+K as the window system delivers it: through the shortcut map, in the active window.
TEST(DeskMenu, AltKOpensKarteiWhereNoButtonIsLabelledAndBibliothekElsewhere) {
  for (DeskOutfit outfit : {DeskOutfit::kNormal, DeskOutfit::kMedium, DeskOutfit::kSmall}) {
    SCOPED_TRACE(DeskTemplate(outfit).name);
    Desk d(outfit);
    ASSERT_TRUE(d.Create());
    QWidget* w = inspect::WindowOf(d);
    w->activateWindow();
    QApplication::setActiveWindow(w);
    Pump();
    ASSERT_EQ(QApplication::activeWindow(), w);
    QMenu* kartei = inspect::MenuBarOf(d)->actions()[1]->menu();
    ASSERT_NE(kartei, nullptr);

    EXPECT_TRUE(
        qt_sendShortcutOverrideEvent(w, 0, Qt::Key_K, Qt::AltModifier, QStringLiteral("k")));
    if (outfit == DeskOutfit::kNormal) {
      // A button's mnemonic clicks it after a short animation.
      QElapsedTimer waited;
      waited.start();
      while (d.commands.empty() && waited.elapsed() < 1000) QCoreApplication::processEvents();
      EXPECT_EQ(d.commands, std::vector<int>{kBtnBibliothek});
      EXPECT_FALSE(kartei->isVisible());
    } else {
      Pump();
      EXPECT_TRUE(d.commands.empty());
      EXPECT_TRUE(kartei->isVisible());
    }
    kartei->hide();
    d.Destroy();
    Pump();
  }
}

TEST(DeskMenu, SmallOutfitIsCaptionAndMenuBar) {
  Desk d(DeskOutfit::kSmall);
  ASSERT_TRUE(d.Create());
  QWidget* w = inspect::WindowOf(d);
  QMenuBar* bar = inspect::MenuBarOf(d);
  EXPECT_EQ(w->height(), bar->height());
  EXPECT_GT(bar->height(), 0);
  d.Destroy();
  Pump();
}

// Every title fits beside the help popup: none hides behind the bar's overflow button.
TEST(DeskMenu, AllTitlesFitTheBar) {
  for (DeskOutfit outfit : {DeskOutfit::kNormal, DeskOutfit::kMedium, DeskOutfit::kSmall}) {
    Desk d(outfit);
    ASSERT_TRUE(d.Create());
    QMenuBar* bar = inspect::MenuBarOf(d);
    auto* overflow = bar->findChild<QToolButton*>(QStringLiteral("qt_menubar_ext_button"));
    EXPECT_TRUE(!overflow || overflow->isHidden()) << DeskTemplate(outfit).name;
    QRect help = bar->cornerWidget(Qt::TopRightCorner)->geometry();
    for (QAction* a : bar->actions()) {
      EXPECT_TRUE(bar->rect().contains(bar->actionGeometry(a))) << a->text();
      EXPECT_FALSE(bar->actionGeometry(a).intersects(help)) << a->text();
    }
    d.Destroy();
    Pump();
  }
}

TEST(DeskMenu, SystemMenuIsTheContextMenu) {
  Desk d(DeskOutfit::kNormal);
  ASSERT_TRUE(d.Create());
  d.AppendSystemMenu(DeskSystemMenuEntries());
  QMenu* sys = inspect::SystemMenuOf(d);
  ASSERT_NE(sys, nullptr);
  QStringList texts;
  for (QAction* a : sys->actions()) texts << (a->isSeparator() ? QStringLiteral("-") : a->text());
  ASSERT_GE(texts.size(), 4);
  EXPECT_EQ(texts.mid(0, 3), (QStringList{"Minimieren", "Schlie\u00DFen\tAlt+F4", "-"}));
  EXPECT_TRUE(texts.contains(QStringLiteral("Immer im Vordergrund")));

  // A right click anywhere, the menu bar included, opens it.
  QWidget* w = inspect::WindowOf(d);
  QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(5, 5), w->mapToGlobal(QPoint(5, 5)));
  QCoreApplication::sendEvent(inspect::MenuBarOf(d), &click);
  EXPECT_TRUE(sys->isVisible());
  sys->hide();

  // Entries go to the system command table; the check mark is the program's to set.
  inspect::MenuActionOf(d, kBtnPost)->trigger();
  inspect::MenuActionOf(d, kSysImVordergrund)->trigger();
  EXPECT_EQ(d.sysCommands, (std::vector<int>{kBtnPost, kSysImVordergrund}));
  EXPECT_TRUE(d.SystemMenuChecked(kSysImVordergrund));
  EXPECT_TRUE(inspect::MenuActionOf(d, kSysImVordergrund)->isChecked());
  inspect::MenuActionOf(d, kSysImVordergrund)->trigger();
  EXPECT_FALSE(d.SystemMenuChecked(kSysImVordergrund));

  // "Schließen" and Alt+F4 are close requests.
  sys->actions()[1]->trigger();
  test::PressKey(w, Qt::Key_F4, Qt::AltModifier);
  EXPECT_EQ(d.closeTests, 2);
  // Escape is not one: the desk stays where a dialog would have been cancelled.
  test::PressKey(w, Qt::Key_Escape);
  EXPECT_EQ(d.closeTests, 2);
  EXPECT_TRUE(d.IsOpen());
  d.Destroy();
  Pump();
}

TEST(DeskMenu, MoveAndTopmostKeepThePlace) {
  Desk d(DeskOutfit::kNormal);
  ASSERT_TRUE(d.Create());
  QWidget* w = inspect::WindowOf(d);
  QSize size = w->frameGeometry().size();
  d.Move(50, 60);
  Rect r = d.NormalPlacement();
  EXPECT_EQ(r, (Rect{50, 60, 50 + size.width(), 60 + size.height()}));
  // The window system is told in place: a native window made anew would not know its frame
  // at first, and its position would lie by the frame's size under a window manager.
  const void* native = w->windowHandle()->handle();
  d.SetTopmost(true);
  EXPECT_TRUE(w->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
  EXPECT_TRUE(w->windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint));
  EXPECT_EQ(w->windowHandle()->handle(), native);
  EXPECT_TRUE(w->isVisible());
  EXPECT_EQ(d.NormalPlacement(), r);
  d.SetTopmost(false);
  EXPECT_FALSE(w->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
  EXPECT_FALSE(w->windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint));
  EXPECT_EQ(w->windowHandle()->handle(), native);
  EXPECT_EQ(d.NormalPlacement(), r);
  d.Destroy();
  Pump();
}

}  // namespace
}  // namespace quend

namespace quend {
namespace {

// Every start pays for what it maps: the desk, with its menu bar, its picture buttons and the
// program's icon drawn, reads its PNG pictures with the built-in reader and loads none of Qt's
// image plugins (nor, through the SVG one, the SVG library).
TEST(DeskPictures, ShownDeskLoadsNoImagePlugin) {
  Desk d(DeskOutfit::kNormal);
  ASSERT_TRUE(d.Create());
  QWidget* w = inspect::WindowOf(d);
  ASSERT_NE(w, nullptr);
  w->show();
  Pump();
  EXPECT_FALSE(QApplication::windowIcon().pixmap(48, 48).isNull());
  EXPECT_FALSE(QApplication::windowIcon().pixmap(256, 256).isNull());
  (void)w->grab();
  std::ifstream maps("/proc/self/maps");
  std::string line;
  while (std::getline(maps, line)) EXPECT_EQ(line.find("/imageformats/"), std::string::npos) << line;
}

}  // namespace
}  // namespace quend
