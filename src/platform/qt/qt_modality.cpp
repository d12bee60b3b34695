#include "platform/qt/qt_modality.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QEventLoop>
#include <QTimer>
#include <QWidget>
#include <algorithm>

#include "platform/dialog.h"
#include "platform/qt/qt_dialog_peer.h"

namespace quend {

namespace {

// Every active block, innermost last; the filter is installed only while there is one.
class InputGate : public QObject {
 public:
  void Add(ModalBlock* block) {
    if (blocks_.empty()) qApp->installEventFilter(this);
    blocks_.push_back(block);
  }
  void Remove(ModalBlock* block) {
    blocks_.erase(std::remove(blocks_.begin(), blocks_.end(), block), blocks_.end());
    if (blocks_.empty()) qApp->removeEventFilter(this);
  }
  QWidget* Innermost() const {
    for (auto it = blocks_.rbegin(); it != blocks_.rend(); ++it)
      if (QWidget* m = (*it)->modal(); m && m->isVisible()) return m;
    return nullptr;
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // The innermost modal window that blocks this window; nullptr when the window is free.
  QWidget* BlockerOf(const QWidget* window) const {
    for (auto it = blocks_.rbegin(); it != blocks_.rend(); ++it)
      if ((*it)->Blocks(window)) return (*it)->modal();
    return nullptr;
  }
  QWidget* BlockerOf(QObject* watched) const;

  std::vector<ModalBlock*> blocks_;
};

QPointer<InputGate> gate;
int modalLoops = 0;

InputGate& Gate() {
  if (!gate) {
    gate = new InputGate;
    gate->setParent(qApp);
  }
  return *gate;
}

bool IsUserInput(QEvent::Type type) {
  switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::ContextMenu:
    case QEvent::TabletPress:
    case QEvent::TabletMove:
    case QEvent::TabletRelease:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
      return true;
    default:
      return false;
  }
}

void BringUp(QWidget* modal) {
  QTimer::singleShot(0, modal, [m = QPointer<QWidget>(modal)] {
    if (!m || !m->isVisible()) return;
    m->raise();
    m->activateWindow();
  });
}

}  // namespace

QWidget* InputGate::BlockerOf(QObject* watched) const {
  if (watched->isWidgetType()) return BlockerOf(static_cast<QWidget*>(watched)->window());
  // A menu command's shortcut belongs to the windows that show the command.
  if (auto* action = qobject_cast<QAction*>(watched)) {
    QWidget* blocker = nullptr;
    for (QObject* o : action->associatedObjects()) {
      if (!o->isWidgetType()) continue;
      QWidget* b = BlockerOf(static_cast<QWidget*>(o)->window());
      if (!b) return nullptr;
      blocker = b;
    }
    return blocker;
  }
  return nullptr;
}

bool InputGate::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  // The user's own input only: what the program sends itself goes through. Shortcuts are sent
  // by Qt on a key press, never as spontaneous events.
  const bool input = (event->spontaneous() && (IsUserInput(type) || type == QEvent::Close)) ||
                     type == QEvent::Shortcut || type == QEvent::WindowActivate;
  if (!input) return false;
  QWidget* blocker = BlockerOf(watched);
  if (!blocker) return false;
  if (type == QEvent::WindowActivate) {
    // Activated by the window manager or the task bar: the modal window takes over.
    if (watched->isWidgetType() && static_cast<QWidget*>(watched)->isWindow()) BringUp(blocker);
    return false;
  }
  if (type == QEvent::MouseButtonPress) BringUp(blocker);
  // Accepted, so that it goes to no parent either; a close request is refused.
  event->setAccepted(type != QEvent::Close);
  return true;
}

QWidget* ModalOwner(const Dialog* opener) {
  for (const Dialog* d = opener; d; d = d->Parent()) {
    auto* peer = dynamic_cast<const QtDialogPeer*>(d->peer());
    if (peer && peer->LiveWindow()) return peer->LiveWindow();
  }
  return QApplication::activeWindow();
}

ModalBlock::ModalBlock(QWidget* owner, QWidget* modal) : modal_(modal) {
  if (owner) {
    owners_.emplace_back(owner->window());
  } else {
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (w == modal || !w->isVisible() || w->windowType() == Qt::Popup ||
          w->windowType() == Qt::ToolTip)
        continue;
      owners_.emplace_back(w);
    }
  }
  active_ = true;
  Gate().Add(this);
}

ModalBlock::~ModalBlock() {
  Release();
}

void ModalBlock::Release() {
  if (!active_) return;
  active_ = false;
  if (gate) gate->Remove(this);
}

bool ModalBlock::Blocks(const QWidget* window) const {
  if (!active_ || !window || window == modal_) return false;
  return std::any_of(owners_.begin(), owners_.end(),
                     [window](const QPointer<QWidget>& o) { return o == window; });
}

int ExecModal(QDialog& dialog, QWidget* owner) {
  ModalLoopScope running;
  ModalBlock block(owner, &dialog);
  QEventLoop loop;
  QObject::connect(&dialog, &QDialog::finished, &loop, [&] {
    block.Release();
    loop.exit(0);
  });
  // Qt's own modality would block the owner's owner and its other windows as well.
  dialog.setWindowModality(Qt::NonModal);
  dialog.show();
  dialog.activateWindow();
  loop.exec(QEventLoop::DialogExec);
  return dialog.result();
}

QWidget* ActiveModal() {
  if (QWidget* qtModal = QApplication::activeModalWidget()) return qtModal;
  return gate ? gate->Innermost() : nullptr;
}

ModalLoopScope::ModalLoopScope() {
  ++modalLoops;
}

ModalLoopScope::~ModalLoopScope() {
  --modalLoops;
}

int ModalLoopDepth() {
  return modalLoops;
}

void EndModalsOwnedBy(QWidget* window) {
  for (QDialog* modal : window->findChildren<QDialog*>(Qt::FindDirectChildrenOnly)) {
    if (!modal->isWindow()) continue;
    auto* ours = dynamic_cast<DialogWindow*>(modal);
    QtDialogPeer* peer = ours ? ours->peer() : nullptr;
    // Only the modal loops that run now: modeless windows went with their Dialogs already.
    const bool running =
        ours ? peer && peer->dialog().IsModal() && peer->dialog().IsOpen() : modal->isVisible();
    if (!running) continue;
    EndModalsOwnedBy(modal);
    if (peer) {
      peer->End(kIdCancel);  // nothing when it has ended already
    } else {
      modal->reject();
    }
    // The code that waits for the answer owns the window (a message box lives on its stack),
    // and a dialog's controls stay readable until its Dialog lets go of it.
    modal->setParent(nullptr);
  }
}

void EndModalWindows() {
  // Each round ends the innermost window; one that stays is hidden, so that the next round
  // reaches the window below it.
  for (int round = 0; round < 64; ++round) {
    QPointer<QWidget> modal = ActiveModal();
    if (!modal) return;
    auto* window = dynamic_cast<DialogWindow*>(modal.data());
    if (window && window->peer()) {
      // What the user typed into it is kept where the dialog knows how.
      window->peer()->dialog().DispatchTermination();
    } else if (auto* dialog = qobject_cast<QDialog*>(modal)) {
      dialog->reject();
    }
    if (modal && modal->isVisible()) modal->hide();
  }
}

}  // namespace quend
