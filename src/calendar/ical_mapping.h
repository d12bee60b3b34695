#pragma once
// The calendar in iCalendar terms, object by object: one appointment (with its note) as one
// VEVENT, one extra line as one all-day VEVENT, and back; and the patch of an event that another
// program wrote, so that what we do not map (LOCATION, ATTENDEE, RRULE …) survives our change.
// Pure functions over the stores' records: an export, an import and a server sync use them
// without a window. Texts in the records are Windows-1252, iCalendar texts are UTF-8.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "calendar/calendar_records.h"
#include "platform/clock.h"

namespace quend {

class IniFile;

// What the mapping needs of the installation: the lead times of the four levels (minutes), the
// salt of the UIDs and the moment of DTSTAMP.
struct IcalSettings {
  std::array<uint32_t, 4> leadTimes{30, 240, 1440, 2880};
  std::string salt;
  ClockTime stamp;  // local time of the platform clock; written as UTC
};

// [Kalender] Alarm_Weiss_/Gruen_/Gelb_/Rot_ d, h, min as minutes, as the alarms count them.
std::array<uint32_t, 4> ReadLeadTimes(const IniFile& ini);

// The properties of our own that carry what iCalendar has no field for.
inline constexpr const char* kLevelProperty = "X-QUENDELHOF-STUFE";
inline constexpr const char* kLineProperty = "X-QUENDELHOF-ZEILE";

// UIDs: a pure function of the salt and the content that identifies an entry (date, start and
// text; for an extra line date and text), so that exporting twice gives the same UIDs and two
// installations never give the same. occurrence tells equal entries of one day apart.
std::string AppointmentUid(std::string_view salt, std::string_view date, const Appointment& a,
                           int occurrence = 0);
std::string ExtraLineUid(std::string_view salt, std::string_view date, std::string_view line,
                         int occurrence = 0);

// One VEVENT, "BEGIN:VEVENT" to "END:VEVENT", CRLF, folded and escaped. date is a DateText.
// Floating local times: the calendar's times are wall-clock times without a zone.
std::string AppointmentEvent(std::string_view date, const Appointment& a, std::string_view note,
                             const IcalSettings& settings, int occurrence = 0);
// lineNumber 1..8.
std::string ExtraLineEvent(std::string_view date, int lineNumber, std::string_view line,
                           const IcalSettings& settings, int occurrence = 0);
// The events (each as the two functions above write them) in one VCALENDAR; or its first and
// last lines, for a file written event by event.
std::string CalendarObject(const std::vector<std::string>& events);
std::string CalendarBegin();
std::string CalendarEnd();

// One event of a file as found, before it is fitted into the calendar: an occurrence in the
// calendar's local time.
struct IcalItem {
  int line = 0;         // the line of its BEGIN:VEVENT
  bool allDay = false;  // DTSTART;VALUE=DATE
  int year = 0, month = 0, day = 0;
  int startMinute = -1;  // minutes of the day; -1 for all-day
  int endMinute = -1;    // -1: no end on the start day
  // The last day it covers: all-day events inclusive, timed ones the day they end.
  int lastYear = 0, lastMonth = 0, lastDay = 0;
  std::string summary, description;  // UTF-8, unescaped
  int level = -1;                    // from our own property; -1 when absent
  int alarmLead = -1;                // minutes before the start of its first alarm; -1 none
  int lineNumber = 0;                // from our own property; 0 when absent
  std::string uid;
  bool repeated = false;  // one occurrence of a repeating event
  // What the event holds that the calendar has no field for ("Ort", "Teilnehmer" …), in
  // Windows-1252: told in the preview, never dropped silently.
  std::vector<std::string> unmapped;
};

// Where the events of a file are read: repeating events are expanded between the two days
// (inclusive, four-digit years).
struct IcalWindow {
  int fromYear = 1980, fromMonth = 1, fromDay = 1;
  int toYear = 2079, toMonth = 12, toDay = 31;
};
// The default window: one year from today.
IcalWindow OneYearFrom(const ClockTime& today);

// What the file holds apart from its events, each with its line: told in the preview.
struct IcalSkipped {
  int line = 0;
  std::string what;    // Windows-1252
  std::string reason;  // Windows-1252
};

struct IcalReadResult {
  bool ok = false;
  int errorLine = 0;  // the physical line (1-based) where the file is damaged
  std::string error;  // Windows-1252, why
  std::vector<IcalItem> items;
  std::vector<IcalSkipped> skipped;
};

// Reads a VCALENDAR (or a file of several): TZID and VTIMEZONE and UTC times become the local
// time of this machine, RRULE/RDATE/EXDATE are expanded within the window. A damaged file reads
// as not ok with the line and the reason, and no items.
IcalReadResult ReadIcal(std::string_view text, const IcalWindow& window);

// What an item becomes in the calendar, and what was changed on the way.
struct FittedEntry {
  bool line = false;  // an extra line (all-day) instead of an appointment
  DateText date;
  Appointment appointment;  // the text cut to 40, level from the property or the alarm
  std::string note;         // Windows-1252, "\r\n" line ends; the full text in front when cut
  ExtraLine extraLine;
  int lineNumber = 0;
  std::vector<std::string> changes;  // Windows-1252 reasons (cut, no end, replaced characters)
  int replacedCharacters = 0;
};
// One day of an item (day k of an all-day span counts from 0) as an entry; alarms whose time lies
// before now are marked confirmed. Empty when the day lies outside 1980..2079.
std::optional<FittedEntry> FitItem(const IcalItem& item, const std::array<uint32_t, 4>& leadTimes,
                                   const ClockTime& now, int dayOfSpan = 0);
// The number of days an item covers (1 for a timed event).
int SpanDays(const IcalItem& item);

// For a sync: one VEVENT (in a VCALENDAR or alone) as entries; nullopt when it is damaged.
std::optional<std::vector<FittedEntry>> ReadEventObject(std::string_view text,
                                                        const IcalSettings& settings,
                                                        const IcalWindow& window);

// The original VCALENDAR text (as the server holds it) with only the mapped properties of its
// first VEVENT replaced by the changed record: DTSTART/DTEND (a time that maps to the same local
// time keeps its zone), SUMMARY and DESCRIPTION (kept when they map to the same text), our
// level property and the VALARMs, DTSTAMP. Everything else stays. nullopt when the original
// cannot be read.
std::optional<std::string> PatchAppointmentEvent(std::string_view original, std::string_view date,
                                                 const Appointment& a, std::string_view note,
                                                 const IcalSettings& settings);
std::optional<std::string> PatchExtraLineEvent(std::string_view original, std::string_view date,
                                               int lineNumber, std::string_view line,
                                               const IcalSettings& settings);

}  // namespace quend
