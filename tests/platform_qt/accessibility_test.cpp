// What a screen reader finds: every control of every window and dialog with a German name and a
// role, and the painted parts of the calendar pages (the grid's 42 cells, markers, note icons,
// tabs, month list, overview bars) as children of their client, pressable where a click works.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QClipboard>
#include <QGuiApplication>
#include <QHelpEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QToolTip>
#include <QWidget>
#include <set>
#include <string>
#include <vector>

#include "calendar/calendar_pages.h"
#include "calendar/calendar_template_list.h"
#include "calendar/calendar_window.h"
#include "cardindex/card_template_list.h"
#include "catalogue/catalogue_template_list.h"
#include "desk/desk_template_list.h"
#include "desk/desk_templates.h"
#include "mail/mail_template_list.h"
#include "platform/qt/qt_dialog_window.h"
#include "platform/qt/qt_inspect.h"
#include "platform/qt/qt_text.h"
#include "qt_test_env.h"
#include "shared/shared_template_list.h"
#include "support/temp_dir.h"

namespace quend {
namespace {

using test::Pump;
using test::TestPlatform;

const std::set<QAccessible::Role>& Interactive() {
  static const std::set<QAccessible::Role> roles = {
      QAccessible::PushButton,  QAccessible::Button,       QAccessible::CheckBox,
      QAccessible::RadioButton, QAccessible::EditableText, QAccessible::ComboBox,
      QAccessible::List,        QAccessible::Cell,         QAccessible::PageTab,
      QAccessible::ListItem,    QAccessible::MenuItem,     QAccessible::SpinBox};
  return roles;
}

struct Node {
  QAccessible::Role role;
  QString name;
  QString where;
};

// Every node under root; Qt's own scroll bars of lists and fields are left out (they have no
// label of ours and are reached by the list itself).
void Walk(QAccessibleInterface* iface, const QString& path, std::vector<Node>& out, int depth = 0) {
  if (!iface || !iface->isValid() || depth > 12) return;
  if (iface->role() == QAccessible::ScrollBar) return;
  const QString where =
      path + "/" + QString::number(iface->role(), 16) +
      (iface->object() ? QString(":") + iface->object()->metaObject()->className() : QString());
  out.push_back({iface->role(), iface->text(QAccessible::Name), where});
  for (int i = 0; i < iface->childCount(); ++i) Walk(iface->child(i), where, out, depth + 1);
}

std::vector<Node> Tree(QWidget* window) {
  std::vector<Node> nodes;
  Walk(QAccessible::queryAccessibleInterface(window), QString(), nodes);
  return nodes;
}

void ExpectNamed(const std::vector<Node>& nodes, const std::string& what) {
  int interactive = 0;
  for (const Node& n : nodes) {
    if (!Interactive().count(n.role)) continue;
    ++interactive;
    EXPECT_FALSE(n.name.trimmed().isEmpty()) << what << ": " << n.where;
    // Names are our German words, never a widget's class or an id.
    EXPECT_FALSE(QRegularExpression("^Q[A-Z][a-z]").match(n.name).hasMatch())
        << what << ": " << n.name;
  }
  (void)interactive;
}

std::vector<DialogTemplate> EveryWindow() {
  std::vector<DialogTemplate> all;
  for (auto list : {SharedTemplates(), CalendarTemplates(), CardIndexTemplates(), MailTemplates(),
                    CatalogueTemplates(), DeskTemplates()})
    all.insert(all.end(), list.begin(), list.end());
  return all;
}

TEST(Accessibility, EveryControlOfEveryWindowHasANameAndARole) {
  const std::vector<DialogTemplate> all = EveryWindow();
  std::set<std::string> books;
  for (const DialogTemplate& t : all) {
    SCOPED_TRACE(t.name);
    Dialog d(TestPlatform(), t);
    ASSERT_TRUE(d.Create());
    Pump();
    const std::vector<Node> nodes = Tree(inspect::WindowOf(d));
    ExpectNamed(nodes, t.name);
    // Each addressed control that takes input is in the tree with its label.
    for (const ControlTemplate& c : t.controls) {
      if (c.kind == ControlKind::kStatic || c.kind == ControlKind::kFrame ||
          c.kind == ControlKind::kPicture || (c.style & kHidden))
        continue;
      QWidget* w = inspect::ControlOf(d, c.id);
      if (!w) continue;
      QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(w);
      ASSERT_NE(iface, nullptr);
      EXPECT_TRUE(Interactive().count(iface->role())) << c.id << " " << iface->role();
      EXPECT_FALSE(iface->text(QAccessible::Name).isEmpty()) << t.name << " control " << c.id;
    }
    d.Destroy();
    Pump();
  }
}

// The desk in its three outfits, with its menu bar: every button and menu entry named.
TEST(Accessibility, TheDeskWithItsMenus) {
  for (DeskOutfit outfit : {DeskOutfit::kNormal, DeskOutfit::kMedium, DeskOutfit::kSmall}) {
    Dialog d(TestPlatform(), DeskTemplate(outfit), nullptr, &DeskMenu(outfit));
    ASSERT_TRUE(d.Create());
    Pump();
    const std::vector<Node> nodes = Tree(inspect::WindowOf(d));
    ExpectNamed(nodes, DeskTemplate(outfit).name);
    QStringList menus;
    for (const Node& n : nodes)
      if (n.role == QAccessible::MenuItem) menus << n.name;
    // System, Kartei, Kalender, Post, Bibliothek, ? and their entries.
    EXPECT_GT(menus.size(), 25) << menus.join("|").toStdString();
    EXPECT_TRUE(menus.contains(QStringLiteral("Beenden\tAlt-F4"))) << menus.join("|").toStdString();
    d.Destroy();
    Pump();
  }
}

// Names taken from the label beside a field, where the templates give none of their own.
TEST(Accessibility, FieldsAreNamedByTheirLabel) {
  struct Case {
    const char* dialog;
    int id;
    const char* name;
  } cases[] = {
      {"DLG_KALEINSTELL", 212, "Alarmwiederholung"},
      {"DLG_KALEINSTELL", 213, "Standardterminlänge"},
      {"DLG_KALEINSTELL", 450, "Farbe rot"},
      {"bordlg_monat", 100, "Termin 1 Zeit"},
      {"bordlg_monat", 302, "Nächster Monat"},
      {"bordlg_monat", 306, "Heute"},
      {"bordlg_monat2", 203, "Zeile 4"},
  };
  const std::vector<DialogTemplate> all = EveryWindow();
  for (const Case& c : cases) {
    const DialogTemplate* t = nullptr;
    for (const DialogTemplate& d : all)
      if (d.name == c.dialog) t = &d;
    ASSERT_NE(t, nullptr) << c.dialog;
    const ControlTemplate* ct = t->Find(c.id);
    if (!ct) continue;
    EXPECT_EQ(AccessibleNameOf(*t, *ct), FromQt(QString::fromUtf8(c.name))) << c.dialog << c.id;
  }
}

// The calendar's pages: the fixture is January 2027, the open day the 15th, with two
// appointments (one red with a note) and a line; the 10th holds one appointment.
class CalendarAccessibility : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_.Write("kalend.dat", "");
    files_ = std::make_unique<CalendarFiles>(dir_.path());
    DayBuffer tenth;
    tenth.SetDate("10.01.27");
    tenth.slot(0).startTime = "09:00";
    tenth.slot(0).text = "Zahnarzt";
    ASSERT_EQ(files_->WriteDay(tenth).code(), kDayDone);
    DayBuffer open;
    open.SetDate("15.01.27");
    open.slot(0).startTime = "08:00";
    open.slot(0).endTime = "09:30";
    open.slot(0).text = "Frühstück"_ansi;
    open.slot(1).startTime = "14:00";
    open.slot(1).text = "Besprechung";
    open.slot(1).level = 3;
    open.lines[0] = "Blumen gießen"_ansi;
    ASSERT_TRUE(files_->notes().Store(7, "Raum 4").ok());
    open.slot(1).noteNumber = 7;
    ASSERT_EQ(files_->WriteDay(open).code(), kDayDone);
    window_ = std::make_unique<CalendarWindow>(TestPlatform(), *files_, holidays_);
    window_->OpenAtDate("15.01.27");
    Pump();
    ASSERT_TRUE(window_->IsOpen());
  }
  void TearDown() override {
    window_.reset();
    Pump();
  }

  QAccessibleInterface* Client(int page) {
    QWidget* w = inspect::WindowOf(window_->Page(page));
    return QAccessible::queryAccessibleInterface(w->findChild<QWidget*>(QStringLiteral("client")));
  }
  std::vector<QAccessibleInterface*> Children(int page, QAccessible::Role role) {
    std::vector<QAccessibleInterface*> out;
    QAccessibleInterface* client = Client(page);
    for (int i = 0; i < client->childCount(); ++i)
      if (QAccessibleInterface* c = client->child(i); c && !c->object() && c->role() == role)
        out.push_back(c);
    return out;
  }

  test::TempDir dir_;
  std::unique_ptr<CalendarFiles> files_;
  HolidayBinding holidays_;
  std::unique_ptr<CalendarWindow> window_;
};

TEST_F(CalendarAccessibility, EachPageExposesTheGridTabsAndItsOwnParts) {
  for (int page = 0; page < kCalendarPages; ++page) {
    SCOPED_TRACE(page);
    window_->Redraw();
    Pump();
    ExpectNamed(Tree(inspect::WindowOf(window_->Page(page))), "page");
    const auto cells = Children(page, QAccessible::Cell);
    ASSERT_EQ(cells.size(), 42u);
    // January 2027 begins on a Friday: row 1 column 5 is the 1st; the 10th is a Sunday.
    EXPECT_EQ(cells[4]->text(QAccessible::Name),
              QString::fromUtf8("Freitag, 1. Januar 2027, keine Termine"));
    EXPECT_EQ(cells[13]->text(QAccessible::Name),
              QString::fromUtf8("Sonntag, 10. Januar 2027, 1 Termin"));
    EXPECT_EQ(cells[18]->text(QAccessible::Name),
              QString::fromUtf8("Freitag, 15. Januar 2027, 3 Termine"));
    EXPECT_TRUE(cells[18]->state().selected);
    EXPECT_EQ(cells[0]->text(QAccessible::Name), QStringLiteral("kein Tag"));
    int dated = 0;
    for (QAccessibleInterface* c : cells) dated += c->text(QAccessible::Name).contains("2027");
    EXPECT_EQ(dated, 31);
    // Each cell stands where the grid paints it, in screen pixels.
    QWidget* client = inspect::WindowOf(window_->Page(page))->findChild<QWidget*>("client");
    EXPECT_EQ(cells[18]->rect().topLeft(), client->mapToGlobal(QPoint(45 * 5 - 41, 17 * 3 + 307)));

    const auto tabs = Children(page, QAccessible::PageTab);
    ASSERT_EQ(tabs.size(), 3u);
    EXPECT_EQ(tabs[2]->text(QAccessible::Name), QString::fromUtf8("Übersicht"));
    EXPECT_TRUE(tabs[static_cast<size_t>(page)]->state().selected);
    EXPECT_EQ(Children(page, QAccessible::ListItem).size(), 12u);
  }

  const auto buttons = Children(kPageTermine, QAccessible::Button);
  ASSERT_EQ(buttons.size(), 16u);  // marker and note icon of eight rows
  EXPECT_EQ(buttons[0]->text(QAccessible::Name), QString::fromUtf8("Alarmstufe weiß"));
  EXPECT_EQ(buttons[2]->text(QAccessible::Name), QStringLiteral("Alarmstufe rot"));
  EXPECT_EQ(buttons[2]->text(QAccessible::Description), QStringLiteral("Termin 2"));
  EXPECT_EQ(buttons[1]->text(QAccessible::Name), QStringLiteral("Keine Bemerkung"));
  EXPECT_EQ(buttons[3]->text(QAccessible::Name), QStringLiteral("Bemerkung vorhanden"));

  // The overview's bars, once painted, with their times.
  window_->Page(kPageUebersicht).Show(true);
  inspect::WindowOf(window_->Page(kPageUebersicht))->findChild<QWidget*>("client")->grab();
  const auto bars = Children(kPageUebersicht, QAccessible::Graphic);
  ASSERT_EQ(bars.size(), 2u);
  QStringList names;
  for (QAccessibleInterface* b : bars) names << b->text(QAccessible::Name);
  EXPECT_TRUE(names.join("|").contains("08:00")) << names.join("|");
  EXPECT_TRUE(names.join("|").contains("14:00")) << names.join("|");
  EXPECT_EQ(bars[0]->text(QAccessible::Description), QString::fromUtf8("Freitag, 15. Januar 2027"));
}

TEST_F(CalendarAccessibility, PressingAPartDoesWhatItsClickDoes) {
  auto press = [](QAccessibleInterface* part) {
    QAccessibleActionInterface* action = part->actionInterface();
    ASSERT_NE(action, nullptr);
    ASSERT_TRUE(action->actionNames().contains(QAccessibleActionInterface::pressAction()));
    action->doAction(QAccessibleActionInterface::pressAction());
    Pump();
  };
  // The marker of row 1 goes from white to green.
  press(Children(kPageTermine, QAccessible::Button)[0]);
  EXPECT_EQ(window_->Day().record.appointments[0].level, 1);
  EXPECT_EQ(Children(kPageTermine, QAccessible::Button)[0]->text(QAccessible::Name),
            QString::fromUtf8("Alarmstufe grün"));
  // The tab "mehr Termine" shows that page.
  press(Children(kPageTermine, QAccessible::PageTab)[1]);
  EXPECT_EQ(window_->ShownPage(), kPageMehr);
  // A grid cell opens its day (the changed marker is saved first).
  press(Children(kPageMehr, QAccessible::Cell)[13]);
  EXPECT_EQ(window_->Day().date().view(), "10.01.27");
}

// In a field Ctrl+C copies a selected text as usual; without a selection it marks the
// appointment, and Ctrl+V on another day puts it there after the drop's question.
TEST_F(CalendarAccessibility, CtrlCInAFieldMarksTheAppointmentUnlessTextIsSelected) {
  auto* text = qobject_cast<QLineEdit*>(inspect::ControlOf(window_->Page(kPageTermine), 101));
  ASSERT_NE(text, nullptr);
  window_->Page(kPageTermine).DispatchNotify(101, Notify::kSetFocus);
  text->setSelection(0, 4);
  test::PressKey(text, Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(QGuiApplication::clipboard()->text(), QString::fromUtf8("Früh"));
  text->deselect();
  test::PressKey(text, Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(QGuiApplication::clipboard()->text(), QString::fromUtf8("08:00-09:30 Frühstück"));

  window_->OpenAtDate("16.01.27");
  Pump();
  auto* other = qobject_cast<QLineEdit*>(inspect::ControlOf(window_->Page(kPageTermine), 101));
  QString asked;
  test::WhenModal([&asked](QWidget* box) {
    auto* m = qobject_cast<QMessageBox*>(box);
    ASSERT_NE(m, nullptr);
    asked = m->text();
    for (QAbstractButton* b : m->buttons())
      if (b->text() == QStringLiteral("&Ja")) b->click();
  });
  test::PressKey(other, Qt::Key_V, Qt::ControlModifier);
  Pump();
  EXPECT_EQ(asked, QStringLiteral("Soll der Eintrag kopiert werden ?"));
  EXPECT_EQ(other->text(), QString::fromUtf8("Frühstück"));
  DayBuffer stored;
  stored.SetDate("16.01.27");
  ASSERT_TRUE(files_->ReadDay(stored).ok());
  EXPECT_EQ(stored.slot(0).startTime.view(), "08:00");

  // Text copied from elsewhere is pasted into the field as text.
  QGuiApplication::clipboard()->setText(QStringLiteral("Zug"));
  auto* empty = qobject_cast<QLineEdit*>(inspect::ControlOf(window_->Page(kPageTermine), 104));
  test::PressKey(empty, Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(empty->text(), QStringLiteral("Zug"));
}

// The grid's tip is the book's, shown by Qt's tool tip.
TEST_F(CalendarAccessibility, TheGridShowsTheDaysTip) {
  QWidget* client =
      inspect::WindowOf(window_->Page(kPageTermine))->findChild<QWidget*>(QStringLiteral("client"));
  const QPoint at(45 * 7 - 20, 17 * 2 + 314);  // Sunday the 10th
  QHelpEvent help(QEvent::ToolTip, at, client->mapToGlobal(at));
  QCoreApplication::sendEvent(client, &help);
  EXPECT_EQ(QToolTip::text(), QString::fromUtf8("Sonntag, 10. Januar 2027\n09:00 Zahnarzt"));
}

}  // namespace
}  // namespace quend
