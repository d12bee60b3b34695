// The values of a window's controls: texts, check marks and lists, set by the program without
// coming back as notifications.
#include "platform/qt/qt_dialog_peer.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <algorithm>

#include "platform/qt/qt_controls.h"
#include "platform/qt/qt_text.h"

namespace quend {

namespace {

std::string Truncated(std::string_view text, int limit) {
  std::string s(text);
  if (limit > 0 && s.size() > static_cast<size_t>(limit)) s.resize(static_cast<size_t>(limit));
  return s;
}

// A list item keeps its Windows-1252 bytes beside the text it shows.
QByteArray BytesOf(std::string_view item) {
  return QByteArray(item.data(), static_cast<qsizetype>(item.size()));
}

// The five codes Windows-1252 leaves unassigned show as U+FFFD and cannot be read back from
// the text: an item with one of them keeps its bytes beside it, and so does every item of a
// sorted list, whose insertions compare bytes.
bool ReadsBack(std::string_view item) {
  for (char ch : item) {
    const auto c = static_cast<unsigned char>(ch);
    if (c == 0x81 || c == 0x8D || c == 0x8F || c == 0x90 || c == 0x9D) return false;
  }
  return true;
}

QListWidgetItem* NewItem(std::string_view item, bool sorted) {
  auto* it = new QListWidgetItem(ToQt(item));
  if (sorted || !ReadsBack(item)) it->setData(Qt::UserRole, BytesOf(item));
  return it;
}

int ItemCount(const QWidget* w) {
  if (auto* l = qobject_cast<const QListWidget*>(w)) return l->count();
  if (auto* cb = qobject_cast<const QComboBox*>(w)) return cb->count();
  return 0;
}

QByteArray ItemBytes(const QWidget* w, int i) {
  if (auto* l = qobject_cast<const QListWidget*>(w)) {
    const QListWidgetItem* it = l->item(i);
    const QVariant bytes = it->data(Qt::UserRole);
    if (bytes.isValid()) return bytes.toByteArray();
    const std::string text = FromQt(it->text());
    return QByteArray(text.data(), static_cast<qsizetype>(text.size()));
  }
  if (auto* cb = qobject_cast<const QComboBox*>(w))
    return cb->itemData(i, Qt::UserRole).toByteArray();
  return {};
}

// Where a sorted list takes a new item: after every item that is not greater in byte order of
// the Windows-1252 text, as the scripted lists and the books sort.
int SortedPosition(const QWidget* w, std::string_view item) {
  int lo = 0, hi = ItemCount(w);
  while (lo < hi) {
    const int mid = lo + (hi - lo) / 2;
    const QByteArray b = ItemBytes(w, mid);
    if (item < std::string_view(b.constData(), static_cast<size_t>(b.size()))) {
      hi = mid;
    } else {
      lo = mid + 1;
    }
  }
  return lo;
}

}  // namespace

// Marks programmatic changes, so that they do not come back as notifications.
class QtDialogPeer::QuietScope {
 public:
  explicit QuietScope(const QtDialogPeer* p) : p_(const_cast<QtDialogPeer*>(p)) { ++p_->quiet_; }
  ~QuietScope() { --p_->quiet_; }

 private:
  QtDialogPeer* p_;
};

// ---------------------------------------------------------------------------------------------
// Controls

QtDialogPeer::ControlSlot* QtDialogPeer::Find(int id) {
  auto it = byId_.find(id);
  if (it == byId_.end() || !controls_[it->second].widget) return nullptr;
  return &controls_[it->second];
}

const QtDialogPeer::ControlSlot* QtDialogPeer::Find(int id) const {
  return const_cast<QtDialogPeer*>(this)->Find(id);
}

QWidget* QtDialogPeer::Control(int id) const {
  const auto* c = Find(id);
  return c ? c->widget.data() : nullptr;
}

void QtDialogPeer::ShowLabel(ControlSlot& c) {
  QString text = ToQt(c.label);
  switch (c.tmpl.kind) {
    case ControlKind::kStatic: {
      auto* l = static_cast<QLabel*>(c.widget.data());
      text = LineBreaks(text);
      l->setText(l->buddy() ? text : WithoutMnemonic(text));
      break;
    }
    case ControlKind::kPushButton:
    case ControlKind::kRadio:
    case ControlKind::kCheckBox:
      static_cast<QAbstractButton*>(c.widget.data())->setText(text);
      break;
    case ControlKind::kBitmapButton:
      static_cast<BitmapButton*>(c.widget.data())->SetLabel(text);
      break;
    default:
      break;
  }
}

std::string QtDialogPeer::Text(int id) const {
  const auto* c = Find(id);
  if (!c) return {};
  switch (c->tmpl.kind) {
    case ControlKind::kEdit:
      return FromQt(static_cast<QLineEdit*>(c->widget.data())->text());
    case ControlKind::kMultiEdit: {
      QString t = static_cast<QPlainTextEdit*>(c->widget.data())->toPlainText();
      t.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
      return FromQt(t);
    }
    case ControlKind::kComboBox:
      return FromQt(static_cast<QComboBox*>(c->widget.data())->currentText());
    default:
      return c->label;
  }
}

void QtDialogPeer::SetText(int id, std::string_view text) {
  auto* c = Find(id);
  if (!c) return;
  QuietScope quiet(this);
  switch (c->tmpl.kind) {
    case ControlKind::kEdit: {
      auto* e = static_cast<QLineEdit*>(c->widget.data());
      e->setText(ToQt(Truncated(text, c->tmpl.limit)));
      e->setCursorPosition(0);
      break;
    }
    case ControlKind::kMultiEdit: {
      std::string s = Truncated(text, c->tmpl.limit);
      auto* e = static_cast<QPlainTextEdit*>(c->widget.data());
      auto* filter = static_cast<MultiEditFilter*>(e->property("quendFilter").value<QObject*>());
      if (filter) filter->SetBusy(true);
      e->setPlainText(LineBreaks(ToQt(s)));
      if (filter) filter->SetBusy(false);
      break;
    }
    case ControlKind::kComboBox:
      static_cast<QComboBox*>(c->widget.data())->setEditText(ToQt(Truncated(text, c->tmpl.limit)));
      break;
    default:
      c->label = std::string(text);
      ShowLabel(*c);
      break;
  }
}

bool QtDialogPeer::Checked(int id) const {
  const auto* c = Find(id);
  if (!c) return false;
  auto* b = qobject_cast<QAbstractButton*>(c->widget.data());
  return b && b->isCheckable() && b->isChecked();
}

void QtDialogPeer::SetChecked(int id, bool on) {
  auto* c = Find(id);
  if (!c) return;
  auto* b = qobject_cast<QAbstractButton*>(c->widget.data());
  if (!b || !b->isCheckable()) return;
  QuietScope quiet(this);
  if (!on && c->group && b->isChecked()) {
    // An exclusive group keeps its checked button; the program may clear the whole group.
    c->group->setExclusive(false);
    b->setChecked(false);
    c->group->setExclusive(true);
    return;
  }
  b->setChecked(on);
}

bool QtDialogPeer::Enabled(int id) const {
  const auto* c = Find(id);
  return c && c->widget->isEnabled();
}

void QtDialogPeer::Enable(int id, bool on) {
  if (auto* c = Find(id)) c->widget->setEnabled(on);
}

void QtDialogPeer::Focus(int id) {
  if (auto* c = Find(id)) c->widget->setFocus(Qt::OtherFocusReason);
}

void QtDialogPeer::ListClear(int id) {
  auto* c = Find(id);
  if (!c) return;
  QuietScope quiet(this);
  if (auto* l = qobject_cast<QListWidget*>(c->widget.data())) {
    l->clear();
  } else if (auto* cb = qobject_cast<QComboBox*>(c->widget.data())) {
    QString text = cb->currentText();
    cb->clear();
    cb->setEditText(text);
  }
}

void QtDialogPeer::ListAdd(int id, std::string_view item) {
  auto* c = Find(id);
  if (!c) return;
  QuietScope quiet(this);
  ListInsert(*c, item);
}

void QtDialogPeer::ListFill(int id, const std::vector<std::string>& items) {
  auto* c = Find(id);
  if (!c) return;
  QuietScope quiet(this);
  auto* l = qobject_cast<QListWidget*>(c->widget.data());
  if (!l || l->count() > 0) {
    for (const auto& item : items) ListInsert(*c, item);
    return;
  }
  // An empty list box takes the items in their final order, each at the end. A stable sort
  // puts equal items in the order in which they come, as one insertion after the other does.
  std::vector<const std::string*> order;
  order.reserve(items.size());
  for (const auto& item : items) order.push_back(&item);
  if (c->tmpl.style & kSorted)
    std::stable_sort(order.begin(), order.end(),
                     [](const std::string* a, const std::string* b) { return *a < *b; });
  // The view learns of all the items at once: told of each insertion it would lay itself out
  // 5000 times.
  QAbstractItemModel* model = l->model();
  const bool blocked = model->blockSignals(true);
  const bool sorted = (c->tmpl.style & kSorted) != 0;
  for (const std::string* item : order) l->addItem(NewItem(*item, sorted));
  model->blockSignals(blocked);
  l->reset();
}

void QtDialogPeer::ListInsert(ControlSlot& c, std::string_view item) {
  QWidget* w = c.widget.data();
  const int pos = (c.tmpl.style & kSorted) ? SortedPosition(w, item) : ItemCount(w);
  if (auto* l = qobject_cast<QListWidget*>(w)) {
    l->insertItem(pos, NewItem(item, (c.tmpl.style & kSorted) != 0));
  } else if (auto* cb = qobject_cast<QComboBox*>(w)) {
    // Adding an item leaves the edit part as it was.
    QString text = cb->currentText();
    int current = cb->currentIndex();
    cb->insertItem(pos, ToQt(item), BytesOf(item));
    if (current < 0) {
      cb->setCurrentIndex(-1);
      cb->setEditText(text);
    }
  }
}

std::vector<std::string> QtDialogPeer::ListItems(int id) const {
  std::vector<std::string> out;
  const auto* c = Find(id);
  if (!c) return out;
  const int n = ItemCount(c->widget);
  out.reserve(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) out.push_back(ItemBytes(c->widget, i).toStdString());
  return out;
}

int QtDialogPeer::ListSelection(int id) const {
  const auto* c = Find(id);
  if (!c) return -1;
  if (auto* l = qobject_cast<QListWidget*>(c->widget.data())) {
    auto selected = l->selectedItems();
    return selected.isEmpty() ? -1 : l->row(selected.front());
  }
  if (auto* cb = qobject_cast<QComboBox*>(c->widget.data())) {
    int i = cb->currentIndex();
    // Text typed over the chosen item leaves no item chosen.
    return (i >= 0 && cb->itemText(i) == cb->currentText()) ? i : -1;
  }
  return -1;
}

void QtDialogPeer::ListSelect(int id, int index) {
  auto* c = Find(id);
  if (!c) return;
  QuietScope quiet(this);
  if (auto* l = qobject_cast<QListWidget*>(c->widget.data())) {
    if (index >= 0 && index < l->count()) {
      l->setCurrentRow(index, QItemSelectionModel::ClearAndSelect);
      l->scrollToItem(l->item(index));
    } else {
      l->clearSelection();
      l->setCurrentRow(-1);
    }
  } else if (auto* cb = qobject_cast<QComboBox*>(c->widget.data())) {
    if (index >= 0 && index < cb->count()) {
      cb->setCurrentIndex(index);
    } else {
      QString text = cb->currentText();
      cb->setCurrentIndex(-1);
      cb->setEditText(text);
    }
  }
}

}  // namespace quend
