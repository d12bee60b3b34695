#include "cardindex/card_notes.h"

#include <algorithm>
#include <array>

#include "shared/record_file.h"
#include "shared/text_ops.h"

namespace quend {

namespace {

constexpr int kIdNoteText = 101;
constexpr int kIdSichern = 116;
constexpr int kIdNoteOk = 124;           // "&Ok": the note was taken
constexpr uint32_t kNoNumber = 0x10000;  // above every 16-bit number

}  // namespace

void EncodeChunk(const NoteChunk& chunk, uint8_t* out) {
  WriteCardU16(out, chunk.number);
  CountedString<50> text = chunk.text;
  ScrambleText(text);
  text.Encode(out + 2);
}

NoteChunk DecodeChunk(const uint8_t* in) {
  NoteChunk chunk;
  chunk.number = ReadCardU16(in);
  chunk.text = CountedString<50>::Decode(in + 2);
  ScrambleText(chunk.text);
  return chunk;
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

CardStatus CardNotes::ReadNote(uint16_t number) {
  noteText.clear();
  state = NoteState::kLoaded;
  if (number == 0) return CardStatus::kFound;
  RecordFile file(path_, kNoteChunkSize);
  std::vector<uint32_t> records;
  std::vector<uint8_t> bytes;
  if (!GatherChunks(file, map_, {number}, records, bytes).ok()) return CardStatus::kNoEntry;
  for (size_t k = 0; k < records.size(); ++k) {
    NoteChunk chunk = DecodeChunk(bytes.data() + k * kNoteChunkSize);
    size_t room = kNoteTextMax - std::min(kNoteTextMax, noteText.size());
    noteText.append(chunk.text.view().substr(0, room));
  }
  return records.empty() ? CardStatus::kNoEntry : CardStatus::kFound;
}

FileResult CardNotes::WriteNote(CardRecord& card, const CardIndex& index, uint16_t stored,
                                NoteSave& save) {
  save = NoteSave{};
  if (state != NoteState::kEdited) return {};
  save.active = true;
  save.before = card.noteNumber;
  if (stored != kNoteNumberPending) save.old = stored;
  if (noteText.empty()) {
    card.noteNumber = 0;
    return {};
  }
  // Always a number of its own: the old chunks stay live until the card is written.
  const uint16_t fresh = AllocateNoteNumber(index);
  RecordFile file(path_, kNoteChunkSize);
  if (!file.Exists())
    if (FileResult r = file.Create(); !r.ok()) return r;
  // Chunks left under the number by a crash or a failed save would join the new note.
  if (FileResult r = FreeNote(fresh); !r.ok()) return r;
  std::string_view text = noteText;
  if (text.size() > kNoteTextMax) text = text.substr(0, kNoteTextMax);
  std::string chunks;
  uint8_t raw[kNoteChunkSize];
  for (size_t at = 0; at < text.size(); at += kNoteChunkChars) {
    NoteChunk chunk;
    chunk.number = fresh;
    chunk.text = text.substr(at, kNoteChunkChars);
    EncodeChunk(chunk, raw);
    chunks.append(reinterpret_cast<const char*>(raw), kNoteChunkSize);
  }
  // FreeNote left the map in step with the file: it stays so only once the chunks are in.
  const bool mapped = map_.Valid(path_);
  map_.Invalidate();
  uint32_t first = 0;
  if (FileResult r = file.AppendAll(chunks, &first); !r.ok()) {
    // Nothing refers to the number yet: what came of the new note is freed again, or freed by
    // the next save that is given the number.
    (void)FreeNote(fresh);
    return r;
  }
  if (mapped) {
    map_.Appended(fresh, first, static_cast<uint32_t>(chunks.size() / kNoteChunkSize));
    map_.Stamp(path_);
  }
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
  if (save.fresh != 0) (void)FreeNote(save.fresh);  // as in WriteNote: freed later if not now
  card.noteNumber = save.before;
}

FileResult CardNotes::FreeNote(uint16_t number) {
  if (number == 0) return {};
  RecordFile file(path_, kNoteChunkSize);
  std::vector<uint32_t> records;
  std::vector<uint8_t> freed;
  if (FileResult r = GatherChunks(file, map_, {number}, records, freed); !r.ok())
    return r.missing() ? FileResult{} : r;
  if (records.empty()) return {};
  for (size_t k = 0; k < records.size(); ++k)
    WriteCardU16(freed.data() + k * kNoteChunkSize, 0);  // the text stays until the compaction
  map_.Invalidate();
  if (FileResult r = file.WriteEach(records, freed.data()); !r.ok()) return r;
  map_.Dropped(number);
  map_.Stamp(path_);
  return {};
}

FileResult CardNotes::CompactNotes(const std::vector<bool>* keep) {
  RecordFile file(path_, kNoteChunkSize);
  std::vector<uint8_t> bytes;
  uint32_t count = 0;
  if (FileResult r = file.ReadAll(bytes, count); !r.ok()) return r.missing() ? FileResult{} : r;
  std::string kept;
  kept.reserve(bytes.size());
  for (uint32_t k = 0; k < count; ++k) {
    const uint8_t* at = bytes.data() + k * kNoteChunkSize;
    uint16_t number = ReadCardU16(at);
    if (number == 0) continue;
    if (keep && (number >= keep->size() || !(*keep)[number])) continue;
    kept.append(reinterpret_cast<const char*>(at), kNoteChunkSize);
  }
  if (kept.size() == bytes.size()) {
    map_.Build(path_, bytes.data(), count, kNoteChunkSize);
    return {};
  }
  map_.Invalidate();
  if (FileResult r = file.ReplaceAll(kept); !r.ok()) return r;
  map_.Build(path_, reinterpret_cast<const uint8_t*>(kept.data()),
             static_cast<uint32_t>(kept.size() / kNoteChunkSize), kNoteChunkSize);
  return {};
}

namespace {

DialogTemplate MakeNoteDialog() {
  DialogTemplate t;
  t.name = "DLG_BEMERKUNG";
  t.caption = "Quendelhof - Bemerkung";
  t.width = 220;
  t.height = 150;
  ControlTemplate text = MakeControl(ControlKind::kMultiEdit, kIdNoteText, "", 6, 6, 208, 114);
  text.limit = static_cast<int>(kNoteTextMax);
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

int RunCardNoteDialog(Platform& platform, Dialog* parent, CardNotes& notes) {
  if (notes.state == NoteState::kUntouched) {
    if (notes.noteNumber != 0) {
      // A number without chunks is a broken link: the card loses it when it is saved next.
      if (notes.ReadNote(notes.noteNumber) == CardStatus::kNoEntry) notes.noteNumber = 0;
    } else {
      notes.noteText.clear();
    }
  }
  Dialog dialog(platform, CardNoteDialogTemplate(), parent);
  TransferValue text;
  text.text = notes.noteText;
  dialog.SetTransfer({text});
  auto take = [&] {
    TransferBuffer values = dialog.ReadTransfer();
    notes.noteText = values.empty() ? std::string() : values[0].text;
    if (notes.noteText.size() > kNoteTextMax) notes.noteText.resize(kNoteTextMax);
    notes.state = NoteState::kEdited;
    if (notes.noteNumber == 0) notes.noteNumber = kNoteNumberPending;
    if (notes.noteText.empty()) notes.noteNumber = 0;
    dialog.CloseWindow(kIdNoteOk);
  };
  dialog.OnCommand(kIdSichern, take);
  // Ended with the program, the note goes with its card as the card window keeps the card.
  dialog.OnTermination(take);
  dialog.OnCommand(kIdAbbruch, [&dialog] { dialog.CloseWindow(kIdAbbruch); });
  return RunModal(dialog);
}

}  // namespace quend
