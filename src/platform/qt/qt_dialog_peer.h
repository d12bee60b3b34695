#pragma once
// The Qt backend's half of a Dialog: a real window with widgets built from its template, a menu
// bar from its menu and the system menu as context menu; widget signals go back to the Dialog's
// handlers. Its parts live in qt_dialog_window.cpp (the window's life), qt_control_factory.cpp
// (the controls' widgets), qt_menus.cpp and qt_keys.cpp; this file's .cpp holds the control
// values.
#include <QPointer>
#include <QRect>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/dialog.h"
#include "platform/qt/qt_controls.h"
#include "platform/qt/qt_dialog_window.h"
#include "platform/qt/qt_modality.h"

class QAction;
class QButtonGroup;
class QEventLoop;
class QMenu;
class QMenuBar;
class QTimer;

namespace quend {

class QtPlatform;
class QtDialogPeer;

class QtDialogPeer : public DialogPeer {
 public:
  QtDialogPeer(QtPlatform& platform, Dialog& dialog);
  ~QtDialogPeer() override;

  Dialog& dialog() const { return dialog_; }
  bool Quiet() const { return ended_ || quiet_ > 0; }

  int RunModal() override;
  bool ShowModeless() override;
  void End(int result) override;

  std::string Text(int id) const override;
  void SetText(int id, std::string_view text) override;
  bool Checked(int id) const override;
  void SetChecked(int id, bool on) override;
  bool Enabled(int id) const override;
  void Enable(int id, bool on) override;
  void Focus(int id) override;

  void ListClear(int id) override;
  void ListAdd(int id, std::string_view item) override;
  void ListFill(int id, const std::vector<std::string>& items) override;
  std::vector<std::string> ListItems(int id) const override;
  int ListSelection(int id) const override;
  void ListSelect(int id, int index) override;

  void SetCaption(std::string_view caption) override;
  void Move(int x, int y) override;
  Rect NormalPlacement() const override;
  void SetTopmost(bool on) override;
  void Activate() override;

  void SetMenuChecked(int id, bool on) override;
  bool MenuChecked(int id) const override;
  void SetMenuEnabled(int id, bool on) override;
  void AppendSystemMenu(const std::vector<MenuItem>& items) override;
  void SetSystemMenuChecked(int id, bool on) override;
  bool SystemMenuChecked(int id) const override;

  bool SetTimer(int id, int periodMs) override;
  void KillTimer(int id) override;

  void Invalidate(const Rect& area) override;
  void Show(bool on) override;
  void SetCapture(bool on) override;                   // qt_mouse_capture.cpp
  void ClientToScreen(int& x, int& y) const override;  // qt_mouse_capture.cpp
  bool HasMouse() const override;                      // qt_mouse_capture.cpp

  // From the window.
  void CloseRequest();
  void ShowSystemMenu(const QPoint& globalPos);
  bool HasSystemMenu() const;
  void FocusChanged(int id, bool in);

  // For the tests' inspection.
  DialogWindow* window() const { return window_; }
  // The window while it is open; nullptr once it ended.
  DialogWindow* LiveWindow() const { return ended_ ? nullptr : window_.data(); }
  QWidget* client() const { return client_; }
  QWidget* Control(int id) const;
  // The widget of the template's control at index, addressed or not.
  QWidget* ControlAt(size_t index) const {
    return index < controls_.size() ? controls_[index].widget.data() : nullptr;
  }
  QMenuBar* menuBar() const { return menuBar_; }
  QMenu* systemMenu() const { return sysMenu_; }
  QAction* MenuAction(int id) const;

 private:
  struct ControlSlot {
    ControlTemplate tmpl;
    QPointer<QWidget> widget;
    std::string label;  // the text of controls whose text is their caption
    QButtonGroup* group = nullptr;
  };
  class QuietScope;

  bool Build();
  void ShowWindow();
  void BuildControls(QWidget* client);
  void BuildMenuBar(const MenuTemplate& menu);
  void FillMenu(QMenu* menu, const std::vector<MenuItem>& items);
  void BuildSystemMenu();
  QString MenuTitle(const std::string& text) const;
  ControlSlot* Find(int id);
  const ControlSlot* Find(int id) const;
  void ShowLabel(ControlSlot& c);
  void ListInsert(ControlSlot& c, std::string_view item);
  // Popups (qt_popup_window.cpp): their window flags, and the rest of their making.
  static Qt::WindowFlags PopupFlags();
  void PreparePopup();

  QtPlatform& platform_;
  Dialog& dialog_;
  QPointer<DialogWindow> window_;
  QPointer<QWidget> client_;
  QMenuBar* menuBar_ = nullptr;
  QMenu* sysMenu_ = nullptr;
  std::vector<ControlSlot> controls_;
  std::map<int, size_t> byId_;
  std::map<int, QPointer<QAction>> menuActions_;
  std::map<int, bool> menuChecked_;
  std::map<int, QPointer<QAction>> sysActions_;
  std::map<int, bool> sysChecked_;
  bool sysAppended_ = false;
  std::map<int, QPointer<QTimer>> timers_;
  DialogUnits units_;
  QEventLoop* loop_ = nullptr;
  std::optional<ModalBlock> block_;  // while a modal window runs
  int focusId_ = 0;
  int quiet_ = 0;
  int result_ = kIdCancel;
  bool built_ = false;
  bool modal_ = false;
  bool ended_ = false;
};

// A slot that reaches the peer only while the window still belongs to a live one.
template <class F>
auto ToPeer(DialogWindow* w, F f) {
  return [w, f] {
    QtDialogPeer* p = w->peer();
    if (p && !p->Quiet()) f(*p);
  };
}

}  // namespace quend
