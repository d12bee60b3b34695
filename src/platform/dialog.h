#pragma once
// A dialog or window as the book code sees it: built from a template, answering its controls and
// commands through a table of handlers, its values travelling in a transfer buffer in control
// order.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/accessible.h"
#include "platform/canvas.h"
#include "platform/dialog_template.h"
#include "platform/geometry.h"

namespace quend {

class Platform;
class Dialog;

// Result codes of the message box and of the two standard buttons.
enum : int { kIdOk = 1, kIdCancel = 2, kIdYes = 6, kIdNo = 7 };

// What a control reports besides a plain click.
enum class Notify { kDoubleClicked, kSelectionChanged, kChanged, kSetFocus, kKillFocus };

// The value of one transfer-capable control: edits use text; radio buttons and check boxes use
// checked; list boxes use items and selection; drop-down lists use items and text.
struct TransferValue {
  std::string text;
  bool checked = false;
  std::vector<std::string> items;
  int selection = -1;
  friend bool operator==(const TransferValue&, const TransferValue&) = default;
};
using TransferBuffer = std::vector<TransferValue>;

// The mouse over a painted window: positions are client pixels.
enum class MouseAction { kDown, kUp, kMove, kDoubleClick };
enum class MouseButton { kNone, kLeft, kRight, kMiddle };
// Keys and buttons held during a mouse or key event.
enum : uint32_t {
  kModShift = 1u << 0,
  kModControl = 1u << 1,
  kModAlt = 1u << 2,
  kModLeftButton = 1u << 3,
  kModRightButton = 1u << 4,
  kModMiddleButton = 1u << 5,
};
struct MouseEvent {
  MouseButton button = MouseButton::kNone;  // the button pressed or released; kNone for a move
  int x = 0, y = 0;
  uint32_t mods = 0;
};
// Key codes of key events: the window system's virtual keys; letters and digits are their
// upper-case character codes.
enum : int {
  kVkBack = 8,
  kVkTab = 9,
  kVkReturn = 13,
  kVkEscape = 27,
  kVkSpace = 32,
  kVkPageUp = 33,
  kVkPageDown = 34,
  kVkEnd = 35,
  kVkHome = 36,
  kVkLeft = 37,
  kVkUp = 38,
  kVkRight = 39,
  kVkDown = 40,
  kVkInsert = 45,
  kVkDelete = 46,
  kVkF1 = 112,  // F1 .. F12 follow
};

// The backend's half of a dialog. Texts are Windows-1252.
class DialogPeer {
 public:
  virtual ~DialogPeer() = default;

  virtual int RunModal() = 0;  // returns the code given to End
  // Both create the controls, call Dialog::DispatchSetup, then show the window.
  virtual bool ShowModeless() = 0;  // false when the window could not be created
  // Modal: leaves the loop (the control values stay readable). Modeless: destroys the window and
  // then calls Dialog::DispatchDestroyed.
  virtual void End(int result) = 0;

  virtual std::string Text(int id) const = 0;
  virtual void SetText(int id, std::string_view text) = 0;
  virtual bool Checked(int id) const = 0;
  virtual void SetChecked(int id, bool on) = 0;
  virtual bool Enabled(int id) const = 0;
  virtual void Enable(int id, bool on) = 0;
  virtual void Focus(int id) = 0;

  virtual void ListClear(int id) = 0;
  virtual void ListAdd(int id, std::string_view item) = 0;  // sorted lists insert in order
  // Adds every item as ListAdd would, in one go (a list of thousands of hits).
  virtual void ListFill(int id, const std::vector<std::string>& items) {
    for (const auto& item : items) ListAdd(id, item);
  }
  virtual std::vector<std::string> ListItems(int id) const = 0;
  virtual int ListSelection(int id) const = 0;  // -1 when none
  virtual void ListSelect(int id, int index) = 0;

  virtual void SetCaption(std::string_view caption) = 0;
  virtual void Move(int x, int y) = 0;       // keeps size and place in the window order
  virtual Rect NormalPlacement() const = 0;  // restored position and size, in pixels
  virtual void SetTopmost(bool on) = 0;
  virtual void Activate() = 0;

  virtual void SetMenuChecked(int id, bool on) = 0;
  virtual bool MenuChecked(int id) const = 0;
  virtual void SetMenuEnabled(int id, bool on) = 0;
  virtual void AppendSystemMenu(const std::vector<MenuItem>& items) = 0;
  virtual void SetSystemMenuChecked(int id, bool on) = 0;
  virtual bool SystemMenuChecked(int id) const = 0;

  virtual bool SetTimer(int id, int periodMs) = 0;
  virtual void KillTimer(int id) = 0;

  // Painted windows: the area is painted again soon (an empty rectangle: the whole client).
  virtual void Invalidate(const Rect& area) { (void)area; }
  // A modeless window shown or hidden; it keeps its place and its controls.
  virtual void Show(bool on) { (void)on; }
  // The mouse capture: while it holds it, the window receives every mouse move and button
  // release, also outside its client, in client coordinates. Releasing lets go only of the
  // window's own capture; an ending window lets go of it too.
  virtual void SetCapture(bool on) { (void)on; }
  // Painted windows: a client point in screen pixels.
  virtual void ClientToScreen(int& x, int& y) const {
    (void)x;
    (void)y;
  }
  // Whether the window is the active window and the mouse cursor is over it.
  virtual bool HasMouse() const { return false; }
};

class Dialog {
 public:
  using Handler = std::function<void()>;
  using PaintHandler = std::function<void(Canvas& canvas, const Rect& area)>;
  using MouseHandler = std::function<void(const MouseEvent& event)>;
  // True when the key was used; otherwise the window's own handling follows.
  using KeyHandler = std::function<bool(int key, uint32_t mods)>;
  // Painted windows: the parts of the client as assistive technology sees them now.
  using PartsHandler = std::function<std::vector<AccessiblePart>()>;
  // Painted windows: the tip shown while the mouse rests at a client point; empty for none.
  using ToolTipHandler = std::function<std::string(int x, int y)>;

  Dialog(Platform& platform, DialogTemplate tmpl, Dialog* parent = nullptr,
         const MenuTemplate* menu = nullptr);
  virtual ~Dialog();
  Dialog(const Dialog&) = delete;
  Dialog& operator=(const Dialog&) = delete;

  const DialogTemplate& Template() const { return template_; }
  const MenuTemplate* Menu() const { return menu_; }
  Dialog* Parent() const { return parent_; }
  Platform& platform() const { return platform_; }
  const std::vector<Dialog*>& Children() const { return children_; }

  // The table of handlers.
  void OnCommand(int id, Handler h) { commands_[id] = std::move(h); }
  void OnNotify(int id, Notify code, Handler h) { notifies_[{id, code}] = std::move(h); }
  void OnSysCommand(int id, Handler h) { sysCommands_[id] = std::move(h); }
  void OnTimer(int id, Handler h) { timers_[id] = std::move(h); }
  void OnPaint(PaintHandler h) { paint_ = std::move(h); }
  void OnMouse(MouseAction action, MouseHandler h) { mouse_[action] = std::move(h); }
  void OnKey(KeyHandler h) { key_ = std::move(h); }
  void OnAccessibleParts(PartsHandler h) { parts_ = std::move(h); }
  void OnToolTip(ToolTipHandler h) { toolTip_ = std::move(h); }
  // A modal dialog that the program's termination ends while the user works in it: the
  // handler keeps what was typed, as the dialog's own button would, and may end the dialog
  // with that button's code. Nothing it asks waits for an answer then.
  void OnTermination(Handler h) { termination_ = std::move(h); }

  // Modal: runs until closed and returns the closing code. Modeless: false when not created.
  int Execute();
  bool Create();
  bool IsOpen() const { return open_; }
  bool IsModal() const { return modal_; }

  // A close request: granted when CanClose agrees, then the window ends with the code.
  void CloseWindow(int result = kIdCancel);
  // Ends the window without asking.
  void Destroy(int result = kIdCancel);
  virtual bool CanClose() { return true; }

  // Controls.
  std::string Text(int id) const;
  void SetText(int id, std::string_view text);
  bool Checked(int id) const;
  void SetChecked(int id, bool on);
  bool Enabled(int id) const;
  void Enable(int id, bool on);
  void Focus(int id);
  void ListClear(int id);
  void ListAdd(int id, std::string_view item);
  void ListFill(int id, const std::vector<std::string>& items);
  std::vector<std::string> ListItems(int id) const;
  int ListSelection(int id) const;
  void ListSelect(int id, int index);

  // Window.
  void SetCaption(std::string_view caption);
  void Move(int x, int y);
  Rect NormalPlacement() const;
  void SetTopmost(bool on);
  void Activate();
  void SetMenuChecked(int id, bool on);
  bool MenuChecked(int id) const;
  void SetMenuEnabled(int id, bool on);
  void AppendSystemMenu(const std::vector<MenuItem>& items);
  void SetSystemMenuChecked(int id, bool on);
  bool SystemMenuChecked(int id) const;
  bool SetTimer(int id, int periodMs);
  void KillTimer(int id);
  // Painted windows: paint the client (or a part of it) again.
  void Invalidate();
  void InvalidateRect(const Rect& area);
  // Modeless windows: shown or hidden without closing.
  void Show(bool on);
  bool IsShown() const { return open_ && shown_; }
  // Painted windows: every mouse move and release goes to this window until ReleaseCapture.
  void SetCapture();
  void ReleaseCapture();
  void ClientToScreen(int& x, int& y) const;
  bool HasMouse() const;

  // The transfer buffer: when set before the window opens, its values go into the controls
  // right after they are created. ReadTransfer copies the controls back, in control order.
  void SetTransfer(TransferBuffer buffer) { transfer_ = std::move(buffer); }
  TransferBuffer ReadTransfer() const;
  void WriteTransfer(const TransferBuffer& buffer);

  // Called by the backend.
  void DispatchCommand(int id);
  void DispatchNotify(int id, Notify code);
  void DispatchSysCommand(int id);
  void DispatchTimer(int id);
  void DispatchCloseRequest() { CloseWindow(kIdCancel); }
  // The program is being ended while this modal dialog runs: its termination handler, then the
  // cancel answer for a dialog that is still open.
  void DispatchTermination();
  void DispatchSetup();      // controls exist: transfer buffer in, then SetupWindow
  void DispatchDestroyed();  // a modeless window is gone
  void DispatchPaint(Canvas& canvas, const Rect& area);
  void DispatchMouse(MouseAction action, const MouseEvent& event);
  bool DispatchKey(int key, uint32_t mods);
  std::vector<AccessiblePart> AccessibleParts() const;
  std::string ToolTipAt(int x, int y) const;

  DialogPeer* peer() const { return peer_.get(); }

 protected:
  virtual void SetupWindow() {}
  // The window still exists: the last moment to read its placement or controls.
  virtual void Destroying() {}
  virtual void WindowDestroyed() {}

 private:
  void AddChild(Dialog* d);
  void RemoveChild(Dialog* d);

  Platform& platform_;
  DialogTemplate template_;
  Dialog* parent_;
  const MenuTemplate* menu_;
  std::unique_ptr<DialogPeer> peer_;
  std::vector<Dialog*> children_;
  TransferBuffer transfer_;
  std::map<int, Handler> commands_;
  std::map<std::pair<int, Notify>, Handler> notifies_;
  std::map<int, Handler> sysCommands_;
  std::map<int, Handler> timers_;
  PaintHandler paint_;
  std::map<MouseAction, MouseHandler> mouse_;
  KeyHandler key_;
  PartsHandler parts_;
  ToolTipHandler toolTip_;
  Handler termination_;
  bool open_ = false;
  bool shown_ = false;
  bool modal_ = false;
  bool destroying_ = false;
};

constexpr int kIdAbbruch = 111;

// Runs a modal dialog and returns the button that closed it; the window's close box (and
// Escape) count as "Abbruch", 111.
int RunModal(Dialog& dialog);

}  // namespace quend
