#pragma once
// The preview of an import before anything is written: the window DLG_IMPORTVORSCHAU with the
// three lists (added, present, not fitting with the reason) and "Importieren" / "Abbruch", and
// the same as text for the terminal. Both books use it.
#include <string>

#include "platform/dialog.h"
#include "platform/platform.h"
#include "shared/import_preview.h"

namespace quend {

enum ImportPreviewControl : int {
  kPreviewFile = 300,  // static: the file
  kPreviewAddedHead = 301,
  kPreviewPresentHead = 302,
  kPreviewNotFittingHead = 303,
  kPreviewReplaced = 304,  // static: characters shown as "?"
  kPreviewAdded = 310,     // list boxes
  kPreviewPresent = 311,
  kPreviewNotFitting = 312,
  kPreviewImport = 160,  // "&Importieren"
  kPreviewAbbruch = 111,
};

const DialogTemplate& ImportPreviewTemplate();

// The lines of the three lists as they are shown (Windows-1252).
struct ImportPreviewLists {
  std::vector<std::string> added, present, notFitting;
  size_t stored = 0;  // what "Importieren" would store, changed entries among them
};
ImportPreviewLists PreviewLists(const ImportPreview& preview);

// Runs the window modally; true when the user chose "Importieren" (offered only when there is
// something to store). A termination of the program counts as "Abbruch".
bool RunImportPreview(Platform& platform, const ImportPreview& preview, Dialog* owner);

// The preview as German text for the terminal, Windows-1252, "\n" line ends.
std::string ImportPreviewText(const ImportPreview& preview);

}  // namespace quend
