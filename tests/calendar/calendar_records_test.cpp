// The byte layouts of the calendar's records, written from their offsets by hand.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "calendar/calendar_notes.h"
#include "calendar/calendar_records.h"
#include "shared/text_ops.h"

namespace quend {
namespace {

// Writes a length byte and then the characters, without a terminator. The vector must already have
// room for s.size() + 1 bytes from the offset; the rest of the field keeps its zeros.
void PutCounted(std::vector<uint8_t>& b, size_t at, std::string_view s) {
  b[at] = static_cast<uint8_t>(s.size());
  std::memcpy(b.data() + at + 1, s.data(), s.size());
}

TEST(CalendarRecordsTest, DayRecordAtItsOffsets) {
  DayRecord r;
  r.date = "05.03.96";
  Appointment& a = r.appointments[2];  // appointment 3
  a.level = 0x0203;
  a.startTime = "09:30";
  a.text = "Zahnarzt";
  a.noteNumber = 0x1234;
  a.endTime = "10:00";
  a.alarmDone = 1;

  // 9 bytes of date and eight appointments of 58 make 473.
  std::vector<uint8_t> want(473, 0);
  PutCounted(want, 0, "05.03.96");
  // The third appointment starts at 9 + 116 = 125.
  const size_t base = 9 + 58 * 2;
  // Numbers are stored low byte first, so 0x0203 becomes 03 02.
  want[base] = 0x03;
  want[base + 1] = 0x02;
  PutCounted(want, base + 2, "09:30");
  const std::string text = "Zahnarzt";
  // The text has no length byte. It fills offsets 8 to 48, 40 characters and a NUL, and only the
  // characters are masked; the zeros behind them stay zero.
  for (size_t i = 0; i < text.size(); ++i) want[base + 8 + i] = text[i] ^ kScrambleMask;
  want[base + 49] = 0x34;
  want[base + 50] = 0x12;
  PutCounted(want, base + 51, "10:00");
  want[base + 57] = 1;

  // Filled with 0xEE so that a byte Encode leaves unwritten shows up as a difference.
  std::vector<uint8_t> got(473, 0xEE);
  r.Encode(got.data());
  EXPECT_EQ(got, want);

  // Decoded from the bytes set by hand, not from Encode's output, so a mistake shared by both
  // directions cannot cancel out.
  DayRecord back = DayRecord::Decode(want.data());
  EXPECT_EQ(back.date, "05.03.96");
  EXPECT_EQ(back.appointments[2].text, "Zahnarzt");
  EXPECT_EQ(back.appointments[2].level, 0x0203);
  EXPECT_EQ(back.appointments[2].noteNumber, 0x1234);
  EXPECT_EQ(back.appointments[2].endTime, "10:00");
  EXPECT_EQ(back.appointments[2].alarmDone, 1);
  EXPECT_FALSE(back.appointments[0].Filled());
}

TEST(CalendarRecordsTest, FullTextKeepsItsNulAndStaleCharactersNeverReachTheDisk) {
  Appointment a;
  a.text = std::string(40, 'x');
  a.startTime = "08:00";
  a.startTime.SetLength(2);  // "08" with ":00" behind the length
  std::vector<uint8_t> b(58);
  a.Encode(b.data());
  EXPECT_EQ(b[8 + 39], 'x' ^ kScrambleMask);
  // The NUL at offset 48 is stored unmasked, even behind a full text.
  EXPECT_EQ(b[8 + 40], 0);
  EXPECT_EQ(b[2], 2);
  // Offset 2 is the length and 3 and 4 hold "08", so a stale colon would land at 5.
  EXPECT_EQ(b[5], 0);  // behind the length
  EXPECT_EQ(Appointment::Decode(b.data()).text, std::string(40, 'x'));
}

TEST(CalendarRecordsTest, MoreRecordAtItsOffsets) {
  MoreRecord r;
  r.date = "31.12.95";
  r.lines[0] = "Geburtstag";
  r.lines[7] = std::string(100, 'z');
  // The date and eight lines of 101 bytes reach 817; the one byte after them is expected to be
  // zero.
  std::vector<uint8_t> want(818, 0);
  PutCounted(want, 0, "31.12.95");
  want[9] = 10;
  const std::string l1 = "Geburtstag";
  for (size_t i = 0; i < l1.size(); ++i) want[10 + i] = l1[i] ^ kScrambleMask;
  want[9 + 101 * 7] = 100;
  for (size_t i = 0; i < 100; ++i) want[9 + 101 * 7 + 1 + i] = 'z' ^ kScrambleMask;
  std::vector<uint8_t> got(818, 0xEE);
  r.Encode(got.data());
  EXPECT_EQ(got, want);
  MoreRecord back = MoreRecord::Decode(want.data());
  EXPECT_EQ(back.lines[0], "Geburtstag");
  EXPECT_EQ(back.lines[7], std::string(100, 'z'));
}

TEST(CalendarRecordsTest, NoteAndIndexRecordsAtTheirOffsets) {
  NoteRecord n;
  n.number = 0x0102;
  n.chunk = "Bitte Unterlagen mitbringen";
  std::vector<uint8_t> want(53, 0);
  want[0] = 0x02;
  want[1] = 0x01;
  PutCounted(want, 2, "Bitte Unterlagen mitbringen");  // notes are not scrambled
  std::vector<uint8_t> got(53, 0xEE);
  n.Encode(got.data());
  EXPECT_EQ(got, want);

  IndexEntry e;
  e.date = "01.01.96";
  e.hasMore = 1;
  e.recordNumber = 0x0A0B;
  e.noteNumbers[7] = 0xFFFE;
  // 9 bytes of date, 1 flag, 2 for the record number and eight note numbers of 2 make 28, so the
  // last number sits at 26.
  std::vector<uint8_t> ie(28, 0);
  PutCounted(ie, 0, "01.01.96");
  ie[9] = 1;
  ie[10] = 0x0B;
  ie[11] = 0x0A;
  ie[26] = 0xFE;
  ie[27] = 0xFF;
  std::vector<uint8_t> igot(28, 0xEE);
  e.Encode(igot.data());
  EXPECT_EQ(igot, ie);
}

TEST(CalendarRecordsTest, DamagedLengthsAreClamped) {
  std::vector<uint8_t> b(473, 'A');  // every length byte 65, every text without NUL
  DayRecord r = DayRecord::Decode(b.data());
  // The stored length 65 is cut to what each field holds, 8 for a date and 5 for a time.
  EXPECT_EQ(r.date.size(), 8u);
  EXPECT_EQ(r.appointments[0].startTime.size(), 5u);
  EXPECT_EQ(r.appointments[0].text.size(), 40u);
  std::vector<uint8_t> m(818, 0xFF);
  MoreRecord mr = MoreRecord::Decode(m.data());
  // Here the length byte is 255 and the line holds 100.
  EXPECT_EQ(mr.lines[7].size(), 100u);
}

}  // namespace
}  // namespace quend
