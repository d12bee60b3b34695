#pragma once
// The real platform on Qt 6 Widgets. It owns the QApplication: construct it first in main().
#include <QHash>
#include <QIcon>
#include <QPointer>
#include <QString>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/platform.h"
#include "platform/system_services.h"

class QApplication;
class QSessionManager;
class QSocketNotifier;
class QTimer;
class QTranslator;
class QWidget;

namespace quend {

class QtDialogPeer;
class QtNotices;
class QtSound;
class HelpWindow;

// The program's icon as PNG files, by size, read from its resources; needs no application
// object.
std::vector<std::pair<int, std::string>> ProgramIconFiles();

class QtPlatform : public Platform {
 public:
  // applicationName (Windows-1252) names the program to the window system; a program with a
  // desktop entry also gives the entry's name without ".desktop", so that the window system
  // finds its menu entry and icon.
  QtPlatform(int& argc, char** argv, std::string_view applicationName = "quend",
             std::string_view desktopFileName = "quendelhof-quend");
  ~QtPlatform() override;
  QtPlatform(const QtPlatform&) = delete;
  QtPlatform& operator=(const QtPlatform&) = delete;

  int MessageBox(std::string_view text, std::string_view caption, MbIcon icon,
                 MbButtons buttons = MbButtons::kOk, int defaultButton = 0) override;
  void Beep() override;
  void PlaySound(const std::string& waveFile) override;
  DesktopNotices* Notices() override;
  void SetClipboardText(std::string_view text) override;
  std::unique_ptr<DialogPeer> CreatePeer(Dialog& dialog) override;
  std::string ChooseFile(const FileChoice& choice, Dialog* owner = nullptr) override;
  std::unique_ptr<Printer> CreatePrinter() override;
  void SetCursor(CursorShape shape) override;
  Size ScreenSize() const override;
  const Clock& clock() const override { return clock_; }
  void Sleep(int ms) override;
  bool StartProgram(const std::vector<std::string>& argv) override;
  void Help(const std::string& helpFile, HelpCommand command) override;
  Rect ShowSplash(const std::string& bundlePath, const std::string& pictureName) override;
  void HideSplash() override;
  void RunMessageLoop() override;
  void ProcessMessages() override;
  void ProcessMessagesWithoutInput() override;
  bool InModalLoop() const override;
  std::string ProgramDir() const override;
  std::string SettingsDir() const override;
  InstanceLockResult AcquireInstanceLock() override;
  bool BringRunningInstanceToFront() override;

  // The peers tell the platform about the main window.
  void MainWindowOpened(QtDialogPeer* peer);
  void MainWindowEnded(QtDialogPeer* peer);
  Dialog* MainWindow() const;

  // A termination signal: every modal window is ended with its cancel answer (a dialog first
  // keeps what its termination handler keeps, Dialog::OnTermination), nothing waits for
  // the user from now on, and once the modal loops have returned the main window gets its close
  // request. Before the main window was first opened the process ends at once, with exit code 0.
  void Terminate();
  bool TerminationRequested() const override;

  // A message box of texts in Unicode already (a file name of the file system), "\n" breaking
  // the line; otherwise as MessageBox. The owner, when given, is the window it belongs to.
  int ShowMessage(const QString& text, const QString& caption, MbIcon icon, MbButtons buttons,
                  int defaultButton, QWidget* owner = nullptr);

  // The program's icon as PNG files, by size.
  std::vector<std::pair<int, std::string>> ApplicationIcons() const;
  // The icon resource of a window template, read once for all its windows. None for the
  // program's own icon "ICO_MAIN", which every window without an icon of its own shows, in
  // all its sizes.
  const QIcon* WindowIcon(const std::string& name);

  // For the tests.
  QWidget* HelpWidget() const;
  QWidget* SplashWidget() const;
  int BeepsGiven() const { return beeps_; }
  bool SoundPlaying() const;
  // The program goes on as if no termination had come.
  void ForgetTermination();

 private:
  void InstallSignalHandlers();
  void OnSignalPipe();
  void OnCommitData(QSessionManager& manager);
  void CloseHelp();
  void OnInstanceDoor();
  void BringDeskToFront();

  std::unique_ptr<QApplication> app_;
  std::unique_ptr<QTranslator> translator_;
  QHash<QString, QIcon> windowIcons_;
  SystemClock clock_;
  InstanceLock instanceLock_;
  InstanceDoor instanceDoor_;
  QSocketNotifier* doorNotifier_ = nullptr;
  QtDialogPeer* mainPeer_ = nullptr;
  bool mainWindowSeen_ = false;
  bool loopRunning_ = false;
  bool terminating_ = false;
  QPointer<QTimer> closeAfterModals_;
  QSocketNotifier* signalNotifier_ = nullptr;
  QPointer<HelpWindow> help_;
  QString helpBundle_;
  QPointer<QWidget> splash_;
  std::unique_ptr<QtSound> sound_;
  std::unique_ptr<QtNotices> notices_;
  int beeps_ = 0;
};

}  // namespace quend
