#pragma once
// Program Manager as this desktop has it: a window of the in-process conversation (DdeBus) that
// answers the application and topic "PROGMAN" and turns the execute commands
// "[CreateGroup(group)]" and "[AddItem(command line)]" into a freedesktop menu folder with a
// desktop entry for each item.
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dde.h"
#include "shared/desktop_entry.h"  // DesktopExec, the entry's text
#include "shared/file_result.h"

namespace quend {

struct IconImage {
  int size = 0;       // width and height in pixels
  std::string bytes;  // a PNG file
};

// Where the menu files go, each with a trailing "/".
struct ProgramGroupPlace {
  std::string dataHome;          // $XDG_DATA_HOME: applications/, desktop-directories/, icons/
  std::string configHome;        // $XDG_CONFIG_HOME: menus/applications-merged/
  std::vector<IconImage> icons;  // the items' icon in its sizes
};

// $XDG_DATA_HOME (default ~/.local/share) and $XDG_CONFIG_HOME (default ~/.config).
ProgramGroupPlace DesktopProgramGroupPlace(std::vector<IconImage> icons);

// The names of the files, all beginning with the vendor prefix "quendelhof-". Group names are
// Windows-1252 texts; a command line names its program as the file system does (UTF-8), so
// that every folder the installer can make can be named.
std::string GroupFileStem(std::string_view group);       // "quendelhof-fuer-windows-1-00"
std::string ItemFileName(std::string_view commandLine);  // "quendelhof-quend.desktop"

// Writes the menu folder of the group: its .directory file and its merged menu, which takes
// every entry of the group's category.
FileResult CreateProgramGroup(const ProgramGroupPlace& place, std::string_view group);
// Writes the desktop entry that starts the command line's program in its own directory, and
// the icon.
FileResult AddProgramItem(const ProgramGroupPlace& place, std::string_view group,
                          std::string_view commandLine);

class ProgramManager : public DdeWindow {
 public:
  ProgramManager(DdeBus& bus, ProgramGroupPlace place);
  ~ProgramManager() override;
  ProgramManager(const ProgramManager&) = delete;
  ProgramManager& operator=(const ProgramManager&) = delete;

  WindowHandle handle() const { return handle_; }
  void DdeMessage(uint16_t message, WindowHandle sender, uint16_t low, uint16_t high) override;

  // Runs one execute text; false when a command is unknown, malformed or failed.
  bool Run(std::string_view commands);
  // The failure of the last command that wrote files.
  const FileResult& lastResult() const { return lastResult_; }

 private:
  DdeBus& bus_;
  ProgramGroupPlace place_;
  WindowHandle handle_;
  std::set<WindowHandle> clients_;
  std::string group_;  // the group of the last CreateGroup
  FileResult lastResult_;
};

}  // namespace quend
