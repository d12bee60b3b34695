#pragma once
// One input of the iCalendar fuzzer: read as a file of another program, planned into an empty
// calendar, patched as a server's object and read as one. Shared by the fuzz target and the
// test that runs its seeds.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "calendar/calendar_files.h"
#include "calendar/ical_exchange.h"
#include "calendar/ical_mapping.h"

namespace quend::fuzz {

inline void IcalInput(const uint8_t* data, size_t size, CalendarFiles& empty) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  ClockTime now;
  now.year = 2027;
  now.month = 1;
  now.day = 2;
  const IcalReadResult read = ReadIcal(text, OneYearFrom(now));
  if (read.ok) {
    CalendarImport plan = PlanCalendarImport(read, empty, {30, 240, 1440, 2880}, now, "f");
    (void)plan;
  }
  IcalSettings settings;
  settings.stamp = now;
  Appointment a;
  a.startTime = "09:00";
  a.text = "x";
  (void)PatchAppointmentEvent(text, "02.01.27", a, "n", settings);
  (void)PatchExtraLineEvent(text, "02.01.27", 1, "z", settings);
  (void)ReadEventObject(text, settings, OneYearFrom(now));
}

}  // namespace quend::fuzz
