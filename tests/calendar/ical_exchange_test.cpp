// The calendar as iCalendar and back: what one appointment and one extra line become, a large
// calendar through independent readers (python3-icalendar, khal) and back into an empty one,
// and the files other programs write (series, zones, all-day spans, long texts, damaged ones).
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <sstream>

#include "calendar/ical_exchange.h"
#include "calendar/ical_mapping.h"
#include "platform/ansi_text.h"
#include "platform/codepage.h"
#include "shared/content_lines.h"
#include "shared/date_time.h"
#include "support/temp_dir.h"

namespace quend::test {
namespace {

// The calendar's local time in these tests: a zone with summer time, unlike the machine's.
class BerlinTime {
 public:
  BerlinTime() {
    // The value is copied before setenv, which may invalidate the pointer getenv returned. tzset
    // makes the C library take up the new zone for the conversions that follow.
    const char* tz = std::getenv("TZ");
    if (tz) old_ = tz, had_ = true;
    setenv("TZ", "Europe/Berlin", 1);
    tzset();
  }
  ~BerlinTime() {
    if (had_)
      setenv("TZ", old_.c_str(), 1);
    else
      unsetenv("TZ");
    tzset();
  }

 private:
  std::string old_;
  // Tells an unset TZ from one set to an empty text; the two mean different things to the C
  // library, so the destructor restores each in its own way.
  bool had_ = false;
};

ClockTime At(int y, int mo, int d, int h = 12, int mi = 0) {
  ClockTime c;
  c.year = y;
  c.month = mo;
  c.day = d;
  c.hour = h;
  c.minute = mi;
  return c;
}

IcalSettings Settings() {
  // The fixed salt and stamp make UIDs and DTSTAMP repeatable, so whole events can be compared as
  // text. The lead times keep their defaults, which the expected TRIGGER lines rely on: level 2
  // gives 1440 minutes, level 3 gives 2880.
  IcalSettings s;
  s.salt = "0123456789abcdef0123456789abcdef";
  s.stamp = At(2027, 1, 2, 10, 30);  // 09:30 UTC in winter
  return s;
}

Appointment Make(const std::string& start, const std::string& text, const std::string& end,
                 uint16_t level) {
  // The note number is left as Appointment sets it. A test that wants a note passes its text
  // separately or sets the number itself.
  Appointment a;
  a.startTime = start;
  a.text = text;
  a.endTime = end;
  a.level = level;
  return a;
}

// Runs a command without a shell; its standard output, and its exit code.
int RunProgram(const std::vector<std::string>& argv, std::string& output,
               const std::vector<std::string>& env = {}) {
  int pipefd[2];
  if (pipe(pipefd) != 0) return -1;
  const pid_t pid = fork();
  if (pid == 0) {
    // Only standard output goes into the pipe; error output still appears in the test's own. Both
    // original descriptors are closed after the copy, so the child holds the pipe through
    // descriptor 1 alone.
    dup2(pipefd[1], 1);
    close(pipefd[0]);
    close(pipefd[1]);
    // putenv keeps the pointer instead of copying the text. That works here because "env" lives
    // until execv replaces the process.
    for (const auto& e : env) putenv(const_cast<char*>(e.c_str()));
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execv(args[0], args.data());
    // Reached only if execv failed. _exit skips the exit handlers and the stdio buffers inherited
    // from the test process, which would otherwise run or be written twice. 127 is the code shells
    // use for a command that cannot be found.
    _exit(127);
  }
  // The parent must give up its write end, or read would never report the end of the output. The
  // output is read to its end before waitpid, since a child with more to say than the pipe holds
  // would block and never exit.
  close(pipefd[1]);
  output.clear();
  char buf[4096];
  ssize_t n;
  while ((n = read(pipefd[0], buf, sizeof buf)) > 0) output.append(buf, static_cast<size_t>(n));
  close(pipefd[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  // A child ended by a signal has no exit code and yields -1, so it cannot pass for a successful
  // run.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(IcalEvent, AppointmentAndExtraLineAsTheyAreWritten) {
  BerlinTime berlin;
  const std::string note = "Mitbringen: Unterlagen; Ausweis,\r\nSchlüssel\\Karte"_ansi;
  // The appointment has level 2 and an end time, while the expected UID is computed from one with
  // level 0 and no end: neither takes part in the UID. The text contains a comma and a semicolon
  // and the note also a backslash and a line break, the characters iCalendar text has to escape.
  const std::string event = AppointmentEvent(
      "12.03.27", Make("09:30", "Zahnarzt Dr. Müller, Praxis; 2. Stock"_ansi, "10:15", 2), note,
      Settings());
  EXPECT_EQ(event,
            "BEGIN:VEVENT\r\n"
            "UID:" +
                AppointmentUid(Settings().salt, "12.03.27",
                               Make("09:30", "Zahnarzt Dr. Müller, Praxis; 2. Stock"_ansi, "", 0)) +
                "\r\n"
                "DTSTAMP:20270102T093000Z\r\n"
                "DTSTART:20270312T093000\r\n"
                "DTEND:20270312T101500\r\n"
                "SUMMARY:Zahnarzt Dr. Müller\\, Praxis\\; 2. Stock\r\n"
                "DESCRIPTION:Mitbringen: Unterlagen\\; Ausweis\\,\\nSchlüssel\\\\Karte\r\n"
                "X-QUENDELHOF-STUFE:2\r\n"
                "BEGIN:VALARM\r\n"
                "ACTION:DISPLAY\r\n"
                "DESCRIPTION:Zahnarzt Dr. Müller\\, Praxis\\; 2. Stock\r\n"
                "TRIGGER:-PT1440M\r\n"
                "END:VALARM\r\n"
                "END:VEVENT\r\n");

  // The last day of the year shows that the end of an all-day event is exclusive: 31.12.27 ends on
  // 20280101. The colon in the text stays unescaped.
  EXPECT_EQ(ExtraLineEvent("31.12.27", 3, "Geburtstag: Anna"_ansi, Settings()),
            "BEGIN:VEVENT\r\n"
            "UID:" +
                ExtraLineUid(Settings().salt, "31.12.27", "Geburtstag: Anna") +
                "\r\n"
                "DTSTAMP:20270102T093000Z\r\n"
                "DTSTART;VALUE=DATE:20271231\r\n"
                "DTEND;VALUE=DATE:20280101\r\n"
                "SUMMARY:Geburtstag: Anna\r\n"
                "TRANSP:TRANSPARENT\r\n"
                "X-QUENDELHOF-ZEILE:3\r\n"
                "END:VEVENT\r\n");
}

TEST(IcalEvent, LongNotesFoldWithoutSplittingACharacter) {
  std::string note;
  // 240 characters in code page 1252, but 420 bytes in UTF-8, because each umlaut takes two. With
  // the 12 bytes of "DESCRIPTION:" this needs at least five continuation lines, and a fold that
  // counted bytes blindly could fall inside an umlaut.
  for (int i = 0; i < 60; ++i) note += "äöü "_ansi;
  const std::string event =
      AppointmentEvent("01.02.27", Make("08:00", "x", "", 0), note, Settings());
  size_t at = 0;
  int continued = 0;
  while (at < event.size()) {
    const size_t end = event.find("\r\n", at);
    ASSERT_NE(end, std::string::npos);
    const std::string line = event.substr(at, end - at);
    // iCalendar limits a physical line to 75 bytes without its line break; the blank that opens a
    // continuation line counts towards them.
    EXPECT_LE(line.size(), 75u) << line;
    // A physical line is whole UTF-8: a split character would read back as "?" here.
    std::string back;
    EXPECT_TRUE(Utf8ToCp1252(line, back)) << line;
    if (!line.empty() && line[0] == ' ') ++continued;
    at = end + 2;
  }
  EXPECT_GT(continued, 3);
  // Unfolded, the note is whole again.
  const auto lines = UnfoldContentLines(event);
  // The alarm has a DESCRIPTION of its own holding the appointment's text "x", so lines starting
  // that way are passed over. The remaining one is the note; 12 is the length of "DESCRIPTION:".
  bool found = false;
  for (const auto& l : lines)
    if (l.text.rfind("DESCRIPTION:", 0) == 0 && l.text.find("DESCRIPTION:x") == std::string::npos) {
      found = Utf8ToCp1252(UnescapeContentText(l.text.substr(12))) == note;
    }
  EXPECT_TRUE(found);
}

TEST(IcalEvent, UidsFollowTheIdentifyingContentAndTheSalt) {
  const Appointment a = Make("09:00", "Zahnarzt", "10:00", 1);
  Appointment moved = a;
  moved.endTime = "11:00";
  moved.level = 3;
  const std::string uid = AppointmentUid("aa", "01.02.27", a);
  EXPECT_EQ(uid, AppointmentUid("aa", "01.02.27", moved));  // end and level change: same event
  EXPECT_NE(uid, AppointmentUid("bb", "01.02.27", a));      // another installation
  EXPECT_NE(uid, AppointmentUid("aa", "02.02.27", a));
  // The last argument tells apart entries with the same content on the same day. Without it two
  // equal lines would share a UID, and a reader would merge them into one event.
  EXPECT_NE(uid, AppointmentUid("aa", "01.02.27", a, 1));
  EXPECT_NE(ExtraLineUid("aa", "01.02.27", "Zahnarzt"),
            ExtraLineUid("aa", "01.02.27", "Zahnarzt", 1));
}

// ---------------------------------------------------------------------------------------------
// A large calendar there and back

struct Generated {
  // The directory must stay declared before the files: members are initialised in this order, and
  // "files" is built from the directory's path.
  TempDir dir;
  CalendarFiles files{dir.path()};
};

std::string DayDate(int n) {
  // Day 0 is 01.03.2027 and day 199 is 16.09.2027, so the generated days run across the change to
  // summer time on 28.03.
  DateText d = MakeDateText(1, 3, 2027);
  AddDays(d, n);
  return d.str();
}

// 200 days × 8 appointments (every other one with a note, some long), four extra lines a day,
// written straight into the files: the calendar's own saves would flush every one of them.
void Fill(Generated& g) {
  std::string days, more, notes;
  // Numbers start at 1 because 0 in an appointment means that it has no note.
  uint16_t note = 1;
  for (int n = 0; n < 200; ++n) {
    DayBuffer day;
    day.SetDate(DayDate(n));
    for (int k = 0; k < kSlotsPerDay; ++k) {
      char start[8], end[8];
      // Start minutes stay between 0 and 29 and each slot has an hour of its own, so a day is in
      // order, nothing overlaps, and each start lies before the 45 used as end. Day 5, for
      // example, gives 35 % 30 = 5, so its first appointment is at 08:05.
      std::snprintf(start, sizeof start, "%02d:%02d", 8 + k, (n * 7) % 30);
      std::snprintf(end, sizeof end, "%02d:%02d", 8 + k, 45);
      Appointment& a = day.slot(k);
      // The text carries comma, semicolon, backslash and an umlaut to exercise escaping and
      // conversion. At its longest ("Tag 199") it has 34 characters, below the 40 at which an
      // import would cut it. Odd slots get no end time, and the levels rotate through 0 to 3.
      a = Make(
          start,
          "Termin " + std::to_string(k) + " am Tag " + std::to_string(n) + ", Büro; Raum \\3"_ansi,
          k % 2 ? "" : end, static_cast<uint16_t>((n + k) % 4));
      if (k % 2 == 0) {
        std::string text = "Bemerkung " + std::to_string(n) + "/" + std::to_string(k) +
                           ":\r\nzweite Zeile mit Umlauten äöüß, Komma; Semikolon"_ansi;
        if (k == 4) text += std::string(300, 'x') + "€"_ansi;
        // A note longer than one chunk becomes several records in a row with the same number. The
        // number is therefore advanced only after the loop, when the appointment takes it.
        for (size_t at = 0; at < text.size(); at += NoteRecord::kChunk) {
          NoteRecord r;
          r.number = note;
          r.chunk = std::string_view(text).substr(at, NoteRecord::kChunk);
          uint8_t bytes[NoteRecord::kBytes];
          r.Encode(bytes);
          notes.append(reinterpret_cast<char*>(bytes), sizeof bytes);
        }
        a.noteNumber = note++;
      }
    }
    uint8_t record[DayRecord::kBytes];
    day.record.Encode(record);
    days.append(reinterpret_cast<char*>(record), sizeof record);
    MoreRecord m;
    m.date = day.date();
    m.lines[0] = "Geburtstag: Müller, Anna ("_ansi + std::to_string(n) + ")";
    m.lines[1] = "Post: Antwort an; Finanzamt";
    m.lines[2] = std::string(100, 'L');
    m.lines[3] = "Post: Antwort an; Finanzamt";  // twice on the day: both arrive
    uint8_t lines[MoreRecord::kBytes];
    m.Encode(lines);
    more.append(reinterpret_cast<char*>(lines), sizeof lines);
  }
  g.dir.Write(kKalendFile, days);
  g.dir.Write(kMoreFile, more);
  g.dir.Write(kNoteFile, notes);
  // The index can be built only now: "files" was constructed while the directory was still empty,
  // and the three files were written past it.
  g.files.LoadOrRebuildIndex();
}

// What python3-icalendar reads of every event, one line each.
constexpr const char* kPythonReader = R"(
import sys, icalendar
cal = icalendar.Calendar.from_ical(open(sys.argv[1], 'rb').read())
def t(v):
    return v.dt.isoformat() if v is not None else '-'
for ev in cal.walk('VEVENT'):
    alarms = [a for a in ev.walk('VALARM')]
    trig = '-'
    if alarms:
        trig = str(int(alarms[0]['TRIGGER'].dt.total_seconds() // 60))
    desc = str(ev.get('DESCRIPTION', '-')).replace('\n', '\\n')
    print('|'.join([t(ev.get('DTSTART')), t(ev.get('DTEND')), str(ev['SUMMARY']), desc,
                    str(ev.get('X-QUENDELHOF-STUFE', '-')), str(ev.get('X-QUENDELHOF-ZEILE', '-')),
                    trig, str(ev.get('TRANSP', '-'))]))
)";

std::string Iso(std::string_view date, std::string_view time) {
  const DateParts p = SplitDateText(date);
  char buf[32];
  // Without a time the result is a plain date, as Python prints an all-day value. With one,
  // "12.03.27" and "09:30" give "2027-03-12T09:30:00"; the precision of five keeps just hours and
  // minutes.
  if (time.empty()) {
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", p.year, p.month, p.day);
  } else {
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%.5s:00", p.year, p.month, p.day,
                  std::string(time).c_str());
  }
  return buf;
}

// The same lines as the calendar holds them.
std::string Expected(CalendarFiles& files, const IcalSettings& s) {
  std::string out;
  for (int n = 0; n < 200; ++n) {
    DayBuffer day;
    day.SetDate(DayDate(n));
    EXPECT_TRUE(files.ReadDay(day).ok());
    for (int k = 0; k < kSlotsPerDay; ++k) {
      const Appointment& a = day.slot(k);
      // A single hyphen stands for a missing note, as in the Python reader's default.
      std::string note = a.noteNumber ? files.notes().Load(a.noteNumber) : "-";
      std::string desc;
      for (size_t i = 0; i < note.size(); ++i) {
        // A line break in a note becomes a backslash followed by "n", the same two characters the
        // Python reader prints, so that each event stays on one line of the comparison.
        if (note[i] == '\r' && i + 1 < note.size() && note[i + 1] == '\n') {
          desc += "\\n";
          ++i;
        } else {
          desc += note[i];
        }
      }
      // The last hyphen before the lead time is a minus sign, not a missing value: level 2 ends in
      // "-1440", the minutes from the start back to the alarm. The order, appointments first and
      // then the free lines of the same day, has to follow the export.
      out += Iso(day.date().view(), a.startTime.view()) + "|" +
             (a.endTime.empty() ? "-" : Iso(day.date().view(), a.endTime.view())) + "|" +
             Cp1252ToUtf8(a.text.view()) + "|" + Cp1252ToUtf8(desc) + "|" +
             std::to_string(a.level) + "|-|-" + std::to_string(s.leadTimes[a.level]) + "|-\n";
    }
    // The free lines end on the following day because DTEND is exclusive.
    DateText next = day.date();
    AddDays(next, 1);
    for (int k = 0; k < 4; ++k)
      out += Iso(day.date().view(), "") + "|" + Iso(next.view(), "") + "|" +
             Cp1252ToUtf8(day.lines[static_cast<size_t>(k)].view()) + "|-|-|" +
             std::to_string(k + 1) + "|-|TRANSPARENT\n";
  }
  return out;
}

TEST(IcalRoundTrip, ALargeCalendarThroughIndependentReadersAndBackIsTheSame) {
  BerlinTime berlin;
  Generated original;
  Fill(original);
  const IcalSettings s = Settings();
  std::string first;
  ExportCount count;
  ASSERT_TRUE(ExportCalendar(original.files, s, {}, first, &count).ok());
  EXPECT_EQ(count.days, 200u);
  // 200 days with 8 appointments give 1600, with 4 lines each 800.
  EXPECT_EQ(count.appointments, 1600u);
  EXPECT_EQ(count.lines, 800u);
  std::string again;
  // A second export of unchanged files must match to the byte; UIDs and stamps may depend on
  // nothing but the content and the settings.
  ASSERT_TRUE(ExportCalendar(original.files, s, {}, again).ok());
  EXPECT_EQ(first, again);

  TempDir work;
  work.Write("kalender.ics", first);
  work.Write("reader.py", kPythonReader);
  std::string read;
  // The program is named with its full path because execv does not search PATH.
  ASSERT_EQ(
      RunProgram({"/usr/bin/python3", work.File("reader.py"), work.File("kalender.ics")}, read), 0);
  EXPECT_EQ(read, Expected(original.files, s));

  // khal takes every event into a calendar folder of its own.
  work.Write("khal.conf", "[calendars]\n[[quend]]\npath = " + work.File("cal") +
                              "\ntype = calendar\n[locale]\ntimeformat = %H:%M\n"
                              "dateformat = %d.%m.%Y\nlongdateformat = %d.%m.%Y\n"
                              "datetimeformat = %d.%m.%Y %H:%M\n"
                              "longdatetimeformat = %d.%m.%Y %H:%M\n"
                              "local_timezone = Europe/Berlin\ndefault_timezone = Europe/Berlin\n"
                              "[sqlite]\npath = " +
                              work.File("khal.db") + "\n");
  // The folder that the configuration names as calendar is created before khal is started.
  ASSERT_EQ(mkdir(work.File("cal").c_str(), 0700), 0);
  // Home and data folders point into the temporary directory, which keeps the run apart from a
  // khal set up for the user. The zone is passed on too, so that khal prints the same local times.
  const std::vector<std::string> env = {"HOME=" + work.path(), "XDG_CONFIG_HOME=" + work.path(),
                                        "XDG_DATA_HOME=" + work.path(), "TZ=Europe/Berlin"};
  std::string khal;
  ASSERT_EQ(RunProgram({"/usr/bin/khal", "-c", work.File("khal.conf"), "import", "--batch", "-a",
                        "quend", work.File("kalender.ics")},
                       khal, env),
            0);
  ASSERT_EQ(RunProgram({"/usr/bin/khal", "-c", work.File("khal.conf"), "list", "--format",
                        "{start} {end} {title}", "01.03.2027", "1d"},
                       khal, env),
            0);
  EXPECT_NE(khal.find("01.03.2027 08:00 01.03.2027 08:45 Termin 0 am Tag 0, Büro; Raum \\3"),
            std::string::npos)
      << khal;
  EXPECT_NE(khal.find("Geburtstag: Müller, Anna (0)"), std::string::npos) << khal;

  // Into an empty calendar: every field as it was, and the same file out again.
  Generated copy;
  copy.files.LoadOrRebuildIndex();
  const IcalReadResult parsed = ReadIcal(first, OneYearFrom(At(2027, 1, 2)));
  ASSERT_TRUE(parsed.ok) << parsed.errorLine << " " << parsed.error;
  CalendarImport plan = PlanCalendarImport(parsed, copy.files, s.leadTimes, At(2027, 1, 2), "k");
  // 1600 appointments and 800 free lines. The two equal lines of a day count separately, because
  // they carry different UIDs and both have to arrive.
  EXPECT_EQ(plan.added, 2400u);
  for (const auto& l : plan.preview.lines)
    EXPECT_EQ(l.fate, ImportFate::kAdd) << l.what << l.reason;
  EXPECT_EQ(plan.preview.replacedCharacters, 0);
  ASSERT_TRUE(ApplyCalendarImport(plan, copy.files).ok());
  for (int n = 0; n < 200; ++n) {
    DayBuffer was, now;
    was.SetDate(DayDate(n));
    now.SetDate(DayDate(n));
    ASSERT_TRUE(original.files.ReadDay(was).ok());
    ASSERT_TRUE(copy.files.ReadDay(now).ok());
    for (int k = 0; k < kSlotsPerDay; ++k) {
      const Appointment &a = was.slot(k), &b = now.slot(k);
      EXPECT_EQ(a.startTime.view(), b.startTime.view());
      EXPECT_EQ(a.endTime.view(), b.endTime.view());
      EXPECT_EQ(a.text.view(), b.text.view());
      EXPECT_EQ(a.level, b.level);
      EXPECT_EQ(a.alarmDone, b.alarmDone);
      // Notes are compared by their text, not their number, since the import is free to number
      // them anew. The alarm flags above agree because the earliest alarm is due at most two days
      // before 01.03.2027, well after the "now" of the import.
      EXPECT_EQ(original.files.notes().Load(a.noteNumber), copy.files.notes().Load(b.noteNumber));
    }
    for (int k = 0; k < kLinesPerDay; ++k)
      EXPECT_EQ(was.lines[static_cast<size_t>(k)].view(), now.lines[static_cast<size_t>(k)].view());
  }
  std::string fromCopy;
  // The same settings are used, so the copy's UIDs come out equal only if the content they are
  // derived from survived unchanged.
  ASSERT_TRUE(ExportCalendar(copy.files, s, {}, fromCopy).ok());
  EXPECT_EQ(fromCopy, first);
  // A second import of the same file finds everything there.
  CalendarImport twice = PlanCalendarImport(parsed, copy.files, s.leadTimes, At(2027, 1, 2), "k");
  EXPECT_EQ(twice.added, 0u);
}

TEST(IcalRoundTrip, ARangeExportsItsDaysOnly) {
  Generated g;
  Fill(g);
  std::string out;
  ExportCount count;
  // Both ends belong to the range: the 10th and 11th make two days with 16 appointments. The
  // searches below look for the first day inside and the nearest one outside on either side.
  ExportRange range{DateText("10.03.27"), DateText("11.03.27")};
  ASSERT_TRUE(ExportCalendar(g.files, Settings(), range, out, &count).ok());
  EXPECT_EQ(count.days, 2u);
  EXPECT_EQ(count.appointments, 16u);
  EXPECT_EQ(out.find("DTSTART:20270309"), std::string::npos);
  EXPECT_NE(out.find("DTSTART:20270310"), std::string::npos);
  EXPECT_NE(out.find("DTSTART;VALUE=DATE:20270311"), std::string::npos);
  EXPECT_EQ(out.find("DTSTART:20270312"), std::string::npos);
}

// ---------------------------------------------------------------------------------------------
// Files of other programs

std::string Calendar(const std::string& body) {
  // "body" is put in as it is, so each part passed must end with its own CRLF; otherwise
  // END:VCALENDAR would run into the last line.
  return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Test//Andere//EN\r\n" + body +
         "END:VCALENDAR\r\n";
}

// Summer time starts here on the second Sunday in March, in 2027 on the 14th, two weeks before
// Berlin's. That makes 20.03.2027 a telling date: 09:00 in New York is 13:00 UTC and 14:00 in
// Berlin, where in January the same 09:00 becomes 15:00.
constexpr const char* kNewYork =
    "BEGIN:VTIMEZONE\r\nTZID:America/New_York\r\n"
    "BEGIN:DAYLIGHT\r\nTZOFFSETFROM:-0500\r\nTZOFFSETTO:-0400\r\nTZNAME:EDT\r\n"
    "DTSTART:19700308T020000\r\nRRULE:FREQ=YEARLY;BYMONTH=3;BYDAY=2SU\r\nEND:DAYLIGHT\r\n"
    "BEGIN:STANDARD\r\nTZOFFSETFROM:-0400\r\nTZOFFSETTO:-0500\r\nTZNAME:EST\r\n"
    "DTSTART:19701101T020000\r\nRRULE:FREQ=YEARLY;BYMONTH=11;BYDAY=1SU\r\nEND:STANDARD\r\n"
    "END:VTIMEZONE\r\n";

std::string Event(const std::string& props) {
  // The UID is derived from the properties, so different events do not replace each other in a
  // test file, while the same properties give the same UID again.
  return "BEGIN:VEVENT\r\nUID:x-" + std::to_string(std::hash<std::string>{}(props)) +
         "\r\nDTSTAMP:20270101T000000Z\r\n" + props + "END:VEVENT\r\n";
}

struct Planned {
  // Declared before "files", which is built from its path.
  TempDir dir;
  CalendarFiles files{dir.path()};
  CalendarImport plan;
  // Renders the plan as text: "+" for added, "=" for present, "!" for not fitting, then the
  // reason. Lines that do not fit also say whether something was stored all the same. The parts
  // are in code page 1252 and are converted at the end, because the expected texts in this source
  // are UTF-8.
  std::string Lines() const {
    std::string s;
    for (const auto& l : plan.preview.lines) {
      s += (l.fate == ImportFate::kAdd ? "+ " : l.fate == ImportFate::kPresent ? "= " : "! ");
      s += l.what;
      if (!l.reason.empty()) s += " – "_ansi + l.reason;
      if (l.fate == ImportFate::kNotFitting) s += l.stored ? " [stored]" : " [left out]";
      s += "\n";
    }
    return Cp1252ToUtf8(s);
  }
};

void PlanFile(Planned& p, const std::string& text, ClockTime now = At(2027, 1, 2)) {
  // The index is loaded again on each call, so days a test has written before are seen by the
  // plan.
  p.files.LoadOrRebuildIndex();
  const IcalReadResult r = ReadIcal(text, OneYearFrom(now));
  // ASSERT_TRUE leaves only this helper, not the calling test, and works here because the function
  // returns void. After a failure the caller goes on with an empty plan.
  ASSERT_TRUE(r.ok) << r.errorLine << ": " << r.error;
  // Lead times in minutes for levels 0 to 3: half an hour, four hours, one day, two days.
  p.plan = PlanCalendarImport(r, p.files, {30, 240, 1440, 2880}, now, "andere.ics");
}

// COUNT includes a date that EXDATE removes: four Tuesdays from 05.01. less the 12th leave three.
// An UNTIL of 08:00 UTC is 09:00 in Berlin in winter, so the occurrence on 25.01. still belongs to
// the series. The three-day holiday ends on the exclusive 04.04., so its last line is on the 3rd.
TEST(IcalImport, WhatTheFormsOfOtherProgramsBecome) {
  BerlinTime berlin;
  struct Case {
    const char* name;
    std::string file;
    std::string preview;
  } cases[] = {
      {"weekly series within the window, one date left out",
       Calendar(Event("DTSTART:20270105T180000\r\nDTEND:20270105T193000\r\n"
                      "RRULE:FREQ=WEEKLY;BYDAY=TU;COUNT=4\r\nEXDATE:20270112T180000\r\n"
                      "SUMMARY:Chorprobe\r\n")),
       "+ 05.01.2027 18:00 Chorprobe\n+ 19.01.2027 18:00 Chorprobe\n"
       "+ 26.01.2027 18:00 Chorprobe\n"},
      {"what the calendar has no field for is named; what no program knows is left out",
       Calendar(Event("DTSTART:20270110T100000\r\nLOCATION:Saal\r\nERFUNDEN:x\r\n"
                      "ATTENDEE:mailto:a@example.org\r\nDTSTAMP:kaputt\r\nSUMMARY:Konzert\r\n") +
                Event("DTSTART:20270111T100000\r\nX-ANDERES-PROGRAMM:1\r\nSUMMARY:Probe\r\n")),
       "! 10.01.2027 10:00 Konzert – nicht übernommen: Ort, Teilnehmer [stored]\n"
       "+ 11.01.2027 10:00 Probe\n"},
      {"a series in a zone up to an UNTIL in UTC takes its last day",
       Calendar(Event("DTSTART;TZID=Europe/Berlin:20270111T090000\r\n"
                      "RRULE:FREQ=WEEKLY;UNTIL=20270125T080000Z\r\nSUMMARY:Runde\r\n")),
       "+ 11.01.2027 09:00 Runde\n+ 18.01.2027 09:00 Runde\n+ 25.01.2027 09:00 Runde\n"},
      {"a series without end stops a year from today",
       Calendar(Event("DTSTART:20200106T070000\r\nRRULE:FREQ=YEARLY\r\nSUMMARY:Jahrestag\r\n")),
       "+ 06.01.2027 07:00 Jahrestag\n"},
      {"New York time becomes the local time, in winter and in summer",
       Calendar(std::string(kNewYork) +
                Event("DTSTART;TZID=America/New_York:20270115T090000\r\n"
                      "DTEND;TZID=America/New_York:20270115T100000\r\nSUMMARY:Telefonat\r\n") +
                Event("DTSTART;TZID=America/New_York:20270320T090000\r\n"
                      "SUMMARY:Telefonat Sommer\r\n") +
                Event("DTSTART:20270210T230000Z\r\nSUMMARY:UTC\r\n")),
       "+ 15.01.2027 15:00 Telefonat\n+ 20.03.2027 14:00 Telefonat Sommer\n"
       "+ 11.02.2027 00:00 UTC\n"},
      {"all-day over three days: a free line on each",
       Calendar(Event("DTSTART;VALUE=DATE:20270401\r\nDTEND;VALUE=DATE:20270404\r\n"
                      "SUMMARY:Urlaub\r\nDESCRIPTION:Ostsee\r\n")),
       "! 01.04.2027 ganztägig: Urlaub – Beschreibung entfällt: eine freie Zeile hat keine "
       "Bemerkung [stored]\n"
       "! 02.04.2027 ganztägig: Urlaub – Beschreibung entfällt: eine freie Zeile hat keine "
       "Bemerkung [stored]\n"
       "! 03.04.2027 ganztägig: Urlaub – Beschreibung entfällt: eine freie Zeile hat keine "
       "Bemerkung [stored]\n"},
      {"60 characters of text: cut, the whole text in the note",
       Calendar(Event("DTSTART:20270301T100000\r\nSUMMARY:Jahreshauptversammlung des "
                      "Kleingartenvereins Sonnenschein e.V.\r\n")),
       "! 01.03.2027 10:00 Jahreshauptversammlung des Kleingartenve – Text länger als 40 Zeichen: "
       "gekürzt, der volle Text steht am Anfang der Bemerkung [stored]\n"},
      {"characters the calendar cannot hold, and an event that runs past midnight",
       Calendar(Event("DTSTART:20270302T220000\r\nDTEND:20270303T010000\r\n"
                      "SUMMARY:Feier 🎉 mit Łukasz\r\n")),
       "! 02.03.2027 22:00 Feier ? mit ?ukasz – endet erst am 03.03.27: ohne Endzeit "
       "übernommen; 2 Zeichen außerhalb des Zeichensatzes als „?“ [stored]\n"},
      {"what the calendar does not take",
       Calendar(Event("DTSTART:20900101T100000\r\nSUMMARY:Zu spät\r\n") +
                "BEGIN:VTODO\r\nUID:t\r\nDTSTAMP:20270101T000000Z\r\nSUMMARY:Steuer\r\n"
                "END:VTODO\r\n" +
                Event("DTSTART:20270101T100000\r\nSTATUS:CANCELLED\r\nSUMMARY:Abgesagt\r\n")),
       "! Steuer – eine Aufgabe (VTODO): der Kalender führt nur Termine [left out]\n"
       "! Zeile 15: Abgesagt – abgesagt (STATUS:CANCELLED) [left out]\n"
       "! 01.01.2090 Zu spät – liegt außerhalb der Jahre 1980 bis 2079 [left out]\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh calendar for each case, so that no event is found present because of the case
    // before.
    Planned p;
    PlanFile(p, c.file);
    EXPECT_EQ(p.Lines(), c.preview);
  }
}

TEST(IcalImport, LongTextNoteAlarmLevelAndConfirmationAreStored) {
  BerlinTime berlin;
  Planned p;
  PlanFile(p,
           Calendar(Event("DTSTART:20270301T100000\r\nSUMMARY:Jahreshauptversammlung des "
                          "Kleingartenvereins Sonnenschein e.V.\r\nDESCRIPTION:Saal 2\r\n"
                          "BEGIN:VALARM\r\nACTION:DISPLAY\r\nTRIGGER:-P1D\r\nEND:VALARM\r\n") +
                    // An alarm of five hours is nearest to green (four hours); it is due
                    // before now and so stored confirmed.
                    Event("DTSTART:20270102T150000\r\nSUMMARY:Heute\r\nBEGIN:VALARM\r\n"
                          "ACTION:DISPLAY\r\nTRIGGER:-PT5H\r\nEND:VALARM\r\n") +
                    Event("DTSTART:20270102T180000\r\nSUMMARY:Ohne Alarm\r\n")),
           At(2027, 1, 2, 12, 0));
  ASSERT_TRUE(ApplyCalendarImport(p.plan, p.files).ok());
  DayBuffer march;
  march.SetDate("01.03.27");
  ASSERT_TRUE(p.files.ReadDay(march).ok());
  EXPECT_EQ(march.slot(0).text.view(), "Jahreshauptversammlung des Kleingartenve");
  // One day before is 1440 minutes, exactly the lead time of level 2.
  EXPECT_EQ(march.slot(0).level, 2);
  EXPECT_EQ(march.slot(0).alarmDone, 0);
  // The stored text stops after 40 characters. The note therefore opens with the full summary, and
  // the event's own description follows on the next line.
  EXPECT_EQ(p.files.notes().Load(march.slot(0).noteNumber),
            "Jahreshauptversammlung des Kleingartenvereins Sonnenschein e.V.\r\nSaal 2");
  DayBuffer today;
  today.SetDate("02.01.27");
  ASSERT_TRUE(p.files.ReadDay(today).ok());
  EXPECT_EQ(today.slot(0).text.view(), "Heute");
  // Five hours are 300 minutes: 60 away from the 240 of level 1, but 270 away from the 30 of level
  // 0.
  EXPECT_EQ(today.slot(0).level, 1);
  EXPECT_EQ(today.slot(0).alarmDone, 1);  // 11:00 lies before noon
  EXPECT_EQ(today.slot(1).level, 0);      // no alarm: white, 17:30 still ahead
  EXPECT_EQ(today.slot(1).alarmDone, 0);
  EXPECT_EQ(today.slot(1).noteNumber, 0);  // an empty line is no note
}

TEST(IcalImport, AFullDayTakesTheRestAsFreeLinesAndDuplicatesArePresent) {
  BerlinTime berlin;
  Planned p;
  p.dir.Write(kKalendFile, "");
  p.files.LoadOrRebuildIndex();
  DayBuffer day;
  day.SetDate("05.05.27");
  // Seven appointments from 01:00 to 07:00 and, below, seven free lines leave exactly one slot and
  // one line, so that each further event meets a different limit.
  for (int k = 0; k < 7; ++k)
    day.slot(k) = Make("0" + std::to_string(k + 1) + ":00", "T" + std::to_string(k), "", 0);
  for (int k = 0; k < 7; ++k) day.lines[static_cast<size_t>(k)] = "Zeile " + std::to_string(k);
  // The day is written before PlanFile, which loads the index again and must find it there.
  ASSERT_EQ(p.files.WriteDay(day).code(), kDayDone);
  PlanFile(p, Calendar(Event("DTSTART:20270505T010000\r\nSUMMARY:T0\r\n") +            // there
                       Event("DTSTART:20270505T090000\r\nSUMMARY:Achter\r\n") +        // slot 8
                       Event("DTSTART:20270505T100000\r\nSUMMARY:Neunter\r\n") +       // line 8
                       Event("DTSTART:20270505T110000\r\nSUMMARY:Zehnter\r\n") +       // no room
                       Event("DTSTART;VALUE=DATE:20270505\r\nSUMMARY:Zeile 3\r\n")));  // there
  EXPECT_EQ(p.Lines(),
            "= 05.05.2027 01:00 T0\n"
            "+ 05.05.2027 09:00 Achter\n"
            "! 05.05.2027 10:00 Neunter – neunter Termin des Tages: als freie Zeile „10:00 "
            "Neunter“ [stored]\n"
            "! 05.05.2027 11:00 Zehnter – neunter Termin des Tages, und alle acht freien Zeilen "
            "sind belegt [left out]\n"
            "= 05.05.2027 ganztägig: Zeile 3\n");
  ASSERT_TRUE(ApplyCalendarImport(p.plan, p.files).ok());
  DayBuffer after;
  after.SetDate("05.05.27");
  ASSERT_TRUE(p.files.ReadDay(after).ok());
  EXPECT_EQ(after.slot(7).text.view(), "Achter");
  // A free line has no time field, so the start is put in front of the text.
  EXPECT_EQ(after.lines[7].view(), "10:00 Neunter");
}

TEST(IcalImport, ASeriesEveryMinuteStopsAtWhatTheCalendarCouldHold) {
  Planned p;
  PlanFile(p, Calendar(Event("DTSTART:20270103T000000\r\nRRULE:FREQ=MINUTELY\r\n"
                             "SUMMARY:Jede Minute\r\n")));
  // 40000 occurrences and one line, placed first, that says the rest was dropped.
  ASSERT_EQ(p.plan.preview.lines.size(), 40001u);
  EXPECT_EQ(Cp1252ToUtf8(p.plan.preview.lines[0].reason),
            "wiederholt sich öfter als 40000-mal: die weiteren Termine entfallen");
  // 40000 minutes reach into the 28th day; each day takes eight appointments and eight lines.
  EXPECT_EQ(p.plan.added, 28u * (kSlotsPerDay + kLinesPerDay));
}

TEST(IcalImport, AFullIndexTakesNoNewDayButTheDaysItHas) {
  Planned p;
  p.dir.Write(kKalendFile, "");
  p.files.LoadOrRebuildIndex();
  DateText d("01.01.10");
  // Fills the index alone, with days in a row from 01.01.2010 and no day records behind them.
  // 05.01.2010 is therefore known, while 2027 lies beyond the last of the 5000 entries.
  for (size_t n = 0; n < CalendarIndex::kCapacity; ++n) {
    IndexEntry e;
    e.date = d;
    ASSERT_TRUE(p.files.index().Place(e));
    AddDays(d, 1);
  }
  // Read and planned by hand instead of through PlanFile, which would load the index again after
  // it was filled here. The default window also avoids a year counted from 2027, since one event
  // is from 2010.
  const IcalReadResult r =
      ReadIcal(Calendar(Event("DTSTART:20100105T100000\r\nSUMMARY:Alter Tag\r\n") +
                        Event("DTSTART:20270105T100000\r\nSUMMARY:Neuer Tag\r\n")),
               IcalWindow{});
  ASSERT_TRUE(r.ok);
  p.plan = PlanCalendarImport(r, p.files, {30, 240, 1440, 2880}, At(2027, 1, 2), "f");
  EXPECT_EQ(p.Lines(),
            "+ 05.01.2010 10:00 Alter Tag\n"
            "! 05.01.2027 10:00 Neuer Tag – kein Platz: der Kalender hält höchstens 5000 Tage "
            "[left out]\n");
}

TEST(IcalImport, TheSameEventTwiceInAFileIsOne) {
  Planned p;
  const std::string event =
      "BEGIN:VEVENT\r\nUID:gleich\r\nDTSTAMP:20270101T000000Z\r\n"
      "DTSTART;VALUE=DATE:20270601\r\nSUMMARY:Sommerfest\r\nEND:VEVENT\r\n";
  // Nothing is stored yet when the second copy is looked at, so the plan has to compare it with
  // what it has already taken from the same file, not just with the disk.
  PlanFile(p, Calendar(event + event));
  EXPECT_EQ(p.Lines(), "+ 01.06.2027 ganztägig: Sommerfest\n= 01.06.2027 ganztägig: Sommerfest\n");
}

TEST(IcalImport, OverlappingAppointmentsGoToAFreeLine) {
  Planned p;
  // B has no end but starts inside A's hour, which is enough to overlap. C starts at the very
  // minute A ends and keeps its place as an appointment: the end time itself is free.
  PlanFile(p, Calendar(Event("DTSTART:20270601T100000\r\nDTEND:20270601T110000\r\nSUMMARY:A\r\n") +
                       Event("DTSTART:20270601T103000\r\nSUMMARY:B\r\n") +
                       Event("DTSTART:20270601T110000\r\nSUMMARY:C\r\n")));
  EXPECT_EQ(p.Lines(),
            "+ 01.06.2027 10:00 A\n"
            "! 01.06.2027 10:30 B – überschneidet sich mit 10:00 A: als freie Zeile „10:30 B“ "
            "[stored]\n"
            "+ 01.06.2027 11:00 C\n");
}

TEST(IcalImport, ADamagedFileNamesItsLineAndImportsNothing) {
  // "line" counts physical lines from 1. An unfinished file is reported at its last line, a bad
  // value at the line it stands on, and an END without its partner at that END. The binary case
  // passes an explicit length, because a string built from the bare literal would stop at the zero
  // byte.
  struct Case {
    std::string text;
    int line;
    std::string why;
  } cases[] = {
      {"", 1, "Die Datei ist leer."},
      {"BEGIN:VCARD\r\nFN:Anna\r\nEND:VCARD\r\n", 1, "beginnt nicht mit BEGIN:VCALENDAR"},
      {"BEGIN:VCALENDAR\r\nVERSION:2.0\r\nBEGIN:VEVENT\r\nDTSTART:20270101T1000\r\n"
       "END:VEVENT\r\nEND:VCALENDAR\r\n",
       4, "DTSTART: kein Datum"},
      {"BEGIN:VCALENDAR\r\nBEGIN:VEVENT\r\nSUMMARY:x\r\nDieseZeileHatKeinenDoppelpunkt\r\n"
       "END:VEVENT\r\nEND:VCALENDAR\r\n",
       4, "keine Kalenderzeile"},
      {"BEGIN:VCALENDAR\r\nBEGIN:VEVENT\r\nSUMMARY:x\r\nEND:VCALENDAR\r\n", 4,
       "passt zu keinem BEGIN"},
      {"BEGIN:VCALENDAR\r\nBEGIN:VEVENT\r\nDTSTART:20270101T100000\r\nSUMMARY:abge", 4,
       "endet vor END:VEVENT"},
      {std::string("BEGIN:VCALENDAR\r\nX:a\0b\r\nEND:VCALENDAR\r\n", 34), 2, "Binärdaten"},
      // A lone CR ends a line here as it does for libical: both read the same lines.
      {"BEGIN:VCALENDAR\r\nPRODID:x\r.BEGIN:VEVENT\r\nDTSTART:20270101T100000\r\n"
       "END:VEVENT\r\nEND:VCALENDAR\r\n",
       3, "keine Kalenderzeile"},
      {"BEGIN:VCALENDAR\r\nBEGIN:VEVENT\r\nDTSTART:20270101T100000\r\nBEGIN:VALARM\r\n"
       "TRIGGER:bald\r\nEND:VALARM\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n",
       5, "TRIGGER: Der Wert lässt sich nicht lesen."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text.substr(0, 60));
    const IcalReadResult r = ReadIcal(c.text, IcalWindow{});
    EXPECT_FALSE(r.ok);
    // Events read before the damage are not handed out either, so a caller cannot import half a
    // file.
    EXPECT_TRUE(r.items.empty());
    EXPECT_EQ(r.errorLine, c.line);
    // Only a part of the message is compared; the wording around it may change without breaking
    // the test.
    EXPECT_NE(Cp1252ToUtf8(r.error).find(c.why), std::string::npos) << Cp1252ToUtf8(r.error);
  }
}

// ---------------------------------------------------------------------------------------------
// One object for a server sync

constexpr const char* kServerEvent =
    "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Server//EN\r\n"
    "BEGIN:VEVENT\r\nUID:server-1\r\nDTSTAMP:20260101T000000Z\r\n"
    "DTSTART;TZID=Europe/Berlin:20270310T090000\r\nDTEND;TZID=Europe/Berlin:20270310T100000\r\n"
    "SUMMARY:Teamrunde mit dem ganzen Vertrieb und der Geschäftsleitung\r\n"
    "LOCATION:Raum 4\r\nATTENDEE;CN=Anna:mailto:anna@example.org\r\n"
    "RRULE:FREQ=WEEKLY;COUNT=3\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n";

TEST(IcalObject, APatchReplacesOnlyWhatTheCalendarChanged) {
  BerlinTime berlin;
  const IcalSettings s = Settings();
  const auto entries = ReadEventObject(kServerEvent, s, OneYearFrom(At(2027, 1, 2)));
  ASSERT_TRUE(entries.has_value());
  ASSERT_EQ(entries->size(), 3u);  // the series, expanded
  Appointment a = (*entries)[0].appointment;
  // The server's summary cut to the 40 characters an appointment can hold. The patch has to
  // recognise this shortened text as unchanged, or each sync would overwrite the longer original
  // with it.
  EXPECT_EQ(a.text.view(), "Teamrunde mit dem ganzen Vertrieb und de");

  // Unchanged text and times: the server's longer summary and its zone stay; the level is ours.
  a.level = 3;
  auto same = PatchAppointmentEvent(kServerEvent, "10.03.27", a, (*entries)[0].note, s);
  ASSERT_TRUE(same.has_value());
  EXPECT_NE(same->find("Teamrunde mit dem ganzen Vertrieb und der Gesch"), std::string::npos);
  EXPECT_NE(same->find("DTSTART;TZID=Europe/Berlin:20270310T090000"), std::string::npos) << *same;
  EXPECT_NE(same->find("X-QUENDELHOF-STUFE:3"), std::string::npos);
  // The server's event had no alarm; the patch adds one with the 2880 minutes of level 3.
  EXPECT_NE(same->find("TRIGGER:-PT2880M"), std::string::npos);

  // A new start and a new text replace them; LOCATION, ATTENDEE and RRULE survive.
  a.startTime = "09:30";
  a.text = "Teamrunde";
  auto moved = PatchAppointmentEvent(kServerEvent, "10.03.27", a, "", s);
  ASSERT_TRUE(moved.has_value());
  for (const char* kept : {"LOCATION:Raum 4", "ATTENDEE;CN=Anna:mailto:anna@example.org",
                           "RRULE:FREQ=WEEKLY;COUNT=3", "UID:server-1"})
    EXPECT_NE(moved->find(kept), std::string::npos) << kept << "\n" << *moved;
  // The changed start is written as local time without the server's TZID, while an unchanged start
  // above kept its zone.
  EXPECT_NE(moved->find("DTSTART:20270310T093000"), std::string::npos) << *moved;
  EXPECT_NE(moved->find("SUMMARY:Teamrunde\r\n"), std::string::npos);
  EXPECT_EQ(moved->find("Geschäftsleitung"), std::string::npos);

  // An object that cannot be read gives no result instead of a partly patched text.
  EXPECT_FALSE(PatchAppointmentEvent("BEGIN:VCALENDAR\r\nkaputt", "10.03.27", a, "", s));
  // Here the timed event is turned into a free line: its start becomes a plain date and it
  // receives the line number.
  const auto line = PatchExtraLineEvent(kServerEvent, "10.03.27", 2, "Urlaub", s);
  ASSERT_TRUE(line.has_value());
  EXPECT_NE(line->find("DTSTART;VALUE=DATE:20270310"), std::string::npos) << *line;
  EXPECT_NE(line->find("X-QUENDELHOF-ZEILE:2"), std::string::npos);
}

}  // namespace
}  // namespace quend::test
