/*
 * Turns a dialog template into live Qt widgets and links them to the dialog. BuildControls first
 * makes a slot per template entry, then has MakeControl create each widget, and finally sets what
 * needs all of them: label buddies, tab order and stacking. MakeControl picks a maker by kind and
 * applies place, focus and colours. Signals travel back through Making's callbacks, which reach
 * the dialog by way of the window's peer and carry the control's id.
 */
#include "platform/qt/qt_control_factory.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

#include <algorithm>

#include "platform/accessible.h"
#include "platform/qt/qt_dialog_peer.h"
#include "platform/qt/qt_text.h"

namespace quend {

namespace {

// In dialog units; MakeListBox converts it to pixels for its delegate, beside the template's own
// stops.
constexpr int kDefaultListTabStopDu = 32;

QString PicturePath(int number) {
  return QStringLiteral(":/bitmaps/%1").arg(number);
}

// One control being made: its template, where it goes and how it reaches its Dialog.
struct Making {
  const ControlContext& context;
  const ControlTemplate& t;
  // A maker may change this before MakeControl applies it, as the combo box does with its height.
  QRect rect;

  QString Text() const { return ToQt(t.text); }
  bool Has(uint32_t style) const { return (t.style & style) != 0; }
  // Centring wins when a template sets both styles.
  Qt::Alignment HAlign() const {
    return Has(kCenter) ? Qt::AlignHCenter : Has(kRightAlign) ? Qt::AlignRight : Qt::AlignLeft;
  }
  auto Command() const {
    // The id is copied because this Making lives only while the control is made, whereas the
    // callback runs at later clicks.
    const int id = t.id;
    return ToPeer(context.window, [id](QtDialogPeer& p) { p.dialog().DispatchCommand(id); });
  }
  auto Notifier(Notify code) const {
    const int id = t.id;
    return ToPeer(context.window,
                  [id, code](QtDialogPeer& p) { p.dialog().DispatchNotify(id, code); });
  }
};

// No text is set here: BuildControls calls ShowLabel for it once the label's buddy is known. Plain
// text format keeps characters such as < from being read as markup.
QWidget* MakeStatic(Making& m) {
  auto* l = new QLabel(m.context.client);
  l->setTextFormat(Qt::PlainText);
  l->setWordWrap(true);
  l->setAlignment(m.HAlign() | Qt::AlignTop);
  if (m.Has(kHeading)) {
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
  }
  return l;
}

QWidget* MakeEdit(Making& m) {
  auto* e = new QLineEdit(m.context.client);
  // A limit of 0 means none was given; 32767 is Qt's own default.
  e->setMaxLength(m.t.limit > 0 ? m.t.limit : 32767);
  e->setValidator(new Cp1252Validator(e));
  if (m.Has(kPassword)) e->setEchoMode(QLineEdit::Password);
  if (m.Has(kReadOnly)) e->setReadOnly(true);
  e->setAlignment(m.HAlign() | Qt::AlignVCenter);
  // textEdited comes only from the user's typing, so a text set by the program sends no kChanged.
  QObject::connect(e, &QLineEdit::textEdited, e, m.Notifier(Notify::kChanged));
  return e;
}

QWidget* MakeMultiEdit(Making& m) {
  auto* e = new QPlainTextEdit(m.context.client);
  e->setTabChangesFocus(true);
  // The property keeps the filter reachable from the widget for code that knows only the widget.
  e->setProperty("quendFilter",
                 QVariant::fromValue(static_cast<QObject*>(new MultiEditFilter(e, m.t.limit))));
  if (m.Has(kReadOnly)) e->setReadOnly(true);
  // Unlike textEdited on the single-line field, this signal also comes when the program sets the
  // text.
  QObject::connect(e, &QPlainTextEdit::textChanged, e, m.Notifier(Notify::kChanged));
  return e;
}

void MakeClickable(Making& m, QPushButton* b) {
  // Enter presses a focused auto-default button; the button marked as default answers when no such
  // button has the focus.
  b->setAutoDefault(true);
  if (m.Has(kDefaultButton)) b->setDefault(true);
  QObject::connect(b, &QPushButton::clicked, b, m.Command());
}

QWidget* MakePushButton(Making& m) {
  auto* b = new QPushButton(m.Text(), m.context.client);
  MakeClickable(m, b);
  return b;
}

QWidget* MakeBitmapButton(Making& m) {
  const int id = m.t.id;
  // The picture numbers are derived from the control's id: id 7 takes 1007, 3007 and 5007. A new
  // button therefore needs its pictures under these numbers.
  auto* b = new BitmapButton(PicturePath(id + 1000), PicturePath(id + 3000),
                             PicturePath(id + 5000), m.context.client);
  b->SetLabel(m.Text());
  MakeClickable(m, b);
  return b;
}

QWidget* MakeRadio(Making& m) {
  auto* b = new QRadioButton(m.Text(), m.context.client);
  // clicked follows the user's action and not setChecked, so the program can set the state without
  // sending a command.
  QObject::connect(b, &QRadioButton::clicked, b, m.Command());
  return b;
}

QWidget* MakeCheckBox(Making& m) {
  auto* b = new QCheckBox(m.Text(), m.context.client);
  QObject::connect(b, &QCheckBox::clicked, b, m.Command());
  return b;
}

QWidget* MakeComboBox(Making& m) {
  auto* cb = new QComboBox(m.context.client);
  // Editable gives the box a line edit. NoInsert keeps Enter from adding the typed text to the
  // list, and without a completer Qt does not finish the user's words.
  cb->setEditable(true);
  cb->setInsertPolicy(QComboBox::NoInsert);
  cb->setCompleter(nullptr);
  QLineEdit* e = cb->lineEdit();
  e->setValidator(new Cp1252Validator(e));
  if (m.t.limit > 0) e->setMaxLength(m.t.limit);
  // Only typing is barred; an entry can still be chosen from the list.
  if (m.Has(kReadOnly)) e->setReadOnly(true);
  // activated reports choices by the user, even of the entry already shown, and not changes of
  // index by the program.
  QObject::connect(cb, &QComboBox::activated, cb, m.Notifier(Notify::kSelectionChanged));
  QObject::connect(e, &QLineEdit::textEdited, cb, m.Notifier(Notify::kChanged));
  // The template's height includes the dropped-down list; the closed box keeps its own.
  m.rect.setHeight(cb->sizeHint().height());
  return cb;
}

QWidget* MakeListBox(Making& m) {
  const DialogUnits& units = m.context.units;
  auto* l = new QListWidget(m.context.client);
  l->setSelectionMode(QAbstractItemView::SingleSelection);
  // Lets the view measure one row and use its height for the others, so rows must not differ in
  // height.
  l->setUniformItemSizes(true);
  l->setTextElideMode(Qt::ElideNone);
  std::vector<int> stops;
  // The template's stops are in dialog units, the delegate works in pixels.
  for (int s : m.t.tabStops) stops.push_back(units.X(s));
  l->setItemDelegate(new TabStopDelegate(stops, units.X(kDefaultListTabStopDu), l));
  l->setHorizontalScrollBarPolicy(m.Has(kHScroll) ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
  l->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
  // Also sent when the program changes the selection.
  QObject::connect(l, &QListWidget::itemSelectionChanged, l, m.Notifier(Notify::kSelectionChanged));
  QObject::connect(l, &QListWidget::itemDoubleClicked, l, m.Notifier(Notify::kDoubleClicked));
  return l;
}

QWidget* MakeFrame(Making& m) {
  auto* f = new QFrame(m.context.client);
  f->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  f->setLineWidth(1);
  return f;
}

QWidget* MakePicture(Making& m) {
  return new PictureView(PicturePath(m.t.picture), m.context.client);
}

QWidget* MakeWidget(Making& m) {
  switch (m.t.kind) {
    case ControlKind::kStatic:
      return MakeStatic(m);
    case ControlKind::kEdit:
      return MakeEdit(m);
    case ControlKind::kMultiEdit:
      return MakeMultiEdit(m);
    case ControlKind::kPushButton:
      return MakePushButton(m);
    case ControlKind::kBitmapButton:
      return MakeBitmapButton(m);
    case ControlKind::kRadio:
      return MakeRadio(m);
    case ControlKind::kCheckBox:
      return MakeCheckBox(m);
    case ControlKind::kComboBox:
      return MakeComboBox(m);
    case ControlKind::kListBox:
      return MakeListBox(m);
    case ControlKind::kFrame:
      return MakeFrame(m);
    case ControlKind::kPicture:
      return MakePicture(m);
  }
  return MakeFrame(m);
}

}  // namespace

QWidget* MakeControl(const ControlContext& context, const ControlTemplate& t) {
  // Templates measured in pixels are taken as they are; the others are converted from dialog
  // units, which depend on the font.
  Making m{context, t,
           context.pixels ? QRect(t.x, t.y, t.width, t.height)
                          : context.units.ToPixels(t.x, t.y, t.width, t.height)};
  // Must come before setGeometry, since the maker may still correct m.rect.
  QWidget* w = MakeWidget(m);
  w->setGeometry(m.rect);
  switch (t.kind) {
    case ControlKind::kStatic:
    case ControlKind::kFrame:
    case ControlKind::kPicture:
      w->setFocusPolicy(Qt::NoFocus);
      break;
    default:
      // Without the tab stop style a control can be focused by a click but not with Tab;
      // BuildControls reads this policy when it builds the tab order.
      if (!(t.style & kTabStop)) w->setFocusPolicy(Qt::ClickFocus);
      break;
  }
  switch (t.kind) {
    case ControlKind::kEdit:
    case ControlKind::kMultiEdit:
    case ControlKind::kComboBox: {
      // A disabled field shows a value to read (the alarm, the day's lines, the date of an
      // entry), not a choice that is missing: its text keeps the colour of an enabled one.
      QPalette p = w->palette();
      p.setColor(QPalette::Disabled, QPalette::Text, p.color(QPalette::Active, QPalette::Text));
      w->setPalette(p);
      break;
    }
    default:
      break;
  }
  return w;
}

// The controls of the template in control order: radio groups, the mnemonics of static texts,
// the tab order and the frames beneath.
void QtDialogPeer::BuildControls(QWidget* client) {
  const auto& tmpl = dialog_.Template().controls;
  // All slots are filled before the first widget is made, so the references taken below stay
  // valid: the vector no longer grows.
  controls_.reserve(tmpl.size());
  for (const auto& ct : tmpl) {
    ControlSlot c;
    c.tmpl = ct;
    c.label = ct.text;
    controls_.push_back(std::move(c));
    // An id of -1 is not entered for lookup. Where an id occurs twice, the first control keeps it.
    if (ct.id != -1 && !byId_.count(ct.id)) byId_[ct.id] = controls_.size() - 1;
  }

  ControlContext context{window_, client, units_, dialog_.Template().pixels};
  QButtonGroup* group = nullptr;
  std::vector<QWidget*> frames;
  for (size_t i = 0; i < controls_.size(); ++i) {
    ControlSlot& c = controls_[i];
    QWidget* w = MakeControl(context, c.tmpl);
    c.widget = w;
    // The window's event filter sees events of many widgets; the property tells it which control
    // one belongs to.
    w->setProperty(kControlIdProperty, c.tmpl.id);
    w->installEventFilter(window_);
    // Buttons with a text are named by it as it changes; the others by their label.
    const bool ownText = !c.tmpl.text.empty() && c.tmpl.accessibleName.empty() &&
                         (c.tmpl.kind == ControlKind::kPushButton ||
                          c.tmpl.kind == ControlKind::kRadio ||
                          c.tmpl.kind == ControlKind::kCheckBox ||
                          c.tmpl.kind == ControlKind::kStatic);
    if (!ownText) {
      const std::string name = AccessibleNameOf(dialog_.Template(), c.tmpl);
      if (!name.empty()) {
        w->setAccessibleName(ToQt(name));
        // The parts of a drop-down list are read as the list itself.
        if (auto* combo = qobject_cast<QComboBox*>(w)) {
          if (combo->lineEdit()) combo->lineEdit()->setAccessibleName(ToQt(name));
          if (combo->view()) combo->view()->setAccessibleName(ToQt(name));
        }
      }
    }
    if (auto* combo = qobject_cast<QComboBox*>(w); combo && combo->lineEdit()) {
      // The inner line edit is a widget of its own and receives the keys, so it needs the same id
      // and filter as the box.
      combo->lineEdit()->setProperty(kControlIdProperty, c.tmpl.id);
      combo->lineEdit()->installEventFilter(window_);
    }
    if (c.tmpl.kind == ControlKind::kRadio) {
      // A group starts at the first radio button, at the kGroup style, or after a control of
      // another kind. Radio, radio, static, radio gives two groups.
      bool starts = !group || (c.tmpl.style & kGroup) ||
                    (i > 0 && controls_[i - 1].tmpl.kind != ControlKind::kRadio);
      if (starts) {
        group = new QButtonGroup(window_);
        group->setExclusive(true);
      }
      auto* rb = static_cast<QRadioButton*>(w);
      // Qt would otherwise make all radio buttons of the same parent exclude one another, across
      // the groups; the button group alone decides.
      rb->setAutoExclusive(false);
      group->addButton(rb);
      c.group = group;
    }
    if (c.tmpl.kind == ControlKind::kFrame) frames.push_back(w);
    if (c.tmpl.style & kDisabled) w->setEnabled(false);
    if (c.tmpl.style & kHidden) w->hide();
  }

  // A static text's mnemonic goes to the control after it.
  for (size_t i = 0; i < controls_.size(); ++i) {
    ControlSlot& c = controls_[i];
    if (c.tmpl.kind != ControlKind::kStatic) continue;
    auto* label = static_cast<QLabel*>(c.widget.data());
    // A label at the very end has no control to pass its mnemonic to and gets no buddy.
    if (!MnemonicOf(ToQt(c.label)).isNull() && i + 1 < controls_.size())
      label->setBuddy(controls_[i + 1].widget);
    ShowLabel(c);
  }

  // Tab order is control order, with the template's listed ids in their listed order.
  std::vector<size_t> order(controls_.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  const std::vector<int>& listed = dialog_.Template().tabOrder;
  std::vector<size_t> places;
  for (int id : listed)
    if (auto it = byId_.find(id); it != byId_.end()) places.push_back(it->second);
  // Used only if each listed id was found; one unknown id leaves the plain control order in force.
  if (places.size() == listed.size()) {
    std::vector<size_t> sorted = places;
    std::sort(sorted.begin(), sorted.end());
    // The listed controls share out the places they already hold, and the others stay put. Places
    // 5, 2, 3 sort to 2, 3, 5, so order[2] = 5, order[3] = 2 and order[5] = 3.
    for (size_t k = 0; k < sorted.size(); ++k) order[sorted[k]] = places[k];
  }
  QWidget* prev = nullptr;
  for (size_t i : order) {
    QWidget* w = controls_[i].widget;
    // Controls that Tab does not reach are left out, so the chain links each reachable one to the
    // next reachable one.
    if (!(w->focusPolicy() & Qt::TabFocus)) continue;
    if (prev) QWidget::setTabOrder(prev, w);
    prev = w;
  }
  // Frames lie beneath the controls they surround.
  for (QWidget* f : frames) f->lower();
}

}  // namespace quend
