/*
 * Shows the parts that a dialog paints itself to screen readers as children of its client widget.
 * Qt calls Factory for a widget, which yields a ClientAccessible for a marked client; this makes
 * one PartAccessible per part when first asked. Both read the parts through PartsOf, which fetches
 * the list from the dialog and caches it for a short time. A press goes the other way, as a mouse
 * click sent to the dialog.
 */
#include "platform/qt/qt_accessible.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QAccessibleWidget>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <vector>

#include "platform/dialog.h"
#include "platform/qt/qt_dialog_peer.h"
#include "platform/qt/qt_dialog_window.h"
#include "platform/qt/qt_text.h"

namespace quend {

namespace {

// The dialog whose painted client the widget is; null once the window is ending.
Dialog* DialogOf(const QWidget* client) {
  // Each step may fail: no client, a top window of another class, or a window whose peer is gone.
  // Callers must expect null.
  if (!client) return nullptr;
  auto* window = dynamic_cast<DialogWindow*>(client->window());
  QtDialogPeer* peer = window ? window->peer() : nullptr;
  return peer ? &peer->dialog() : nullptr;
}

// A screen reader asks each part for its name, role, place and state in turn; the book
// describes all parts at once (the grid reads its days from the files). What it said holds until
// the event loop runs again or a part is pressed.
struct PartsCache {
  QPointer<QWidget> client;  // a window gone meanwhile is no match
  std::vector<AccessiblePart> parts;
  bool valid = false;
};
PartsCache& Cache() {
  static PartsCache cache;
  return cache;
}

// Also invalidates references that PartsOf has returned, since the vector is emptied.
void ForgetParts() {
  Cache().valid = false;
  Cache().parts.clear();
}

// The returned reference points into the shared cache and holds only until the next refill or
// ForgetParts; whoever calls on in between needs a copy.
const std::vector<AccessiblePart>& PartsOf(const QWidget* client) {
  PartsCache& cache = Cache();
  if (cache.valid && cache.client == client) return cache.parts;
  Dialog* d = DialogOf(client);
  cache.parts = d ? d->AccessibleParts() : std::vector<AccessiblePart>();
  cache.client = const_cast<QWidget*>(client);
  // The timer fires when control returns to the event loop. If another client is asked while the
  // cache is valid, the list is replaced but no second timer is needed: the one already waiting
  // clears it.
  if (!cache.valid) QTimer::singleShot(0, [] { ForgetParts(); });
  cache.valid = true;
  return cache.parts;
}

QAccessible::Role RoleOf(AccessibleRole role) {
  switch (role) {
    case AccessibleRole::kCell:
      return QAccessible::Cell;
    case AccessibleRole::kButton:
      return QAccessible::Button;
    case AccessibleRole::kPageTab:
      return QAccessible::PageTab;
    case AccessibleRole::kListItem:
      return QAccessible::ListItem;
    case AccessibleRole::kGraphic:
      return QAccessible::Graphic;
    case AccessibleRole::kStaticText:
      return QAccessible::StaticText;
  }
  // Reached only by a value outside the enumeration.
  return QAccessible::StaticText;
}

QString Spoken(const std::string& text) {
  QString s = ToQt(text);
  s.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  return s;
}

// One part of a painted client. It asks the book again at each question, so that it always
// tells the day as shown now.
class PartAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
 public:
  // The index is a place in the dialog's list, not a fixed identity: if the list changes, the same
  // object describes whatever part now stands there.
  PartAccessible(QWidget* client, int index) : client_(client), index_(index) {}

  bool isValid() const override { return client_ && Part() != nullptr; }
  QObject* object() const override { return nullptr; }
  QWindow* window() const override { return client_ ? client_->window()->windowHandle() : nullptr; }
  QAccessibleInterface* parent() const override {
    return client_ ? QAccessible::queryAccessibleInterface(client_.data()) : nullptr;
  }
  QAccessibleInterface* child(int) const override { return nullptr; }
  int childCount() const override { return 0; }
  int indexOfChild(const QAccessibleInterface*) const override { return -1; }
  QAccessibleInterface* childAt(int, int) const override { return nullptr; }
  QAccessibleInterface* focusChild() const override { return nullptr; }

  QString text(QAccessible::Text t) const override {
    std::unique_ptr<AccessiblePart> p = Part();
    if (!p) return {};
    if (t == QAccessible::Name) return Spoken(p->name);
    if (t == QAccessible::Description) return Spoken(p->description);
    return {};
  }
  void setText(QAccessible::Text, const QString&) override {}
  // The part's right and bottom edges are exclusive: left 10 and right 30 give a width of 20. The
  // place is moved from client to screen coordinates, as Qt expects of an interface.
  QRect rect() const override {
    std::unique_ptr<AccessiblePart> p = Part();
    if (!p || !client_) return {};
    const QPoint topLeft = client_->mapToGlobal(QPoint(p->rect.left, p->rect.top));
    return {topLeft, QSize(p->rect.right - p->rect.left, p->rect.bottom - p->rect.top)};
  }
  QAccessible::Role role() const override {
    std::unique_ptr<AccessiblePart> p = Part();
    return p ? RoleOf(p->role) : QAccessible::NoRole;
  }
  QAccessible::State state() const override {
    QAccessible::State s;
    std::unique_ptr<AccessiblePart> p = Part();
    if (!p) {
      // The object can outlive its part when the list gets shorter or the client goes; it then
      // reports itself as invalid.
      s.invalid = true;
      return s;
    }
    s.selectable = p->role == AccessibleRole::kCell || p->role == AccessibleRole::kPageTab ||
                   p->role == AccessibleRole::kListItem;
    s.selected = p->selected;
    s.invisible = client_ && !client_->isVisible();
    return s;
  }
  void* interface_cast(QAccessible::InterfaceType t) override {
    // The cast is needed because the class has two bases: the void pointer must carry the address
    // of the action base, not of the whole object.
    if (t == QAccessible::ActionInterface) return static_cast<QAccessibleActionInterface*>(this);
    return nullptr;
  }

  // Every part but a bar or a text is pressed by a click on its middle.
  QStringList actionNames() const override {
    std::unique_ptr<AccessiblePart> p = Part();
    if (!p || p->role == AccessibleRole::kGraphic || p->role == AccessibleRole::kStaticText)
      return {};
    return {pressAction()};
  }
  // Presses the part by sending the dialog a left button down and up at its middle; left 10 and
  // right 31 give x = 20.
  void doAction(const QString& name) override {
    std::unique_ptr<AccessiblePart> p = Part();
    Dialog* d = DialogOf(client_);
    if (!p || !d || name != pressAction() || actionNames().isEmpty()) return;
    // Forgotten before the click so that questions during its handling see the new state, and
    // again afterwards because they may have refilled the cache halfway. The part in p is a copy
    // and survives this.
    ForgetParts();
    MouseEvent e;
    e.button = MouseButton::kLeft;
    e.x = (p->rect.left + p->rect.right) / 2;
    e.y = (p->rect.top + p->rect.bottom) / 2;
    e.mods = kModLeftButton;
    d->DispatchMouse(MouseAction::kDown, e);
    // The modifiers tell which buttons are held: the left one during the press, none at the
    // release.
    e.mods = 0;
    d->DispatchMouse(MouseAction::kUp, e);
    ForgetParts();
  }
  QStringList keyBindingsForAction(const QString&) const override { return {}; }

 private:
  // Gives a copy, so the caller may keep it while the cache is refilled. Null when the client is
  // gone or the list no longer reaches this index.
  std::unique_ptr<AccessiblePart> Part() const {
    if (!client_) return nullptr;
    const std::vector<AccessiblePart>& parts = PartsOf(client_);
    if (index_ < 0 || index_ >= static_cast<int>(parts.size())) return nullptr;
    return std::make_unique<AccessiblePart>(parts[static_cast<size_t>(index_)]);
  }

  // Becomes null by itself when Qt destroys the widget, as a reader may hold this object longer.
  QPointer<QWidget> client_;
  int index_;
};

// A painted client: its control widgets first, then the book's parts.
class ClientAccessible : public QAccessibleWidget {
 public:
  explicit ClientAccessible(QWidget* w) : QAccessibleWidget(w, QAccessible::Client) {}
  ~ClientAccessible() override {
    // The parts were registered with Qt by this object, so it has to remove them; deleting by id
    // also frees the interface.
    for (QAccessible::Id id : parts_) QAccessible::deleteAccessibleInterface(id);
  }

  int childCount() const override {
    return QAccessibleWidget::childCount() + static_cast<int>(PartsOf(widget()).size());
  }
  // With 3 control widgets, index 5 is part 2. Missing interfaces are made in order up to the
  // wanted one, so that the place in parts_ equals the part's index. They are kept and reused, so
  // a reader gets the same object for the same index each time.
  QAccessibleInterface* child(int index) const override {
    const int widgets = QAccessibleWidget::childCount();
    if (index < widgets) return QAccessibleWidget::child(index);
    const int part = index - widgets;
    if (part >= static_cast<int>(PartsOf(widget()).size())) return nullptr;
    while (static_cast<int>(parts_.size()) <= part) {
      auto* iface = new PartAccessible(widget(), static_cast<int>(parts_.size()));
      parts_.push_back(QAccessible::registerAccessibleInterface(iface));
    }
    return QAccessible::accessibleInterface(parts_[static_cast<size_t>(part)]);
  }
  // Compares only with parts already handed out by child(); anything else is left to the widget
  // base.
  int indexOfChild(const QAccessibleInterface* child) const override {
    for (size_t i = 0; i < parts_.size(); ++i)
      if (QAccessible::accessibleInterface(parts_[i]) == child)
        return QAccessibleWidget::childCount() + static_cast<int>(i);
    return QAccessibleWidget::indexOfChild(child);
  }
  QAccessibleInterface* childAt(int x, int y) const override {
    // Control widgets lie on top of the painted area and so win over a part at the same point.
    if (QAccessibleInterface* w = QAccessibleWidget::childAt(x, y)) return w;
    const QPoint local = widget()->mapFromGlobal(QPoint(x, y));
    const std::vector<AccessiblePart> parts = PartsOf(widget());  // a copy: child() may ask anew
    for (size_t i = 0; i < parts.size(); ++i) {
      const Rect& r = parts[i].rect;
      // Right and bottom are exclusive, so a point on the border of two adjoining parts belongs to
      // just one. Where parts overlap, the first in the list is taken.
      if (local.x() >= r.left && local.x() < r.right && local.y() >= r.top && local.y() < r.bottom)
        return child(QAccessibleWidget::childCount() + static_cast<int>(i));
    }
    return nullptr;
  }

 private:
  mutable std::vector<QAccessible::Id> parts_;
};

// Null tells Qt that this factory does not serve the object, and other factories get their turn.
// Only widgets marked with the painted client property are taken.
QAccessibleInterface* Factory(const QString&, QObject* object) {
  if (!object || !object->isWidgetType() || !object->property(kPaintedClientProperty).toBool())
    return nullptr;
  return new ClientAccessible(static_cast<QWidget*>(object));
}

}  // namespace

void InstallAccessibility() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  QAccessible::installFactory(Factory);
}

}  // namespace quend
