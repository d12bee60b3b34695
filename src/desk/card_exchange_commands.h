#pragma once
// The card index's side of the exchange commands: quend --export-kartei DATEI.vcf, and the
// vCard files of quend --import DATEI [--ja]. Output in UTF-8.
#include <ostream>
#include <string>
#include <string_view>

#include "platform/clock.h"

namespace quend {

// Where the command finds the card index and quend.ini (both with a trailing "/"), and the
// clock of REV.
struct CardCommandEnv {
  std::string programDir;
  std::string settingsDir;
  const Clock* clock = nullptr;
};

// Reads only (the desk may run meanwhile) and writes the file with one replacement.
int ExportCardsCommand(int argc, const char* const* argv, std::ostream& out, std::ostream& err,
                       const CardCommandEnv& env);
// The preview of a vCard file on out; with write (--ja, the instance lock held by the caller)
// the import after one backup copy.
int ImportCardsCommand(const std::string& source, std::string_view bytes, bool write,
                       std::ostream& out, std::ostream& err, const CardCommandEnv& env);

}  // namespace quend
