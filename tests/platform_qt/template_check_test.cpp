// Every dialog template builds with the Qt backend into the widgets its controls name, with
// their texts, limits and states: the two backends must not drift apart.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionButton>

#include <cmath>
#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "calendar/calendar_template_list.h"
#include "cardindex/card_template_list.h"
#include "catalogue/catalogue_template_list.h"
#include "desk/desk_template_list.h"
#include "installer/installer_templates.h"
#include "mail/mail_template_list.h"
#include "platform/dialog.h"
#include "platform/qt/qt_controls.h"
#include "platform/qt/qt_dialog_window.h"
#include "platform/qt/qt_inspect.h"
#include "platform/qt/qt_text.h"
#include "qt_test_env.h"
#include "shared/shared_template_list.h"

namespace quend {
namespace {

using test::Pump;
using test::TestPlatform;

// Tells whether a built widget has the class its template kind calls for. The casts accept
// subclasses, so kinds whose classes derive from one another need the extra conditions below.
bool IsKind(QWidget* w, ControlKind kind) {
  switch (kind) {
    case ControlKind::kStatic:
      return qobject_cast<QLabel*>(w) != nullptr;
    case ControlKind::kEdit:
      return qobject_cast<QLineEdit*>(w) != nullptr;
    case ControlKind::kMultiEdit:
      return qobject_cast<QPlainTextEdit*>(w) != nullptr;
    case ControlKind::kPushButton:
      // A bitmap button must not pass for a plain push button, hence the second test.
      return qobject_cast<QPushButton*>(w) && !dynamic_cast<BitmapButton*>(w);
    case ControlKind::kBitmapButton:
      return dynamic_cast<BitmapButton*>(w) != nullptr;
    case ControlKind::kRadio:
      return qobject_cast<QRadioButton*>(w) != nullptr;
    case ControlKind::kCheckBox:
      return qobject_cast<QCheckBox*>(w) != nullptr;
    case ControlKind::kComboBox: {
      auto* cb = qobject_cast<QComboBox*>(w);
      // Editability is part of the kind: CheckTemplate goes on to use lineEdit(), which is null
      // for a combo box that isn't editable.
      return cb && cb->isEditable();
    }
    case ControlKind::kListBox:
      return qobject_cast<QListWidget*>(w) != nullptr;
    case ControlKind::kFrame:
      // The class is compared exactly because QLabel, QListWidget and QPlainTextEdit all derive
      // from QFrame, and a cast would accept any of them.
      return w->metaObject() == &QFrame::staticMetaObject;
    case ControlKind::kPicture:
      return qobject_cast<QLabel*>(w) != nullptr;
  }
  return false;
}

// Kinds whose template text is compared with what the widget shows. CheckTemplate casts a kStatic
// to QLabel and the rest to QAbstractButton and dereferences the result, so a kind added here must
// be one of those widgets.
bool HasCaption(ControlKind kind) {
  return kind == ControlKind::kStatic || kind == ControlKind::kPushButton ||
         kind == ControlKind::kBitmapButton || kind == ControlKind::kRadio ||
         kind == ControlKind::kCheckBox;
}

// The contrast of a field's text against its background, as the field draws them in its state
// (1 = none, 21 = black on white); 4.5 reads like text.
double TextContrast(QWidget* w) {
  const QPalette::ColorGroup group = w->isEnabled() ? QPalette::Active : QPalette::Disabled;
  auto luminance = [](QColor c) {
    auto channel = [](double v) {
      return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) +
           0.0722 * channel(c.blueF());
  };
  const double fg = luminance(w->palette().color(group, QPalette::Text));
  const double bg = luminance(w->palette().color(group, QPalette::Base));
  return (std::max(fg, bg) + 0.05) / (std::min(fg, bg) + 0.05);
}

// Builds the template modeless, checks every addressed control, and ends the window.
void CheckTemplate(const DialogTemplate& t) {
  SCOPED_TRACE(t.name);
  Dialog d(TestPlatform(), t);
  ASSERT_TRUE(d.Create());
  QWidget* window = inspect::WindowOf(d);
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->windowTitle(), ToQt(t.caption));
  EXPECT_EQ(window->minimumSize(), window->maximumSize()) << "windows have a fixed size";
  QWidget* client = window->findChild<QWidget*>(QStringLiteral("client"));
  ASSERT_NE(client, nullptr);

  for (const ControlTemplate& c : t.controls) {
    if (c.id == -1 || t.Find(c.id) != &c) continue;
    SCOPED_TRACE(c.id);
    QWidget* w = inspect::ControlOf(d, c.id);
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(IsKind(w, c.kind)) << w->metaObject()->className();
    EXPECT_TRUE(QRect(QPoint(0, 0), client->size()).contains(w->geometry()))
        << "control outside its window";
    EXPECT_EQ(w->isEnabled(), !(c.style & kDisabled));
    EXPECT_EQ(d.Enabled(c.id), !(c.style & kDisabled));
    EXPECT_EQ(w->isHidden(), (c.style & kHidden) != 0);

    if (HasCaption(c.kind)) {
      EXPECT_EQ(d.Text(c.id), c.text) << "the text keeps its mnemonic";
      QString shown = c.kind == ControlKind::kStatic ? qobject_cast<QLabel*>(w)->text()
                                                     : qobject_cast<QAbstractButton*>(w)->text();
      EXPECT_EQ(WithoutMnemonic(shown), WithoutMnemonic(LineBreaks(ToQt(c.text))));
    }
    if (auto* b = qobject_cast<QPushButton*>(w)) {
      EXPECT_EQ(b->isDefault(), (c.style & kDefaultButton) != 0);
    }
    if (auto* e = qobject_cast<QLineEdit*>(w)) {
      EXPECT_EQ(e->isReadOnly(), (c.style & kReadOnly) != 0);
      EXPECT_EQ(e->echoMode() == QLineEdit::Password, (c.style & kPassword) != 0);
    }
    if (auto* e = qobject_cast<QPlainTextEdit*>(w)) {
      EXPECT_EQ(e->isReadOnly(), (c.style & kReadOnly) != 0);
    }
    if (c.kind == ControlKind::kMultiEdit) {
      EXPECT_TRUE(w->isEnabled()) << "a disabled text cannot be scrolled to its end";
    }
    if (c.kind == ControlKind::kEdit || c.kind == ControlKind::kMultiEdit ||
        c.kind == ControlKind::kComboBox) {
      EXPECT_GE(TextContrast(w), 4.5) << "a field that cannot be read";
    }
    if (c.limit > 0) {
      if (auto* e = qobject_cast<QLineEdit*>(w)) {
        EXPECT_EQ(e->maxLength(), c.limit);
      }
      if (auto* cb = qobject_cast<QComboBox*>(w)) {
        EXPECT_EQ(cb->lineEdit()->maxLength(), c.limit);
      }
      if (c.kind == ControlKind::kEdit || c.kind == ControlKind::kMultiEdit ||
          c.kind == ControlKind::kComboBox) {
        d.SetText(c.id, std::string(static_cast<size_t>(c.limit) + 3, 'x'));
        EXPECT_EQ(d.Text(c.id).size(), static_cast<size_t>(c.limit));
      }
    }
  }

  // Frames lie beneath every other control.
  const QObjectList& stack = client->children();
  bool seenOther = false;
  for (QObject* o : stack) {
    auto* w = qobject_cast<QWidget*>(o);
    if (!w) continue;
    bool frame = w->metaObject() == &QFrame::staticMetaObject;
    if (!frame) seenOther = true;
    EXPECT_FALSE(frame && seenOther) << "a frame lies above a control";
  }
  d.Destroy();
  EXPECT_FALSE(d.IsOpen());
  Pump();
}

// Puts id and style ahead of the geometry so that the table in EveryKind reads in columns;
// MakeControl takes them in a different order.
ControlTemplate Ctl(int id, ControlKind kind, const char* text, uint32_t style, int x, int y, int w,
                    int h, int limit = 0) {
  return MakeControl(kind, id, text, x, y, w, h, style, limit);
}

// A template with at least one control of each kind IsKind knows, and with the styles
// CheckTemplate looks at. DialogUnitsFollowTheFont repeats its size and the place of control 116
// as literals, so change them together.
DialogTemplate EveryKind() {
  DialogTemplate t;
  t.name = "DLG_ALLES";
  // The caption holds single-byte characters, not UTF-8. The literal is split because a hex escape
  // takes in every hex digit that follows: "\xFC" directly before "fung" would swallow the f.
  t.caption =
      "Alle Steuerelemente \x96 Pr\xFC"
      "fung";
  t.width = 240;
  t.height = 200;
  t.controls = {
      Ctl(-1, ControlKind::kFrame, "", kStyleNone, 2, 2, 236, 196),
      Ctl(10, ControlKind::kStatic, "&Name:", kHeading, 6, 6, 40, 10),
      Ctl(11, ControlKind::kEdit, "", kTabStop, 50, 6, 80, 12, 25),
      Ctl(12, ControlKind::kEdit, "", kTabStop | kPassword | kRightAlign, 140, 6, 60, 12, 8),
      Ctl(13, ControlKind::kEdit, "", kTabStop | kReadOnly, 50, 20, 80, 12),
      Ctl(14, ControlKind::kMultiEdit, "", kTabStop, 6, 36, 120, 40, 60),
      Ctl(15, ControlKind::kComboBox, "", kTabStop | kSorted, 140, 36, 90, 60, 20),
      Ctl(16, ControlKind::kListBox, "", kTabStop | kSorted | kHScroll, 6, 80, 120, 50),
      Ctl(17, ControlKind::kRadio, "&eins", kTabStop | kGroup, 140, 100, 40, 10),
      Ctl(18, ControlKind::kRadio, "&zwei", kTabStop, 140, 112, 40, 10),
      Ctl(19, ControlKind::kCheckBox, "&Haken", kTabStop | kDisabled, 140, 124, 60, 10),
      Ctl(20, ControlKind::kStatic, "Zeile 1\rZeile 2", kCenter, 6, 134, 100, 20),
      Ctl(21, ControlKind::kStatic, "versteckt", kHidden, 6, 156, 60, 10),
      Ctl(116, ControlKind::kPushButton, "&Sichern", kTabStop | kDefaultButton, 6, 176, 50, 16),
      Ctl(111, ControlKind::kPushButton, "&Abbruch", kTabStop, 60, 176, 50, 16),
      Ctl(205, ControlKind::kBitmapButton, "Bibliothe&k", kTabStop, 120, 160, 34, 34),
  };
  ControlTemplate picture = Ctl(22, ControlKind::kPicture, "", kStyleNone, 200, 150, 28, 28);
  picture.picture = 1203;
  t.controls.push_back(picture);
  // Index 7 is the list box with id 16. The index counts from the frame at 0, so inserting a
  // control ahead of the list box would move the tab stops to another one.
  t.controls[7].tabStops = {40, 80};
  return t;
}

TEST(TemplateCheck, EveryControlKind) {
  CheckTemplate(EveryKind());
}

// The module name serves as failure text and also tells modules apart in the tests below. The
// templates are held by value, so pointers to them last only as long as this object.
struct ModuleTemplates {
  const char* module;
  std::vector<DialogTemplate> templates;
};

// Every template of the program, as each module exports them.
std::vector<ModuleTemplates> EveryModule() {
  return {{"shared", SharedTemplates()},       {"calendar", CalendarTemplates()},
          {"cardindex", CardIndexTemplates()}, {"mail", MailTemplates()},
          {"catalogue", CatalogueTemplates()}, {"desk", DeskTemplates()},
          {"installer", InstallerTemplates()}};
}

// The dialogs of the shared services, the books and the desk, so that the two backends never
// drift apart on any of them.
TEST(TemplateCheck, EveryModuleTemplate) {
  for (const ModuleTemplates& m : EveryModule()) {
    SCOPED_TRACE(m.module);
    std::string module = m.module;
    // An empty list would make the loop below pass without checking anything, so it is accepted
    // only from these two modules. The names must match those in EveryModule.
    if (module != "mail" && module != "catalogue") {
      EXPECT_FALSE(m.templates.empty());
    }
    for (const DialogTemplate& t : m.templates) CheckTemplate(t);
  }
}

// A resource name stands for one dialog wherever it is declared. The one exception is
// DLG_BEMERKUNG: the calendar and the card index each declare their own note dialog under it, with
// a text limit of their own (999 and 1000 characters) and a layout of their own.
bool DeclaredPerBook(const std::string& name) {
  return name == "DLG_BEMERKUNG";
}

TEST(TemplateCheck, OneDialogPerResourceName) {
  // Maps each name to the module that declared it first and to that template. The pointers lead
  // into modules, which therefore has to be a local that outlives the loops.
  std::map<std::string, std::pair<const char*, const DialogTemplate*>> seen;
  std::vector<ModuleTemplates> modules = EveryModule();
  for (const ModuleTemplates& m : modules) {
    for (const DialogTemplate& t : m.templates) {
      SCOPED_TRACE(std::string(m.module) + " " + t.name);
      EXPECT_FALSE(t.name.empty());
      // try_emplace leaves an existing entry alone, so later declarations are all compared with
      // the first.
      auto [it, added] = seen.try_emplace(t.name, m.module, &t);
      if (added) continue;
      // The exception holds only between different modules: DLG_BEMERKUNG from the calendar and
      // then from the card index is skipped, but twice within one module it must still be equal.
      if (DeclaredPerBook(t.name) && std::string(m.module) != it->second.first) continue;
      EXPECT_TRUE(t == *it->second.second) << "also declared differently in " << it->second.first;
    }
  }
}

// The platform finds a control by its id: two addressed controls of one template under one id
// would leave the second one unreachable.
TEST(TemplateCheck, AddressedControlsHaveIdsOfTheirOwn) {
  for (const ModuleTemplates& m : EveryModule()) {
    for (const DialogTemplate& t : m.templates) {
      std::set<int> ids;
      for (const ControlTemplate& c : t.controls) {
        if (c.id == -1) continue;
        // insert() returns false in second when the id is already in the set. The set starts empty
        // for each template, so different dialogs may reuse ids.
        EXPECT_TRUE(ids.insert(c.id).second) << m.module << " " << t.name << ": id " << c.id;
      }
    }
  }
}

// What of a control's text its widget cannot show, at the font and resolution the test runs
// with (ctest runs these checks at 96 and at 144 dpi): empty when all of it shows.
std::string CutText(QWidget* w, const ControlTemplate& c) {
  const QFontMetrics fm(w->font());
  auto tooSmall = [&](const QRect& room, const QRect& needed) {
    if (needed.width() <= room.width() && needed.height() <= room.height()) return std::string();
    return "needs " + std::to_string(needed.width()) + "x" + std::to_string(needed.height()) +
           " px, has " + std::to_string(room.width()) + "x" + std::to_string(room.height());
  };
  if (auto* l = qobject_cast<QLabel*>(w); l && c.kind == ControlKind::kStatic) {
    if (l->text().isEmpty() || l->isHidden()) return {};
    // As the label draws plain text: wrapped at its width, mnemonic underlined when it has a buddy.
    const QRect room = l->contentsRect();
    const int flags =
        Qt::TextWordWrap | (l->buddy() ? Qt::TextShowMnemonic : Qt::TextHideMnemonic);
    const std::string cut =
        tooSmall(room, fm.boundingRect(QRect(0, 0, room.width(), 100000), flags, l->text()));
    if (!cut.empty()) return cut;
    // Nor does a control lie over the text where the label draws it.
    const QRect drawn = fm.boundingRect(room, flags | static_cast<int>(l->alignment()), l->text())
                            .translated(l->pos());
    for (QObject* o : l->parentWidget()->children()) {
      auto* other = qobject_cast<QWidget*>(o);
      if (!other || other == l || other->isHidden() || qobject_cast<QLabel*>(other) ||
          other->metaObject() == &QFrame::staticMetaObject)
        continue;
      if (other->geometry().intersects(drawn))
        return "covered by " + std::string(other->metaObject()->className()) + " id " +
               other->property(kControlIdProperty).toString().toStdString();
    }
    return {};
  }
  auto* b = qobject_cast<QAbstractButton*>(w);
  if (!b || b->text().isEmpty()) return {};
  if (auto* bb = dynamic_cast<BitmapButton*>(w); bb && bb->HasPicture()) return {};
  const QSize text = fm.size(Qt::TextShowMnemonic, b->text());
  QStyleOptionButton opt;
  opt.initFrom(b);
  opt.text = b->text();
  QStyle::SubElement contents = QStyle::SE_PushButtonContents;
  if (auto* pb = qobject_cast<QPushButton*>(b)) {
    if (pb->autoDefault()) opt.features |= QStyleOptionButton::AutoDefaultButton;
    if (pb->isDefault()) opt.features |= QStyleOptionButton::DefaultButton;
  } else if (qobject_cast<QRadioButton*>(b)) {
    contents = QStyle::SE_RadioButtonContents;
  } else if (qobject_cast<QCheckBox*>(b)) {
    contents = QStyle::SE_CheckBoxContents;
  }
  QRect room = b->style()->subElementRect(contents, &opt, b);
  // The text may use the button's whole height; the sides belong to the frame.
  room.setTop(0);
  room.setHeight(b->height());
  return tooSmall(room, QRect(QPoint(0, 0), text));
}

// Every text of every dialog shows whole: no label wraps out of its height, no caption runs
// past its button.
TEST(TemplateCheck, EveryTextFitsItsControl) {
  TestPlatform();
  // The run at another resolution really has it.
  if (const char* dpi = std::getenv("QUEND_TEST_DPI")) {
    ASSERT_EQ(qRound(QGuiApplication::primaryScreen()->logicalDotsPerInch()), std::atoi(dpi));
  }
  for (const ModuleTemplates& m : EveryModule()) {
    for (const DialogTemplate& t : m.templates) {
      SCOPED_TRACE(t.name);
      Dialog d(TestPlatform(), t);
      ASSERT_TRUE(d.Create());
      for (const ControlTemplate& c : t.controls) {
        QWidget* w = nullptr;
        if (c.id != -1 && t.Find(c.id) == &c) {
          w = inspect::ControlOf(d, c.id);
        } else {
          w = inspect::ControlAt(d, static_cast<size_t>(&c - t.controls.data()));
        }
        ASSERT_NE(w, nullptr);
        std::string cut = CutText(w, c);
        EXPECT_EQ(cut, "") << t.name << " \"" << FromQt(ToQt(c.text)) << "\" (id " << c.id
                           << ")";
      }
      d.Destroy();
      Pump();
    }
  }
}

// The deliberate exceptions to the reading order, step by step: Tab goes from one control to
// the next, and only these steps may go back in the reading order.
struct TabException {
  const char* dialog;
  int from, to;
  const char* why;
};
constexpr TabException kTabExceptions[] = {
    {"DLG_KARTEI1", 107, 300,
     "the letter buttons down both edges come after the buttons: a second way of moving that "
     "Tab does not make the user pass on the way to a field"},
    {"DLG_KARTEI1", 312, 313, "after M the letters go on with N at the top of the right edge"},
    {"DLG_KARTEIUEBERSICHT", 401, 300,
     "the letters down both edges choose the list's group: they come right after the list"},
    {"DLG_KARTEIUEBERSICHT", 312, 313, "after M the letters go on with N at the right edge"},
    {"DLG_EINSTELL", 221, 122,
     "the interval stands in the row of \"alle\": it follows the backup choices, whose radio "
     "group stays together"},
};

// Dialogs of side-by-side columns that are read one column after the other, split at x and
// ending at y (dialog units); what stands below them is read after them.
struct Columns {
  const char* dialog;
  int split, bottom;
  const char* why;
};
constexpr Columns kColumnDialogs[] = {
    {"DLG_FEIERTAGE", 134, 176, "the standard holidays on the left, the user's own on the right"},
    {"DLG_STARTBUTTON", 112, 132, "the groups in the order of the desk's buttons, three a column"},
};

// Where a control stands for the reading order, from the outside in: its column, the frame
// around it (a framed group is read as one block), the control itself.
struct Place {
  QRect column, block, rect;
};

// True when b is read before a: a row above it, or further left in the same row.
bool ReadBefore(const QRect& b, const QRect& a) {
  if (b.bottom() < a.top()) return true;   // a row above
  if (a.bottom() < b.top()) return false;  // a row below
  return b.right() <= a.left();
}

bool ReadBefore(const Place& b, const Place& a) {
  if (b.column != a.column) return ReadBefore(b.column, a.column);
  if (b.block != a.block) return ReadBefore(b.block, a.block);
  return ReadBefore(b.rect, a.rect);
}

// The addressed controls Tab reaches, in the order it reaches them.
std::vector<QWidget*> TabChain(QWidget* window) {
  std::vector<QWidget*> chain;
  std::set<int> seen;
  QWidget* w = window;
  for (int steps = 0; steps < 10000; ++steps) {
    w = w->nextInFocusChain();
    if (w == window) break;
    const QVariant id = w->property(kControlIdProperty);
    if (!id.isValid() || !(w->focusPolicy() & Qt::TabFocus) || !w->isVisibleTo(window) ||
        !w->isEnabled())
      continue;
    if (seen.insert(id.toInt()).second) chain.push_back(w);
  }
  return chain;
}

// Tab goes through the fields as they are shown, row by row, a framed group as one block.
TEST(TemplateCheck, TabOrderFollowsReadingOrder) {
  for (const ModuleTemplates& m : EveryModule()) {
    for (const DialogTemplate& t : m.templates) {
      SCOPED_TRACE(t.name);
      Dialog d(TestPlatform(), t);
      ASSERT_TRUE(d.Create());
      QWidget* window = inspect::WindowOf(d);
      QWidget* client = window->findChild<QWidget*>(QStringLiteral("client"));
      std::vector<QRect> frames;
      for (size_t i = 0; i < t.controls.size(); ++i)
        if (t.controls[i].kind == ControlKind::kFrame)
          frames.push_back(inspect::ControlAt(d, i)->geometry());
      int split = -1, bottom = -1;
      for (const Columns& c : kColumnDialogs)
        if (t.name == c.dialog) {
          split = DialogUnits(window->font()).X(c.split);
          bottom = DialogUnits(window->font()).Y(c.bottom);
        }
      auto placeOf = [&](QWidget* w) {
        const QRect r = w->geometry();
        Place p{client->rect(), r, r};
        if (split >= 0) {
          if (r.top() >= bottom) {
            p.column = QRect(0, bottom, client->width(), client->height() - bottom);
          } else if (r.left() < split) {
            p.column = QRect(0, 0, split, bottom);
          } else {
            p.column = QRect(split, 0, client->width() - split, bottom);
          }
        }
        int area = -1;
        for (const QRect& f : frames)
          if (f.contains(r) && (area < 0 || f.width() * f.height() < area)) {
            p.block = f;
            area = f.width() * f.height();
          }
        return p;
      };
      const std::vector<QWidget*> chain = TabChain(window);
      for (size_t i = 1; i < chain.size(); ++i) {
        const int from = chain[i - 1]->property(kControlIdProperty).toInt();
        const int to = chain[i]->property(kControlIdProperty).toInt();
        if (!ReadBefore(placeOf(chain[i]), placeOf(chain[i - 1]))) continue;
        bool allowed = false;
        for (const TabException& e : kTabExceptions)
          allowed |= t.name == e.dialog && from == e.from && to == e.to;
        EXPECT_TRUE(allowed) << t.name << ": Tab goes back from " << from << " to " << to;
      }
      d.Destroy();
      Pump();
    }
  }
}

// A template's own Tab order names each of its controls once: a wrong id would leave the whole
// order unused.
TEST(TemplateCheck, TabOrderNamesControlsOfItsTemplate) {
  for (const ModuleTemplates& m : EveryModule()) {
    for (const DialogTemplate& t : m.templates) {
      std::set<int> listed;
      for (int id : t.tabOrder) {
        EXPECT_NE(t.Find(id), nullptr) << t.name << ": id " << id;
        EXPECT_TRUE(listed.insert(id).second) << t.name << ": id " << id << " twice";
      }
    }
  }
}

// Geometry: dialog units become pixels by the font's average letter width and height.
TEST(TemplateCheck, DialogUnitsFollowTheFont) {
  DialogTemplate t = EveryKind();
  Dialog d(TestPlatform(), t);
  ASSERT_TRUE(d.Create());
  QWidget* window = inspect::WindowOf(d);
  DialogUnits units(window->font());
  // A horizontal unit is a quarter of baseX and a vertical one an eighth of baseY; the added 2 and
  // 4 round to the nearest pixel. With baseX 7 and baseY 13 the window is 420 by 325 pixels.
  EXPECT_EQ(window->width(), (240 * units.baseX() + 2) / 4);
  EXPECT_EQ(window->height(), (200 * units.baseY() + 4) / 8);
  QWidget* ok = inspect::ControlOf(d, 116);
  // Position and size are converted separately, each by the base of its own axis.
  EXPECT_EQ(ok->geometry(), QRect(units.X(6), units.Y(176), units.X(50), units.Y(16)));
  // A bigger font makes a bigger dialog.
  QFont big = window->font();
  // Needs a font sized in points, since pointSizeF() returns -1 for one sized in pixels.
  big.setPointSizeF(big.pointSizeF() * 2);
  EXPECT_GT(DialogUnits(big).baseX(), units.baseX());
  EXPECT_GT(DialogUnits(big).baseY(), units.baseY());
  d.Destroy();
  Pump();
}

}  // namespace
}  // namespace quend
