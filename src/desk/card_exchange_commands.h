#pragma once
// The card index's side of the exchange commands: quend --export-kartei DATEI.vcf, and the
// vCard files of quend --import DATEI [--ja]. Output in UTF-8.
#include <ostream>
#include <string>
#include <string_view>

#include "desk/exchange_commands.h"

namespace quend {

// Reads only (the desk may run meanwhile) and writes the file with one replacement.
int ExportCardsCommand(int argc, const char* const* argv, std::ostream& out, std::ostream& err,
                       const CommandEnv& env);
// The preview of a vCard file on out; with write (--ja, the instance lock held by the caller)
// the import after one backup copy.
int ImportCardsCommand(const std::string& source, std::string_view bytes, bool write,
                       std::ostream& out, std::ostream& err, const CommandEnv& env);

}  // namespace quend
