// Sets the program up from a distribution folder the way install does, without its dialogs:
// the files expanded into the program directory, then the program group's menu entry and icons
// through the same Program Manager commands. For tools/run.sh.
//   quend-setup DISTRIBUTION-FOLDER PROGRAM-FOLDER
#include <sys/stat.h>

#include <cstdio>
#include <string>

#include "installer/file_transfer.h"
#include "installer/install_files.h"
#include "installer/install_window.h"
#include "installer/progman_link.h"
#include "installer/program_manager.h"
#include "platform/codepage.h"
#include "platform/dde.h"
#include "platform/qt/qt_platform.h"

namespace {

std::string WithSlash(std::string dir) {
  if (dir.empty() || dir.back() != '/') dir += '/';
  return dir;
}

// A message of the program (Windows-1252, "\r" between lines) for the terminal.
void Tell(const std::string& text) {
  std::string utf8 = quend::Cp1252ToUtf8(text);
  for (char& c : utf8)
    if (c == '\r') c = '\n';
  std::fprintf(stderr, "%s\n", utf8.c_str());
}

}  // namespace

int main(int argc, char** argv) {
  using namespace quend;
  if (argc != 3) {
    std::fprintf(stderr, "Aufruf: %s VERTEILUNGSORDNER PROGRAMMORDNER\n", argv[0]);
    return 2;
  }
  const std::string source = WithSlash(argv[1]);
  const std::string target = WithSlash(argv[2]);
  struct stat st {};
  if (stat(target.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
    std::fprintf(stderr, "Den Ordner %s gibt es nicht.\n", target.c_str());
    return 1;
  }
  TransferResult r = TransferAll(source, target, kInstallFiles, {}, {});
  if (r.outcome == TransferOutcome::kFailed) {
    Tell(TransferFailureText(r.failure));
    return 1;
  }

  std::vector<IconImage> icons;
  for (auto& [size, bytes] : ProgramIconFiles()) icons.push_back({size, bytes});
  DdeBus bus;
  ProgramManager programManager(bus, DesktopProgramGroupPlace(std::move(icons)));
  std::string commands = ProgmanLink::CommandBlock(kGroupName, ProgramCommandLine(target));
  if (!programManager.Run(commands.substr(0, commands.find('\0')))) {
    const FileResult& failed = programManager.lastResult();
    Tell("Der Eintrag im Anwendungsmenü konnte nicht angelegt werden"_ansi +
         (failed.ok() ? std::string(".") : ":\r" + Utf8ToCp1252(failed.file)));
    return 1;
  }
  return 0;
}
