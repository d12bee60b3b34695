#pragma once
// The notes of the appointments in kalbem.dat, a chunk file with plain texts: load, store,
// delete, copy, compact, and the choice of a new note number. The note dialogs and the one
// entry point of the calendar's callers are in calendar_note_dialog.h.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "calendar/calendar_index.h"
#include "calendar/calendar_records.h"
#include "shared/chunk_file.h"
#include "shared/file_result.h"
#include "shared/record_file.h"

namespace quend {

// A record of kalbem.dat, 53 bytes; number 0 marks a free record. Not scrambled.
struct NoteRecord {
  static constexpr size_t kBytes = ChunkRecord::kBytes;
  static constexpr size_t kChunk = ChunkRecord::kChars;  // characters written per record

  uint16_t number = 0;
  CountedString<50> chunk;

  void Encode(uint8_t* out) const;
  static NoteRecord Decode(const uint8_t* in);
};

constexpr size_t kNoteLength = 999;  // the edit field's limit
constexpr size_t kCopyChunks = 25;   // a copy keeps at most this many chunks

using NoteNumbers = std::array<uint16_t, kSlotsPerDay>;

// kalbem.dat. A missing file reads as empty and is created by the first store.
class NoteFile {
 public:
  explicit NoteFile(std::string path) : chunks_(std::move(path), ChunkText::kPlain) {}
  RecordFile& file() { return chunks_.file(); }

  // The note's text; empty when the file or the note is missing.
  std::string Load(uint16_t number);
  // The text as the note's only chunks, appended at the end with one flush, after the records
  // left under the number were freed. For a number nothing refers to yet (a fresh one): a
  // failure or a crash then never touches a live note.
  FileResult Store(uint16_t number, std::string_view text);
  // Frees every record of the numbers (0 is no note) with one flush; nothing happens without
  // the file.
  FileResult Delete(const std::vector<uint16_t>& numbers);
  FileResult Delete(uint16_t number) { return Delete(std::vector<uint16_t>{number}); }
  // The first 25 chunks of from, appended under to, after the stale records of to were freed.
  // Failed when the file is missing or could not be written; copied tells how many chunks.
  FileResult Copy(uint16_t from, uint16_t to, size_t* copied = nullptr);
  // Drops the free records (one safe replacement; nothing when there are none).
  FileResult Compact() { return chunks_.Compact(); }
  // Drops every record of the numbers in one replacement (free records stay for Compact).
  FileResult Remove(const std::vector<uint16_t>& numbers);

 private:
  ChunkFile chunks_;
};

// A number that no appointment uses: the open day's, the caller's eight and every index
// entry's note numbers count as used. The first gap above the smallest number in use, else the
// largest plus one (1 when none is in use); 0 only when every number is taken.
uint16_t ChooseNoteNumber(const CalendarIndex& index, const DayBuffer* openDay,
                          const NoteNumbers* handedOut = nullptr);

}  // namespace quend
