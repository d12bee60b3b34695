/*
 * Builds the Qt platform, runs the desk and returns its result.
 */
#include "desk/desk_main.h"
#include "platform/qt/qt_platform.h"

int main(int argc, char** argv) {
  quend::QtPlatform platform(argc, argv);
  return quend::RunDesk(platform);
}
