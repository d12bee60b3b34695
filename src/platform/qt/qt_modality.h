#pragma once
// Modal to one window. A modal dialog, message box or print abort dialog blocks the input of the
// window it belongs to (its owner), as a disabled owner window did; every other window of the
// program stays usable. Qt's own window modality cannot do this: it blocks the owner's owner
// and all the owner's siblings too, so a list opened by a book window would block the desk.
#include <QPointer>
#include <vector>

class QDialog;
class QWidget;

namespace quend {

class Dialog;

// The window that a modal window opened for this Dialog belongs to: the window of the Dialog or
// of its nearest parent that has one; without any, the program's active window.
QWidget* ModalOwner(const Dialog* opener);

// While it is active the owner takes no input from the user (mouse, keys, shortcuts, its close
// box); a click on it brings the modal window to the front. Without an owner every window that
// is open now is blocked, as a task-modal box did.
class ModalBlock {
 public:
  ModalBlock(QWidget* owner, QWidget* modal);
  ~ModalBlock();
  ModalBlock(const ModalBlock&) = delete;
  ModalBlock& operator=(const ModalBlock&) = delete;

  // The modal window is gone: its owner is usable again even while the loop of a modal window
  // opened meanwhile still runs.
  void Release();

  bool Blocks(const QWidget* window) const;
  QWidget* modal() const { return modal_; }

 private:
  std::vector<QPointer<QWidget>> owners_;
  QPointer<QWidget> modal_;
  bool active_ = false;
};

// Shows a Qt dialog modal to its owner and returns its result once it is finished.
int ExecModal(QDialog& dialog, QWidget* owner);

// The innermost modal window running now: Qt's own application-modal dialogs (the print
// dialog) first, then ours; nullptr when none runs.
QWidget* ActiveModal();

// Counts the modal loops that run now. A loop whose window has ended still counts until it has
// returned: the code that opened it has not had its answer yet.
class ModalLoopScope {
 public:
  ModalLoopScope();
  ~ModalLoopScope();
  ModalLoopScope(const ModalLoopScope&) = delete;
  ModalLoopScope& operator=(const ModalLoopScope&) = delete;
};
int ModalLoopDepth();

// Ends every modal window open now, innermost first, with its cancel answer and without any
// question: our dialogs with kIdCancel once their termination handler has kept what it keeps
// (Dialog::OnTermination), message boxes with their Escape button, Qt's own dialogs (the print
// dialog, the print abort dialog) rejected.
void EndModalWindows();

// The window is going: the modal windows that belong to it (and those that belong to them) end
// at once, as above and without asking them, and no longer belong to it, so that its deletion
// takes nothing from the code that waits for their answers.
void EndModalsOwnedBy(QWidget* window);

}  // namespace quend
