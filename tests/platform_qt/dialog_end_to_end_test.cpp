// Book-style dialogs driven through the real widgets: typing, radio groups, buttons, the
// transfer buffer, notifications, modal results and the close test.
#include <gtest/gtest.h>

#include <signal.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QEventLoop>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTimer>
#include <cstdlib>

#include "platform/ansi_text.h"
#include "platform/dialog.h"
#include "platform/qt/qt_inspect.h"
#include "qt_test_env.h"

namespace quend {
namespace {

using test::PressKey;
using test::Pump;
using test::TestPlatform;
using test::Type;
using test::WhenModal;

ControlTemplate Ctl(int id, ControlKind kind, const char* text, int y, uint32_t style = kTabStop,
                    int limit = 0) {
  ControlTemplate c;
  c.id = id;
  c.kind = kind;
  c.text = text;
  c.x = 8;
  c.y = y;
  c.width = 100;
  c.height = kind == ControlKind::kListBox || kind == ControlKind::kMultiEdit ? 30 : 12;
  c.style = style;
  c.limit = limit;
  return c;
}

DialogTemplate Sample() {
  DialogTemplate t;
  t.name = "DLG_PROBE";
  t.caption = "Probe";
  t.width = 200;
  t.height = 240;
  t.controls = {
      Ctl(-1, ControlKind::kStatic, "&Name:", 2),
      Ctl(101, ControlKind::kEdit, "", 14, kTabStop, 5),
      Ctl(201, ControlKind::kRadio, "eins", 28, kTabStop | kGroup),
      Ctl(202, ControlKind::kRadio, "zwei", 40),
      Ctl(203, ControlKind::kRadio, "drei (eigene Gruppe)", 52, kTabStop | kGroup),
      Ctl(301, ControlKind::kCheckBox, "Haken", 64),
      Ctl(401, ControlKind::kListBox, "", 78, kTabStop | kSorted),
      Ctl(402, ControlKind::kMultiEdit, "", 112, kTabStop, 10),
      Ctl(403, ControlKind::kComboBox, "", 146, kTabStop | kSorted, 8),
      Ctl(116, ControlKind::kPushButton, "&Sichern", 200, kTabStop | kDefaultButton),
      Ctl(111, ControlKind::kPushButton, "&Abbruch", 216),
  };
  return t;
}

class Probe : public Dialog {
 public:
  explicit Probe(Platform& p) : Dialog(p, Sample()) {
    OnCommand(116, [this] {
      saved = ReadTransfer();
      CloseWindow(116);
    });
    OnCommand(111, [this] { CloseWindow(111); });
    for (int id : {201, 202, 203, 301}) OnCommand(id, [this, id] { commands.push_back(id); });
    for (int id : {101, 401, 402, 403})
      for (Notify n : {Notify::kChanged, Notify::kSelectionChanged, Notify::kDoubleClicked,
                       Notify::kSetFocus, Notify::kKillFocus})
        OnNotify(id, n, [this, id, n] { notes.emplace_back(id, n); });
  }
  bool CanClose() override {
    ++closeTests;
    return allowClose;
  }
  int Count(int id, Notify n) const {
    return static_cast<int>(std::count(notes.begin(), notes.end(), std::make_pair(id, n)));
  }
  template <class W>
  W* Get(int id) const {
    return qobject_cast<W*>(inspect::ControlOf(*this, id));
  }

  TransferBuffer saved;
  std::vector<int> commands;
  std::vector<std::pair<int, Notify>> notes;
  int closeTests = 0;
  bool allowClose = true;
};

TEST(DialogEndToEnd, TypedValuesTravelInControlOrder) {
  Probe d(TestPlatform());
  ASSERT_TRUE(d.Create());
  d.ListAdd(401, "Zeta");
  d.ListAdd(401, "Äpfel"_ansi);
  d.ListAdd(401, "apfel");

  // Typing: the limit holds and a character outside Windows-1252 never gets in.
  auto* edit = d.Get<QLineEdit>(101);
  ASSERT_NE(edit, nullptr);
  Type(edit, QStringLiteral("M\u00FC\u03A9ller"));
  EXPECT_EQ(d.Text(101), "Mülle"_ansi);
  EXPECT_GE(d.Count(101, Notify::kChanged), 1);

  // Radio buttons: the group partner unchecks, the next group is left alone.
  d.Get<QAbstractButton>(203)->click();
  d.Get<QAbstractButton>(201)->click();
  d.Get<QAbstractButton>(202)->click();
  EXPECT_FALSE(d.Checked(201));
  EXPECT_TRUE(d.Checked(202));
  EXPECT_TRUE(d.Checked(203));
  d.Get<QAbstractButton>(301)->click();
  EXPECT_EQ(d.commands, (std::vector<int>{203, 201, 202, 301}));

  // The multi-line edit: "\r\n" in and out, its limit counting each line end as two bytes.
  d.SetText(402, "a\r\nb");
  auto* multi = d.Get<QPlainTextEdit>(402);
  multi->moveCursor(QTextCursor::End);
  multi->insertPlainText(QStringLiteral("\n123456789"));
  EXPECT_EQ(d.Text(402), "a\r\nb\r\n1234");

  d.ListAdd(403, "Rot");
  d.ListAdd(403, "Blau");
  d.SetText(403, "Grün"_ansi);

  d.Get<QAbstractButton>(116)->click();
  EXPECT_FALSE(d.IsOpen());
  TransferBuffer expected(7);
  expected[0].text = "Mülle"_ansi;
  expected[1].checked = false;
  expected[2].checked = true;
  expected[3].checked = true;
  expected[4].checked = true;
  expected[5].items = {"Zeta", "apfel", "Äpfel"_ansi};  // byte order, not the locale's
  expected[6].text = "a\r\nb\r\n1234";
  ASSERT_EQ(d.saved.size(), 8u);
  for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(d.saved[i], expected[i]) << i;
  EXPECT_EQ(d.saved[7].items, (std::vector<std::string>{"Blau", "Rot"}));
  EXPECT_EQ(d.saved[7].text, "Grün"_ansi);
  EXPECT_EQ(d.saved[7].selection, -1);
  Pump();
}

TEST(DialogEndToEnd, TransferBufferFillsTheWidgets) {
  Probe d(TestPlatform());
  TransferBuffer in(8);
  in[0].text = "Hans";
  in[2].checked = true;
  in[5].items = {"b", "a"};
  in[5].selection = 1;
  in[6].text = "x\r\ny";
  in[7].items = {"eins"};
  in[7].text = "zwei";
  d.SetTransfer(in);
  ASSERT_TRUE(d.Create());
  EXPECT_EQ(d.Get<QLineEdit>(101)->text(), QStringLiteral("Hans"));
  EXPECT_TRUE(d.Get<QAbstractButton>(202)->isChecked());
  EXPECT_EQ(d.Get<QListWidget>(401)->currentItem()->text(), QStringLiteral("b"));
  EXPECT_EQ(d.Get<QPlainTextEdit>(402)->toPlainText(), QStringLiteral("x\ny"));
  EXPECT_EQ(d.Get<QComboBox>(403)->currentText(), QStringLiteral("zwei"));
  in[5].items = {"a", "b"};  // the sorted list put them in order
  EXPECT_EQ(d.ReadTransfer(), in);
  // What the program sets is no user change.
  EXPECT_TRUE(d.notes.empty());

  // A radio group can be cleared by the program.
  d.SetChecked(202, false);
  EXPECT_FALSE(d.Checked(201));
  EXPECT_FALSE(d.Checked(202));
  d.Destroy();
  Pump();
}

TEST(DialogEndToEnd, UserActionsBecomeNotifications) {
  Probe d(TestPlatform());
  ASSERT_TRUE(d.Create());
  inspect::WindowOf(d)->activateWindow();
  Pump();
  d.ListAdd(401, "a");
  d.ListAdd(401, "b");
  d.ListSelect(401, 1);
  EXPECT_EQ(d.Count(401, Notify::kSelectionChanged), 0) << "set by the program";
  EXPECT_EQ(d.ListSelection(401), 1);

  auto* list = d.Get<QListWidget>(401);
  list->setCurrentRow(0);  // as a click does
  EXPECT_EQ(d.Count(401, Notify::kSelectionChanged), 1);
  emit list->itemDoubleClicked(list->item(0));
  EXPECT_EQ(d.Count(401, Notify::kDoubleClicked), 1);

  d.ListAdd(403, "eins");
  d.ListAdd(403, "zwei");
  auto* combo = d.Get<QComboBox>(403);
  d.ListSelect(403, 0);
  EXPECT_EQ(d.Text(403), "eins");
  PressKey(combo, Qt::Key_Down);
  EXPECT_EQ(d.Count(403, Notify::kSelectionChanged), 1);
  EXPECT_EQ(d.ListSelection(403), 1);
  Type(combo->lineEdit(), QStringLiteral("x"));
  EXPECT_EQ(d.Count(403, Notify::kChanged), 1);
  EXPECT_EQ(d.ListSelection(403), -1) << "typed over the chosen item";

  // Focus in and out; the drop-down list and its edit part count as one control.
  d.Focus(402);
  d.notes.clear();
  d.Focus(101);
  d.Focus(403);
  d.Focus(402);
  using N = std::pair<int, Notify>;
  EXPECT_EQ(d.notes, (std::vector<N>{{402, Notify::kKillFocus},
                                     {101, Notify::kSetFocus},
                                     {101, Notify::kKillFocus},
                                     {403, Notify::kSetFocus},
                                     {403, Notify::kKillFocus},
                                     {402, Notify::kSetFocus}}));
  d.Destroy();
  Pump();
}

TEST(DialogEndToEnd, ModalDialogReturnsTheClosingButton) {
  Probe d(TestPlatform());
  WhenModal([&](QWidget*) {
    Type(d.Get<QLineEdit>(101), QStringLiteral("Otto"));
    d.Get<QAbstractButton>(111)->click();
  });
  EXPECT_EQ(RunModal(d), 111);
  EXPECT_EQ(d.Text(101), "Otto") << "controls stay readable after the loop";
  Pump();
}

TEST(DialogEndToEnd, EnterPressesTheDefaultButton) {
  Probe d(TestPlatform());
  WhenModal([&](QWidget*) {
    QLineEdit* e = d.Get<QLineEdit>(101);
    e->setFocus();
    Type(e, QStringLiteral("Ida"));
    PressKey(e, Qt::Key_Return);
  });
  EXPECT_EQ(d.Execute(), 116);
  ASSERT_FALSE(d.saved.empty());
  EXPECT_EQ(d.saved[0].text, "Ida");
  Pump();
}

TEST(DialogEndToEnd, EscapeAndCloseBoxGoThroughCanClose) {
  Probe d(TestPlatform());
  d.allowClose = false;
  bool openAfterEscape = false;
  WhenModal([&](QWidget* window) {
    PressKey(window, Qt::Key_Escape);
    openAfterEscape = window->isVisible();
    window->close();  // refused as well
    d.allowClose = true;
    window->close();
  });
  EXPECT_EQ(RunModal(d), kIdAbbruch) << "the close box counts as Abbruch";
  EXPECT_TRUE(openAfterEscape);
  EXPECT_EQ(d.closeTests, 3);
  Pump();
}

TEST(DialogEndToEnd, TimersTickUntilKilled) {
  Probe d(TestPlatform());
  ASSERT_TRUE(d.Create());
  int ticks = 0;
  QEventLoop loop;
  d.OnTimer(7, [&] {
    if (++ticks == 2) loop.quit();
  });
  ASSERT_TRUE(d.SetTimer(7, 5));
  QTimer::singleShot(5000, &loop, &QEventLoop::quit);
  loop.exec();
  EXPECT_EQ(ticks, 2);
  d.KillTimer(7);
  QTimer::singleShot(50, &loop, &QEventLoop::quit);
  loop.exec();
  EXPECT_EQ(ticks, 2);
  d.Destroy();
  Pump();
}

// A modeless child goes when its owner goes, and reports it.
TEST(DialogEndToEnd, OwnedWindowEndsWithItsOwner) {
  Probe owner(TestPlatform());
  ASSERT_TRUE(owner.Create());
  DialogTemplate t = Sample();
  t.name = "DLG_KIND";
  Dialog child(TestPlatform(), t, &owner);
  ASSERT_TRUE(child.Create());
  EXPECT_EQ(inspect::WindowOf(child)->parentWidget(), inspect::WindowOf(owner));
  owner.Destroy();
  EXPECT_FALSE(child.IsOpen());
  EXPECT_TRUE(owner.Children().empty());
  Pump();
}

DialogTemplate MainTemplate() {
  DialogTemplate t = Sample();
  t.name = "DLG_HAUPT";
  t.mainWindow = true;
  t.minimizeBox = true;
  return t;
}

TEST(MessageLoop, EndsWhenTheMainWindowEnds) {
  Dialog d(TestPlatform(), MainTemplate());
  ASSERT_TRUE(d.Create());
  QTimer::singleShot(0, qApp, [&] { d.CloseWindow(); });
  TestPlatform().RunMessageLoop();
  EXPECT_FALSE(d.IsOpen());
  Pump();
}

class Refusing : public Dialog {
 public:
  explicit Refusing(Platform& p) : Dialog(p, MainTemplate()) {}
  bool CanClose() override { return ++asked > 1; }
  int asked = 0;
};

TEST(MessageLoop, TerminationSignalIsACloseRequest) {
  Refusing d(TestPlatform());
  ASSERT_TRUE(d.Create());
  // The first request is refused (a book keeps its window), the second one ends the loop.
  QTimer::singleShot(0, qApp, [] { raise(SIGTERM); });
  QTimer::singleShot(100, qApp, [] { raise(SIGHUP); });
  TestPlatform().RunMessageLoop();
  EXPECT_EQ(d.asked, 2);
  EXPECT_FALSE(d.IsOpen());
  Pump();
  TestPlatform().ForgetTermination();
}

// A main window whose close records what stood open when it came.
class Watching : public Dialog {
 public:
  explicit Watching(Platform& p) : Dialog(p, MainTemplate()) {}
  bool CanClose() override {
    ++asked;
    inModalLoop = platform().InModalLoop();
    return true;
  }
  int asked = 0;
  bool inModalLoop = true;
};

// A termination signal while a message box waits over a modal dialog: both end with their
// cancel answers, what is asked afterwards answers at once without showing, and the main window
// gets its close request once, after the loops have returned.
TEST(MessageLoop, TerminationEndsTheModalLoopsAndNothingWaitsAfterIt) {
  Watching main(TestPlatform());
  ASSERT_TRUE(main.Create());
  Dialog modal(TestPlatform(), Sample(), &main);
  int boxAnswer = 0, laterBox = 0, laterModal = 0;
  modal.OnCommand(116, [&] {
    WhenModal([](QWidget*) { raise(SIGTERM); });
    boxAnswer = TestPlatform().MessageBox("\rSpeichern ?", "Probe", MbIcon::kQuestion,
                                          MbButtons::kYesNoCancel);
    laterBox =
        TestPlatform().MessageBox("\rNoch einmal ?", "Probe", MbIcon::kQuestion, MbButtons::kYesNo);
    Dialog again(TestPlatform(), Sample(), &modal);
    laterModal = again.Execute();  // returns without a window to answer
  });
  QTimer::singleShot(0, qApp, [&] {
    QWidget* ok = inspect::ControlOf(modal, 116);
    ASSERT_NE(ok, nullptr);
    static_cast<QAbstractButton*>(ok)->click();
  });
  EXPECT_EQ(modal.Execute(), kIdCancel);
  EXPECT_EQ(boxAnswer, kIdCancel);
  EXPECT_EQ(laterBox, kIdNo);
  EXPECT_EQ(laterModal, kIdCancel);
  EXPECT_TRUE(TestPlatform().TerminationRequested());
  EXPECT_EQ(main.asked, 0) << "the close waits until the loops have returned";

  TestPlatform().RunMessageLoop();
  EXPECT_EQ(main.asked, 1);
  EXPECT_FALSE(main.inModalLoop);
  EXPECT_FALSE(main.IsOpen());
  TestPlatform().ForgetTermination();
  Pump();
}

// Before the main window exists, a message box may wait for an answer that never comes (the
// second instance's, without a display): the signal ends the process at once.
TEST(MessageLoop, SignalBeforeTheMainWindowEndsTheProcess) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");  // a fresh process, with no window seen yet
  EXPECT_EXIT(
      {
        TestPlatform();  // its handler catches the signal
        QTimer::singleShot(0, qApp, [] { raise(SIGTERM); });
        TestPlatform().MessageBox("\rwartet", "Quendelhof", MbIcon::kStop);
        std::exit(1);  // the box was answered: the signal did not end the process
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace quend
