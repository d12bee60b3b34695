#pragma once
// The exchange commands of the command line: export of the calendar as iCalendar, import of a
// file with its preview. Run without the window system, with the data of a program directory
// and the settings of a settings directory; output in UTF-8.
#include <functional>
#include <ostream>
#include <string>
#include <string_view>

#include "platform/clock.h"

namespace quend {

struct SyncServices;
class Printout;

// Writes a printout into a PDF file without a window; false, with a German reason, on failure.
using PdfFileWriter =
    std::function<bool(const std::string& path, Printout& printout, std::string& error)>;

struct CommandEnv {
  std::string programDir;   // with a trailing "/": the data files
  std::string settingsDir;  // with a trailing "/": quend.ini and the instance lock
  const Clock* clock = nullptr;
  const SyncServices* sync = nullptr;  // the network and the secret store of quend --abgleich
  PdfFileWriter writePdf{};            // the printed layouts of quend --pdf; without one they fail
};

// Exit codes of the exchange commands.
constexpr int kCommandDone = 0;
constexpr int kCommandBadInput = 1;
constexpr int kCommandRefused = 2;

// quend --export-kalender DATEI.ics [--von TT.MM.JJJJ] [--bis TT.MM.JJJJ]: reads only (the desk
// may run meanwhile) and writes the file with one replacement.
int ExportCalendarCommand(int argc, const char* const* argv, std::ostream& out, std::ostream& err,
                          const CommandEnv& env);
// quend --import DATEI [--ja]: the preview on out; with --ja the import, refused while another
// instance holds the lock.
int ImportCommand(int argc, const char* const* argv, std::ostream& out, std::ostream& err,
                  const CommandEnv& env);

}  // namespace quend
