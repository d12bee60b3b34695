#include "platform/qt/qt_platform.h"
#include "platform/qt/qt_pictures.h"

#include <fcntl.h>
#include <fontconfig/fontconfig.h>
#include <signal.h>
#include <unistd.h>

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QCursor>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QIcon>
#include <QImageReader>
#include <QImage>
#include <QLibraryInfo>
#include <QLocale>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QResource>
#include <QScreen>
#include <QSessionManager>
#include <QSocketNotifier>
#include <QTextBrowser>
#include <QTimer>
#include <QTranslator>
#include <QVBoxLayout>
#include <QWindow>
#include <cerrno>
#include <chrono>
#include <thread>

#include "platform/qt/qt_accessible.h"
#include "platform/qt/qt_dialog_peer.h"
#include "platform/qt/qt_help_window.h"
#include "platform/qt/qt_modality.h"
#include "platform/qt/qt_notices.h"
#include "platform/qt/qt_pictures.h"
#include "platform/qt/qt_printer.h"
#include "platform/qt/qt_sound.h"
#include "platform/qt/qt_text.h"
#include "platform/qt/qt_window_placement.h"

// The program's pictures, cursors and icons live in this static library: without a reference the
// linker would leave them out.
static void InitProgramResources() {
  // The macro declares the resource's initialiser where it stands, so this function has to stay
  // outside the namespace; inside it the linker would look for quend's own function of that name.
  Q_INIT_RESOURCE(quend);
}

namespace quend {

namespace {

// The root is used in two spellings: ":/hilfe" to look for a file among the resources and
// "qrc:/hilfe" as the URL the help window loads.
constexpr const char* kHelpRoot = "/hilfe";
constexpr const char* kSplashRoot = "/start";

// Written by the signal handler, read by the message loop.
int gSignalPipe[2] = {-1, -1};
// Set by the signal handler itself: code that runs without handling messages (the splash
// wait, a message box about to be shown) knows at once.
volatile sig_atomic_t gTerminationSignalled = 0;

// Runs in the middle of whatever code the signal interrupts, so it only sets a flag and writes one
// byte; Qt calls and memory allocation are not allowed here.
extern "C" void OnTerminationSignal(int sig) {
  gTerminationSignalled = 1;
  // write may change errno, and the interrupted code may be just about to read it.
  int saved = errno;
  unsigned char b = static_cast<unsigned char>(sig);
  // The pipe does not block: when it is full the byte is lost, but those already waiting wake the
  // message loop just as well.
  ssize_t n = write(gSignalPipe[1], &b, 1);
  (void)n;
  errno = saved;
}

constexpr int kCloseSignals[] = {SIGTERM, SIGHUP, SIGINT};

// The picture of the start: a frameless window above all others.
class SplashWindow : public QWidget {
 public:
  explicit SplashWindow(QPixmap picture)
      : QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
        picture_(std::move(picture)) {
    setObjectName(QStringLiteral("splash"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFixedSize(picture_.deviceIndependentSize().toSize());
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.drawPixmap(0, 0, picture_);
  }

 private:
  QPixmap picture_;
};

// The sizes of the program's icon among its resources.
constexpr int kIconSizes[] = {16, 32, 48};
constexpr const char* kIconLarge = ":/icons/ICO_MAIN.png";
constexpr int kIconLargeSize = 256;

QString IconFile(int size) {
  return QStringLiteral(":/icons/ICO_MAIN-%1.png").arg(size);
}

// Drops keyboard and mouse input while the program does not take any.
class InputDropper : public QObject {
 protected:
  // Returning true ends the event's delivery. ShortcutOverride is in the list because Qt sends it
  // ahead of the key press to settle shortcuts. Paint, timer and close events pass.
  bool eventFilter(QObject*, QEvent* event) override {
    switch (event->type()) {
      case QEvent::KeyPress:
      case QEvent::KeyRelease:
      case QEvent::ShortcutOverride:
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonRelease:
      case QEvent::MouseButtonDblClick:
      case QEvent::MouseMove:
      case QEvent::Wheel:
      case QEvent::TouchBegin:
      case QEvent::TouchUpdate:
      case QEvent::TouchEnd:
        return true;
      default:
        return false;
    }
  }
};

}  // namespace

QtPlatform::QtPlatform(int& argc, char** argv, std::string_view applicationName,
                       std::string_view desktopFileName)
    // Reading the configuration of the fonts (a hundred small files) is the longest single
    // step before the desk can show its first text, and needs nothing of Qt.
    : fontSetUp_([] { (void)FcInit(); }) {
  app_ = std::make_unique<QApplication>(argc, argv);
  QApplication::setStyle(new DeferredIconsStyle);
  InitProgramResources();
  QApplication::setApplicationName(ToQt(applicationName));
  if (!desktopFileName.empty())
    QGuiApplication::setDesktopFileName(
        QString::fromUtf8(desktopFileName.data(), static_cast<int>(desktopFileName.size())));
  // One icon for every window, the message boxes and the help included.
  std::vector<std::pair<QSize, QString>> iconFiles;
  for (int size : kIconSizes) iconFiles.emplace_back(QSize(size, size), IconFile(size));
  iconFiles.emplace_back(QSize(kIconLargeSize, kIconLargeSize), QString::fromLatin1(kIconLarge));
  QApplication::setWindowIcon(PictureIcon(iconFiles));
  QApplication::setQuitOnLastWindowClosed(false);

  // German throughout, Qt's own dialogs and standard texts included.
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  translator_ = std::make_unique<QTranslator>();
  if (translator_->load(QStringLiteral("qtbase_de"),
                        QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
    QApplication::installTranslator(translator_.get());

  PlaceWindowsOnScreen(*app_);
  InstallAccessibility();
  InstallSignalHandlers();
  QObject::connect(app_.get(), &QGuiApplication::commitDataRequest, app_.get(),
                   [this](QSessionManager& manager) { OnCommitData(manager); });
}

QtPlatform::~QtPlatform() {
  AwaitFonts();
  for (int sig : kCloseSignals) signal(sig, SIG_DFL);
  delete signalNotifier_;
  delete doorNotifier_;
  for (int& fd : gSignalPipe) {
    if (fd >= 0) close(fd);
    fd = -1;
  }
  CloseHelp();
  HideSplash();
  sound_.reset();
  notices_.reset();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  windowIcons_.clear();
  app_.reset();
}

void QtPlatform::InstallSignalHandlers() {
  gTerminationSignalled = 0;
  // Without a pipe no handler is installed, and the signals keep their default action of ending
  // the process.
  if (pipe2(gSignalPipe, O_CLOEXEC | O_NONBLOCK) != 0) return;
  signalNotifier_ = new QSocketNotifier(gSignalPipe[0], QSocketNotifier::Read, app_.get());
  QObject::connect(signalNotifier_, &QSocketNotifier::activated, app_.get(),
                   [this] { OnSignalPipe(); });
  struct sigaction sa {};
  sa.sa_handler = OnTerminationSignal;
  sigemptyset(&sa.sa_mask);
  // Lets an interrupted system call that can be restarted go on, instead of failing with EINTR in
  // code that does not expect it.
  sa.sa_flags = SA_RESTART;
  for (int sig : kCloseSignals) sigaction(sig, &sa, nullptr);
}

void QtPlatform::OnSignalPipe() {
  unsigned char buf[64];
  // Reads until the pipe is empty, which a non-blocking read reports as an error. Three signals
  // since the last call thus lead to a single Terminate; the byte values do not matter.
  bool any = false;
  while (read(gSignalPipe[0], buf, sizeof buf) > 0) any = true;
  if (any) Terminate();
}

bool QtPlatform::TerminationRequested() const {
  // The handler's flag covers the time until the loop reads the pipe, and terminating_ covers a
  // direct call of Terminate.
  return terminating_ || gTerminationSignalled != 0;
}

void QtPlatform::Terminate() {
  // Before the desk exists no book has opened a file, and what waits may be a message box that
  // nobody will answer (the second instance's, without a display): the process ends at once.
  // After the desk has gone the program is ending anyway.
  if (!mainWindowSeen_) _exit(0);
  // Set before the windows end, so that a message box opened by the code they return to is
  // answered at once by ShowMessage.
  terminating_ = true;
  EndModalWindows();
  // One close request at a time; a later signal asks again when the main window stayed open.
  if (!mainPeer_ || closeAfterModals_) return;
  // The loops of the windows just ended return to the code that opened them first: closing
  // before would pull the windows away under it.
  auto* timer = new QTimer(app_.get());
  closeAfterModals_ = timer;
  // Looks every 10 ms. With two modal windows nested, the ticks do nothing until both loops have
  // returned; if the main window has gone meanwhile, the timer just stops.
  QObject::connect(timer, &QTimer::timeout, timer, [this, timer] {
    if (mainPeer_ && InModalLoop()) return;
    timer->stop();
    timer->deleteLater();
    // deleteLater deletes the timer only afterwards. Were the pointer still set, a signal arriving
    // during the close request would find it and start no new timer.
    closeAfterModals_.clear();
    if (mainPeer_) mainPeer_->CloseRequest();
  });
  timer->start(10);
}

void QtPlatform::ForgetTermination() {
  terminating_ = false;
  gTerminationSignalled = 0;
  // Takes back a close request still waiting on its timer. The QPointer becomes null by itself,
  // and deleting null does nothing.
  delete closeAfterModals_.data();
}

void QtPlatform::OnCommitData(QSessionManager& manager) {
  if (!mainPeer_) return;
  manager.allowsInteraction();  // the books may ask their save questions
  mainPeer_->CloseRequest();
  // MainWindowEnded clears mainPeer_ when the window closes, so a pointer still set here means it
  // stayed open, and the end of the session is called off.
  if (mainPeer_) manager.cancel();  // a book kept its window open
}

// ---------------------------------------------------------------------------------------------
// Message boxes

void QtPlatform::AwaitFonts() {
  if (fontSetUp_.joinable()) fontSetUp_.join();
}

int QtPlatform::MessageBox(std::string_view text, std::string_view caption, MbIcon icon,
                           MbButtons buttons, int defaultButton) {
  AwaitFonts();
  return ShowMessage(LineBreaks(ToQt(text)), ToQt(caption), icon, buttons, defaultButton);
}

int QtPlatform::ShowMessage(const QString& text, const QString& caption, MbIcon icon,
                            MbButtons buttons, int defaultButton, QWidget* owner) {
  if (TerminationRequested()) return SafeAnswer(buttons);
  // Modal to the window active now, the one that asks; the others stay usable.
  if (!owner) owner = ModalOwner(nullptr);
  QMessageBox box(owner);
  box.setObjectName(QStringLiteral("messageBox"));
  box.setWindowTitle(caption);
  box.setTextFormat(Qt::PlainText);
  box.setText(text);
  switch (icon) {
    case MbIcon::kNone:
      box.setIcon(QMessageBox::NoIcon);
      break;
    case MbIcon::kStop:
      box.setIcon(QMessageBox::Critical);
      break;
    case MbIcon::kQuestion:
      box.setIcon(QMessageBox::Question);
      break;
    case MbIcon::kInformation:
      box.setIcon(QMessageBox::Information);
      break;
    case MbIcon::kExclamation:
      box.setIcon(QMessageBox::Warning);
      break;
  }

  std::vector<std::pair<QAbstractButton*, int>> ids;
  auto add = [&](const QString& label, QMessageBox::ButtonRole role, int id) {
    QPushButton* b = box.addButton(label, role);
    ids.emplace_back(b, id);
    return b;
  };
  QAbstractButton* escape = nullptr;
  switch (buttons) {
    case MbButtons::kOk:
      escape = add(QStringLiteral("OK"), QMessageBox::AcceptRole, kIdOk);
      break;
    case MbButtons::kYesNo:
      add(QStringLiteral("&Ja"), QMessageBox::YesRole, kIdYes);
      escape = add(QStringLiteral("&Nein"), QMessageBox::NoRole, kIdNo);
      break;
    case MbButtons::kYesNoCancel:
      add(QStringLiteral("&Ja"), QMessageBox::YesRole, kIdYes);
      add(QStringLiteral("&Nein"), QMessageBox::NoRole, kIdNo);
      escape = add(QStringLiteral("Abbrechen"), QMessageBox::RejectRole, kIdCancel);
      break;
  }
  QAbstractButton* preset = ids.front().first;
  for (auto& [b, id] : ids)
    if (id == defaultButton) preset = b;
  box.setDefaultButton(static_cast<QPushButton*>(preset));
  box.setEscapeButton(escape);
  ExecModal(box, owner);

  QAbstractButton* clicked = box.clickedButton();
  if (!clicked) clicked = escape;
  for (auto& [b, id] : ids)
    if (b == clicked) return id;
  return ids.front().second;
}

void QtPlatform::Beep() {
  ++beeps_;
  QApplication::beep();
}

// ---------------------------------------------------------------------------------------------
// Sound and clipboard

void QtPlatform::PlaySound(const std::string& waveFile) {
  // Made at the first sound; until then SoundPlaying answers false. The callback lets the sound
  // object fall back on a counted beep.
  if (!sound_) sound_ = std::make_unique<QtSound>([this] { Beep(); });
  sound_->Play(QString::fromStdString(waveFile));
}

DesktopNotices* QtPlatform::Notices() {
  // The icon the installation puts into the desktop's icon theme.
  if (!notices_)
    notices_ =
        std::make_unique<QtNotices>(QStringLiteral("Quendelhof"), QStringLiteral("quendelhof"),
                                    QGuiApplication::desktopFileName());
  return notices_.get();
}

bool QtPlatform::SoundPlaying() const {
  return sound_ && sound_->Playing();
}

void QtPlatform::SetClipboardText(std::string_view text) {
  // Lines on the Linux clipboard end with "\n" alone.
  if (QClipboard* clipboard = QGuiApplication::clipboard())
    clipboard->setText(LineBreaks(ToQt(text)));
}

std::string QtPlatform::ClipboardText() const {
  QClipboard* clipboard = QGuiApplication::clipboard();
  if (!clipboard) return {};
  QString text = clipboard->text();
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
  return FromQt(text);
}

// ---------------------------------------------------------------------------------------------
// Windows

std::unique_ptr<DialogPeer> QtPlatform::CreatePeer(Dialog& dialog) {
  return std::make_unique<QtDialogPeer>(*this, dialog);
}

std::unique_ptr<Printer> QtPlatform::CreatePrinter() {
  return std::make_unique<QtPrinter>(*this);
}

void QtPlatform::MainWindowOpened(QtDialogPeer* peer) {
  mainPeer_ = peer;
  // Stays set after the window has ended, so Terminate ends the process at once only before the
  // first opening.
  mainWindowSeen_ = true;
}

void QtPlatform::MainWindowEnded(QtDialogPeer* peer) {
  if (mainPeer_ != peer) return;
  mainPeer_ = nullptr;
  // exit, not quit: quit would first offer every window a close event.
  if (loopRunning_) QCoreApplication::exit(0);
}

Dialog* QtPlatform::MainWindow() const {
  return mainPeer_ ? &mainPeer_->dialog() : nullptr;
}

void QtPlatform::RunMessageLoop() {
  // Without a main window nothing would call exit, and the loop would run on.
  if (!mainPeer_) return;
  loopRunning_ = true;
  QApplication::exec();
  loopRunning_ = false;
}

bool QtPlatform::InModalLoop() const {
  return ModalLoopDepth() > 0 || ActiveModal() != nullptr;
}

void QtPlatform::ProcessMessages() {
  QCoreApplication::processEvents();
}

void QtPlatform::ProcessMessagesWithoutInput() {
  // Input arriving during this call is lost, not put off: ExcludeUserInputEvents would keep it
  // queued and deliver it later. The filter sits on the application, so it sees the events of all
  // windows.
  InputDropper dropper;
  app_->installEventFilter(&dropper);
  QCoreApplication::processEvents();
  app_->removeEventFilter(&dropper);
}

const QIcon* QtPlatform::WindowIcon(const std::string& name) {
  if (name.empty() || name == "ICO_MAIN") return nullptr;
  const QString key = QString::fromStdString(name);
  auto it = windowIcons_.find(key);
  if (it == windowIcons_.end()) {
    const QString file = QStringLiteral(":/icons/%1.png").arg(key);
    // Larger sizes drawn from the picture's drawing, for a window manager on a fine screen.
    const QString path = QStringLiteral(":/icons/%1").arg(key);
    const QSize size = PictureSize(path);
    std::vector<std::pair<QSize, QString>> files;
    if (!size.isEmpty()) {
      files.emplace_back(size, file);
      for (int times : {2, 4}) files.emplace_back(size * times, path + QStringLiteral(".svg"));
    }
    it = windowIcons_.insert(key, PictureIcon(files));
  }
  return it->isNull() ? nullptr : &*it;
}

std::vector<std::pair<int, std::string>> ProgramIconFiles() {
  InitProgramResources();
  std::vector<std::pair<int, std::string>> icons;
  for (int size : kIconSizes) {
    QFile file(IconFile(size));
    if (file.open(QIODevice::ReadOnly)) {
      QByteArray bytes = file.readAll();
      icons.emplace_back(size, std::string(bytes.constData(), static_cast<size_t>(bytes.size())));
    }
  }
  return icons;
}

std::vector<std::pair<int, std::string>> QtPlatform::ApplicationIcons() const {
  return ProgramIconFiles();
}

// ---------------------------------------------------------------------------------------------
// Cursor, screen, time, programs

void QtPlatform::SetCursor(CursorShape shape) {
  struct Picture {
    const char* file;
    int hotX, hotY;  // -1: the middle
    Qt::CursorShape fallback;
  };
  Picture picture;
  switch (shape) {
    case CursorShape::kArrow:
      while (QGuiApplication::overrideCursor()) QGuiApplication::restoreOverrideCursor();
      return;
    case CursorShape::kClock:
      picture = {":/cursors/CUR_CLOCK", -1, -1, Qt::WaitCursor};
      break;
    case CursorShape::kDragCopy:
      picture = {":/cursors/CUR_DDCOPY", 1, 1, Qt::DragCopyCursor};
      break;
    case CursorShape::kDragMove:
      picture = {":/cursors/CUR_DDMOVE", 1, 1, Qt::DragMoveCursor};
      break;
  }
  const QString path = QString::fromLatin1(picture.file);
  const QSize size = PictureSize(path);
  QPixmap pm = RenderedPicture(path, size, app_->devicePixelRatio());
  QCursor cursor(picture.fallback);
  if (!pm.isNull()) {
    // The hot spot is in pixels of the picture's own size.
    cursor = QCursor(pm, picture.hotX < 0 ? size.width() / 2 : picture.hotX,
                     picture.hotY < 0 ? size.height() / 2 : picture.hotY);
  }
  // One cursor at a time, as the window system has it: a drag sets its cursor on every move.
  if (QGuiApplication::overrideCursor()) {
    QGuiApplication::changeOverrideCursor(cursor);
  } else {
    QGuiApplication::setOverrideCursor(cursor);
  }
}

Size QtPlatform::ScreenSize() const {
  QScreen* screen = QGuiApplication::primaryScreen();
  if (!screen) return {640, 480};
  QSize s = screen->geometry().size();
  return {s.width(), s.height()};
}

void QtPlatform::Sleep(int ms) {
  // Blocks the thread: no message is handled and nothing is repainted meanwhile. Zero and negative
  // values return at once.
  if (ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

bool QtPlatform::StartProgram(const std::vector<std::string>& argv) {
  return SpawnDetached(argv);
}

std::string QtPlatform::ProgramDir() const {
  return RunningProgramDir();
}
std::string QtPlatform::SettingsDir() const {
  return ConfigDir();
}

InstanceLockResult QtPlatform::AcquireInstanceLock() {
  delete doorNotifier_;
  doorNotifier_ = nullptr;
  instanceDoor_.Close();
  const std::string path = SettingsDir() + "quend.lock";
  InstanceLockResult result = instanceLock_.Acquire(path);
  // The holder of the lock answers a second start; without a door a second start is still
  // refused, it only cannot bring this desk up.
  if (result == InstanceLockResult::kAcquired && instanceDoor_.Open(path)) {
    doorNotifier_ = new QSocketNotifier(instanceDoor_.fd(), QSocketNotifier::Read, app_.get());
    QObject::connect(doorNotifier_, &QSocketNotifier::activated, app_.get(),
                     [this] { OnInstanceDoor(); });
  }
  return result;
}

bool QtPlatform::BringRunningInstanceToFront() {
  return AskRunningInstanceToFront(SettingsDir() + "quend.lock");
}

void QtPlatform::OnInstanceDoor() {
  if (instanceDoor_.TakeRequests()) BringDeskToFront();
}

void QtPlatform::BringDeskToFront() {
  if (QWidget* desk = mainPeer_ ? mainPeer_->LiveWindow() : nullptr) {
    if (desk->isMinimized()) desk->showNormal();
    desk->raise();
    desk->activateWindow();
  }
  // What waits for an answer stays above the desk.
  if (QWidget* modal = ActiveModal()) {
    modal->raise();
    modal->activateWindow();
  }
}

// ---------------------------------------------------------------------------------------------
// Help

void QtPlatform::Help(const std::string& helpFile, HelpCommand command) {
  if (command == HelpCommand::kQuit) {
    CloseHelp();
    return;
  }
  const QString file = QString::fromStdString(helpFile);
  const QString caption = QStringLiteral("Quendelhof - Hilfe");
  if (help_ && helpBundle_ == file) {
    help_->ShowIndex();
    return;
  }
  // Also needed when the window has gone by itself: help_ is null then, but its bundle is still
  // registered.
  CloseHelp();
  const QString index = QStringLiteral("%1%2").arg(QLatin1String(kHelpRoot), kHelpIndexPage);
  bool registered =
      QFileInfo(file).isReadable() && QResource::registerResource(file, QLatin1String(kHelpRoot));
  // A readable bundle may still lack the index page. It is then unregistered again, because
  // helpBundle_ is not yet set and CloseHelp would not know of it.
  if (!registered || !QFileInfo::exists(QLatin1Char(':') + index)) {
    if (registered) QResource::unregisterResource(file, QLatin1String(kHelpRoot));
    ShowMessage(QStringLiteral("Die Hilfedatei %1 wurde nicht gefunden.").arg(file), caption,
                MbIcon::kStop, MbButtons::kOk, 0);
    return;
  }
  helpBundle_ = file;
  help_ = new HelpWindow(caption, QUrl(QStringLiteral("qrc:") + index));
  help_->ShowIndex();
}

void QtPlatform::CloseHelp() {
  // The window goes before its bundle, from which it may still be loading pages. An empty
  // helpBundle_ means that nothing is registered.
  delete help_.data();
  if (!helpBundle_.isEmpty()) {
    QResource::unregisterResource(helpBundle_, QLatin1String(kHelpRoot));
    helpBundle_.clear();
  }
}

QWidget* QtPlatform::HelpWidget() const {
  return help_;
}

// ---------------------------------------------------------------------------------------------
// Splash

Rect QtPlatform::ShowSplash(const std::string& bundlePath, const std::string& pictureName) {
  HideSplash();
  AwaitFonts();
  const QString bundle = QString::fromStdString(bundlePath);
  if (!QFileInfo(bundle).isReadable() ||
      !QResource::registerResource(bundle, QLatin1String(kSplashRoot)))
    return {};
  const QString picture =
      QStringLiteral(":%1/%2").arg(QLatin1String(kSplashRoot), QString::fromStdString(pictureName));
  // The bundle's pictures are PNG: read as such, without guessing (which loads every plugin).
  QImage image = ReadPicture(picture, "png");
  // The bundle may hold the picture's drawing beside it, for the screen's pixels.
  if (!image.isNull()) {
    QImage drawn = SvgImage(picture + QStringLiteral(".svg"), image.size(), app_->devicePixelRatio());
    if (!drawn.isNull()) image = std::move(drawn);
  }
  QResource::unregisterResource(bundle, QLatin1String(kSplashRoot));
  if (image.isNull()) return {};

  const QSize size = image.deviceIndependentSize().toSize();
  Size screen = ScreenSize();
  int x = screen.width / 2 - size.width() / 2;
  int y = screen.height / 2 - size.height() / 2;
  auto* w = new SplashWindow(QPixmap::fromImage(image));
  splash_ = w;
  w->move(x, y);
  w->show();
  // The caller waits without handling messages: the picture must be on the screen now.
  QElapsedTimer waited;
  waited.start();
  while (w->windowHandle() && !w->windowHandle()->isExposed() && waited.elapsed() < 500)
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 20);
  w->repaint();
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  // A picture larger than the screen was moved to keep its corner on it.
  const QRect at = w->geometry();
  return {at.left(), at.top(), at.left() + at.width(), at.top() + at.height()};
}

void QtPlatform::HideSplash() {
  delete splash_.data();
  splash_.clear();
}

QWidget* QtPlatform::SplashWidget() const {
  return splash_;
}

}  // namespace quend
