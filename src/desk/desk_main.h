#pragma once
#include <functional>
#include <memory>

#include "platform/platform.h"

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
};

// The program: start-up, message loop, shut-down. Returns the exit code.
int RunDesk(Platform& platform, const DeskOptions& options = {});

}  // namespace quend
