/*
 * Keeps each note as chunk records sharing one number, and leaves the file work to the chunk file.
 * A caller picks a number with ChooseNoteNumber, then passes it to Store or Copy. Choosing
 * reserves nothing: until the number stands in the index, the open day or handedOut, a second call
 * can return it again.
 */
#include "calendar/calendar_notes.h"

#include <bitset>
#include <memory>

namespace quend {

void NoteRecord::Encode(uint8_t* out) const {
  EncodeChunkRecord(ChunkRecord{number, chunk}, ChunkText::kPlain, out);
}

NoteRecord NoteRecord::Decode(const uint8_t* in) {
  ChunkRecord r = DecodeChunkRecord(in, ChunkText::kPlain);
  NoteRecord n;
  n.number = r.number;
  n.chunk = r.text;
  return n;
}

std::string NoteFile::Load(uint16_t number) {
  std::string text;
  if (!chunks_.GatherText(number, text).ok()) text.clear();
  return text;
}

FileResult NoteFile::Store(uint16_t number, std::string_view text) {
  return chunks_.Append(number, text);
}

FileResult NoteFile::Delete(const std::vector<uint16_t>& numbers) {
  return chunks_.Free(numbers);
}

FileResult NoteFile::Copy(uint16_t from, uint16_t to, size_t* copied) {
  if (copied) *copied = 0;
  // ChooseNoteNumber returns 0 when all numbers are taken, and records under 0 would count as
  // free.
  if (to == 0 || to == from) return FileResult::Failed(FileOp::kWrite, chunks_.path(), EINVAL);
  std::vector<ChunkRecord> chunks;
  if (FileResult r = chunks_.Gather(from, chunks, kCopyChunks); !r.ok()) return r;
  if (FileResult r = chunks_.Append(to, chunks); !r.ok()) return r;
  if (copied) *copied = chunks.size();
  return {};
}

FileResult NoteFile::Remove(const std::vector<uint16_t>& numbers) {
  // An empty list drops the free records, which a list with numbers keeps.
  if (numbers.empty()) return Compact();
  // Everything but the numbers stays, the free records too.
  ChunkSet keep = ChunkSet::AllNotes();
  keep.Add(0);
  for (uint16_t n : numbers) keep.Drop(n);
  return chunks_.Compact(keep);
}

uint16_t ChooseNoteNumber(const CalendarIndex& index, const DayBuffer* openDay,
                          const NoteNumbers* handedOut) {
  auto used = std::make_unique<std::bitset<0x10000>>();
  if (openDay)
    for (const Appointment& a : openDay->record.appointments) used->set(a.noteNumber);
  if (handedOut)
    for (uint16_t n : *handedOut) used->set(n);
  for (const IndexEntry& e : index.entries())
    for (uint16_t n : e.noteNumbers) used->set(n);
  // Appointments without a note set bit 0; cleared, it cannot count as the smallest number in use.
  used->reset(0);
  if (used->none()) return 1;
  uint32_t smallest = 1;
  while (!used->test(smallest)) ++smallest;
  // The first free number above the smallest in use: a gap, or the largest plus one.
  for (uint32_t n = smallest + 1; n <= 0xFFFF; ++n)
    if (!used->test(n)) return static_cast<uint16_t>(n);
  // Reached when everything from the smallest up is taken: with only 65535 in use, this gives 1.
  for (uint32_t n = 1; n < smallest; ++n)
    if (!used->test(n)) return static_cast<uint16_t>(n);
  return 0;
}

}  // namespace quend
