#pragma once
// A printout straight into a PDF file on A4, without a window: for the command line, where no
// desk and no display may be there.
#include <string>

#include "platform/printer.h"

namespace quend {

// Lays the printout out on A4 (portrait, margins of 15 mm) and writes its pages to path. The file
// appears whole or not at all: it is written beside its place and renamed over it at the end.
// Without a running Qt application one on the offscreen platform is made for the time of the
// call. False, with a German reason in error, when the file could not be written.
bool WritePdfFile(const std::string& path, Printout& printout, std::string& error);

}  // namespace quend
