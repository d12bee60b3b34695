#include <iostream>

#include "desk/desk_main.h"
#include "platform/qt/qt_pdf_file.h"
#include "platform/qt/qt_platform.h"

int main(int argc, char** argv) {
  // The script commands need no window system.
  if (auto code = quend::RunCommandLine(argc, argv, std::cout, std::cerr, quend::WritePdfFile)) return *code;
  quend::QtPlatform platform(argc, argv);
  return quend::RunDesk(platform);
}
