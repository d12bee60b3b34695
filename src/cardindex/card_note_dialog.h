#pragma once
// The card note dialog DLG_BEMERKUNG over page 2 of the card window, on the card window's note
// of the shown card (card_notes.h).
#include "cardindex/card_notes.h"
#include "platform/dialog.h"
#include "platform/platform.h"

namespace quend {

// An untouched note is first read from the store. Returns the closing button (124 after
// "Sichern", 111 otherwise); the caller then sets "Markierung" from note.number.
int RunCardNoteDialog(Platform& platform, Dialog* parent, CardNotes& store, NoteEdit& note);
const DialogTemplate& CardNoteDialogTemplate();

}  // namespace quend
