#include "calendar/calendar_notes.h"

#include <bitset>
#include <cstring>
#include <functional>
#include <memory>

#include "calendar/calendar_files.h"
#include "shared/file_messages.h"

namespace quend {

namespace {

struct ReadNotes {
  std::vector<uint8_t> bytes;
  uint32_t count = 0;
  uint16_t Number(uint32_t n) const { return Get16(bytes.data() + n * NoteRecord::kBytes); }
};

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

void NoteRecord::Encode(uint8_t* out) const {
  Put16(out, number);
  CountedString<50>(chunk.view()).Encode(out + 2);
}

NoteRecord NoteRecord::Decode(const uint8_t* in) {
  NoteRecord r;
  r.number = Get16(in);
  r.chunk = CountedString<50>::Decode(in + 2);
  return r;
}

std::string NoteFile::Load(uint16_t number) {
  std::string text;
  std::vector<uint32_t> records;
  std::vector<uint8_t> bytes;
  if (number == 0 || !GatherChunks(file_, map_, {number}, records, bytes).ok()) return text;
  for (size_t i = 0; i < records.size(); ++i)
    text += NoteRecord::Decode(bytes.data() + i * NoteRecord::kBytes).chunk.view();
  return text;
}

FileResult NoteFile::FreeRecords(const std::vector<uint8_t>& bytes,
                                 const std::vector<uint32_t>& records) {
  std::vector<uint8_t> freed(bytes);
  for (size_t i = 0; i < records.size(); ++i)
    Put16(freed.data() + i * NoteRecord::kBytes, 0);  // the chunk stays, free
  return file_.WriteEach(records, freed.data());
}

std::string NoteFile::Chunks(uint16_t number, const std::vector<NoteRecord>& chunks) {
  std::string records;
  uint8_t record[NoteRecord::kBytes];
  for (NoteRecord chunk : chunks) {
    chunk.number = number;
    chunk.Encode(record);
    records.append(reinterpret_cast<const char*>(record), NoteRecord::kBytes);
  }
  return records;
}

FileResult NoteFile::Store(uint16_t number, std::string_view text) {
  if (number == 0) return FileResult::Failed(FileOp::kWrite, file_.path(), EINVAL);
  if (!file_.Exists())
    if (FileResult r = file_.Create(); !r.ok()) return r;
  std::vector<uint32_t> left;
  std::vector<uint8_t> leftBytes;
  if (FileResult r = GatherChunks(file_, map_, {number}, left, leftBytes); !r.ok()) return r;
  // Until the writes are through, the map may not describe the file.
  map_.Invalidate();
  // Records a crash or a failed save left under the number would join the new text.
  if (FileResult r = FreeRecords(leftBytes, left); !r.ok()) return r;
  std::vector<NoteRecord> chunks;
  for (size_t at = 0; at < text.size(); at += NoteRecord::kChunk) {
    NoteRecord r;
    r.chunk = text.substr(at, NoteRecord::kChunk);
    chunks.push_back(r);
  }
  uint32_t first = 0;
  if (FileResult r = file_.AppendAll(Chunks(number, chunks), &first); !r.ok()) {
    // Nothing refers to the number yet: what came of the text is freed again, or by the next
    // store under the number.
    (void)Delete(number);
    return r;
  }
  map_.Dropped(number);
  map_.Appended(number, first, static_cast<uint32_t>(chunks.size()));
  map_.Stamp(file_.path());
  return {};
}

FileResult NoteFile::Delete(const std::vector<uint16_t>& numbers) {
  std::vector<uint32_t> records;
  std::vector<uint8_t> bytes;
  if (FileResult r = GatherChunks(file_, map_, numbers, records, bytes); !r.ok())
    return r.missing() ? FileResult{} : r;
  if (records.empty()) return {};
  map_.Invalidate();
  if (FileResult r = FreeRecords(bytes, records); !r.ok()) return r;
  for (uint16_t n : numbers) map_.Dropped(n);
  map_.Stamp(file_.path());
  return {};
}

FileResult NoteFile::Copy(uint16_t from, uint16_t to, size_t* copied) {
  if (copied) *copied = 0;
  if (to == 0 || to == from) return FileResult::Failed(FileOp::kWrite, file_.path(), EINVAL);
  std::vector<uint32_t> stale, fromRecords;
  std::vector<uint8_t> staleBytes, fromBytes;
  if (FileResult r = GatherChunks(file_, map_, {to}, stale, staleBytes); !r.ok()) return r;
  if (FileResult r = GatherChunks(file_, map_, {from}, fromRecords, fromBytes); !r.ok()) return r;
  std::vector<NoteRecord> chunks;
  for (size_t i = 0; i < fromRecords.size() && chunks.size() < kCopyChunks; ++i)
    chunks.push_back(NoteRecord::Decode(fromBytes.data() + i * NoteRecord::kBytes));
  map_.Invalidate();
  // Records left behind under the new number would join the copy.
  if (FileResult r = FreeRecords(staleBytes, stale); !r.ok()) return r;
  uint32_t first = 0;
  if (FileResult r = file_.AppendAll(Chunks(to, chunks), &first); !r.ok()) {
    (void)Delete(to);  // the append's failure is the one told; the next copy frees the rest
    return r;
  }
  map_.Dropped(to);
  map_.Appended(to, first, static_cast<uint32_t>(chunks.size()));
  map_.Stamp(file_.path());
  if (copied) *copied = chunks.size();
  return {};
}

FileResult NoteFile::Compact() {
  return Remove({});
}

FileResult NoteFile::Remove(const std::vector<uint16_t>& numbers) {
  ReadNotes f;
  if (FileResult r = file_.ReadAll(f.bytes, f.count); !r.ok())
    return r.missing() ? FileResult{} : r;
  // Compaction drops the free records; a removal drops only the given numbers.
  const bool compact = numbers.empty();
  auto gone = std::make_unique<std::bitset<0x10000>>();
  for (uint16_t n : numbers) gone->set(n);
  std::string kept;
  kept.reserve(f.bytes.size());
  for (uint32_t n = 0; n < f.count; ++n) {
    uint16_t number = f.Number(n);
    bool drop = compact ? number == 0 : gone->test(number);
    if (!drop)
      kept.append(reinterpret_cast<const char*>(f.bytes.data()) + n * NoteRecord::kBytes,
                  NoteRecord::kBytes);
  }
  if (kept.size() == f.bytes.size()) {  // nothing to drop: the file stays
    map_.Build(file_.path(), f.bytes.data(), f.count, NoteRecord::kBytes);
    return {};
  }
  map_.Invalidate();
  if (FileResult r = file_.ReplaceAll(kept); !r.ok()) return r;
  map_.Build(file_.path(), reinterpret_cast<const uint8_t*>(kept.data()),
             static_cast<uint32_t>(kept.size() / NoteRecord::kBytes), NoteRecord::kBytes);
  return {};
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
  used->reset(0);
  if (used->none()) return 1;
  uint32_t smallest = 1;
  while (!used->test(smallest)) ++smallest;
  // The first free number above the smallest in use: a gap, or the largest plus one.
  for (uint32_t n = smallest + 1; n <= 0xFFFF; ++n)
    if (!used->test(n)) return static_cast<uint16_t>(n);
  for (uint32_t n = 1; n < smallest; ++n)
    if (!used->test(n)) return static_cast<uint16_t>(n);
  return 0;
}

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
