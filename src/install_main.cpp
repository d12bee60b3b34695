#include "installer/install_window.h"
#include "installer/program_manager.h"
#include "platform/ansi_text.h"
#include "platform/dde.h"
#include "platform/qt/qt_platform.h"
#include "platform/system_services.h"

int main(int argc, char** argv) {
  using namespace quend;
  // The installer has no menu entry of its own.
  QtPlatform platform(argc, argv, "Quendelhof für Windows - Installation"_ansi, "");
  std::vector<IconImage> icons;
  for (auto& [size, bytes] : platform.ApplicationIcons()) icons.push_back({size, bytes});

  DdeBus bus;
  ProgramManager programManager(bus, DesktopProgramGroupPlace(std::move(icons)));
  InstallerEnvironment env{platform.ProgramDir(), platform.SettingsDir(), HomeDir(), {}};
  {
    InstallWindow window(platform, bus, env);
    if (window.Create()) platform.RunMessageLoop();
  }
  // What the window posted last reaches Program Manager: the execute when the final dialog was
  // left at once, and the terminate.
  bus.DeliverPosted();
  return 0;
}
