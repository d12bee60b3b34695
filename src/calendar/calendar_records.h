#pragma once
// The records of the calendar files and the working copy of one day. Every record is encoded
// and decoded field by field at its fixed offsets; texts are clear in memory and scrambled on
// the disk.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "shared/counted_string.h"

namespace quend {

constexpr int kSlotsPerDay = 8;
constexpr int kLinesPerDay = 8;
// The date text of a deleted MoreRecord.
inline constexpr std::string_view kDeletedDate = "88.88.88";

using ShortText = CountedString<40>;   // an appointment's "Kurznotiz"
using ExtraLine = CountedString<100>;  // a line of "mehr Termine"

// One appointment slot, 58 bytes inside a DayRecord.
struct Appointment {
  static constexpr size_t kBytes = 58;

  uint16_t level = 0;  // 0 white, 1 green, 2 yellow, 3 red
  TimeText startTime;  // empty: the slot is empty
  ShortText text;
  uint16_t noteNumber = 0;  // 0: no note
  TimeText endTime;
  uint8_t alarmDone = 0;

  bool Filled() const { return !startTime.empty(); }
  void Clear() { *this = Appointment(); }

  // The text is scrambled and stored NUL-terminated.
  void Encode(uint8_t* out) const;
  static Appointment Decode(const uint8_t* in);
  // Everything but the text, which stays empty: what the alarm queue and the index check read
  // from every slot of the file.
  static Appointment DecodeWithoutText(const uint8_t* in);
  // The text alone, in clear, into out (room for 40 characters): what a search reads.
  static std::string_view DecodeText(const uint8_t* in, char* out);
  // Single fields of an encoded slot, for the scans over every slot of the file at start.
  static bool SlotFilled(const uint8_t* in);
  static bool SlotAlarmDone(const uint8_t* in);
  static uint16_t DecodeNoteNumber(const uint8_t* in);
};

// A record of kalend.dat, 473 bytes. An empty date marks a free record.
struct DayRecord {
  static constexpr size_t kBytes = 473;

  DateText date;
  std::array<Appointment, kSlotsPerDay> appointments;

  void Encode(uint8_t* out) const;
  static DayRecord Decode(const uint8_t* in);
  // The bytes of slot k inside an encoded record.
  static const uint8_t* Slot(const uint8_t* in, size_t k) {
    return in + DateText::kBytes + k * Appointment::kBytes;
  }
  // Only the date of an encoded record, without decoding the rest.
  static DateText DecodeDate(const uint8_t* in) { return DateText::Decode(in); }
};

// An element of the CalendarIndex and a record of kalindex.dat, 28 bytes.
struct IndexEntry {
  static constexpr size_t kBytes = 28;

  DateText date;
  uint8_t hasMore = 0;
  uint16_t recordNumber = 0;  // 1-based in kalend.dat; 0: only extra lines
  std::array<uint16_t, kSlotsPerDay> noteNumbers{};

  void Encode(uint8_t* out) const;
  static IndexEntry Decode(const uint8_t* in);
};

// A record of morekal.dat, 818 bytes: the eight extra lines of a day, scrambled.
struct MoreRecord {
  static constexpr size_t kBytes = 818;

  DateText date;
  std::array<ExtraLine, kLinesPerDay> lines;

  void Encode(uint8_t* out) const;
  static MoreRecord Decode(const uint8_t* in);
  static DateText DecodeDate(const uint8_t* in) { return DateText::Decode(in); }
};

// A line from another book and the day it is filed under.
struct FiledLine {
  DateText date;
  ExtraLine line;
};

// Whether a text is a date of the TT.MM.JJ form that exists: a day a line can be filed under.
bool IsFilingDate(std::string_view date);

// Puts the line into the first empty one of the eight; false when it is there already or all
// eight are in use.
bool AddExtraLine(std::array<ExtraLine, kLinesPerDay>& lines, std::string_view line);

// The working copy of one day that every calendar view edits; texts in clear.
struct DayBuffer {
  int day = 0, month = 0, year = 0;  // decoded from the date, four-digit year
  DayRecord record;                  // record.date is the key of every operation
  int shownMonth = 0, shownYear = 0;
  std::array<ExtraLine, kLinesPerDay> lines;

  const DateText& date() const { return record.date; }
  Appointment& slot(int k) { return record.appointments[static_cast<size_t>(k)]; }  // 0-based
  // Sets the date and decodes day, month and year (the shown month stays the window's).
  void SetDate(std::string_view date);
};

// Little-endian fields.
inline void Put16(uint8_t* out, uint16_t v) {
  out[0] = static_cast<uint8_t>(v & 0xFF);
  out[1] = static_cast<uint8_t>(v >> 8);
}
inline uint16_t Get16(const uint8_t* in) {
  return static_cast<uint16_t>(in[0] | (in[1] << 8));
}

}  // namespace quend
