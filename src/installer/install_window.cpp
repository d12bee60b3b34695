/*
 * The installation runs as one straight sequence, started by the first timer tick: welcome page,
 * target directory, copying, program group, end page. Each modal page leaves its result in an
 * InstallerPage, ShowPage hands it on, and GoOn turns it into going on or quitting. A step that
 * returns false has already closed the window through Quit, so RunSequence must return at once.
 * Paths are held in UTF-8 and become Windows-1252 only as dialog text. targetDir_ has to be set,
 * with its "/", before CopyFiles and the program group use it.
 */
#include "installer/install_window.h"

#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <climits>
#include <filesystem>

#include "installer/file_transfer.h"
#include "installer/install_files.h"
#include "installer/installer_templates.h"
#include "platform/ansi_text.h"
#include "platform/codepage.h"
#include "shared/ini_file.h"
#include "shared/input_correction.h"

namespace quend {

namespace {

constexpr int kTimer = 1;
constexpr const char* kDefault = "default";
// The earlier installation's directory is read whole: a cut path would name another folder.
constexpr size_t kPathMax = PATH_MAX;
constexpr const char* kErrorCaption = "Fehler";

bool Enterable(std::string dir) {
  while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
  struct stat st {};
  // X_OK on a folder is the right to search it, so a folder that exists but is closed to this user
  // counts as not enterable.
  return stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && access(dir.c_str(), X_OK) == 0;
}

std::string WithSlash(std::string dir) {
  if (dir.empty() || dir.back() != '/') dir += '/';
  return dir;
}

std::string Shown(const std::string& utf8Path) {
  return Utf8ToCp1252(utf8Path);
}

}  // namespace

std::string TransferFailureText(const FileResult& r) {
  // A folder that could not be flushed is named with its "/".
  const bool folder = !r.file.empty() && r.file.back() == '/';
  std::string text = (folder ? "Der Ordner\r" : "Die Datei\r") + Shown(r.file) + "\r";
  // A source of the wrong length also fails as a read, hence the question about damage; every
  // other operation is reported as a write failure.
  if (r.op == FileOp::kRead) {
    text += "konnte nicht gelesen werden. Ist die Datei beschädigt?"_ansi;
  } else {
    text += "konnte nicht geschrieben werden. Ist der Datenträger voll oder schreibgeschützt?"_ansi;
  }
  return text + "\rDie Installation wurde abgebrochen.";
}

uint64_t FreeKilobytesOf(const std::string& dir) {
  struct statvfs fs {};
  // Zero makes an unreadable file system look full, so ChooseDirectory refuses it.
  if (statvfs(dir.c_str(), &fs) != 0) return 0;
  // Widened before multiplying so that a large disk does not overflow: 1000 blocks of 4096 bytes
  // give 4000 kilobytes.
  return static_cast<uint64_t>(fs.f_bavail) * fs.f_frsize / 1024;
}

std::string AbsoluteDirectory(const std::string& typed, const std::string& homeDir) {
  std::string path = Cp1252ToUtf8(typed);
  size_t first = path.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  path = path.substr(first, path.find_last_not_of(' ') - first + 1);
  if (path == "~" || path.rfind("~/", 0) == 0) {
    // "~/Spiele" becomes the home folder plus "//Spiele"; the normalising below merges the two
    // slashes. A name such as "~abc" does not match here and is taken as a relative path.
    path = homeDir + "/" + path.substr(1);
  } else if (path[0] != '/') {
    path = homeDir + "/" + path;
  }
  // Purely textual: "/a/./b/../c/" becomes "/a/c/" without asking the disk, and the loop then
  // drops the last slash but leaves a bare "/".
  std::string normal = std::filesystem::path(path).lexically_normal().string();
  while (normal.size() > 1 && normal.back() == '/') normal.pop_back();
  return normal;
}

std::string PresetDirectoryText(const std::string& homeDir) {
  const std::string preset = homeDir + "/Quend";
  // A home folder whose name the field cannot show is written as "~", which stands for it.
  std::string shown;
  // The text must convert and also come back unchanged, because AbsoluteDirectory later rebuilds
  // the real path from what the field holds.
  if (Utf8ToCp1252(preset, shown) && Cp1252ToUtf8(shown) == preset) return shown;
  return "~/Quend";
}

std::string ProgramCommandLine(const std::string& targetDir) {
  return targetDir + std::string(kProgramFile);
}

bool HasCommandBreakingChar(const std::string& path) {
  // ProgramManager::Run ends a command at the first "]" and SplitCommand parts arguments at each
  // ",", so "/a,b" would arrive as "/a".
  return path.find_first_of("()[]\",") != std::string::npos;
}

// Every installer dialog: Weiter takes the field and closes, Abbruch closes without it; the
// close box counts as Abbruch.
class InstallerPage : public Dialog {
 public:
  InstallerPage(Platform& platform, DialogTemplate tmpl, Dialog* parent, std::string preset = {})
      : Dialog(platform, std::move(tmpl), parent), field(std::move(preset)) {
    OnCommand(kIdWeiter, [this] {
      // The name is checked because id 200 is the directory field only in DLG_PFAD; in DLG_KOPIERE
      // it is the source path. The text is read before CloseWindow, while the control still
      // exists.
      if (Template().name == "DLG_PFAD") field = Text(kIdDirectory);
      pageResult = kIdWeiter;
      CloseWindow(kIdWeiter);
    });
    OnCommand(kIdAbbruchPage, [this] {
      pageResult = kIdAbbruchPage;
      CloseWindow(kIdAbbruchPage);
    });
  }

  // Starts as Abbruch, so a page closed without either button reports a cancel.
  int pageResult = kIdAbbruchPage;
  std::string field;

 protected:
  void SetupWindow() override {
    CenterOverParent(*this);
    if (Template().Find(kIdDirectory) && Template().name == "DLG_PFAD") {
      SetText(kIdDirectory, field);
      Focus(kIdDirectory);
    }
  }
};

InstallWindow::InstallWindow(Platform& platform, DdeBus& bus, InstallerEnvironment env)
    : Dialog(platform, InstallWindowTemplate(platform.ScreenSize())),
      env_(std::move(env)),
      bus_(bus),
      link_(bus, platform, [this] {
        if (IsOpen()) Activate();
      }) {
  // ChooseDirectory calls this without a check, and calling an empty std::function throws.
  if (!env_.freeKilobytes) env_.freeKilobytes = FreeKilobytesOf;
  OnTimer(kTimer, [this] { Tick(); });
  OnPaint([this](Canvas& canvas, const Rect&) { Paint(canvas); });
}

// Defined here because the unique_ptr to InstallerPage needs the complete class to delete it, and
// the header only declares that class.
InstallWindow::~InstallWindow() = default;

void InstallWindow::SetupWindow() {
  Move(0, 0);
  SetTimer(kTimer, 500);
  // Without a Program Manager the window closes before its first tick, so nothing is installed.
  if (!link_.Open()) Destroy();
}

void InstallWindow::Destroying() {
  link_.Close();
}

void InstallWindow::Paint(Canvas& canvas) {
  const Size extent = canvas.Extent();
  // 256 bands from pure blue down to black, each a 255th of the height.
  for (int band = 0; band < 256; ++band) {
    // Multiplying before dividing lets each band end exactly where the next begins. At a height of
    // 510, band 1 runs from 2 to 4 in blue 254.
    Rect r{0, band * extent.height / 255, extent.width, (band + 1) * extent.height / 255};
    canvas.Fill(r, Color{0, 0, static_cast<uint8_t>(255 - band)});
  }
  const Color white{255, 255, 255}, blue{0, 0, 240};
  canvas.SetTextColors(white, blue);
  canvas.SetFont(Font{35, 15, 900, true, FontFamily::kRoman});
  canvas.Text(20, 10, "Quendelhof für Windows 1.00"_ansi);
  canvas.SetFont(Font{15, 0, 900, false, FontFamily::kSwiss});
  canvas.Text(120, 50, "Version 1.00");
}

void InstallWindow::Tick() {
  // The conversation's posted messages arrive with the window's messages.
  bus_.DeliverPosted();
  if (started_) return;
  // Set before the sequence starts: its modal dialogs keep messages running, and a further tick
  // would otherwise start a second installation. Later ticks only deliver posted messages.
  started_ = true;
  RunSequence();
}

int InstallWindow::ShowPage(const DialogTemplate& tmpl, std::string* field) {
  InstallerPage page(platform(), tmpl, this, field ? *field : std::string());
  page.Execute();
  // The caller's text changes only with Weiter; after Abbruch it keeps what it held before.
  if (field && page.pageResult == kIdWeiter) *field = page.field;
  return page.pageResult;
}

bool InstallWindow::GoOn(int pageResult) {
  if (pageResult == kIdWeiter) return true;
  int answer =
      platform().MessageBox("Möchten Sie die Installation beenden ?"_ansi,
                            "Abbruchbestätigung"_ansi, MbIcon::kQuestion, MbButtons::kYesNo);
  // "No" returns true, so the caller continues as if Weiter had been pressed.
  if (answer != kIdYes) return true;
  Quit();
  return false;
}

std::string InstallWindow::PreviousInstallation() const {
  IniFile ini(env_.settingsDir + "quend.ini");
  std::string path = ini.ReadString("Quend", "EXE-Pfad", kDefault, kPathMax);
  // The key with the colon is asked only when the first one yields the default.
  if (path == kDefault) path = ini.ReadString("Quend", "EXE-Pfad:", kDefault, kPathMax);
  return path;
}

void InstallWindow::RunSequence() {
  if (!GoOn(ShowPage(WelcomeTemplate()))) return;

  std::string previous = PreviousInstallation();
  copyWindow_ = std::make_unique<InstallerPage>(platform(), CopyTemplate(), this);
  // Created but not executed: it stays hidden and modeless until CopyFiles shows it.
  copyWindow_->Create();

  // A directory that cannot be entered any more is asked for again. quend.ini stays: it holds
  // every setting, the holidays and the pick lists.
  if (previous.empty() || (previous != kDefault && !Enterable(previous))) previous = kDefault;

  if (previous != kDefault) {
    if (!GoOn(ShowPage(QuendOldTemplate()))) return;
    targetDir_ = WithSlash(previous);
  } else if (!ChooseDirectory()) {
    return;
  }

  if (!CopyFiles()) return;

  copyWindow_->Show(false);
  // Runs only after the files are committed, so the group item names a program that has been
  // installed.
  link_.Execute(kGroupName, ProgramCommandLine(targetDir_));

  platform().SetCursor(CursorShape::kArrow);
  ShowPage(EndTemplate());
  Quit();
}

bool InstallWindow::ChooseDirectory() {
  const std::string preset = PresetDirectoryText(env_.homeDir);
  for (;;) {
    std::string typed = preset;
    int result = ShowPage(PathTemplate(), &typed);
    if (!GoOn(result)) return false;
    if (result != kIdWeiter) typed = preset;

    std::string dir = AbsoluteDirectory(typed, env_.homeDir);
    if (HasCommandBreakingChar(dir)) {
      platform().MessageBox(
          "Der Verzeichnisname darf keines der Zeichen\r( ) [ ] \" ,\renthalten."_ansi,
          kErrorCaption, MbIcon::kNone);
      continue;
    }
    // mkdir makes only the last folder of the path, so its parent must exist, and a folder that is
    // already there is refused.
    if (dir.empty() || mkdir(dir.c_str(), 0755) != 0) {
      platform().MessageBox(
          "Das eingegebene Verzeichnis ist ungültig\roder exisitiert bereits."_ansi, kErrorCaption,
          MbIcon::kNone);
      continue;
    }
    // Measured after mkdir because statvfs needs an existing path; before it, FreeKilobytesOf
    // would return 0.
    if (env_.freeKilobytes(dir) < kNeededKilobytes) {
      platform().MessageBox(
          "Der Speicherplaz auf dem Laufwerk ist nicht ausreichend.\rEs werden ca. 1200 kByte benötigt."_ansi,
          kErrorCaption, MbIcon::kNone);
      Quit();
      return false;
    }
    targetDir_ = WithSlash(dir);
    return true;
  }
}

bool InstallWindow::CopyFiles() {
  copyWindow_->Show(true);
  platform().SetCursor(CursorShape::kClock);
  // CanClose refuses while this is set, since Pump lets window messages through in the middle of
  // the copying.
  copying_ = true;
  TransferResult r = TransferAll(
      env_.sourceDir, targetDir_, kInstallFiles,
      [this](const std::string& source, const std::string& target) {
        copyWindow_->SetText(kIdCopySource, Shown(source));
        copyWindow_->SetText(kIdCopyTarget, Shown(target));
        copyWindow_->Invalidate();
        Pump();
      },
      [this] { Pump(); });
  copying_ = false;
  // Only kFailed ends the installation; sources that are missing have been skipped inside
  // TransferAll.
  if (r.outcome == TransferOutcome::kFailed) {
    copyWindow_->Show(false);
    platform().SetCursor(CursorShape::kArrow);
    platform().MessageBox(TransferFailureText(r.failure), kErrorCaption, MbIcon::kStop);
    Quit();
    return false;
  }
  return true;
}

void InstallWindow::Pump() {
  platform().ProcessMessagesWithoutInput();
  bus_.DeliverPosted();
}

void InstallWindow::Quit() {
  // The copy window goes first, while its parent still exists.
  if (copyWindow_ && copyWindow_->IsOpen()) copyWindow_->Destroy();
  if (IsOpen()) Destroy();
}

}  // namespace quend
