#pragma once
// The card note dialog DLG_BEMERKUNG over page 2 of the card window, on the working note of the
// shown card (card_notes.h).
#include "cardindex/card_notes.h"
#include "platform/dialog.h"
#include "platform/platform.h"

namespace quend {

// Returns the closing button (124 after "Sichern", 111 otherwise); the caller then sets
// "Markierung" from notes.noteNumber.
int RunCardNoteDialog(Platform& platform, Dialog* parent, CardNotes& notes);
const DialogTemplate& CardNoteDialogTemplate();

}  // namespace quend
