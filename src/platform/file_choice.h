#pragma once
// The platform's file dialog: a file to read or to write, chosen by the user.
#include <string>
#include <utility>
#include <vector>

namespace quend {

struct FileChoice {
  bool save = false;          // a file to write (the dialog asks before one is replaced)
  std::string caption;        // Windows-1252
  std::string folder;         // where the dialog opens; empty: the home folder
  std::string suggestedName;  // for a save: the name proposed
  // The kinds offered, each a label (Windows-1252) and its patterns ("*.ics *.ical"); the
  // first is chosen. "Alle Dateien (*)" is always offered too.
  std::vector<std::pair<std::string, std::string>> filters;
  std::string defaultSuffix;  // for a save: added to a name typed without one ("ics")
};

}  // namespace quend
