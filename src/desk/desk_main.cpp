#include "desk/desk_main.h"

#include <unistd.h>

#include "desk/desk_application.h"
#include "shared/ini_file.h"
#include "shared/save_file.h"
#include "shared/settings.h"

namespace quend {

namespace {

// Waits until the seconds of the clock have changed three times (two to three seconds),
// without handling messages.
void SplashWait(Platform& platform) {
  int last = platform.clock().Now().second;
  // A termination does not wait for the picture.
  for (int changes = 0; changes < 3 && !platform.TerminationRequested();) {
    platform.Sleep(50);
    int now = platform.clock().Now().second;
    if (now != last) {
      ++changes;
      last = now;
    }
  }
}

}  // namespace

int RunDesk(Platform& platform, const DeskOptions& options) {
  platform.SetCursor(CursorShape::kClock);

  // The program directory holds every data file; it is also the working directory, so that
  // the files written to "the current directory" land beside the data.
  GeneralSettings settings;
  settings.programDir = platform.ProgramDir();
  if (chdir(settings.programDir.c_str()) != 0) {
    // Running from elsewhere still works: every data file is named with its full path.
  }
  IniFile ini(platform.SettingsDir() + "quend.ini");
  StoreProgramDir(ini, settings.programDir);

  int exitCode = 0;
  {
    std::unique_ptr<DeskApplication> made =
        options.makeApplication ? options.makeApplication(platform, ini, settings)
                                : std::make_unique<DeskApplication>(platform, ini, settings);
    DeskApplication& app = *made;
    if (!app.Construct()) {
      platform.SetCursor(CursorShape::kArrow);
      return 0;
    }
    // Showing the picture lets the window system draw it, and with that a timer tick through:
    // the ticks wait until the picture has gone.
    app.HoldTicks(true);
    Rect splash = platform.ShowSplash(settings.programDir + "bitmaps.rcc", "QUEND_START");
    if (options.splashWait) SplashWait(platform);
    if (!splash.Empty()) platform.HideSplash();
    app.HoldTicks(false);
    platform.SetCursor(CursorShape::kArrow);

    if (options.onRunning) options.onRunning();
    platform.RunMessageLoop();
    app.Destruct();
  }
  return exitCode;
}

}  // namespace quend
