#pragma once
// The notes of the cards in bemerk.dat, a chunk file with scrambled texts, under the card's note
// number; the note of the shown card as the card window edits it; the choice of a new note
// number. The note dialog is card_note_dialog.h.
#include <cstdint>
#include <string>
#include <vector>

#include "cardindex/card_index.h"
#include "cardindex/card_record.h"
#include "shared/chunk_file.h"
#include "shared/file_result.h"

namespace quend {

inline constexpr size_t kNoteChunkSize = ChunkRecord::kBytes;
inline constexpr size_t kNoteChunkChars = ChunkRecord::kChars;
inline constexpr size_t kNoteTextMax = 1000;
// Marks a card that has just been given a note and has no number yet; never stored.
inline constexpr uint16_t kNoteNumberPending = 65000;

// A record of bemerk.dat: plain in memory, its text scrambled on the disk.
using NoteChunk = ChunkRecord;
void EncodeChunk(const NoteChunk& chunk, uint8_t* out);
NoteChunk DecodeChunk(const uint8_t* in);

enum class NoteState { kUntouched, kLoaded, kEdited };

// The note of the card shown in the card window, owned by the window. The store reads it in
// (LoadNote) and writes it with its card (CardFile::WriteCard), and keeps none of it.
struct NoteEdit {
  std::string text;  // at most 1000 characters
  NoteState state = NoteState::kUntouched;
  uint16_t number = 0;  // the card's note number as the window writes it into the card

  // A card is shown (or a copy begun): the text belongs to no card yet.
  void Show(uint16_t cardNumber) {
    text.clear();
    state = NoteState::kUntouched;
    number = cardNumber;
  }
  // Its card was written: the note stands on the disk under the card's number, so a second save
  // must not store it again.
  void Stored(uint16_t cardNumber) {
    if (state == NoteState::kEdited) state = NoteState::kLoaded;
    number = cardNumber;
  }
};

// One note save around the card write that makes it live: the new chunks go in first under a
// number nothing refers to, the card write commits, and only then the old chunks are freed.
struct NoteSave {
  bool active = false;  // the note was edited and is part of this save
  uint16_t before = 0;  // the card's number as it came (65000 for a new note)
  uint16_t fresh = 0;   // the number of the new chunks; 0 for an emptied note
  uint16_t old = 0;     // the stored note the card gives up when it is written
};

// A number no card in the index uses (deleted cards count as well).
uint16_t AllocateNoteNumber(const CardIndex& index);

class CardNotes {
 public:
  explicit CardNotes(std::string path) : chunks_(std::move(path), ChunkText::kScrambled) {}
  const std::string& path() const { return chunks_.path(); }

  // text := the stored note (at most 1000 characters). NoEntry when the file cannot be read
  // or holds no chunk of the number; number 0 is the empty note.
  CardStatus ReadNote(uint16_t number, std::string& text);
  // note.text := the stored note of note.number, state loaded.
  CardStatus LoadNote(NoteEdit& note);
  // Before the card is written: a note edited (none given: nothing to store) is appended as
  // chunks under a number no card uses (chunks a crash left under that number are freed
  // first), and the card takes that number, or 0 for an emptied note. stored is the number of
  // the card as it is on the disk (0 for a new card). On failure nothing new is left and the
  // card keeps its number.
  FileResult WriteNote(const NoteEdit* note, CardRecord& card, const CardIndex& index,
                       uint16_t stored, NoteSave& save);
  // After the card is on the disk: the chunks of the note it gave up are freed. A failure
  // leaves them to the next defragmentation, which keeps only the notes of cards.
  FileResult FinishNote(const NoteSave& save);
  // After the card write failed and the old card is on the disk: the new chunks are freed and
  // the card takes its number back.
  void TakeBackNote(CardRecord& card, const NoteSave& save);
  // Marks every chunk of the number free, with one flush; ok also when the file is missing.
  FileResult FreeNote(uint16_t number);
  // Removes the free chunks, and with keep also the chunks of numbers keep does not mark
  // (notes no card refers to). The file is replaced only by a complete copy and only when
  // something is removed; ok when the file is missing.
  FileResult CompactNotes(const std::vector<bool>* keep = nullptr);

 private:
  ChunkFile chunks_;
};

}  // namespace quend
