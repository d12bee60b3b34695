// A modal window blocks only the window that opened it: a list shown by a book window leaves
// the desk usable, message boxes and nested modal loops included.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <functional>

#include "platform/dialog.h"
#include "platform/qt/qt_inspect.h"
#include "platform/qt/qt_modality.h"
#include "qt_test_env.h"
#include "user_input.h"

namespace quend {
namespace {

using test::ClickAsUser;
using test::KeyAsUser;
using test::Pump;
using test::TestPlatform;

constexpr int kButton = 501;
constexpr int kEdit = 502;
constexpr int kOk = 124;

DialogTemplate WindowTemplate(const char* name) {
  DialogTemplate t;
  t.name = name;
  t.caption = name;
  t.width = 120;
  t.height = 60;
  ControlTemplate button;
  button.id = kButton;
  button.kind = ControlKind::kPushButton;
  button.text = "&Los";
  button.x = 8;
  button.y = 8;
  button.width = 60;
  button.height = 14;
  button.style = kTabStop;
  ControlTemplate edit = button;
  edit.id = kEdit;
  edit.kind = ControlKind::kEdit;
  edit.text = "";
  edit.y = 28;
  ControlTemplate ok = button;
  ok.id = kOk;
  ok.text = "&Ok";
  ok.x = 70;
  t.controls = {button, edit, ok};
  return t;
}

// A window with a button that counts its clicks and runs what the test gives it.
class Window : public Dialog {
 public:
  Window(const char* name, Dialog* parent) : Dialog(TestPlatform(), WindowTemplate(name), parent) {
    OnCommand(kButton, [this] {
      ++clicks;
      if (onClick) onClick();
    });
    OnCommand(kOk, [this] { CloseWindow(kOk); });
  }
  QWidget* Control(int id) const { return inspect::ControlOf(*this, id); }
  QWidget* Frame() const { return inspect::WindowOf(*this); }
  std::string Typed() const { return Text(kEdit); }

  int clicks = 0;
  std::function<void()> onClick;
};

// The desk and a book window it owns, as the calendar pages are owned by the desk.
class DeskAndBook : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(desk.Create());
    ASSERT_TRUE(book.Create());
    desk.Move(0, 0);
    book.Move(300, 0);
    Pump();
  }
  void TearDown() override {
    book.Destroy();
    desk.Destroy();
    Pump();
  }
  // Runs the step inside the loop of the modal window that comes up next.
  static void Inside(std::function<void()> step) { QTimer::singleShot(0, qApp, std::move(step)); }

  Window desk{"DLG_DESK", nullptr};
  Window book{"DLG_BOOK", &desk};
};

TEST_F(DeskAndBook, ListOfTheBookLeavesTheDeskUsable) {
  // Both take input before the list runs.
  ClickAsUser(book.Control(kButton));
  book.Focus(kEdit);
  KeyAsUser(book.Control(kEdit), Qt::Key_A);
  ASSERT_EQ(book.clicks, 1);
  ASSERT_EQ(book.Typed(), "a");

  Window list("DLG_LIST", &book);
  bool ran = false;
  Inside([&] {
    ran = true;
    EXPECT_TRUE(TestPlatform().InModalLoop());
    EXPECT_EQ(ActiveModal(), list.Frame());
    ClickAsUser(desk.Control(kButton));
    EXPECT_EQ(desk.clicks, 1) << "the desk takes its click";
    desk.Focus(kEdit);
    KeyAsUser(desk.Control(kEdit), Qt::Key_D);
    EXPECT_EQ(desk.Typed(), "d");

    ClickAsUser(book.Control(kButton));
    KeyAsUser(book.Control(kEdit), Qt::Key_B);
    EXPECT_EQ(book.clicks, 1) << "the book is blocked";
    EXPECT_EQ(book.Typed(), "a");
    KeyAsUser(book.Control(kEdit), Qt::Key_Escape);
    EXPECT_TRUE(book.IsOpen()) << "Escape closes no blocked window";

    // Activating the book brings the list to the front.
    book.Frame()->activateWindow();
    Pump();
    EXPECT_EQ(QApplication::activeWindow(), list.Frame());

    ClickAsUser(list.Control(kOk));
  });
  EXPECT_EQ(list.Execute(), kOk);
  EXPECT_TRUE(ran);
  EXPECT_FALSE(TestPlatform().InModalLoop());

  ClickAsUser(book.Control(kButton));
  book.Focus(kEdit);
  KeyAsUser(book.Control(kEdit), Qt::Key_C);
  EXPECT_EQ(book.clicks, 2) << "free again";
  EXPECT_EQ(book.Typed(), "ac");
  EXPECT_TRUE(book.IsOpen());
}

TEST_F(DeskAndBook, MessageBoxOfTheBookLeavesTheDeskUsable) {
  book.Frame()->activateWindow();
  Pump();
  ASSERT_EQ(QApplication::activeWindow(), book.Frame());
  Inside([&] {
    auto* box = qobject_cast<QMessageBox*>(ActiveModal());
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->parentWidget(), book.Frame()) << "the active window asks";
    ClickAsUser(desk.Control(kButton));
    ClickAsUser(book.Control(kButton));
    EXPECT_EQ(desk.clicks, 1);
    EXPECT_EQ(book.clicks, 0);
    ClickAsUser(box->buttons().front());
  });
  EXPECT_EQ(TestPlatform().MessageBox("Probe", "Quendelhof", MbIcon::kInformation), kIdOk);
  ClickAsUser(book.Control(kButton));
  EXPECT_EQ(book.clicks, 1);
}

// The desk opens a modal dialog of its own while the book's list runs; the list is closed
// first and its loop returns only after the inner one.
TEST_F(DeskAndBook, NestedModalLoops) {
  Window list("DLG_LIST", &book);
  Window settings("DLG_SETTINGS", &desk);
  std::vector<std::string> order;
  desk.onClick = [&] {
    Inside([&] {
      EXPECT_EQ(ActiveModal(), settings.Frame());
      ClickAsUser(list.Control(kOk));
      EXPECT_FALSE(list.Frame()->isVisible());
      ClickAsUser(book.Control(kButton));
      EXPECT_EQ(book.clicks, 1) << "the list ended: its book is free at once";
      ClickAsUser(desk.Control(kButton));
      EXPECT_EQ(desk.clicks, 1) << "the desk waits for its own dialog";
      ClickAsUser(settings.Control(kOk));
    });
    EXPECT_EQ(settings.Execute(), kOk);
    order.push_back("settings");
  };
  Inside([&] { ClickAsUser(desk.Control(kButton)); });
  EXPECT_EQ(list.Execute(), kOk);
  order.push_back("list");
  EXPECT_EQ(order, (std::vector<std::string>{"settings", "list"}));
  EXPECT_EQ(desk.clicks, 1);
  desk.onClick = nullptr;
  ClickAsUser(desk.Control(kButton));
  EXPECT_EQ(desk.clicks, 2);
}

// The desk closes the book window while the book's list asks a question, and opens a dialog of
// its own: the list and its question go with the book window at once, unanswered, and are not
// left on the screen while the desk's dialog runs.
TEST_F(DeskAndBook, ModalWindowsGoAtOnceWithTheWindowTheyBelongTo) {
  Window list("DLG_LIST", &book);
  Window settings("DLG_SETTINGS", &desk);
  QPointer<QWidget> box;
  bool listShown = true, boxShown = true;
  desk.onClick = [&] {
    book.Destroy();
    Inside([&] {
      listShown = list.Frame() && list.Frame()->isVisible();
      boxShown = box && box->isVisible();
      ClickAsUser(settings.Control(kOk));
    });
    EXPECT_EQ(settings.Execute(), kOk);
  };
  int answer = 0;
  Inside([&] {
    list.Frame()->activateWindow();
    Pump();
    Inside([&] {
      box = ActiveModal();
      ASSERT_NE(box, nullptr);
      EXPECT_EQ(box->parentWidget(), list.Frame()) << "the list asks";
      ClickAsUser(desk.Control(kButton));
    });
    answer =
        TestPlatform().MessageBox("Wirklich?", "Quendelhof", MbIcon::kQuestion, MbButtons::kYesNo);
  });
  EXPECT_EQ(list.Execute(), kIdCancel);
  EXPECT_EQ(answer, kIdNo) << "the answer that changes nothing";
  EXPECT_EQ(desk.clicks, 1);
  EXPECT_FALSE(listShown);
  EXPECT_FALSE(boxShown);
  Pump();
  EXPECT_TRUE(box.isNull());
}

// Without an owner (no window of the program is active) every open window waits, as a
// task-modal box did; a window opened later does not.
TEST_F(DeskAndBook, WithoutOwnerEveryOpenWindowIsBlocked) {
  QWidget modal;
  ModalBlock block(nullptr, &modal);
  EXPECT_TRUE(block.Blocks(desk.Frame()));
  EXPECT_TRUE(block.Blocks(book.Frame()));
  EXPECT_FALSE(block.Blocks(&modal));
  Window later("DLG_LATER", nullptr);
  ASSERT_TRUE(later.Create());
  EXPECT_FALSE(block.Blocks(later.Frame()));
  ClickAsUser(later.Control(kButton));
  EXPECT_EQ(later.clicks, 1);
  ClickAsUser(desk.Control(kButton));
  EXPECT_EQ(desk.clicks, 0);
  block.Release();
  ClickAsUser(desk.Control(kButton));
  EXPECT_EQ(desk.clicks, 1);
  later.Destroy();
}

}  // namespace
}  // namespace quend
