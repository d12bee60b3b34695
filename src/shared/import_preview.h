#pragma once
// What an import would do, object by object, shown before anything is written: in a window
// ("Importieren" / "Abbruch") or, for a script, as text on the terminal. The calendar and the card
// index fill it; texts are Windows-1252 like everything the books hold.
#include <string>
#include <vector>

namespace quend {

enum class ImportFate {
  kAdd,         // will be stored
  kPresent,     // the book holds it already (same content): left out
  kNotFitting,  // cannot be stored, or only changed (cut, moved to an extra line): see reason
};

struct ImportPreviewLine {
  ImportFate fate = ImportFate::kAdd;
  std::string what;    // e.g. "12.03.2027 09:30 Zahnarzt" or "Müller, Anna"
  std::string reason;  // why it does not fit or how it was changed; empty otherwise
  bool stored = true;  // kNotFitting: still stored in a changed form (true) or left out (false)
};

struct ImportPreview {
  std::string fileName;  // as the user named it
  std::vector<ImportPreviewLine> lines;
  int replacedCharacters = 0;  // characters outside Windows-1252, stored as "?"
};

}  // namespace quend
