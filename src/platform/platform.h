#pragma once
// Everything the program asks of its window system, in the program's own terms. Two backends:
// the Qt one (platform/qt) and the scripted one of the tests.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/canvas.h"
#include "platform/clock.h"
#include "platform/desktop_notices.h"
#include "platform/dialog.h"
#include "platform/file_choice.h"
#include "platform/geometry.h"
#include "platform/printer.h"

namespace quend {

enum class MbIcon { kNone, kStop, kQuestion, kInformation, kExclamation };
enum class MbButtons { kOk, kYesNo, kYesNoCancel };

// kClock, kDragCopy and kDragMove are the resource cursors "CUR_CLOCK", "CUR_DDCOPY" and
// "CUR_DDMOVE".
enum class CursorShape { kArrow, kClock, kDragCopy, kDragMove };

enum class HelpCommand { kIndex, kQuit };

// kCannotMake: the lock file cannot be made (a settings directory that cannot be written), so
// whether another instance runs is unknown.
enum class InstanceLockResult { kAcquired, kHeldElsewhere, kCannotMake };

// The answer of a message box that nobody may wait for: the one that changes nothing (Ok, No,
// Cancel), as its Escape key gives it.
constexpr int SafeAnswer(MbButtons buttons) {
  switch (buttons) {
    case MbButtons::kOk:
      return kIdOk;
    case MbButtons::kYesNo:
      return kIdNo;
    case MbButtons::kYesNoCancel:
      return kIdCancel;
  }
  return kIdCancel;
}

class Platform {
 public:
  virtual ~Platform() = default;

  // A message box modal to the program's active window (to all its windows when none is
  // active). Text and caption are Windows-1252; "\r" breaks the line.
  // defaultButton is kIdOk / kIdYes / kIdNo / kIdCancel, 0 for the first button.
  // Returns kIdOk, kIdCancel, kIdYes or kIdNo.
  virtual int MessageBox(std::string_view text, std::string_view caption, MbIcon icon,
                         MbButtons buttons = MbButtons::kOk, int defaultButton = 0) = 0;
  virtual void Beep() = 0;
  // Plays a wave file (a path as ProgramDir gives it) without waiting; a new sound ends the one
  // still playing. When the file cannot be played (missing, not a wave file, no sound device)
  // the standard beep sounds instead. A platform without sound always beeps.
  virtual void PlaySound(const std::string& waveFile) {
    (void)waveFile;
    Beep();
  }
  // The desktop's notification service; nullptr when the platform has none.
  virtual DesktopNotices* Notices() { return nullptr; }
  // Puts a Windows-1252 text on the clipboard; "\r\n" ends a line.
  virtual void SetClipboardText(std::string_view text) { (void)text; }

  virtual std::unique_ptr<DialogPeer> CreatePeer(Dialog& dialog) = 0;
  // The file dialog, modal to the window active now (owner when given). The path chosen, as the
  // file system spells it (UTF-8); empty when the user cancelled, the program is being ended or
  // the platform has no file dialog.
  virtual std::string ChooseFile(const FileChoice& choice, Dialog* owner = nullptr) {
    (void)choice;
    (void)owner;
    return {};
  }

  // A printer object with the platform's default printer; it keeps the user's choices of the
  // print dialog and the set-up for its later printouts. nullptr when the platform cannot print.
  virtual std::unique_ptr<Printer> CreatePrinter() { return nullptr; }

  virtual void SetCursor(CursorShape shape) = 0;
  virtual Size ScreenSize() const = 0;
  virtual const Clock& clock() const = 0;
  // Blocks without handling messages.
  virtual void Sleep(int ms) = 0;

  // Starts a program (argv[0] searched on PATH) without a shell and without waiting.
  virtual bool StartProgram(const std::vector<std::string>& argv) = 0;
  // The program's help window for a help file of the program directory.
  virtual void Help(const std::string& helpFile, HelpCommand command) = 0;

  // Draws a picture of an outside resource bundle centred on the screen, above every window.
  // Returns where it was drawn; an empty rectangle when the bundle or the picture is missing.
  virtual Rect ShowSplash(const std::string& bundlePath, const std::string& pictureName) = 0;
  virtual void HideSplash() = 0;

  // Runs the message loop until the main window is destroyed.
  virtual void RunMessageLoop() = 0;
  // Delivers pending messages once (used while a long operation runs).
  virtual void ProcessMessages() = 0;
  // The same, but keyboard and mouse input among them is dropped, not delivered.
  virtual void ProcessMessagesWithoutInput() { ProcessMessages(); }
  // True while a modal dialog or message box runs its own loop.
  virtual bool InModalLoop() const = 0;
  // True once the system asked the program to end (logout, shutdown, a termination signal).
  // From then on nothing waits for the user: the modal loops open then were ended with their
  // cancel answer, and a message box or modal dialog asked for returns SafeAnswer or kIdCancel
  // at once, without showing.
  virtual bool TerminationRequested() const { return false; }

  // The directory of the running program with a trailing "/", and the settings directory.
  virtual std::string ProgramDir() const = 0;
  virtual std::string SettingsDir() const = 0;
  // The user's home folder, where the program's own folders outside the program directory go
  // (the backup generations). The real one by default.
  virtual std::string UserHomeDir() const;
  // Takes the single-instance lock.
  virtual InstanceLockResult AcquireInstanceLock() = 0;
  // When the lock is held elsewhere: asks that instance to bring its desk to the front. False
  // when it did not answer.
  virtual bool BringRunningInstanceToFront() { return false; }
};

}  // namespace quend
