#pragma once
// A program directory with the calendar's files, and small builders for days.
#include <string>
#include <vector>

#include "calendar/calendar_files.h"
#include "support/printers.h"
#include "support/temp_dir.h"

namespace quend::test {

struct Slot {
  std::string start, text, end;
  uint16_t note = 0;
  uint16_t level = 0;
};

inline DayBuffer Day(const std::string& date, const std::vector<Slot>& appointments,
                     const std::vector<std::string>& lines = {}) {
  DayBuffer b;
  b.SetDate(date);
  for (size_t k = 0; k < appointments.size(); ++k) {
    Appointment& a = b.record.appointments[k];
    a.startTime = appointments[k].start;
    a.text = appointments[k].text;
    a.endTime = appointments[k].end;
    a.noteNumber = appointments[k].note;
    a.level = appointments[k].level;
  }
  for (size_t k = 0; k < lines.size(); ++k) b.lines[k] = lines[k];
  return b;
}

class CalendarDir {
 public:
  uint32_t Records(const char* name, size_t size) {
    return static_cast<uint32_t>(dir.Read(name).size() / size);
  }
  DayBuffer Read(const std::string& date) {
    DayBuffer b;
    b.SetDate(date);
    EXPECT_TRUE(files.ReadDay(b).ok());
    return b;
  }

  TempDir dir;
  CalendarFiles files{dir.path()};
};

}  // namespace quend::test
