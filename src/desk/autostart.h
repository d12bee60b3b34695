#pragma once
// Starting the program when the user logs in: the program's own desktop entry in the desktop's
// autostart folder, $XDG_CONFIG_HOME/autostart/. The entry is the only state: there is no key
// for it in quend.ini, so the check box shows what the desktop will really do.
#include <string>

#include "shared/file_result.h"

namespace quend {

// The desk program in ProgramDir, which the entry starts.
constexpr const char* kProgramFileName = "quend";

// configHome is $XDG_CONFIG_HOME with its trailing "/" (the folder that holds quend.ini).
std::string AutostartEntryPath(const std::string& configHome);
bool AutostartEntryExists(const std::string& configHome);
// Writes the entry that starts program (its full path); the autostart folder is made when it
// is missing. An entry that already says the same is left untouched.
FileResult WriteAutostartEntry(const std::string& configHome, const std::string& program);
// Removes the entry, and nothing else; no entry is no failure.
FileResult RemoveAutostartEntry(const std::string& configHome);

}  // namespace quend
