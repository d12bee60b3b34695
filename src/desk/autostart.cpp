#include "desk/autostart.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <sstream>

#include "shared/desktop_entry.h"
#include "shared/save_file.h"

namespace quend {

namespace {

constexpr const char* kAutostartFolder = "autostart/";
// The name the installer gives the program's menu entry: the desktop knows both as one program.
constexpr const char* kEntryName = "quendelhof-quend.desktop";

bool ReadWhole(const std::string& path, std::string& bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream all;
  all << in.rdbuf();
  bytes = all.str();
  return !in.bad();
}

}  // namespace

std::string AutostartEntryPath(const std::string& configHome) {
  return configHome + kAutostartFolder + kEntryName;
}

bool AutostartEntryExists(const std::string& configHome) {
  struct stat st {};
  return lstat(AutostartEntryPath(configHome).c_str(), &st) == 0;
}

FileResult WriteAutostartEntry(const std::string& configHome, const std::string& program) {
  const std::string path = AutostartEntryPath(configHome);
  const std::string entry = ProgramDesktopEntry(program);
  std::string old;
  if (ReadWhole(path, old) && old == entry) return {};
  // Only the last folder can be missing: the settings folder holds quend.ini.
  const std::string folder = configHome + kAutostartFolder;
  if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
    return FileResult::Failed(FileOp::kCreate, folder, errno);
  return ReplaceFile(path, entry);
}

FileResult RemoveAutostartEntry(const std::string& configHome) {
  const std::string path = AutostartEntryPath(configHome);
  if (unlink(path.c_str()) != 0) {
    if (errno == ENOENT) return {};
    return FileResult::Failed(FileOp::kReplace, path, errno);
  }
  // The removal is what the user saved: it must survive a crash as a written file does.
  if (int err = SyncFolderOf(path); err != 0) return FileResult::Failed(FileOp::kReplace, path, err);
  return {};
}

}  // namespace quend
