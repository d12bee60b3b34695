#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>

#include "desk/exchange_commands.h"
#include "platform/http_client.h"
#include "platform/platform.h"
#include "platform/secret_store.h"

namespace quend {

class DeskApplication;
class IniFile;
struct GeneralSettings;

struct DeskOptions {
  bool splashWait = true;           // the two to three seconds of the splash picture
  std::function<void()> onRunning;  // called when the desk is shown and the loop starts
  // Builds the application object (tests give one that watches the book commands).
  std::function<std::unique_ptr<DeskApplication>(Platform&, IniFile&, GeneralSettings&)>
      makeApplication;
  // The server sync of the desk; without a client the desk does not sync.
  HttpClient* http = nullptr;
  SecretStore* secrets = nullptr;
};

// The commands of the command line for scripts (quend --help lists them), run before and
// without the window system. Nothing when the arguments name none of them: the program starts
// as usual. Otherwise the command's exit code; its output goes to out, its complaints to err,
// in UTF-8. The printed layouts (--pdf) are written through writePdf; without one they fail.
std::optional<int> RunCommandLine(int argc, const char* const* argv, std::ostream& out,
                                  std::ostream& err, const PdfFileWriter& writePdf = {});
// The same with the directories, the clock and the services given (tests, the sync).
std::optional<int> RunCommandLine(int argc, const char* const* argv, std::ostream& out,
                                  std::ostream& err, const CommandEnv& env);

// The program: start-up, message loop, shut-down. Returns the exit code.
int RunDesk(Platform& platform, const DeskOptions& options = {});

}  // namespace quend
