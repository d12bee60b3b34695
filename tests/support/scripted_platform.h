#pragma once
// A platform without a screen: a test answers message boxes, fills fields and presses buttons by
// id, fires timer ticks and sets the clock; every message box is recorded.
#include <deque>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace quend::test {

class ScriptedClock : public Clock {
 public:
  ClockTime Now() const override { return now_; }
  void Set(int year, int month, int day, int hour = 12, int minute = 0, int second = 0);
  void AdvanceSeconds(long seconds);

 private:
  ClockTime now_{1996, 1, 1, 12, 0, 0, 1};
};

struct RecordedMessage {
  std::string text, caption;
  MbIcon icon = MbIcon::kNone;
  MbButtons buttons = MbButtons::kOk;
  int defaultButton = 0;
  int answer = 0;
  bool shown = true;  // false: asked while the program was being ended, answered at once
  bool overSplash = false;  // shown while the splash picture stood
  int splashesGone = 0;     // splash pictures hidden before it was shown
};

// One drawing call on a recording canvas.
struct CanvasOp {
  enum class Kind { kFont, kTextColors, kText, kFill, kPicture, kPattern };
  Kind kind = Kind::kText;
  int x = 0, y = 0;
  Rect rect;
  std::string text;  // the text, or the picture's name
  Color color, background;
  bool opaque = false;
  Font font;
};

// A canvas without a screen: it records every call. Text is textHeight high for the default
// font, the font's own height otherwise; every character is charWidth wide.
class RecordingCanvas : public Canvas {
 public:
  explicit RecordingCanvas(Size extent = {640, 480}, int textHeight = 16, int charWidth = 8)
      : extent_(extent), defaultHeight_(textHeight), charWidth_(charWidth) {}

  std::vector<CanvasOp> ops;
  std::set<std::string> missingPictures;
  // The texts drawn, in order.
  std::vector<std::string> Texts() const;

  Size Extent() const override { return extent_; }
  void SetFont(const Font& font) override;
  int TextHeight() const override { return font_.height > 0 ? font_.height : defaultHeight_; }
  int TextWidth(std::string_view text) const override {
    return static_cast<int>(text.size()) * charWidth_;
  }
  void SetTextColors(Color text, std::optional<Color> background = std::nullopt) override;
  void Text(int x, int y, std::string_view text) override;
  void Fill(const Rect& r, Color color) override;
  bool Picture(int x, int y, std::string_view name) override;
  bool Pattern(const Rect& r, std::string_view name) override;

 private:
  Size extent_;
  int defaultHeight_, charWidth_;
  Font font_;
};

// What the printer of the scripted platform is and what its user answers.
struct ScriptedPrinting {
  Size page{800, 600};           // printable size in device units
  int textHeight = 10;           // of the printer's default font
  bool confirm = true;           // the print dialog: true prints, false cancels
  int fromPage = 0, toPage = 0;  // the page range chosen in the dialog; 0: all pages
  bool fail = false;             // the printer cannot start
  int abortBeforePage = 0;       // the abort dialog's button is pressed before this page
};

// One run of the print dialog and what it printed.
struct PrintedDocument {
  std::string title;
  const Dialog* parent = nullptr;  // the window the print dialog ran over
  int offeredPages = 0;            // the page count the print dialog showed
  PrintResult result = PrintResult::kCancelled;
  int lineHeight = 0;                        // of the printer's default font
  std::vector<std::vector<CanvasOp>> pages;  // the drawing of each page printed
  // The texts of a page by line: a text at y lands in line y / lineHeight, lines without text
  // are empty, up to the last line drawn.
  std::vector<std::string> Lines(size_t page) const;
};

class ScriptedPeer;

// The desktop's notification service without a desktop: every notice sent is recorded, and a
// test invokes its actions as the person would on the desktop.
class ScriptedNotices : public DesktopNotices {
 public:
  struct Sent {
    uint32_t handle = 0;
    DesktopNotice notice;  // as the service got it: without actions when it shows none
    bool withdrawn = false;
  };
  bool running = false;      // a service runs in the session
  bool showsActions = true;  // its capabilities include actions
  std::vector<Sent> sent;

  // The person invokes an action of a notice still shown; false when it is gone or has no
  // such action (nothing happens then).
  bool Invoke(uint32_t handle, const std::string& key);
  // The notices still on the desktop.
  size_t Showing() const;

  uint32_t Send(const DesktopNotice& notice, ActionHandler onAction) override;
  void Withdraw(uint32_t handle) override;

 private:
  std::map<uint32_t, ActionHandler> handlers_;
  uint32_t next_ = 0;
};

// A test's handle on a live dialog.
class ScriptedDialog {
 public:
  explicit ScriptedDialog(Dialog& d) : dialog_(d) {}
  Dialog& dialog() { return dialog_; }
  const std::string& Name() const { return dialog_.Template().name; }

  // The window has ended, or went with its owner's: as on the screen, nothing done to it
  // reaches it any more.
  bool Gone() const;

  // Presses a button (or any control) by id: fails the test when it is missing or disabled.
  void Press(int id);
  void Fill(int id, const std::string& text);  // also reports kChanged
  void Check(int id, bool on = true);          // radio buttons uncheck their group
  void Select(int id, int index);              // reports kSelectionChanged
  void DoubleClick(int id, int index);
  void Menu(int id) {
    if (!Gone()) dialog_.DispatchCommand(id);
  }
  void SysMenu(int id) {
    if (!Gone()) dialog_.DispatchSysCommand(id);
  }
  void Close() {  // the close box, Alt-F4 or Escape
    if (!Gone()) dialog_.DispatchCloseRequest();
  }
  std::string Text(int id) const { return dialog_.Text(id); }
  bool Checked(int id) const { return dialog_.Checked(id); }

  // Painted windows: one paint of the whole client on a recording canvas, and the mouse at
  // client pixels. Click is a press and a release at the same place.
  std::vector<CanvasOp> Paint();
  void MouseDown(int x, int y, uint32_t mods = kModLeftButton);
  void MouseUp(int x, int y, uint32_t mods = 0);
  void MouseMove(int x, int y, uint32_t mods = 0);
  void Click(int x, int y, uint32_t mods = 0);
  bool Key(int key, uint32_t mods = 0) { return !Gone() && dialog_.DispatchKey(key, mods); }
  bool Shown() const { return dialog_.IsShown(); }
  bool Captured() const;  // the window holds the mouse capture
  int Focused() const;    // the control that has the focus, 0 when none
  // Closed by its own code; a modal window stays open until its script returns all the same.
  bool Ended() const;

 private:
  Dialog& dialog_;
};

class ScriptedPlatform : public Platform {
 public:
  using DialogScript = std::function<void(ScriptedDialog&)>;

  ScriptedPlatform(std::string programDir, std::string settingsDir);
  ~ScriptedPlatform() override;

  // Message boxes: the next answers in order; without one, the default button answers.
  void Answer(int answer) { answers_.push_back(answer); }
  const std::vector<RecordedMessage>& Messages() const { return messages_; }
  void ClearMessages() { messages_.clear(); }

  // Modal dialogs: the next time the named dialog runs, the script acts on it. A dialog left
  // open by its script (or run without one) is closed as if by its close box; one whose owner
  // (its parent window) went while the script ran ends with kIdCancel.
  void OnModal(const std::string& name, DialogScript script);
  const std::vector<std::string>& ModalsRun() const { return modalsRun_; }

  // Modeless windows that are open now.
  Dialog* FindOpen(const std::string& name) const;
  Dialog* MainWindow() const;

  // Fires every timer that is set (on all windows) once, in the order they were set.
  void TickTimers();
  bool TimerSet(const Dialog& d, int id) const;

  // What ran during the message loop (the test's session); afterwards the loop ends.
  void SetSession(std::function<void()> session) { session_ = std::move(session); }

  // A termination signal, from anywhere, inside a modal script too. Every modal dialog running
  // now ends once its script returns, as the real one does: its termination handler first
  // (Dialog::OnTermination), then kIdCancel; every message box and modal dialog
  // asked for later answers at once without showing (message boxes with SafeAnswer). The main
  // window's close request follows at once when no modal dialog runs; else the message loop
  // delivers it once they have all returned: at the next TickTimers or at the end of the
  // session.
  void RaiseTermination();
  bool TerminationRequested() const override { return terminating_; }
  // Close requests the termination gave to the main window.
  int terminationCloses = 0;

  ScriptedClock& scriptedClock() { return clock_; }
  // No notification service unless a test starts one (notices.running).
  ScriptedNotices notices;
  DesktopNotices* Notices() override { return notices.running ? &notices : nullptr; }
  // Printing: the printer's answers, every print dialog run (cancelled ones included), the
  // set-up dialogs and the printer objects alive now.
  ScriptedPrinting printing;
  std::vector<PrintedDocument> printed;
  int printerSetups = 0;
  int printersAlive = 0;
  Size screen{1024, 768};
  bool grantTimers = true;
  bool anotherInstance = false;
  // The file dialog: every choice asked for, and the script that answers it (a path, or empty
  // for a cancelled dialog); without a script every file dialog is cancelled.
  std::vector<FileChoice> fileChoices;
  std::function<std::string(const FileChoice&)> fileChooser;
  // The caption last set at run time on each window (none: the template's).
  std::map<const Dialog*, std::string> captions;
  bool lockFileUnwritable = false;  // the settings directory cannot be written
  bool splashAvailable = true;
  std::vector<std::vector<std::string>> started;  // every start, failed ones included
  std::set<std::string> missingPrograms;          // these fail to start
  std::vector<std::pair<std::string, HelpCommand>> helpCalls;
  std::vector<CursorShape> cursors;
  // Every repaint asked for: the window and the area (empty: the whole client).
  std::vector<std::pair<const Dialog*, Rect>> invalidated;
  int beeps = 0;
  // Every wave file asked for, unplayable ones included; while soundFails is set nothing can
  // be played and each asks for the beep instead.
  std::vector<std::string> sounds;
  bool soundFails = false;
  // The last text put on the clipboard, and how often text was put there.
  std::string clipboard;
  int clipboardWrites = 0;
  // The window that holds the mouse capture, nullptr when none.
  const Dialog* capture = nullptr;
  // The window last activated; popups never become it.
  const Dialog* active = nullptr;
  // The mouse cursor is over no window of the program.
  bool mouseElsewhere = false;
  long sleptMs = 0;
  int splashShown = 0, splashHidden = 0;

  // Platform
  int MessageBox(std::string_view text, std::string_view caption, MbIcon icon,
                 MbButtons buttons = MbButtons::kOk, int defaultButton = 0) override;
  void Beep() override { ++beeps; }
  void PlaySound(const std::string& waveFile) override;
  std::string ClipboardText() const override { return clipboard; }
  void SetClipboardText(std::string_view text) override {
    clipboard = std::string(text);
    ++clipboardWrites;
  }
  std::unique_ptr<DialogPeer> CreatePeer(Dialog& dialog) override;
  std::string ChooseFile(const FileChoice& choice, Dialog* owner = nullptr) override {
    (void)owner;
    fileChoices.push_back(choice);
    if (terminating_ || !fileChooser) return {};
    return fileChooser(choice);
  }
  std::unique_ptr<Printer> CreatePrinter() override;
  void SetCursor(CursorShape shape) override { cursors.push_back(shape); }
  Size ScreenSize() const override { return screen; }
  const Clock& clock() const override { return clock_; }
  void Sleep(int ms) override;
  bool StartProgram(const std::vector<std::string>& argv) override;
  void Help(const std::string& helpFile, HelpCommand command) override;
  Rect ShowSplash(const std::string& bundlePath, const std::string& pictureName) override;
  void HideSplash() override { ++splashHidden; }
  void RunMessageLoop() override;
  void ProcessMessages() override {}
  bool InModalLoop() const override { return modalDepth > 0; }
  int modalDepth = 0;  // modal dialogs running now
  std::string ProgramDir() const override { return programDir_; }
  std::string SettingsDir() const override { return settingsDir_; }
  // Never the real home: the settings folder of the test stands in for it.
  std::string UserHomeDir() const override { return settingsDir_.empty() ? programDir_ : settingsDir_; }
  InstanceLockResult AcquireInstanceLock() override {
    if (anotherInstance) return InstanceLockResult::kHeldElsewhere;
    return lockFileUnwritable ? InstanceLockResult::kCannotMake : InstanceLockResult::kAcquired;
  }
  // Each request to bring the running instance to the front, as the number of messages shown
  // before it.
  std::vector<size_t> frontRequests;
  bool BringRunningInstanceToFront() override {
    frontRequests.push_back(messages_.size());
    return anotherInstance;
  }

  // Used by the peers.
  void PeerOpened(ScriptedPeer* p);
  void PeerClosed(ScriptedPeer* p);
  void RunScript(Dialog& d);
  // A modal loop begins and returns.
  void ModalStarted(ScriptedPeer* p);
  void ModalReturned(ScriptedPeer* p);
  // A window has gone: the modal dialogs that belong to it end with kIdCancel once their
  // scripts return, without being asked, as the real window system takes them with it.
  void WindowGone(const Dialog& window);

 private:
  std::string programDir_, settingsDir_;
  ScriptedClock clock_;
  std::deque<int> answers_;
  std::vector<RecordedMessage> messages_;
  std::map<std::string, std::deque<DialogScript>> scripts_;
  std::vector<std::string> modalsRun_;
  void DeliverTerminationClose();

  std::vector<ScriptedPeer*> open_;
  std::vector<ScriptedPeer*> modals_;  // modal loops running now, innermost last
  std::function<void()> session_;
  bool terminating_ = false;
  bool terminationCloseDue_ = false;
};

}  // namespace quend::test
