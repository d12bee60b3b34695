#pragma once
// The appointment notes as the calendar's windows use them: the dialogs DLG_BEMERKUNG and
// DLG_BEMERKUNG_ALARM, and the one entry point that shows, edits, deletes and copies a note and
// tells a failed write. The store itself is calendar_notes.h.
#include <cstdint>

#include "calendar/calendar_notes.h"
#include "platform/dialog.h"
#include "platform/platform.h"

namespace quend {

enum NoteCode : int {
  kNoteEdit = 0,       // show and edit in DLG_BEMERKUNG
  kNoteDelete = 10,    // delete (the caller clears the number)
  kNoteCopy = 11,      // copy under a new number
  kNoteShowOnly = 12,  // show read-only in DLG_BEMERKUNG_ALARM
};

enum NoteControl : int {
  kNoteText = 101,
  kNoteSichern = 116,
  kNoteAbbruch = 111,
  kNoteOk = 124,
};

const DialogTemplate& NoteDialogTemplate();       // DLG_BEMERKUNG
const DialogTemplate& NoteAlarmDialogTemplate();  // DLG_BEMERKUNG_ALARM

class CalendarFiles;
// The one entry point of every caller. number may change (see NoteCode); handedOut holds the
// numbers a caller has handed out but not stored yet (used by the copy).
void NoteCommand(CalendarFiles& files, Platform& platform, int code, Dialog* owner,
                 uint16_t& number, const NoteNumbers& handedOut = {});

}  // namespace quend
