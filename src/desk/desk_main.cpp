#include "desk/desk_main.h"

#include <unistd.h>

#include "desk/desk_application.h"
#include "shared/ini_file.h"
#include "shared/save_file.h"
#include "shared/settings.h"

namespace quend {

namespace {

int SecondOfDay(const ClockTime& t) {
  return (t.hour * 60 + t.minute) * 60 + t.second;
}

// Waits, from the moment begun, until the seconds of the clock have changed three times (two
// to three seconds), without handling messages. Work done since that moment counts in.
void SplashWait(Platform& platform, int begun) {
  int last = begun;
  // A termination does not wait for the picture.
  for (int changes = 0; changes < 3 && !platform.TerminationRequested();) {
    const int now = SecondOfDay(platform.clock().Now());
    // Seconds that passed during the work count each; a clock set back or past midnight
    // counts as one change.
    if (now != last) {
      changes += now > last ? now - last : 1;
      last = now;
      continue;
    }
    platform.Sleep(50);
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
  // Only the installer reads it; a file that cannot be written is told when a setting is saved.
  (void)StoreProgramDir(ini, settings.programDir);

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
    const int begun = SecondOfDay(platform.clock().Now());
    // The maintenance that is due costs no time of its own: it runs while the picture stands,
    // and what it must tell comes after the picture.
    app.RunDueWork();
    if (options.splashWait) SplashWait(platform, begun);
    if (!splash.Empty()) platform.HideSplash();
    app.ReportDueWork();
    app.HoldTicks(false);
    platform.SetCursor(CursorShape::kArrow);

    if (options.onRunning) options.onRunning();
    platform.RunMessageLoop();
    app.Destruct();
  }
  return exitCode;
}

}  // namespace quend
