#include "cardindex/card_note_dialog.h"

#include <string>

namespace quend {

namespace {

constexpr int kIdNoteText = 101;
constexpr int kIdSichern = 116;
constexpr int kIdNoteOk = 124;  // "&Ok": the note was taken

DialogTemplate MakeNoteDialog() {
  DialogTemplate t;
  t.name = "DLG_BEMERKUNG";
  t.caption = "Quendelhof - Bemerkung";
  t.width = 220;
  t.height = 150;
  ControlTemplate text = MakeControl(ControlKind::kMultiEdit, kIdNoteText, "", 6, 6, 208, 114);
  text.limit = static_cast<int>(kNoteTextMax);
  text.accessibleName = "Bemerkung";
  t.controls = {
      text,
      MakeControl(ControlKind::kPushButton, kIdSichern, "&Sichern", 50, 128, 52, 15,
                  kTabStop | kDefaultButton),
      MakeControl(ControlKind::kPushButton, kIdAbbruch, "&Abbruch", 118, 128, 52, 15),
  };
  return t;
}

}  // namespace

const DialogTemplate& CardNoteDialogTemplate() {
  static const DialogTemplate t = MakeNoteDialog();
  return t;
}

int RunCardNoteDialog(Platform& platform, Dialog* parent, CardNotes& store, NoteEdit& note) {
  if (note.state == NoteState::kUntouched) {
    if (note.number != 0) {
      // A number without chunks is a broken link: the card loses it when it is saved next.
      if (store.LoadNote(note) == CardStatus::kNoEntry) note.number = 0;
    } else {
      note.text.clear();
    }
  }
  Dialog dialog(platform, CardNoteDialogTemplate(), parent);
  TransferValue text;
  text.text = note.text;
  dialog.SetTransfer({text});
  auto take = [&] {
    TransferBuffer values = dialog.ReadTransfer();
    note.text = values.empty() ? std::string() : values[0].text;
    if (note.text.size() > kNoteTextMax) note.text.resize(kNoteTextMax);
    note.state = NoteState::kEdited;
    if (note.number == 0) note.number = kNoteNumberPending;
    if (note.text.empty()) note.number = 0;
    dialog.CloseWindow(kIdNoteOk);
  };
  dialog.OnCommand(kIdSichern, take);
  // Ended with the program, the note goes with its card as the card window keeps the card.
  dialog.OnTermination(take);
  dialog.OnCommand(kIdAbbruch, [&dialog] { dialog.CloseWindow(kIdAbbruch); });
  return RunModal(dialog);
}

}  // namespace quend
