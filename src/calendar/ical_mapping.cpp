/*
 * Turns calendar entries into iCalendar text and back, and rewrites a single event of another
 * program in place. Writing builds each VEVENT line by line, while reading checks the grammar
 * first, lets libical parse the same lines, then expands each event into plain items that a second
 * step fits to what a calendar day can hold. Moments are compared as minutes since 1970 in local
 * wall time, so a day is the value divided by 1440 and the time is the remainder. Patching joins
 * both directions: it reads what the original maps to now, builds our own event, and swaps in the
 * parts that differ. Stored text is Windows-1252 and file text is UTF-8, with the conversion done
 * at the border between them.
 */
#include "calendar/ical_mapping.h"

#include "calendar/calendar_notes.h"

#include <libical/ical.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <set>

#include "platform/ansi_text.h"
#include "platform/codepage.h"
#include "shared/content_lines.h"
#include "shared/date_time.h"
#include "shared/ini_file.h"

namespace quend {

namespace {

// ---------------------------------------------------------------------------------------------
// Days and times

// Days since 1970-01-01 of a proleptic Gregorian date.
long DaysFromCivil(int y, int m, int d) {
  // The year is counted from March, so that the leap day is the last day of a year and the month
  // lengths follow one formula. January and February therefore belong to the year before:
  // 1970-01-01 is computed with y = 1969.
  y -= m <= 2;
  // Division truncates toward zero; the 399 makes it round down for negative years, so that the
  // year within the 400-year era stays in 0..399.
  const long era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // An era has 146097 days, and 719468 shifts the zero point to 1970. For 1970-01-01: era 4, yoe
  // 369, doy 306, doe 135080, and 584388 + 135080 - 719468 = 0.
  return era * 146097 + static_cast<long>(doe) - 719468;
}

// The exact inverse of DaysFromCivil, and the means by which the code does date arithmetic:
// convert to days, add, convert back. Month and year ends and leap days then need no case of their
// own.
void CivilFromDays(long z, int& y, int& m, int& d) {
  z += 719468;
  const long era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  // The divisions take the leap days out of the day count before it is divided by 365; without
  // them the last days of an era would fall into the wrong year. Day 0 gives doe 135080 and
  // (135080 - 92 + 3 - 0) / 365 = 369.
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  // mp counts months from March = 0, so 10 and 11 are January and February, which belong to the
  // next civil year; the last term of the year line adds that year back.
  m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  y = static_cast<int>(yoe) + static_cast<int>(era) * 400 + (m <= 2);
}

// Fills from the right into a string of zeros, so the width is fixed whatever the value: Digits(7,
// 2) is "07". Digits that do not fit are dropped at the left, and zero or a negative value gives
// all zeros.
std::string Digits(int v, int width) {
  std::string out(static_cast<size_t>(width), '0');
  for (int i = width - 1; i >= 0 && v > 0; --i, v /= 10)
    out[static_cast<size_t>(i)] = static_cast<char>('0' + v % 10);
  return out;
}

// "20270312" of a DateText.
std::string IcalDate(std::string_view date) {
  const DateParts p = SplitDateText(date);
  return Digits(p.year, 4) + Digits(p.month, 2) + Digits(p.day, 2);
}

// DTEND of a date is exclusive, so a one-day event ends on the following day. The step goes
// through the day count and rolls over by itself: 31 December 2027 gives "20280101".
std::string IcalDateAfter(std::string_view date) {
  const DateParts p = SplitDateText(date);
  int y, m, d;
  CivilFromDays(DaysFromCivil(p.year, p.month, p.day) + 1, y, m, d);
  return Digits(y, 4) + Digits(m, 2) + Digits(d, 2);
}

// Written without a "Z" or a zone, which makes it a floating time: the reader takes it as local
// wall time. "09:30" becomes "T093000".
std::string IcalTime(std::string_view time) {
  const TimeParts t = SplitTimeText(time);
  return "T" + Digits(t.hours, 2) + Digits(t.minutes, 2) + "00";
}

// DTSTAMP is UTC: the platform clock's local time through the machine's zone.
std::string UtcStampOf(const ClockTime& c) {
  std::tm local{};
  local.tm_year = c.year - 1900;
  local.tm_mon = c.month - 1;
  local.tm_mday = c.day;
  local.tm_hour = c.hour;
  local.tm_min = c.minute;
  local.tm_sec = c.second;
  // -1 leaves it to mktime to find out whether summer time applies on that date; a fixed 0 would
  // shift the stamp by an hour in summer.
  local.tm_isdst = -1;
  const time_t t = std::mktime(&local);
  std::tm utc{};
  gmtime_r(&t, &utc);
  return Digits(utc.tm_year + 1900, 4) + Digits(utc.tm_mon + 1, 2) + Digits(utc.tm_mday, 2) + "T" +
         Digits(utc.tm_hour, 2) + Digits(utc.tm_min, 2) + Digits(utc.tm_sec, 2) + "Z";
}

// ---------------------------------------------------------------------------------------------
// Texts

// A stored text as an iCalendar text value: UTF-8, escaped. A note's "\r\n" is one line end;
// other control characters are not allowed in a text value and are left out.
std::string TextValue(std::string_view cp1252) {
  // Most of the work below is needed just for texts with control characters; one without them is
  // converted and escaped directly, with no copy.
  bool plain = true;
  for (unsigned char c : cp1252) plain = plain && c >= 0x20 && c != 0x7F;
  if (plain) return EscapeContentText(Cp1252ToUtf8(cp1252));
  std::string clean;
  clean.reserve(cp1252.size());
  for (size_t i = 0; i < cp1252.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(cp1252[i]);
    if (c == '\r') {
      clean += '\n';
      // The "\n" of a "\r\n" pair is stepped over, since the "\r" has already produced the line
      // end. A lone "\r" counts as a line end as well.
      if (i + 1 < cp1252.size() && cp1252[i + 1] == '\n') ++i;
    } else if (c == '\n' || c == '\t' || (c >= 0x20 && c != 0x7F)) {
      clean += static_cast<char>(c);
    }
  }
  return EscapeContentText(Cp1252ToUtf8(clean));
}

// UTF-8 to Windows-1252, line ends as lineEnd, other control characters left out; characters
// that have no code there become "?" and are counted.
int ToCp1252(std::string_view utf8, std::string& out, std::string_view lineEnd) {
  std::string bytes;
  // The count comes from the conversion alone. Control characters dropped further down are not in
  // it, so the user is told about characters that became "?" and not about those.
  int replaced = Utf8ToCp1252Counted(utf8, bytes);
  out.clear();
  out.reserve(bytes.size());
  for (size_t i = 0; i < bytes.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(bytes[i]);
    if (c == '\r' || c == '\n') {
      // A "\r\n" pair gives one lineEnd, not two. Callers pass " " for titles, which have to stay
      // on one line, and "\r\n" for notes.
      if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
      out += lineEnd;
    } else if (c == '\t') {
      out += ' ';
    } else if (c >= 0x20 && c != 0x7F) {
      out += static_cast<char>(c);
    }
  }
  return replaced;
}

// Takes one logical line without its line end; folding is left to FoldContentLine, so callers may
// pass text of any length but must have escaped it before.
void Line(std::string& out, std::string_view logical) {
  out += FoldContentLine(logical);
}

// An export writes one stamp into every event: the zone is looked up once.
const std::string& UtcStamp(const ClockTime& c) {
  // The cache is kept per thread, so no lock is needed. The returned reference stays valid, but
  // its content changes with the next call on the same thread that brings another time or zone.
  thread_local ClockTime last{};
  thread_local std::string stamp, zone;
  const char* tz = std::getenv("TZ");
  // TZ is part of the key because the same local time gives another UTC stamp once the zone
  // changes. An unset TZ is treated like an empty one, and the empty stamp forces the first
  // computation.
  if (stamp.empty() || zone != (tz ? tz : "") || last.year != c.year || last.month != c.month ||
      last.day != c.day || last.hour != c.hour || last.minute != c.minute ||
      last.second != c.second) {
    last = c;
    zone = tz ? tz : "";
    stamp = UtcStampOf(c);
  }
  return stamp;
}

// ---------------------------------------------------------------------------------------------
// UIDs

uint64_t Fnv1a(std::string_view bytes, uint64_t hash) {
  // The hash so far comes in as a parameter, so that several pieces can be chained into one value
  // without being joined in memory.
  for (unsigned char c : bytes) {
    hash ^= c;
    hash *= 0x100000001b3ULL;
  }
  return hash;
}

// The day in front, readable; then 64 bits of FNV-1a over salt, kind, date, start, text and
// the occurrence, each piece closed by a NUL.
std::string Uid(std::string_view salt, std::string_view kind, std::string_view date,
                std::string_view start, std::string_view text, int occurrence) {
  uint64_t h = 0xcbf29ce484222325ULL;
  const char nul = '\0';
  for (std::string_view piece : {salt, kind, date, start, text}) {
    h = Fnv1a(piece, h);
    // The closing NUL keeps the borders of the pieces in the hash: without it "ab" followed by "c"
    // would hash like "a" followed by "bc".
    h = Fnv1a(std::string_view(&nul, 1), h);
  }
  // The occurrence number tells apart entries of one day that are equal in start and text; they
  // would otherwise share a UID, and a reader would take them for one event.
  h = Fnv1a(std::to_string(occurrence), h);
  static constexpr char kHex[] = "0123456789abcdef";
  std::string uid = IcalDate(date) + "-" + std::string(16, '0');
  // Writes the hash from its lowest four bits at the right end to its highest at the left, always
  // 16 digits. Changing anything that goes into the hash gives every entry a new UID, and programs
  // that imported it earlier would then see a second event.
  for (int i = 0; i < 16; ++i)
    uid[uid.size() - 1 - static_cast<size_t>(i)] = kHex[(h >> (4 * i)) & 15];
  return uid + "@quendelhof";
}

}  // namespace

// The result is indexed by the level 0..3, in the order of the table. A key missing from the ini
// file takes the table's default for that unit alone; with none set the leads are 30, 240, 1440
// and 2880 minutes.
std::array<uint32_t, 4> ReadLeadTimes(const IniFile& ini) {
  struct Lead {
    const char* prefix;
    uint16_t days, hours, minutes;
  };
  static constexpr Lead kLeads[] = {{"Alarm_Weiss_", 0, 0, 30},
                                    {"Alarm_Gruen_", 0, 4, 0},
                                    {"Alarm_Gelb_", 1, 0, 0},
                                    {"Alarm_Rot_", 2, 0, 0}};
  std::array<uint32_t, 4> leads{};
  for (size_t i = 0; i < leads.size(); ++i) {
    const std::string prefix = kLeads[i].prefix;
    // Each unit is read on its own and then summed, so 1 day, 2 hours and 15 minutes give 1440 +
    // 120 + 15 = 1575.
    const uint32_t days = ini.ReadInt("Kalender", prefix + "d", kLeads[i].days);
    const uint32_t hours = ini.ReadInt("Kalender", prefix + "h", kLeads[i].hours);
    const uint32_t minutes = ini.ReadInt("Kalender", prefix + "min", kLeads[i].minutes);
    // Held as 16-bit signed minutes: a hand-edited quend.ini may ask for more.
    leads[i] = std::min<uint32_t>(days * 1440 + hours * 60 + minutes, 32767);
  }
  return leads;
}

// End time, level and note are not part of the UID, so changing them keeps it; a new start, text
// or date makes a different one. The kind "T" keeps appointments apart from extra lines with the
// same text.
std::string AppointmentUid(std::string_view salt, std::string_view date, const Appointment& a,
                           int occurrence) {
  return Uid(salt, "T", date, a.startTime.view(), a.text.view(), occurrence);
}

// The start is empty and the line number is left out, so a line that moves to another place within
// its day keeps its UID.
std::string ExtraLineUid(std::string_view salt, std::string_view date, std::string_view line,
                         int occurrence) {
  return Uid(salt, "Z", date, "", line, occurrence);
}

// The result is one complete VEVENT with its alarm, without the calendar around it; CalendarObject
// adds that. Patch parses this same text to take single properties from it, so what is written
// here also decides what a patched event receives.
std::string AppointmentEvent(std::string_view date, const Appointment& a, std::string_view note,
                             const IcalSettings& settings, int occurrence) {
  std::string out;
  const std::string day = IcalDate(date);
  const std::string summary = TextValue(a.text.view());
  Line(out, "BEGIN:VEVENT");
  Line(out, "UID:" + AppointmentUid(settings.salt, date, a, occurrence));
  Line(out, "DTSTAMP:" + UtcStamp(settings.stamp));
  Line(out, "DTSTART:" + day + IcalTime(a.startTime.view()));
  // Without an end time no DTEND is written, and ReadEvent turns that back into an appointment
  // without an end.
  if (!a.endTime.empty()) Line(out, "DTEND:" + day + IcalTime(a.endTime.view()));
  Line(out, "SUMMARY:" + summary);
  if (!note.empty()) Line(out, "DESCRIPTION:" + TextValue(note));
  // The level is reduced to its two lowest bits so that it stays a valid index into the four lead
  // times: a level of 6 is handled as 2.
  const unsigned level = a.level & 3u;
  Line(out, std::string(kLevelProperty) + ":" + std::to_string(a.level <= 3 ? a.level : level));
  Line(out, "BEGIN:VALARM");
  Line(out, "ACTION:DISPLAY");
  Line(out, "DESCRIPTION:" + summary);
  // The minus sign puts the alarm before the start. A lead of 240 minutes gives "TRIGGER:-PT240M",
  // which AlarmLead reads back as 240.
  Line(out, "TRIGGER:-PT" + std::to_string(settings.leadTimes[level]) + "M");
  Line(out, "END:VALARM");
  Line(out, "END:VEVENT");
  return out;
}

// An extra line has no time, so it travels as an all-day event; on the way back FitItem turns any
// all-day event into an extra line.
std::string ExtraLineEvent(std::string_view date, int lineNumber, std::string_view line,
                           const IcalSettings& settings, int occurrence) {
  std::string out;
  Line(out, "BEGIN:VEVENT");
  Line(out, "UID:" + ExtraLineUid(settings.salt, date, line, occurrence));
  Line(out, "DTSTAMP:" + UtcStamp(settings.stamp));
  Line(out, "DTSTART;VALUE=DATE:" + IcalDate(date));
  // The end date is exclusive: the line of 12 March carries 13 March here and is read back as one
  // day.
  Line(out, "DTEND;VALUE=DATE:" + IcalDateAfter(date));
  Line(out, "SUMMARY:" + TextValue(line));
  // Marks the event as not taking up time, so that a free line does not show the whole day as busy
  // in other programs.
  Line(out, "TRANSP:TRANSPARENT");
  // Keeps the place of the line within its day. ReadEvent accepts 1 to 8 here and turns anything
  // else into 0.
  Line(out, std::string(kLineProperty) + ":" + std::to_string(lineNumber));
  Line(out, "END:VEVENT");
  return out;
}

// Opens the calendar object; the events follow and CalendarEnd has to close it, or CheckStructure
// refuses the text on reading.
std::string CalendarBegin() {
  std::string out;
  Line(out, "BEGIN:VCALENDAR");
  Line(out, "VERSION:2.0");
  Line(out, "PRODID:-//Quendelhof//Kalender//DE");
  Line(out, "CALSCALE:GREGORIAN");
  return out;
}

// Written out directly, as it is too short to need folding; the line end is therefore part of the
// literal.
std::string CalendarEnd() {
  return "END:VCALENDAR\r\n";
}

// The events are joined as they are, so each must already end with a line end, as the two event
// builders deliver them.
std::string CalendarObject(const std::vector<std::string>& events) {
  std::string out = CalendarBegin();
  size_t size = out.size();
  for (const auto& e : events) size += e.size();
  // The 20 spare bytes cover the closing line, which takes 15, so the string need not grow again.
  out.reserve(size + 20);
  for (const auto& e : events) out += e;
  return out + CalendarEnd();
}

// ---------------------------------------------------------------------------------------------
// Reading

IcalWindow OneYearFrom(const ClockTime& today) {
  IcalWindow w;
  w.fromYear = today.year;
  w.fromMonth = today.month;
  w.fromDay = today.day;
  // 365 days, not the same date a year later: from 12 March 2027 the window reaches 11 March 2028,
  // because 29 February lies in between. Both end days belong to the window.
  CivilFromDays(DaysFromCivil(today.year, today.month, today.day) + 365, w.toYear, w.toMonth,
                w.toDay);
  return w;
}

namespace {

// Frees the whole tree with its root. Pointers to inner components or properties belong to that
// tree: they must not be freed separately and must not be used after the root has gone.
struct IcalFree {
  void operator()(icalcomponent* c) const { icalcomponent_free(c); }
};
using ComponentPtr = std::unique_ptr<icalcomponent, IcalFree>;

// A line with a date or date-time value that libical would take apart silently.
bool IsDateValue(std::string_view v) {
  auto digits = [&](size_t from, size_t n) {
    if (v.size() < from + n) return false;
    for (size_t i = from; i < from + n; ++i)
      if (v[i] < '0' || v[i] > '9') return false;
    return true;
  };
  // Three shapes pass: 8 digits, 8 digits with "T" and 6 digits, and the latter with a closing
  // "Z". Just the shape is tested, so "20271340" passes here; whether the date exists is checked
  // in ReadEvent.
  if (v.size() == 8) return digits(0, 8);
  if (v.size() == 15 || (v.size() == 16 && v[15] == 'Z'))
    return digits(0, 8) && v[8] == 'T' && digits(9, 6);
  return false;
}

// Names in iCalendar do not depend on case. The cast to unsigned char is needed because toupper is
// undefined for negative values, which bytes above 0x7F would be where char is signed.
bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::toupper(static_cast<unsigned char>(a[i])) !=
        std::toupper(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

// The grammar of the file, line by line, before libical reads it: libical repairs or drops
// what it cannot read, and we would rather say where the file is damaged.
bool CheckStructure(std::string_view text, IcalReadResult& r) {
  const std::vector<UnfoldedLine> lines = UnfoldContentLines(text);
  auto fail = [&](int line, std::string why) {
    // Returns false so that a check can record its line and reason and leave in one statement; the
    // first damage found is the one reported.
    r.errorLine = line;
    r.error = std::move(why);
    return false;
  };
  if (lines.empty()) return fail(1, "Die Datei ist leer."_ansi);
  // The components open at this point, innermost last and in upper case. BEGIN pushes, END must
  // match the last one, and an empty stack means the line lies outside a calendar.
  std::vector<std::string> open;
  bool sawCalendar = false;
  for (const auto& l : lines) {
    ContentLine c;
    // iCalendar lines have no group ("a.NAME") as vCard lines may.
    const std::string_view head = std::string_view(l.text).substr(0, l.text.find_first_of(":;"));
    if (ParseContentLine(l.text, c) != ContentLineError::kNone ||
        head.find('.') != std::string_view::npos)
      return fail(l.line, "Die Zeile ist keine Kalenderzeile (NAME:Wert)."_ansi);
    if (c.name == "BEGIN" || c.name == "END") {
      std::string comp = c.value;
      // Upper case on both sides lets "begin:vevent" be closed by "END:VEVENT".
      for (auto& ch : comp) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
      if (c.name == "BEGIN") {
        if (open.empty() && comp != "VCALENDAR")
          return fail(l.line, "Die Datei beginnt nicht mit BEGIN:VCALENDAR."_ansi);
        // Eight components may be open at once and a ninth BEGIN is refused, which bounds the
        // nesting handed to the parser.
        if (open.size() >= 8) return fail(l.line, "Zu tief geschachtelt."_ansi);
        open.push_back(comp);
        sawCalendar = true;
      } else {
        if (open.empty() || open.back() != comp)
          return fail(l.line, "END:" + c.value + " passt zu keinem BEGIN.");
        open.pop_back();
      }
      continue;
    }
    if (open.empty())
      return fail(l.line, "Die Zeile steht außerhalb von BEGIN:VCALENDAR … END:VCALENDAR."_ansi);
    // Looks at lines directly inside a VEVENT. The DTSTART lines of a VTIMEZONE and the lines of
    // an alarm have another component on top of the stack and pass by.
    if (open.back() == "VEVENT" &&
        (c.name == "DTSTART" || c.name == "DTEND" || c.name == "RECURRENCE-ID") &&
        !IsDateValue(c.value))
      return fail(l.line, c.name + ": kein Datum und keine Uhrzeit (" +
                              Utf8ToCp1252(c.value.substr(0, 30)) + ")");
  }
  // Something is still open after the last line, as in a file that was cut off; the innermost
  // component is the one named.
  if (!open.empty()) return fail(lines.back().line, "Die Datei endet vor END:" + open.back() + ".");
  if (!sawCalendar) return fail(1, "Die Datei enthält keinen Kalender."_ansi);
  return true;
}

// The property a libical complaint names ("… value in DTSTART property …"), or empty.
std::string ComplainedProperty(const char* why) {
  if (!why) return {};
  const std::string w = why;
  // A property libical does not know is left out as we would leave it out.
  constexpr std::string_view kUnknown = "Parse error in property name: ";
  if (w.rfind(kUnknown, 0) == 0) return w.substr(kUnknown.size());
  // The name stands between " value in ", which is 10 characters long, and " property". From "...
  // value in DTSTART property ..." this gives "DTSTART". A message of another form gives an empty
  // name, which MappedError treats as serious.
  const size_t in = w.find(" value in ");
  const size_t prop = w.find(" property", in == std::string::npos ? 0 : in);
  if (in == std::string::npos || prop == std::string::npos || prop <= in + 10) return {};
  return w.substr(in + 10, prop - in - 10);
}

// The logical lines as libical is to read them: the same lines the check above read (line ends
// of every kind, folding undone), so that both see one file.
std::string Normalized(const std::vector<UnfoldedLine>& lines) {
  // Unfolding and joining loses the line numbers of the file, so positions for messages have to
  // come from the UnfoldedLine list and not from this text.
  std::string out;
  for (const auto& l : lines) {
    out += l.text;
    out += "\r\n";
  }
  return out;
}

// A libical complaint as our own words: the property it names and its line inside the event.
void TellUnreadable(const char* why, const std::vector<UnfoldedLine>& lines, int eventLine,
                    IcalReadResult& r) {
  const std::string name = ComplainedProperty(why);
  // The event's own line is the fallback when no name is known or no matching line is found.
  r.errorLine = eventLine;
  bool inside = false;
  for (const auto& l : lines) {
    if (l.line == eventLine) inside = true;
    if (!inside || name.empty()) continue;
    // The name must be followed by ":" or ";", so that a property whose name merely begins the
    // same way is not taken for it.
    if (l.text.size() > name.size() &&
        SameName(std::string_view(l.text).substr(0, name.size()), name) &&
        (l.text[name.size()] == ':' || l.text[name.size()] == ';')) {
      r.errorLine = l.line;
      break;
    }
  }
  std::string shown;
  // The name comes out of the file by way of the message; anything but letters, digits and "-" is
  // shown as "?".
  for (char c : name) shown += std::isalnum(static_cast<unsigned char>(c)) || c == '-' ? c : '?';
  r.error = shown.empty() ? std::string("Ein Wert des Termins lässt sich nicht lesen."_ansi)
                          : shown + ": Der Wert lässt sich nicht lesen."_ansi;
}

// libical's complaint about a part of the event that the calendar takes (or one it cannot
// place); complaints about properties the calendar leaves out anyway do not stop the import.
const char* MappedError(icalcomponent* ev) {
  static constexpr const char* kMapped[] = {"DTSTART",
                                            "DTEND",
                                            "DURATION",
                                            "RRULE",
                                            "RDATE",
                                            "EXDATE",
                                            "RECURRENCE-ID",
                                            "SUMMARY",
                                            "DESCRIPTION",
                                            "TRIGGER",
                                            "UID",
                                            "STATUS",
                                            "X-QUENDELHOF-STUFE",
                                            "X-QUENDELHOF-ZEILE"};
  // Complaints are attached to the component they occurred in, so the direct parts of the event
  // are searched along with it: a bad TRIGGER sits in the alarm, not in the event.
  std::vector<icalcomponent*> parts{ev};
  for (icalcomponent* a = icalcomponent_get_first_component(ev, ICAL_ANY_COMPONENT); a;
       a = icalcomponent_get_next_component(ev, ICAL_ANY_COMPONENT))
    parts.push_back(a);
  for (icalcomponent* part : parts)
    for (icalproperty* p = icalcomponent_get_first_property(part, ICAL_XLICERROR_PROPERTY); p;
         p = icalcomponent_get_next_property(part, ICAL_XLICERROR_PROPERTY)) {
      const char* why = icalproperty_get_xlicerror(p);
      const std::string name = ComplainedProperty(why);
      // A complaint that cannot be tied to a property counts as one that matters, since it might
      // concern a part the calendar takes.
      bool mapped = name.empty();
      for (const char* m : kMapped) mapped = mapped || SameName(name, m);
      // A complaint without text still returns "", because nullptr means to the caller that the
      // event is readable.
      if (mapped) return why ? why : "";
    }
  return nullptr;
}

// The physical lines of the BEGIN:VEVENT lines, in file order.
std::vector<int> EventLines(const std::vector<UnfoldedLine>& lines) {
  // ReadIcal pairs these by position with the events it meets, so the list has to hold one entry
  // per VEVENT in file order.
  std::vector<int> at;
  for (const auto& l : lines) {
    if (l.text.size() >= 12 && SameName(std::string_view(l.text).substr(0, 12), "BEGIN:VEVENT"))
      at.push_back(l.line);
  }
  return at;
}

// The zone of a date-time property: its TZID through the file's VTIMEZONE or the system's
// zone data; UTC for a "Z" time; nullptr for a floating time (local as it stands).
icaltimezone* ZoneOf(icalproperty* p, icaltimetype t, icalcomponent* root, bool& unknown) {
  unknown = false;
  // UTC is tested first, because a "Z" time needs no TZID and a nullptr result would make it a
  // local time.
  if (icaltime_is_utc(t)) return icaltimezone_get_utc_timezone();
  icalparameter* tz = icalproperty_get_first_parameter(p, ICAL_TZID_PARAMETER);
  if (!tz) return nullptr;
  const char* id = icalparameter_get_tzid(tz);
  if (!id || !*id) return nullptr;
  // A zone defined in the file goes before the system's zone of the same name, since the times in
  // the file were written with that definition. Such a zone belongs to root and must not be used
  // after it is freed.
  if (icaltimezone* z = root ? icalcomponent_get_timezone(root, id) : nullptr) return z;
  std::string name = id;
  // Some writers put a path in front of the Olson name.
  if (size_t slash = name.find("/freeassociation.sourceforge.net/"); slash == 0)
    name = name.substr(std::strlen("/freeassociation.sourceforge.net/"));
  while (!name.empty() && name[0] == '/') name.erase(0, 1);
  if (icaltimezone* z = icaltimezone_get_builtin_timezone(name.c_str())) return z;
  // nullptr alone would mean a floating time; the flag tells the caller that a zone was named but
  // could not be found, so that the time is not silently taken as local.
  unknown = true;
  return nullptr;
}

// A time of the event as the local time of this machine (minutes since 1970 in local wall
// time), dates as their day.
long LocalMinutes(icaltimetype t, icaltimezone* zone) {
  // A date has no zone and is not converted; otherwise an all-day event could slip to the day
  // before or after. The result is a multiple of 1440.
  if (t.is_date) return DaysFromCivil(t.year, t.month, t.day) * 1440;
  if (!zone) return DaysFromCivil(t.year, t.month, t.day) * 1440 + t.hour * 60 + t.minute;
  // With a zone the time goes through UTC into this machine's zone: 10:00 UTC on a machine one
  // hour ahead becomes 11:00. Seconds are dropped. When clocks are set back, two moments an hour
  // apart can give the same value.
  const time_t utc = icaltime_as_timet_with_zone(t, zone);
  std::tm local{};
  localtime_r(&utc, &local);
  return DaysFromCivil(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday) * 1440 +
         local.tm_hour * 60 + local.tm_min;
}

// The first property of that name wins. A missing one and one without a value both give an empty
// string, which SmallNumber turns into -1.
std::string XValue(icalcomponent* ev, const char* name) {
  for (icalproperty* p = icalcomponent_get_first_property(ev, ICAL_X_PROPERTY); p;
       p = icalcomponent_get_next_property(ev, ICAL_X_PROPERTY)) {
    const char* n = icalproperty_get_x_name(p);
    if (n && SameName(n, name)) {
      const char* v = icalproperty_get_x(p);
      return v ? v : "";
    }
  }
  return {};
}

// -1 stands for anything unusable: empty, longer than two characters, not all digits or outside
// lo..hi. The length limit comes first, so the sum cannot overflow; "007" is refused by it.
int SmallNumber(const std::string& v, int lo, int hi) {
  if (v.empty() || v.size() > 2) return -1;
  int n = 0;
  for (char c : v) {
    if (c < '0' || c > '9') return -1;
    n = n * 10 + (c - '0');
  }
  return n >= lo && n <= hi ? n : -1;
}

// Minutes before the start of the event's first alarm; -1 when it has none.
int AlarmLead(icalcomponent* ev, long startMinutes, icaltimezone* zone) {
  icalcomponent* alarm = icalcomponent_get_first_component(ev, ICAL_VALARM_COMPONENT);
  if (!alarm) return -1;
  icalproperty* p = icalcomponent_get_first_property(alarm, ICAL_TRIGGER_PROPERTY);
  if (!p) return -1;
  const icaltriggertype trigger = icalproperty_get_trigger(p);
  // A trigger is either a fixed moment or a duration relative to the event; a null time means the
  // duration form further down.
  if (!icaltime_is_null_time(trigger.time)) {
    bool unknown = false;
    icaltimezone* z = icaltime_is_utc(trigger.time) ? icaltimezone_get_utc_timezone() : zone;
    (void)unknown;
    const long at = LocalMinutes(trigger.time, z);
    // An alarm after the start counts as 0 minutes before it, and the upper bound keeps the value
    // within an int.
    return static_cast<int>(std::clamp(startMinutes - at, 0L, 100000L));
  }
  const long seconds = icaldurationtype_as_int(trigger.duration);
  // Triggers before the start are negative durations, so the sign is turned: -PT4H is -14400
  // seconds and gives 240. A positive one, after the start, is clamped to 0.
  return static_cast<int>(std::clamp(-seconds / 60, 0L, 100000L));
}

// What all occurrences of an event have in common. ReadEvent fills it once, and PushOccurrence
// copies the item and sets the dates and times of one occurrence.
struct EventBase {
  IcalItem item;
  long start = 0, end = -1;  // local minutes; end -1: none
  bool allDay = false;
};

// start and end are local minutes of this occurrence; an end that is not after the start means
// that there is none. The window is not checked here, that is up to the caller.
void PushOccurrence(const EventBase& base, long start, long end, IcalReadResult& r) {
  IcalItem it = base.item;
  int y, m, d;
  CivilFromDays(start / 1440, y, m, d);
  it.year = y;
  it.month = m;
  it.day = d;
  it.allDay = base.allDay;
  if (base.allDay) {
    it.startMinute = -1;
    it.endMinute = -1;
    // DTEND of a date is the day after the last one.
    long last = end > start ? (end - 1440) / 1440 : start / 1440;
    // An all-day event shorter than a full day would otherwise get a last day before its first
    // one. The regular case: from 12 March with DTEND 15 March, the last day is 14 March.
    if (last < start / 1440) last = start / 1440;
    CivilFromDays(last, it.lastYear, it.lastMonth, it.lastDay);
  } else {
    it.startMinute = static_cast<int>(start % 1440);
    long endDay = start / 1440;
    if (end > start) {
      endDay = end / 1440;
      // Three cases: an end on the start day gives its minute; midnight right after the start day,
      // such as 22:00 to 24:00, gives the mark -2; a later end gives just the last day, from which
      // FitItem sees that the end time cannot be kept.
      if (endDay == start / 1440) it.endMinute = static_cast<int>(end % 1440);
      // Ending at midnight is ending on the start day.
      else if (endDay == start / 1440 + 1 && end % 1440 == 0) {
        endDay = start / 1440;
        it.endMinute = -2;  // marks "until midnight"
      }
    }
    CivilFromDays(endDay, it.lastYear, it.lastMonth, it.lastDay);
  }
  r.items.push_back(std::move(it));
}

std::string SummaryOf(icalcomponent* ev) {
  const char* s = icalcomponent_get_summary(ev);
  return s ? s : "";
}

// Appends either occurrences to r.items or a reason to r.skipped; a series with too many
// occurrences gives both. The event is known to be free of complaints about mapped properties, as
// ReadIcal asks MappedError first.
void ReadEvent(icalcomponent* ev, icalcomponent* root, int line, const IcalWindow& window,
               const std::set<std::pair<std::string, long>>& overridden, IcalReadResult& r) {
  icalproperty* startProp = icalcomponent_get_first_property(ev, ICAL_DTSTART_PROPERTY);
  const std::string summary = SummaryOf(ev);
  // Records the event as left out, under its title. The title is cut to 200 bytes of UTF-8 and
  // brought to one line before it is shown.
  auto skip = [&](std::string why) {
    std::string what;
    (void)ToCp1252(summary.substr(0, 200), what, " ");
    r.skipped.push_back({line, what.empty() ? "(ohne Titel)" : what, std::move(why)});
  };
  if (!startProp) return skip("Termin ohne Beginn (DTSTART)");
  const char* status = icalcomponent_get_status(ev) == ICAL_STATUS_CANCELLED ? "x" : nullptr;
  if (status) return skip("abgesagt (STATUS:CANCELLED)");

  EventBase base;
  base.item.line = line;
  base.item.summary = summary;
  if (const char* d = icalcomponent_get_description(ev)) base.item.description = d;
  if (const char* u = icalcomponent_get_uid(ev)) base.item.uid = u;
  // -1 when the property is missing or not 0..3; FitItem then derives the level from the alarm
  // instead.
  base.item.level = SmallNumber(XValue(ev, kLevelProperty), 0, 3);
  // Properties for which the calendar has no place. Just their names are kept, so that the preview
  // can say what will be lost.
  static const std::pair<icalproperty_kind, const char*> kUnmapped[] = {
      {ICAL_LOCATION_PROPERTY, "Ort"},
      {ICAL_ATTENDEE_PROPERTY, "Teilnehmer"},
      {ICAL_CATEGORIES_PROPERTY, "Kategorien"},
      {ICAL_ATTACH_PROPERTY, "Anhänge"_ansi},
      {ICAL_URL_PROPERTY, "Verweis"}};
  for (const auto& [kind, name] : kUnmapped)
    if (icalcomponent_get_first_property(ev, kind)) base.item.unmapped.push_back(name);
  // SmallNumber gives -1 for a missing or unusable number, which becomes 0 here: no fixed place in
  // the day.
  base.item.lineNumber = std::max(0, SmallNumber(XValue(ev, kLineProperty), 1, 8));

  const icaltimetype start = icalproperty_get_dtstart(startProp);
  if (icaltime_is_null_time(start) || !icaltime_is_valid_time(start))
    return skip("Beginn (DTSTART) nicht lesbar");
  bool unknownZone = false;
  icaltimezone* zone = ZoneOf(startProp, start, root, unknownZone);
  // Without the zone the local time of the start is unknown, and taking it as it stands could put
  // the appointment at the wrong hour or day.
  if (unknownZone) return skip("unbekannte Zeitzone (TZID)");
  base.allDay = start.is_date;
  base.start = LocalMinutes(start, zone);

  // The length is kept rather than the end, since it is applied to every occurrence of a series.
  // It is a difference of wall times, so an appointment from 9:00 to 10:00 ends at 10:00 on both
  // sides of a clock change.
  long duration = -1;  // minutes
  if (icalproperty* endProp = icalcomponent_get_first_property(ev, ICAL_DTEND_PROPERTY)) {
    const icaltimetype end = icalproperty_get_dtend(endProp);
    // An end in an unknown zone does not cost the whole event: the appointment is kept without an
    // end.
    bool unknownEnd = false;
    icaltimezone* endZone = ZoneOf(endProp, end, root, unknownEnd);
    if (!icaltime_is_null_time(end) && !unknownEnd)
      duration = LocalMinutes(end, endZone) - base.start;
  } else if (icalproperty* durProp = icalcomponent_get_first_property(ev, ICAL_DURATION_PROPERTY)) {
    duration = icaldurationtype_as_int(icalproperty_get_duration(durProp)) / 60;
  } else if (base.allDay) {
    // An all-day event with neither DTEND nor DURATION lasts one day.
    duration = 1440;
  }
  // An end before the start is dropped: 10:00 to 9:00 gives -60 and then -1, no end. An all-day
  // event falls back to one day.
  if (duration < 0) duration = base.allDay ? 1440 : -1;
  base.item.alarmLead = AlarmLead(ev, base.start, zone);

  icalproperty* rrule = icalcomponent_get_first_property(ev, ICAL_RRULE_PROPERTY);
  icalproperty* rdate = icalcomponent_get_first_property(ev, ICAL_RDATE_PROPERTY);
  // A single event is taken whatever its date; the window limits the expansion of repeating ones.
  if (!rrule && !rdate) {
    PushOccurrence(base, base.start, duration >= 0 ? base.start + duration : -1, r);
    return;
  }

  // Repeating: the occurrences within the window, minus EXDATE and the ones another VEVENT
  // of the same UID replaces.
  const long from = DaysFromCivil(window.fromYear, window.fromMonth, window.fromDay) * 1440;
  // 1439 is the last minute of the day, so occurrences on the final day of the window still count.
  const long to = DaysFromCivil(window.toYear, window.toMonth, window.toDay) * 1440 + 1439;
  std::set<long> excluded;
  for (icalproperty* p = icalcomponent_get_first_property(ev, ICAL_EXDATE_PROPERTY); p;
       p = icalcomponent_get_next_property(ev, ICAL_EXDATE_PROPERTY)) {
    const icaltimetype t = icalproperty_get_exdate(p);
    bool u = false;
    icaltimezone* z = ZoneOf(p, t, root, u);
    // An EXDATE given as a plain date has no time, but a series with times is matched by exact
    // minute, so the start's time of day is added: for a series at 9:30 that is 570. All-day
    // series stay at the start of the day.
    if (t.is_date)
      excluded.insert(DaysFromCivil(t.year, t.month, t.day) * 1440 +
                      (base.start % 1440) * !base.allDay);
    else
      excluded.insert(LocalMinutes(t, z ? z : zone));
  }
  // The set sorts the occurrences and merges those that come from both RRULE and RDATE, so each
  // moment is entered once.
  std::set<long> starts;
  base.item.repeated = true;
  if (rrule) {
    const icalrecurrencetype rule = icalproperty_get_rrule(rrule);
    // The start with its zone: an UNTIL in UTC is compared with the start's real moment.
    icaltimetype zoned = start;
    if (zone && !start.is_date) zoned = icaltime_set_timezone(&zoned, zone);
    icalrecur_iterator* it = icalrecur_iterator_new(rule, zoned);
    if (!it) return skip("Wiederholungsregel (RRULE) nicht lesbar");
    // A rule without end stops at the window; the count guards against a rule that never
    // reaches it.
    for (int n = 0; n < 200000 && starts.size() <= 40000; ++n) {
      const icaltimetype t = icalrecur_iterator_next(it);
      // A null time marks the end of the rule, by COUNT or UNTIL.
      if (icaltime_is_null_time(t)) break;
      const long at = LocalMinutes(t, zone);
      // The occurrences come in rising order, so the first one past the window ends the loop.
      // Those before the window are passed over but still use up the count.
      if (at > to) break;
      if (at >= from) starts.insert(at);
    }
    icalrecur_iterator_free(it);
  } else {
    // With RDATE alone the start itself is the first occurrence; with a rule the iterator delivers
    // the start.
    starts.insert(base.start);
  }
  for (icalproperty* p = icalcomponent_get_first_property(ev, ICAL_RDATE_PROPERTY); p;
       p = icalcomponent_get_next_property(ev, ICAL_RDATE_PROPERTY)) {
    const icaldatetimeperiodtype v = icalproperty_get_rdate(p);
    // An RDATE holds either a time or a period. Of a period just the start is used, and the length
    // of the event applies to it.
    const icaltimetype t = !icaltime_is_null_time(v.time) ? v.time : v.period.start;
    if (icaltime_is_null_time(t)) continue;
    bool u = false;
    icaltimezone* z = ZoneOf(p, t, root, u);
    // A plain date in a series with times takes the time of day of the start, as for EXDATE above.
    const long at = t.is_date && !base.allDay
                        ? DaysFromCivil(t.year, t.month, t.day) * 1440 + base.start % 1440
                        : LocalMinutes(t, z ? z : zone);
    if (at >= from && at <= to) starts.insert(at);
  }
  // More than the calendar could ever hold (eight a day for 5000 days) is not expanded: the
  // preview says so.
  constexpr size_t kMostOccurrences = 40000;
  size_t taken = 0;
  for (long at : starts) {
    // Compares exact local minutes, so the exclusions, the replaced occurrences and the starts
    // must all have gone through the same conversion.
    if (excluded.count(at) || overridden.count({base.item.uid, at})) continue;
    // Counts what is left after the exclusions: 40000 are entered, and the next one ends the loop
    // with a message. The loop over the rule may collect one more than 40000, so that this point
    // can be reached.
    if (taken++ == kMostOccurrences) {
      skip("wiederholt sich öfter als 40000-mal: die weiteren Termine entfallen"_ansi);
      break;
    }
    PushOccurrence(base, at, duration >= 0 ? at + duration : -1, r);
  }
}

}  // namespace

IcalReadResult ReadIcal(std::string_view text, const IcalWindow& window) {
  IcalReadResult r;
  // A damaged file is told, never fatal.
  icalerror_set_errors_are_fatal(0);
  // libical gets the text as a C string, which would end at the first NUL and lose the rest
  // without notice. The line reported is the one that holds the NUL.
  if (text.find('\0') != std::string_view::npos) {
    r.errorLine =
        1 + static_cast<int>(std::count(text.begin(), text.begin() + text.find('\0'), '\n'));
    r.error = "Die Datei enthält Binärdaten."_ansi;
    return r;
  }
  // Has to come before libical, which would repair or drop damaged lines so that they could no
  // longer be reported.
  if (!CheckStructure(text, r)) return r;
  const std::vector<UnfoldedLine> lines = UnfoldContentLines(text);
  const std::vector<int> eventLines = EventLines(lines);

  // Built from the same unfolded lines as the event positions, so that the events libical delivers
  // can be matched to their lines in the file.
  const std::string copy = Normalized(lines);
  ComponentPtr root(icalparser_parse_string(copy.c_str()));
  if (!root) {
    r.errorLine = 1;
    r.error = "Die Datei enthält keinen lesbaren Kalender."_ansi;
    return r;
  }
  // Several calendars in one file come as an XROOT around them.
  std::vector<icalcomponent*> calendars;
  if (icalcomponent_isa(root.get()) == ICAL_VCALENDAR_COMPONENT) {
    calendars.push_back(root.get());
  } else {
    for (icalcomponent* c = icalcomponent_get_first_component(root.get(), ICAL_VCALENDAR_COMPONENT);
         c; c = icalcomponent_get_next_component(root.get(), ICAL_VCALENDAR_COMPONENT))
      calendars.push_back(c);
  }
  // Runs on through all calendars of the file, because eventLines does as well.
  size_t eventIndex = 0;
  auto lineOf = [&](size_t i) { return i < eventLines.size() ? eventLines[i] : 0; };
  for (icalcomponent* cal : calendars) {
    // First the replaced occurrences (RECURRENCE-ID) of each series.
    std::set<std::pair<std::string, long>> overridden;
    for (icalcomponent* ev = icalcomponent_get_first_component(cal, ICAL_VEVENT_COMPONENT); ev;
         ev = icalcomponent_get_next_component(cal, ICAL_VEVENT_COMPONENT)) {
      icalproperty* rid = icalcomponent_get_first_property(ev, ICAL_RECURRENCEID_PROPERTY);
      const char* uid = icalcomponent_get_uid(ev);
      // Without a UID the replaced occurrence cannot be assigned to a series; the event itself is
      // still read in the pass below.
      if (!rid || !uid) continue;
      const icaltimetype t = icalproperty_get_recurrenceid(rid);
      bool u = false;
      icaltimezone* z = ZoneOf(rid, t, cal, u);
      overridden.insert({uid, LocalMinutes(t, z)});
    }
    for (icalcomponent* c = icalcomponent_get_first_component(cal, ICAL_ANY_COMPONENT); c;
         c = icalcomponent_get_next_component(cal, ICAL_ANY_COMPONENT)) {
      const icalcomponent_kind kind = icalcomponent_isa(c);
      if (kind == ICAL_VEVENT_COMPONENT) {
        // The index moves on for every VEVENT, including those skipped later, or the following
        // events would be reported with the wrong line.
        const int line = lineOf(eventIndex++);
        if (const char* why = MappedError(c)) {
          // One unreadable event refuses the whole file: what was read before it is thrown away
          // and ok stays false, so no caller can import half a file.
          r.items.clear();
          r.skipped.clear();
          TellUnreadable(why, lines, line, r);
          return r;
        }
        ReadEvent(c, cal, line, window, overridden, r);
      } else if (kind == ICAL_VTODO_COMPONENT || kind == ICAL_VJOURNAL_COMPONENT) {
        std::string what;
        (void)ToCp1252(SummaryOf(c).substr(0, 200), what, " ");
        r.skipped.push_back(
            {0, what.empty() ? "(ohne Titel)" : what,
             kind == ICAL_VTODO_COMPONENT
                 ? "eine Aufgabe (VTODO): der Kalender führt nur Termine"_ansi
                 : "ein Tagebucheintrag (VJOURNAL): der Kalender führt nur Termine"_ansi});
      }
    }
  }
  r.ok = true;
  return r;
}

// The number of FitItem calls an item needs, one per day. An appointment with times counts as one
// day even if it ends later. 12 to 14 March gives 3; the upper limit keeps an absurd end date from
// producing endless entries.
int SpanDays(const IcalItem& item) {
  if (!item.allDay) return 1;
  const long first = DaysFromCivil(item.year, item.month, item.day);
  const long last = DaysFromCivil(item.lastYear, item.lastMonth, item.lastDay);
  return static_cast<int>(std::clamp(last - first + 1, 1L, 3660L));
}

// Works on one day of the item, dayOfSpan counted from 0. An empty result means that the day lies
// outside the years the calendar covers; whatever else does not fit is adapted and named in
// changes.
std::optional<FittedEntry> FitItem(const IcalItem& item, const std::array<uint32_t, 4>& leadTimes,
                                   const ClockTime& now, int dayOfSpan) {
  int y = item.year, m = item.month, d = item.day;
  if (dayOfSpan > 0) CivilFromDays(DaysFromCivil(y, m, d) + dayOfSpan, y, m, d);
  // Tested after the day of the span has been added, so a long event can fit on some of its days
  // and not on others.
  if (y < 1980 || y > 2079) return std::nullopt;
  FittedEntry e;
  e.date = MakeDateText(d, m, y);
  std::string summary;
  e.replacedCharacters += ToCp1252(item.summary, summary, " ");
  std::string description;
  e.replacedCharacters += ToCp1252(item.description, description, "\r\n");
  // Some programs write an empty line as the description of every event: no note of its own.
  if (description.find_first_not_of("\r\n ") == std::string::npos) description.clear();

  if (item.allDay) {
    e.line = true;
    e.lineNumber = item.lineNumber;
    if (summary.size() > ExtraLine::kCapacity)
      e.changes.push_back("Text länger als 100 Zeichen: gekürzt"_ansi);
    // Cutting is done on Windows-1252 text, where a character is one byte, so no character can be
    // split.
    e.extraLine = std::string_view(summary).substr(0, ExtraLine::kCapacity);
    if (!description.empty())
      e.changes.push_back("Beschreibung entfällt: eine freie Zeile hat keine Bemerkung"_ansi);
  } else {
    Appointment& a = e.appointment;
    // 570 minutes give "09:30".
    a.startTime = Digits(item.startMinute / 60, 2) + ":" + Digits(item.startMinute % 60, 2);
    if (item.endMinute > item.startMinute) {
      a.endTime = Digits(item.endMinute / 60, 2) + ":" + Digits(item.endMinute % 60, 2);
    } else if (item.endMinute == -2) {
      // "24:00" is no time of the day, so the last minute stands for it, and the preview says so.
      a.endTime = "23:59";
      e.changes.push_back("endet um Mitternacht: Ende 23:59"_ansi);
    } else if (item.lastYear != item.year || item.lastMonth != item.month ||
               item.lastDay != item.day) {
      e.changes.push_back("endet erst am " +
                          MakeDateText(item.lastDay, item.lastMonth, item.lastYear).str() +
                          ": ohne Endzeit übernommen"_ansi);
    }
    std::string note = description;
    if (summary.size() > ShortText::kCapacity) {
      e.changes.push_back(
          "Text länger als 40 Zeichen: gekürzt, der volle Text steht am Anfang der Bemerkung"_ansi);
      // The full title goes in front of the description, so nothing of it is lost by the cut to 40
      // characters unless the note itself becomes too long.
      note = description.empty() ? summary : summary + "\r\n" + description;
    }
    a.text = std::string_view(summary).substr(0, ShortText::kCapacity);
    if (note.size() > kNoteLength) {
      e.changes.push_back("Bemerkung länger als 999 Zeichen: gekürzt"_ansi);
      // Cuts at the end, so a title put in front survives and the tail of the description is what
      // goes.
      note.resize(kNoteLength);
    }
    e.note = note;
    // A level from our own property goes before any alarm, so an exported entry comes back with
    // its level even if the lead times were changed in between.
    if (item.level >= 0) {
      a.level = static_cast<uint16_t>(item.level);
    } else if (item.alarmLead >= 0) {
      // The level whose lead time lies nearest the alarm's; on a tie the lower one.
      int best = 0;
      // The strict comparison below keeps the lower level on a tie. With leads of 30, 240, 1440
      // and 2880, an alarm 135 minutes ahead is 105 away from both 30 and 240 and gets level 0.
      for (int k = 1; k < 4; ++k) {
        const long dk = std::labs(static_cast<long>(leadTimes[k]) - item.alarmLead);
        const long db = std::labs(static_cast<long>(leadTimes[best]) - item.alarmLead);
        if (dk < db) best = k;
      }
      a.level = static_cast<uint16_t>(best);
    }
    // An alarm that would be due already is stored confirmed: no flood of old alarms.
    const long startAt = DaysFromCivil(y, m, d) * 1440 + item.startMinute;
    // Uses the lead of the level just chosen, not the alarm's own, because that is what the
    // calendar will go by.
    const long alarmAt = startAt - static_cast<long>(leadTimes[a.level & 3]);
    const long nowAt =
        DaysFromCivil(now.year, now.month, now.day) * 1440 + now.hour * 60 + now.minute;
    // An alarm due in this very minute still counts as open: start 10:00 with a lead of 30 is
    // confirmed from 9:31 on, not at 9:30.
    a.alarmDone = alarmAt < nowAt ? 1 : 0;
  }
  if (!item.unmapped.empty()) {
    std::string names = "nicht übernommen: "_ansi;
    for (size_t i = 0; i < item.unmapped.size(); ++i) names += (i ? ", " : "") + item.unmapped[i];
    e.changes.push_back(names);
  }
  if (e.replacedCharacters > 0)
    e.changes.push_back(std::to_string(e.replacedCharacters) +
                        " Zeichen außerhalb des Zeichensatzes als „?“"_ansi);
  return e;
}

// For the text of a single event object, with or without a calendar around it. Unreadable text
// gives an empty optional; readable text without a usable entry gives an empty list.
std::optional<std::vector<FittedEntry>> ReadEventObject(std::string_view text,
                                                        const IcalSettings& settings,
                                                        const IcalWindow& window) {
  std::string wrapped;
  // ReadIcal refuses anything outside a VCALENDAR, so a bare event gets one. text is then
  // redirected to wrapped, which has to live until the reading is done.
  if (text.find("BEGIN:VCALENDAR") == std::string_view::npos) {
    wrapped = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\n" + std::string(text) + "\r\nEND:VCALENDAR\r\n";
    text = wrapped;
  }
  const IcalReadResult r = ReadIcal(text, window);
  if (!r.ok) return std::nullopt;
  std::vector<FittedEntry> entries;
  for (const auto& item : r.items)
    for (int k = 0; k < SpanDays(item); ++k)
      if (auto e = FitItem(item, settings.leadTimes, settings.stamp, k)) entries.push_back(*e);
  return entries;
}

// ---------------------------------------------------------------------------------------------
// Patching

namespace {

// Asks for the first property again after each removal, since an iterator would point at a freed
// one. Removing just detaches the property from the event, so it has to be freed as well.
void RemoveAll(icalcomponent* ev, icalproperty_kind kind) {
  while (icalproperty* p = icalcomponent_get_first_property(ev, kind)) {
    icalcomponent_remove_property(ev, p);
    icalproperty_free(p);
  }
}

// Extension properties share one kind and are told apart by name. After a removal the search
// starts again from the front, because the position of the iteration is gone; it ends with a pass
// that finds nothing.
void RemoveX(icalcomponent* ev, const char* name) {
  for (bool found = true; found;) {
    found = false;
    for (icalproperty* p = icalcomponent_get_first_property(ev, ICAL_X_PROPERTY); p;
         p = icalcomponent_get_next_property(ev, ICAL_X_PROPERTY)) {
      const char* n = icalproperty_get_x_name(p);
      if (n && SameName(n, name)) {
        icalcomponent_remove_property(ev, p);
        icalproperty_free(p);
        found = true;
        break;
      }
    }
  }
}

// Removing first ensures that a single copy remains, since XValue would read the first one. The
// event takes over the new property and frees it.
void SetX(icalcomponent* ev, const char* name, const std::string& value) {
  RemoveX(ev, name);
  icalproperty* p = icalproperty_new_x(value.c_str());
  icalproperty_set_x_name(p, name);
  icalcomponent_add_property(ev, p);
}

// The mapped properties of our own event text, parsed.
ComponentPtr ParseEvent(const std::string& eventText) {
  const std::string cal = CalendarObject({eventText});
  ComponentPtr root(icalparser_parse_string(cal.c_str()));
  return root;
}

// When the source has no such property, the event ends up without one too; that is how an end or a
// note that was deleted disappears. The copy is needed because the source keeps its own.
void ReplaceProperty(icalcomponent* ev, icalcomponent* from, icalproperty_kind kind) {
  RemoveAll(ev, kind);
  if (icalproperty* p = icalcomponent_get_first_property(from, kind))
    icalcomponent_add_property(ev, icalproperty_new_clone(p));
}

// Changes the first event of the original and leaves the rest of the object, including the event's
// UID and its repeat rule, as parsed. ours is the full event text the new parts are taken from,
// wanted the same entry in fitted form for comparison. An empty result means that the original
// cannot be patched.
std::optional<std::string> Patch(std::string_view original, const std::string& ours,
                                 const FittedEntry& wanted, bool line) {
  icalerror_set_errors_are_fatal(0);
  IcalReadResult check;
  if (!CheckStructure(original, check)) return std::nullopt;
  const std::string copy = Normalized(UnfoldContentLines(original));
  ComponentPtr root(icalparser_parse_string(copy.c_str()));
  if (!root || icalcomponent_isa(root.get()) != ICAL_VCALENDAR_COMPONENT) return std::nullopt;
  icalcomponent* ev = icalcomponent_get_first_component(root.get(), ICAL_VEVENT_COMPONENT);
  if (!ev) return std::nullopt;
  ComponentPtr mineRoot = ParseEvent(ours);
  // Points into mineRoot, which therefore has to stay alive until the last property has been
  // copied.
  icalcomponent* mine =
      mineRoot ? icalcomponent_get_first_component(mineRoot.get(), ICAL_VEVENT_COMPONENT) : nullptr;
  if (!mine) return std::nullopt;

  // What the original maps to now: a property that maps to what we would write stays as the
  // other program wrote it (its zone, its longer text, its characters).
  IcalWindow all;
  IcalReadResult now;
  {
    ComponentPtr single(icalcomponent_new_clone(root.get()));
    // Read only the first event, in its own calendar.
    std::string first = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\n";
    // The zone definitions go along, because a TZID of the event may be defined nowhere but in
    // this file.
    for (icalcomponent* tz =
             icalcomponent_get_first_component(root.get(), ICAL_VTIMEZONE_COMPONENT);
         tz; tz = icalcomponent_get_next_component(root.get(), ICAL_VTIMEZONE_COMPONENT)) {
      char* s = icalcomponent_as_ical_string_r(tz);
      first += s;
      // The "_r" functions hand over a string from the heap that the caller has to free.
      free(s);
    }
    icalcomponent* plain = icalcomponent_new_clone(ev);
    // Without its rule the event reads as the one occurrence at its start, whatever the window is;
    // the rule in the real event is untouched, as this is a copy.
    RemoveAll(plain, ICAL_RRULE_PROPERTY);
    RemoveAll(plain, ICAL_RDATE_PROPERTY);
    char* s = icalcomponent_as_ical_string_r(plain);
    first += s;
    free(s);
    icalcomponent_free(plain);
    first += "END:VCALENDAR\r\n";
    now = ReadIcal(first, all);
  }
  std::optional<FittedEntry> was;
  ClockTime clock;
  // The lead times and the empty clock influence just the level and the alarm state, and neither
  // is compared below. If the original cannot be read or fitted, was stays empty and all parts are
  // replaced.
  if (now.ok && !now.items.empty()) was = FitItem(now.items[0], {30, 240, 1440, 2880}, clock);

  // Compares fitted forms, not the raw values: a start at 10:00 UTC equals a wanted 11:00 on a
  // machine one hour ahead, and the other program's zone is kept.
  const bool sameWhen =
      was && was->line == line && was->date.view() == wanted.date.view() &&
      (line || (was->appointment.startTime.view() == wanted.appointment.startTime.view() &&
                was->appointment.endTime.view() == wanted.appointment.endTime.view()));
  if (!sameWhen) {
    ReplaceProperty(ev, mine, ICAL_DTSTART_PROPERTY);
    ReplaceProperty(ev, mine, ICAL_DTEND_PROPERTY);
    // An event may have DTEND or DURATION but not both, and a remaining DURATION would contradict
    // the new times.
    RemoveAll(ev, ICAL_DURATION_PROPERTY);
  }
  // The original's text has been cut by FitItem in the same way, so a title of 60 characters whose
  // first 40 are unchanged stays complete in the other program.
  const bool sameText =
      was && (line ? was->extraLine.view() == wanted.extraLine.view()
                   : was->appointment.text.view() == wanted.appointment.text.view());
  if (!sameText) ReplaceProperty(ev, mine, ICAL_SUMMARY_PROPERTY);
  if (line) {
    SetX(ev, kLineProperty, std::to_string(wanted.lineNumber));
    ReplaceProperty(ev, mine, ICAL_TRANSP_PROPERTY);
  } else {
    // was->note may begin with the full title when that was too long, and the wanted note is
    // compared with that form. An empty wanted note removes the description.
    if (!(was && was->note == wanted.note)) ReplaceProperty(ev, mine, ICAL_DESCRIPTION_PROPERTY);
    SetX(ev, kLevelProperty, std::to_string(wanted.appointment.level));
    // Alarms are not compared but exchanged as a whole: all of the original's go, and ours with
    // the lead of the level comes in. Each removed one has to be freed, as the event no longer
    // owns it.
    while (icalcomponent* a = icalcomponent_get_first_component(ev, ICAL_VALARM_COMPONENT)) {
      icalcomponent_remove_component(ev, a);
      icalcomponent_free(a);
    }
    for (icalcomponent* a = icalcomponent_get_first_component(mine, ICAL_VALARM_COMPONENT); a;
         a = icalcomponent_get_next_component(mine, ICAL_VALARM_COMPONENT))
      icalcomponent_add_component(ev, icalcomponent_new_clone(a));
  }
  // Set in every case, so that the patched event carries the time of this change.
  ReplaceProperty(ev, mine, ICAL_DTSTAMP_PROPERTY);
  char* s = icalcomponent_as_ical_string_r(root.get());
  std::string out = s ? s : "";
  free(s);
  return out;
}

}  // namespace

// The entry is passed on in two forms: as event text, from which properties are copied, and as a
// FittedEntry, with which the original is compared. Both must describe the same appointment.
std::optional<std::string> PatchAppointmentEvent(std::string_view original, std::string_view date,
                                                 const Appointment& a, std::string_view note,
                                                 const IcalSettings& settings) {
  FittedEntry wanted;
  wanted.date = date;
  wanted.appointment = a;
  wanted.note = note;
  return Patch(original, AppointmentEvent(date, a, note, settings), wanted, false);
}

// The counterpart for an extra line. The line flag makes Patch compare the date and text alone and
// leave description, level and alarms as they are.
std::optional<std::string> PatchExtraLineEvent(std::string_view original, std::string_view date,
                                               int lineNumber, std::string_view line,
                                               const IcalSettings& settings) {
  FittedEntry wanted;
  wanted.line = true;
  wanted.date = date;
  wanted.extraLine = line;
  wanted.lineNumber = lineNumber;
  return Patch(original, ExtraLineEvent(date, lineNumber, line, settings), wanted, true);
}

}  // namespace quend
