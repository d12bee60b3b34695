#pragma once
// The notes of the cards in bemerk.dat: chunks of 47 characters under the card's note number,
// the working note of the shown card, and the note dialog.
#include <cstdint>
#include <string>
#include <vector>

#include "cardindex/card_index.h"
#include "cardindex/card_record.h"
#include "shared/application.h"
#include "shared/file_result.h"

namespace quend {

inline constexpr size_t kNoteChunkSize = 53;
inline constexpr size_t kNoteChunkChars = 47;
inline constexpr size_t kNoteTextMax = 1000;
// Marks a card that has just been given a note and has no number yet; never stored.
inline constexpr uint16_t kNoteNumberPending = 65000;

struct NoteChunk {
  uint16_t number = 0;     // 0: free
  CountedString<50> text;  // plain in memory, scrambled on the disk
};
void EncodeChunk(const NoteChunk& chunk, uint8_t* out);
NoteChunk DecodeChunk(const uint8_t* in);

enum class NoteState { kUntouched, kLoaded, kEdited };

// A number no card in the index uses (deleted cards count as well).
uint16_t AllocateNoteNumber(const CardIndex& index);

class CardNotes {
 public:
  explicit CardNotes(std::string path) : path_(std::move(path)) {}
  const std::string& path() const { return path_; }

  // The working note of the card shown in the card window.
  std::string noteText;
  NoteState state = NoteState::kUntouched;
  uint16_t noteNumber = 0;       // written into the card when the window is read
  uint16_t shownNoteNumber = 0;  // the number the card had when it was shown

  void Reset() {
    noteText.clear();
    state = NoteState::kUntouched;
  }

  // noteText := the stored note (at most 1000 characters), state loaded. NoEntry when the
  // file cannot be read or holds no chunk of the number.
  CardStatus ReadNote(uint16_t number);
  // Stores an edited note for a card about to be written; its note number may change. On a
  // failed write nothing of the new note stays behind and the card keeps its number.
  FileResult WriteNote(CardRecord& card, const CardIndex& index);
  // Marks every chunk of the number free; ok also when the file is missing.
  FileResult FreeNote(uint16_t number);
  // Removes the free chunks, and with keep also the chunks of numbers keep does not mark
  // (notes no card refers to). The file is replaced only by a complete copy and only when
  // something is removed; ok when the file is missing.
  FileResult CompactNotes(const std::vector<bool>* keep = nullptr);

 private:
  std::string path_;
};

// The note dialog DLG_BEMERKUNG over the card window's page 2. Returns the closing button (124
// after "Sichern", 111 otherwise); the caller then sets "Markierung" from notes.noteNumber.
int RunCardNoteDialog(Platform& platform, Dialog* parent, CardNotes& notes);
const DialogTemplate& CardNoteDialogTemplate();

}  // namespace quend
