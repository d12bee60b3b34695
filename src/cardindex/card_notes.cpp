#include "cardindex/card_notes.h"

#include <algorithm>
#include <array>

namespace quend {

namespace {

constexpr uint32_t kNoNumber = 0x10000;  // above every 16-bit number

}  // namespace

void EncodeChunk(const NoteChunk& chunk, uint8_t* out) {
  EncodeChunkRecord(chunk, ChunkText::kScrambled, out);
}

NoteChunk DecodeChunk(const uint8_t* in) {
  return DecodeChunkRecord(in, ChunkText::kScrambled);
}

uint16_t AllocateNoteNumber(const CardIndex& index) {
  // The ten highest numbers met, ascending.
  std::array<uint32_t, 10> t{};
  for (const auto& e : index.entries()) {
    if (e.noteNumber > t[0]) {
      t[0] = e.noteNumber;
      std::sort(t.begin(), t.end());
    }
  }
  uint32_t number = kNoNumber;
  for (size_t i = 0; i + 1 < t.size(); ++i) {
    if (t[i] != 0 && t[i] + 1 < t[i + 1]) {
      number = t[i] + 1;
      break;
    }
  }
  if (number == kNoNumber) number = t[9] == 0 ? 1 : t[9] + 1;
  // Near the top of the range the next number would be the pending mark or wrap to 0: take
  // the lowest free number instead.
  if (number >= kNoteNumberPending) {
    std::vector<bool> used(kNoNumber, false);
    for (const auto& e : index.entries()) used[e.noteNumber] = true;
    number = 1;
    while (number < kNoteNumberPending && used[number]) ++number;
  }
  return static_cast<uint16_t>(number);
}

CardStatus CardNotes::ReadNote(uint16_t number, std::string& text) {
  text.clear();
  if (number == 0) return CardStatus::kFound;
  size_t chunks = 0;
  if (!chunks_.GatherText(number, text, kNoteTextMax, &chunks).ok()) return CardStatus::kNoEntry;
  return chunks == 0 ? CardStatus::kNoEntry : CardStatus::kFound;
}

CardStatus CardNotes::LoadNote(NoteEdit& note) {
  note.state = NoteState::kLoaded;
  return ReadNote(note.number, note.text);
}

FileResult CardNotes::WriteNote(const NoteEdit* note, CardRecord& card, const CardIndex& index,
                                uint16_t stored, NoteSave& save) {
  save = NoteSave{};
  if (!note || note->state != NoteState::kEdited) return {};
  save.active = true;
  save.before = card.noteNumber;
  if (stored != kNoteNumberPending) save.old = stored;
  if (note->text.empty()) {
    card.noteNumber = 0;
    return {};
  }
  // Always a number of its own: the old chunks stay live until the card is written.
  const uint16_t fresh = AllocateNoteNumber(index);
  std::string_view text = note->text;
  if (text.size() > kNoteTextMax) text = text.substr(0, kNoteTextMax);
  if (FileResult r = chunks_.Append(fresh, text); !r.ok()) return r;
  save.fresh = fresh;
  card.noteNumber = fresh;
  return {};
}

FileResult CardNotes::FinishNote(const NoteSave& save) {
  if (!save.active || save.old == 0 || save.old == save.fresh) return {};
  return FreeNote(save.old);
}

void CardNotes::TakeBackNote(CardRecord& card, const NoteSave& save) {
  if (!save.active) return;
  // A failure leaves the chunks to the next save under the number, which frees them first.
  if (save.fresh != 0) (void)FreeNote(save.fresh);
  card.noteNumber = save.before;
}

FileResult CardNotes::FreeNote(uint16_t number) {
  return chunks_.Free(number);
}

FileResult CardNotes::CompactNotes(const std::vector<bool>* keep) {
  if (!keep) return chunks_.Compact();
  ChunkSet kept;
  const size_t known = std::min<size_t>(keep->size(), kNoNumber);
  for (size_t n = 1; n < known; ++n)
    if ((*keep)[n]) kept.Add(static_cast<uint16_t>(n));
  return chunks_.Compact(kept);
}

}  // namespace quend
