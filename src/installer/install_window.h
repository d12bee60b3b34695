#pragma once
// The installer's main window: a blue screen with the product name, and in its first timer tick
// the whole installation as one sequence of modal dialogs.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "installer/progman_link.h"
#include "platform/ansi_text.h"
#include "platform/dde.h"
#include "platform/dialog.h"
#include "platform/platform.h"
#include "shared/file_result.h"

namespace quend {

struct InstallerEnvironment {
  std::string sourceDir;    // the distribution folder, with "/"
  std::string settingsDir;  // where the program keeps quend.ini, with "/"
  std::string homeDir;      // the user's home folder: the preset "Quend" lies in it
  // Free space of the file system that holds the directory, in kilobytes.
  std::function<uint64_t(const std::string& dir)> freeKilobytes;
};

// statvfs: the space an ordinary user may fill.
uint64_t FreeKilobytesOf(const std::string& dir);

inline constexpr uint64_t kNeededKilobytes = 1200;
inline constexpr const char* kGroupName = "Quendelhof für Windows 1.00"_ansi;

// The typed directory made absolute (UTF-8): "~" and a relative path lie in the home folder,
// "." and ".." and repeated or trailing slashes are resolved. Empty when nothing was typed.
std::string AbsoluteDirectory(const std::string& typed, const std::string& homeDir);
// The text the directory field is preset with (Windows-1252): the folder "Quend" in the home
// folder, or "~/Quend" when the home folder's name has characters the field cannot show.
std::string PresetDirectoryText(const std::string& homeDir);
// The program group item's command line: the program in the installation directory, as the
// file system names it (UTF-8).
std::string ProgramCommandLine(const std::string& targetDir);
// What a failed file means to the user (Windows-1252), the file named as in the copy window.
std::string TransferFailureText(const FileResult& r);
// The characters that would break the program group's command.
bool HasCommandBreakingChar(const std::string& path);

class InstallerPage;

class InstallWindow : public Dialog {
 public:
  InstallWindow(Platform& platform, DdeBus& bus, InstallerEnvironment env);
  ~InstallWindow() override;

  const std::string& TargetDir() const { return targetDir_; }  // UTF-8, with "/"
  const ProgmanLink& link() const { return link_; }
  bool CanClose() override { return !copying_; }

 protected:
  void SetupWindow() override;
  void Destroying() override;

 private:
  void Tick();
  void RunSequence();
  // 100 for Weiter, 101 for Abbruch or the close box. The field of DLG_PFAD goes to field.
  int ShowPage(const DialogTemplate& tmpl, std::string* field = nullptr);
  // Weiter goes on; Abbruch asks, and true means the user wants to go on after all.
  bool GoOn(int pageResult);
  std::string PreviousInstallation() const;
  bool ChooseDirectory();
  bool CopyFiles();
  void Pump();
  void Quit();
  void Paint(Canvas& canvas);

  InstallerEnvironment env_;
  DdeBus& bus_;
  ProgmanLink link_;
  std::unique_ptr<InstallerPage> copyWindow_;
  std::string targetDir_;
  bool started_ = false;
  bool copying_ = false;
};

}  // namespace quend
