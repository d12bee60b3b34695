/*
 * Converts the calendar's records between memory and their fixed byte layouts on disk, and keeps
 * the date parts of the open day in step with its record. A DayRecord is a date followed by its
 * appointments, each encoded by Appointment at a fixed stride. Appointment texts and extra lines
 * are scrambled on writing and restored on reading. Dates, times, levels and note numbers stay
 * plain, so the small static readers can take them straight from the raw bytes.
 */
#include "calendar/calendar_records.h"

#include <cctype>
#include <cstring>

#include "shared/date_time.h"
#include "shared/text_ops.h"

namespace quend {

namespace {

// A changed string capacity or slot count would shift every field behind it and make existing
// files unreadable; these checks stop the build instead.
static_assert(Appointment::kBytes == 2 + TimeText::kBytes + 41 + 2 + TimeText::kBytes + 1);
static_assert(DayRecord::kBytes == DateText::kBytes + kSlotsPerDay * Appointment::kBytes);
static_assert(IndexEntry::kBytes == DateText::kBytes + 1 + 2 + 2 * kSlotsPerDay);
static_assert(MoreRecord::kBytes == DateText::kBytes + kLinesPerDay * ExtraLine::kBytes + 1);

// Byte offsets within one appointment of 58 bytes: level 0-1, start 2-7, text 8-48, note number
// 49-50, end 51-56, alarm flag 57.
constexpr size_t kLevel = 0, kStart = 2, kText = 8, kTextBytes = 41, kNote = 49, kEnd = 51,
                 kAlarm = 57;

// A counted string written with nothing behind its length, so that stale characters of an
// edited text never reach the disk.
template <size_t N>
void EncodeClean(const CountedString<N>& s, uint8_t* out) {
  CountedString<N>(s.view()).Encode(out);
}

template <size_t N>
void EncodeScrambled(const CountedString<N>& s, uint8_t* out) {
  // Works on a copy, so that the caller's text stays in clear.
  CountedString<N> c(s.view());
  ScrambleText(c);
  c.Encode(out);
}

template <size_t N>
CountedString<N> DecodeScrambled(const uint8_t* in) {
  CountedString<N> c = CountedString<N>::Decode(in);
  // The same call that scrambled the text restores it. Building a new string from the view then
  // drops whatever the file held behind the length.
  ScrambleText(c);
  return CountedString<N>(c.view());
}

}  // namespace

void Appointment::Encode(uint8_t* out) const {
  // Needed for the text: only its characters are copied below, and its closing NUL and unused rest
  // come from these zeros.
  std::memset(out, 0, kBytes);
  Put16(out + kLevel, level);
  EncodeClean(startTime, out + kStart);
  // Scrambled characters, then the NUL; the mask is no typable character, so no scrambled
  // character reads as the end.
  ShortText t(text.view());
  ScrambleText(t);
  std::memcpy(out + kText, t.data(), t.size());
  Put16(out + kNote, noteNumber);
  EncodeClean(endTime, out + kEnd);
  out[kAlarm] = alarmDone;
}

Appointment Appointment::Decode(const uint8_t* in) {
  Appointment a = DecodeWithoutText(in);
  char text[ShortText::kCapacity];
  a.text.Assign(DecodeText(in, text));
  return a;
}

// Leaves the text empty, which spares the unscrambling for readers that need only the other
// fields.
Appointment Appointment::DecodeWithoutText(const uint8_t* in) {
  Appointment a;
  a.level = Get16(in + kLevel);
  a.startTime = TimeText::Decode(in + kStart);
  a.noteNumber = Get16(in + kNote);
  a.endTime = TimeText::Decode(in + kEnd);
  a.alarmDone = in[kAlarm];
  static_assert(kText + kTextBytes == kNote);
  return a;
}

// The first byte of a counted string is its length, so a slot counts as filled when its start time
// is not empty.
bool Appointment::SlotFilled(const uint8_t* in) { return in[kStart] != 0; }
bool Appointment::SlotAlarmDone(const uint8_t* in) { return in[kAlarm] != 0; }
uint16_t Appointment::DecodeNoteNumber(const uint8_t* in) { return Get16(in + kNote); }

// out must have room for ShortText::kCapacity bytes, and the returned view points into it, so the
// buffer has to outlive the view.
std::string_view Appointment::DecodeText(const uint8_t* in, char* out) {
  // All 40 bytes in clear in one pass the compiler can widen: a search decodes every text of
  // the file.
  const uint8_t* text = in + kText;
  for (size_t i = 0; i < ShortText::kCapacity; ++i)
    out[i] = static_cast<char>(text[i] ^ kScrambleMask);
  // Searches the raw bytes, not out: the NUL is stored unscrambled and has become the mask
  // character in out. Without a NUL the text fills all 40 bytes.
  const void* end = std::memchr(text, 0, ShortText::kCapacity);
  return std::string_view(out, end ? static_cast<size_t>(static_cast<const uint8_t*>(end) - text)
                                   : ShortText::kCapacity);
}

void DayRecord::Encode(uint8_t* out) const {
  EncodeClean(date, out);
  for (size_t k = 0; k < appointments.size(); ++k)
    appointments[k].Encode(out + DateText::kBytes + k * Appointment::kBytes);
}

DayRecord DayRecord::Decode(const uint8_t* in) {
  DayRecord r;
  r.date = DateText::Decode(in);
  for (size_t k = 0; k < r.appointments.size(); ++k)
    r.appointments[k] = Appointment::Decode(in + DateText::kBytes + k * Appointment::kBytes);
  return r;
}

void IndexEntry::Encode(uint8_t* out) const {
  EncodeClean(date, out);
  // The date takes bytes 0-8, this flag 9, the record number 10-11, and the note numbers follow
  // from 12 in steps of 2.
  out[9] = hasMore;
  Put16(out + 10, recordNumber);
  for (size_t k = 0; k < noteNumbers.size(); ++k) Put16(out + 12 + 2 * k, noteNumbers[k]);
}

IndexEntry IndexEntry::Decode(const uint8_t* in) {
  IndexEntry e;
  e.date = DateText::Decode(in);
  // Any non-zero byte is read as 1.
  e.hasMore = in[9] ? 1 : 0;
  e.recordNumber = Get16(in + 10);
  for (size_t k = 0; k < e.noteNumbers.size(); ++k) e.noteNumbers[k] = Get16(in + 12 + 2 * k);
  return e;
}

void MoreRecord::Encode(uint8_t* out) const {
  EncodeClean(date, out);
  for (size_t k = 0; k < lines.size(); ++k)
    EncodeScrambled(lines[k], out + DateText::kBytes + k * ExtraLine::kBytes);
  out[kBytes - 1] = 0;
}

MoreRecord MoreRecord::Decode(const uint8_t* in) {
  MoreRecord r;
  r.date = DateText::Decode(in);
  for (size_t k = 0; k < r.lines.size(); ++k)
    r.lines[k] =
        DecodeScrambled<ExtraLine::kCapacity>(in + DateText::kBytes + k * ExtraLine::kBytes);
  return r;
}

bool IsFilingDate(std::string_view date) {
  if (date.size() != 8 || date[2] != '.' || date[5] != '.') return false;
  // The length was tested first, so these positions exist. The cast matters because isdigit() is
  // undefined for negative values, which ANSI characters above 127 can be as plain char.
  for (size_t i : {0, 1, 3, 4, 6, 7})
    if (std::isdigit(static_cast<unsigned char>(date[i])) == 0) return false;
  return WeekdayOf(date) != kInvalidWeekday;
}

// Puts the line into the first empty place. False means that nothing was stored: the line already
// stands before that place, all places are taken, or the line itself is empty, as it then equals
// the empty place.
bool AddExtraLine(std::array<ExtraLine, kLinesPerDay>& lines, std::string_view line) {
  for (ExtraLine& l : lines) {
    if (l == line) return false;
    if (l.empty()) {
      l = line;
      return true;
    }
  }
  return false;
}

void DayBuffer::SetDate(std::string_view date) {
  record.date = date;
  // Splits the stored date rather than the argument, so day, month and year match what the record
  // holds. Setting record.date directly would leave them stale, and the page caption is painted
  // from them.
  DateParts p = SplitDateText(record.date);
  day = p.day;
  month = p.month;
  year = p.year;
}

}  // namespace quend
