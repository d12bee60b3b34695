/*
 * Connects a window of the platform with the handlers registered for it. Execute runs it modally
 * and Create shows it modeless; both make a peer, to which the control and window calls are
 * forwarded, while events enter through the Dispatch methods. Closing runs from CloseWindow
 * through CanClose to Destroy, which only asks the peer to end: open_ falls later, once RunModal
 * has returned or in DispatchDestroyed. ReadTransfer and WriteTransfer move the values of the
 * controls as one buffer.
 */
#include "platform/dialog.h"

#include <algorithm>

#include "platform/platform.h"

namespace quend {

Dialog::Dialog(Platform& platform, DialogTemplate tmpl, Dialog* parent, const MenuTemplate* menu)
    : platform_(platform), template_(std::move(tmpl)), parent_(parent), menu_(menu) {}

Dialog::~Dialog() {
  // A window destroyed together with its object: no handler runs any more.
  for (Dialog* child : children_) child->parent_ = nullptr;
  // The children are not owned, only listed. With their parent pointer cleared, one that is
  // destroyed later does not call RemoveChild on this dead object.
  children_.clear();
  if (parent_) parent_->RemoveChild(this);
  peer_.reset();
}

// A child stands in the list once, however often it is added; removing one that is not listed does
// nothing.
void Dialog::AddChild(Dialog* d) {
  if (std::find(children_.begin(), children_.end(), d) == children_.end()) children_.push_back(d);
}

void Dialog::RemoveChild(Dialog* d) {
  children_.erase(std::remove(children_.begin(), children_.end(), d), children_.end());
}

int Dialog::Execute() {
  // A dialog that is already open is not run twice; the caller gets the same answer as for a
  // cancelled one.
  if (open_) return kIdCancel;
  peer_ = platform_.CreatePeer(*this);
  modal_ = true;
  open_ = true;
  int result = peer_->RunModal();
  open_ = false;
  WindowDestroyed();
  return result;
}

bool Dialog::Create() {
  if (open_) return true;
  peer_ = platform_.CreatePeer(*this);
  modal_ = false;
  open_ = true;
  // Show compares with this value, so it has to start as the window does.
  shown_ = !template_.startHidden;
  if (parent_) parent_->AddChild(this);
  if (!peer_->ShowModeless()) {
    // A failed show takes open_ back; left true, it would make the next Create report success
    // without a window.
    open_ = false;
    if (parent_) parent_->RemoveChild(this);
    return false;
  }
  return true;
}

void Dialog::CloseWindow(int result) {
  if (!open_) return;
  if (CanClose()) Destroy(result);
}

// Ends the window without asking CanClose. destroying_ stops a Destroying hook that calls Destroy
// again from recursing.
void Dialog::Destroy(int result) {
  if (!open_ || !peer_ || destroying_) return;
  destroying_ = true;
  Destroying();
  destroying_ = false;
  peer_->End(result);
}

// CanClose has no say here. The handler runs first and may close the window itself; if open_ is
// false by then, Destroy returns at once.
void Dialog::DispatchTermination() {
  if (open_ && termination_) {
    Handler h = termination_;
    h();
  }
  // A modal dialog that has ended already ignores a second end.
  Destroy(kIdCancel);
}

void Dialog::DispatchSetup() {
  // The stored values go in before SetupWindow, so that SetupWindow finds the controls filled and
  // its own changes stay.
  if (!transfer_.empty()) WriteTransfer(transfer_);
  SetupWindow();
}

void Dialog::DispatchDestroyed() {
  // Modeless windows only: a modal dialog ends inside Execute.
  if (modal_ || !open_) return;
  open_ = false;
  if (parent_) parent_->RemoveChild(this);
  // Comes last, when the dialog already counts as closed and has left its parent's list.
  WindowDestroyed();
}

// A registered handler replaces the standard behaviour: with one for kIdOk, the dialog stays open
// unless the handler closes it.
void Dialog::DispatchCommand(int id) {
  auto it = commands_.find(id);
  if (it != commands_.end()) {
    Handler h = it->second;  // the handler may replace the table entry
    h();
    return;
  }
  // The standard buttons close a dialog; the main window closes only on a close request.
  if ((id == kIdOk || id == kIdCancel) && !template_.mainWindow) CloseWindow(id);
}

void Dialog::DispatchNotify(int id, Notify code) {
  auto it = notifies_.find({id, code});
  if (it != notifies_.end()) {
    // Handlers are called through a copy, here and in the other Dispatch methods, so that one may
    // replace or remove its own entry while it runs.
    Handler h = it->second;
    h();
  }
}

void Dialog::DispatchSysCommand(int id) {
  auto it = sysCommands_.find(id);
  if (it != sysCommands_.end()) {
    Handler h = it->second;
    h();
  }
}

void Dialog::DispatchPaint(Canvas& canvas, const Rect& area) {
  if (paint_) {
    PaintHandler h = paint_;
    h(canvas, area);
  }
}

void Dialog::DispatchMouse(MouseAction action, const MouseEvent& event) {
  auto it = mouse_.find(action);
  if (it != mouse_.end()) {
    MouseHandler h = it->second;
    h(event);
  }
}

bool Dialog::DispatchKey(int key, uint32_t mods) {
  // False tells the caller that no handler took the key.
  if (!key_) return false;
  KeyHandler h = key_;
  return h(key, mods);
}

std::vector<AccessiblePart> Dialog::AccessibleParts() const {
  if (!parts_) return {};
  PartsHandler h = parts_;
  return h();
}

std::string Dialog::ToolTipAt(int x, int y) const {
  if (!toolTip_) return {};
  ToolTipHandler h = toolTip_;
  return h(x, y);
}

void Dialog::DispatchTimer(int id) {
  auto it = timers_.find(id);
  if (it != timers_.end()) {
    Handler h = it->second;
    h();
  }
}

// The buffer holds no ids, only positions: one value for each control that TakesTransfer accepts,
// in the template's order. If the second of three controls takes no part, the third one's value is
// buffer[1]. Writing it back therefore needs the same order of controls. Without a peer the values
// are empty texts, false and -1.
TransferBuffer Dialog::ReadTransfer() const {
  TransferBuffer out;
  for (const auto& c : template_.controls) {
    if (!TakesTransfer(c)) continue;
    TransferValue v;
    switch (c.kind) {
      case ControlKind::kRadio:
      case ControlKind::kCheckBox:
        v.checked = Checked(c.id);
        break;
      case ControlKind::kListBox:
        v.items = ListItems(c.id);
        v.selection = ListSelection(c.id);
        break;
      case ControlKind::kComboBox:
        v.items = ListItems(c.id);
        v.selection = ListSelection(c.id);
        v.text = Text(c.id);
        break;
      default:
        v.text = Text(c.id);
        break;
    }
    out.push_back(std::move(v));
  }
  return out;
}

void Dialog::WriteTransfer(const TransferBuffer& buffer) {
  size_t i = 0;
  for (const auto& c : template_.controls) {
    if (!TakesTransfer(c)) continue;
    // A buffer that is too short leaves the remaining controls as they are.
    if (i >= buffer.size()) break;
    const TransferValue& v = buffer[i++];
    switch (c.kind) {
      case ControlKind::kRadio:
      case ControlKind::kCheckBox:
        SetChecked(c.id, v.checked);
        break;
      case ControlKind::kListBox:
        ListClear(c.id);
        ListFill(c.id, v.items);
        // Selected only after the filling, because the index counts in the new items.
        ListSelect(c.id, v.selection);
        break;
      case ControlKind::kComboBox:
        ListClear(c.id);
        ListFill(c.id, v.items);
        // For a combo box the text is restored, not the stored selection.
        SetText(c.id, v.text);
        break;
      default:
        SetText(c.id, v.text);
        break;
    }
  }
}

// Control and window operations are no-ops while no window exists.
#define QUEND_PEER_OR(value) \
  if (!peer_) return value;

// These calls test for the peer, not for open_: closing does not reset the peer, which stays until
// the next Execute or Create replaces it or the dialog is destroyed.
std::string Dialog::Text(int id) const {
  QUEND_PEER_OR({});
  return peer_->Text(id);
}
void Dialog::SetText(int id, std::string_view text) {
  QUEND_PEER_OR();
  peer_->SetText(id, text);
}
bool Dialog::Checked(int id) const {
  QUEND_PEER_OR(false);
  return peer_->Checked(id);
}
void Dialog::SetChecked(int id, bool on) {
  QUEND_PEER_OR();
  peer_->SetChecked(id, on);
}
bool Dialog::Enabled(int id) const {
  QUEND_PEER_OR(false);
  return peer_->Enabled(id);
}
void Dialog::Enable(int id, bool on) {
  QUEND_PEER_OR();
  peer_->Enable(id, on);
}
void Dialog::Focus(int id) {
  QUEND_PEER_OR();
  peer_->Focus(id);
}
void Dialog::ListClear(int id) {
  QUEND_PEER_OR();
  peer_->ListClear(id);
}
void Dialog::ListAdd(int id, std::string_view item) {
  QUEND_PEER_OR();
  peer_->ListAdd(id, item);
}
void Dialog::ListFill(int id, const std::vector<std::string>& items) {
  QUEND_PEER_OR();
  peer_->ListFill(id, items);
}
std::vector<std::string> Dialog::ListItems(int id) const {
  QUEND_PEER_OR({});
  return peer_->ListItems(id);
}
int Dialog::ListSelection(int id) const {
  QUEND_PEER_OR(-1);
  return peer_->ListSelection(id);
}
void Dialog::ListSelect(int id, int index) {
  QUEND_PEER_OR();
  peer_->ListSelect(id, index);
}
void Dialog::SetCaption(std::string_view caption) {
  // Stored before the test for a peer, so a caption set while there is no window is kept in the
  // template.
  template_.caption = std::string(caption);
  QUEND_PEER_OR();
  peer_->SetCaption(caption);
}
void Dialog::Move(int x, int y) {
  QUEND_PEER_OR();
  peer_->Move(x, y);
}
Rect Dialog::NormalPlacement() const {
  QUEND_PEER_OR({});
  return peer_->NormalPlacement();
}
void Dialog::SetTopmost(bool on) {
  QUEND_PEER_OR();
  peer_->SetTopmost(on);
}
void Dialog::Activate() {
  QUEND_PEER_OR();
  peer_->Activate();
}
void Dialog::SetMenuChecked(int id, bool on) {
  QUEND_PEER_OR();
  peer_->SetMenuChecked(id, on);
}
bool Dialog::MenuChecked(int id) const {
  QUEND_PEER_OR(false);
  return peer_->MenuChecked(id);
}
void Dialog::SetMenuEnabled(int id, bool on) {
  QUEND_PEER_OR();
  peer_->SetMenuEnabled(id, on);
}
void Dialog::AppendSystemMenu(const std::vector<MenuItem>& items) {
  QUEND_PEER_OR();
  peer_->AppendSystemMenu(items);
}
void Dialog::SetSystemMenuChecked(int id, bool on) {
  QUEND_PEER_OR();
  peer_->SetSystemMenuChecked(id, on);
}
bool Dialog::SystemMenuChecked(int id) const {
  QUEND_PEER_OR(false);
  return peer_->SystemMenuChecked(id);
}
bool Dialog::SetTimer(int id, int periodMs) {
  QUEND_PEER_OR(false);
  return peer_->SetTimer(id, periodMs);
}
void Dialog::KillTimer(int id) {
  QUEND_PEER_OR();
  peer_->KillTimer(id);
}

void Dialog::Invalidate() {
  InvalidateRect(Rect{});
}
void Dialog::InvalidateRect(const Rect& area) {
  QUEND_PEER_OR();
  // The peer may outlast the window, so open_ is asked as well.
  if (open_) peer_->Invalidate(area);
}
void Dialog::Show(bool on) {
  QUEND_PEER_OR();
  // Works on open modeless windows only, and only on a change: after Create without startHidden,
  // Show(true) does nothing.
  if (!open_ || modal_ || shown_ == on) return;
  shown_ = on;
  peer_->Show(on);
}

void Dialog::SetCapture() {
  QUEND_PEER_OR();
  if (open_) peer_->SetCapture(true);
}
void Dialog::ReleaseCapture() {
  QUEND_PEER_OR();
  // Unlike SetCapture this does not ask for open_, so the capture can still be given back after
  // the window has closed.
  peer_->SetCapture(false);
}

void Dialog::ClientToScreen(int& x, int& y) const {
  QUEND_PEER_OR();
  peer_->ClientToScreen(x, y);
}

bool Dialog::HasMouse() const {
  QUEND_PEER_OR(false);
  return peer_->HasMouse();
}

#undef QUEND_PEER_OR

// Callers see kIdAbbruch in place of kIdCancel, also when the dialog was already open and Execute
// refused; other results pass unchanged.
int RunModal(Dialog& dialog) {
  int result = dialog.Execute();
  return result == kIdCancel ? kIdAbbruch : result;
}

}  // namespace quend
