#include "calendar/calendar_note_dialog.h"

#include <functional>
#include <string>

#include "calendar/calendar_files.h"
#include "shared/file_messages.h"

namespace quend {

namespace {

// Whether a written day (and with openDay an appointment of the open day) refers to the note.
bool NamedByADay(const CalendarFiles& files, uint16_t n, bool openDay = true) {
  for (const IndexEntry& e : files.index().entries())
    for (uint16_t m : e.noteNumbers)
      if (m == n) return true;
  if (const DayBuffer* open = openDay ? files.OpenDay() : nullptr)
    for (const Appointment& a : open->record.appointments)
      if (a.noteNumber == n) return true;
  return false;
}

DialogTemplate MakeNoteDialog(bool readOnly) {
  DialogTemplate t;
  t.name = readOnly ? "DLG_BEMERKUNG_ALARM" : "DLG_BEMERKUNG";
  t.caption = "Quendelhof - Bemerkung";
  t.width = 238;
  t.height = 170;
  // Read-only, not disabled, when only shown: a long note still scrolls.
  ControlTemplate text = MakeControl(ControlKind::kMultiEdit, kNoteText, "", 10, 10, 218, 120,
                                     kTabStop | (readOnly ? kReadOnly : kStyleNone));
  text.limit = static_cast<int>(kNoteLength);
  text.accessibleName = "Bemerkung";
  t.controls.push_back(text);
  if (readOnly) {
    t.controls.push_back(MakeControl(ControlKind::kPushButton, kNoteOk, "&OK", 94, 146, 50, 16,
                                     kTabStop | kDefaultButton));
  } else {
    t.controls.push_back(MakeControl(ControlKind::kPushButton, kNoteSichern, "&Sichern", 60, 146,
                                     50, 16, kTabStop | kDefaultButton));
    t.controls.push_back(
        MakeControl(ControlKind::kPushButton, kNoteAbbruch, "&Abbruch", 128, 146, 50, 16));
  }
  t.controls.push_back(MakeControl(ControlKind::kFrame, 102, "", 4, 4, 230, 132, kStyleNone));
  t.controls.push_back(MakeControl(ControlKind::kFrame, 115, "", 4, 140, 230, 26, kStyleNone));
  return t;
}

// The dialog on the text. "&Sichern" hands the text to take, and the dialog closes only when
// take accepts it: a note that could not be stored stays on the screen. True when closed so.
bool RunNoteDialog(Platform& platform, Dialog* owner, bool readOnly, const std::string& text,
                   const std::function<bool(std::string)>& take) {
  Dialog dialog(platform, readOnly ? NoteAlarmDialogTemplate() : NoteDialogTemplate(), owner);
  TransferValue v;
  v.text = text;
  dialog.SetTransfer({v});
  if (readOnly) {
    dialog.OnCommand(kNoteOk, [&] { dialog.CloseWindow(kNoteOk); });
  } else {
    auto sichern = [&] {
      TransferBuffer t = dialog.ReadTransfer();
      if (take(t.empty() ? std::string() : t[0].text)) dialog.CloseWindow(kNoteOk);
    };
    dialog.OnCommand(kNoteSichern, sichern);
    // Ended with the program, the note is stored for the day the calendar window then keeps.
    dialog.OnTermination(sichern);
    dialog.OnCommand(kNoteAbbruch, [&] { dialog.CloseWindow(kNoteAbbruch); });
  }
  return RunModal(dialog) == kNoteOk;
}

}  // namespace

const DialogTemplate& NoteDialogTemplate() {
  static const DialogTemplate t = MakeNoteDialog(false);
  return t;
}

const DialogTemplate& NoteAlarmDialogTemplate() {
  static const DialogTemplate t = MakeNoteDialog(true);
  return t;
}

void NoteCommand(CalendarFiles& files, Platform& platform, int code, Dialog* owner,
                 uint16_t& number, const NoteNumbers& handedOut) {
  NoteFile& notes = files.notes();
  // A note not written keeps the appointment as it was: its input is not saved.
  auto report = [&platform](const FileResult& r) {
    ShowFileFailure(platform, FileTask::kSaveDay, r);
  };
  switch (code) {
    case kNoteEdit:
    case kNoteShowOnly: {
      const uint16_t old = number;
      std::string text;
      if (number != 0) text = notes.Load(number);
      // Shown read-only, the note cannot change: there is nothing to store.
      if (code == kNoteShowOnly) {
        RunNoteDialog(platform, owner, true, text, {});
        return;
      }
      auto take = [&](std::string typed) {
        if (typed.size() > kNoteLength) typed.resize(kNoteLength);
        if (typed.empty()) {
          number = 0;
          return true;
        }
        // A number of its own: the stored day keeps its note until the day is written.
        NoteNumbers current{};
        current[0] = old;
        const uint16_t fresh = ChooseNoteNumber(files.index(), files.OpenDay(), &current);
        FileResult r = fresh == 0  // every number is taken: no room for another note
                           ? FileResult::Failed(FileOp::kWrite, notes.file().path(), ENOSPC)
                           : notes.Store(fresh, typed);
        if (!r.ok()) {
          report(r);
          return false;
        }
        number = fresh;
        return true;
      };
      if (!RunNoteDialog(platform, owner, false, text, take)) return;
      // A note no written day names was this window's own: it goes now. A stored one goes
      // when the day is written without it.
      // One that cannot be freed only takes room: no day shows it.
      if (old != 0 && !NamedByADay(files, old)) (void)notes.Delete(old);
      return;
    }
    case kNoteDelete:
      if (number != 0 && !NamedByADay(files, number, false)) report(notes.Delete(number));
      return;
    case kNoteCopy: {
      const uint16_t from = number;
      if (from == 0) return;  // nothing to copy: the copy has no note either
      number = ChooseNoteNumber(files.index(), files.OpenDay(), &handedOut);
      size_t copied = 0;
      FileResult r = notes.Copy(from, number, &copied);
      if (!r.ok()) {
        // Without kalbem.dat there is no note to copy: no failure.
        if (!r.missing()) report(r);
        number = 0;
        return;
      }
      if (copied == 0) number = 0;  // the old note had no text: no number to keep
      return;
    }
    default:
      return;
  }
}

}  // namespace quend
