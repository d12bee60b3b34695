/*
 * Prints the calendar as a day, week or month sheet. PrintCalendarSheet() turns the date into a
 * first day and a count, ReadPrintedDays() fills one PrintedDay per date from the files, and the
 * day open in the window then replaces its stored state. DaySheet(), WeekSheet() or MonthSheet()
 * lays the days out, and PrintLayout() receives the result. The layouts rely on consecutive days
 * in order: the week from its Monday, the month from its first.
 */
#include "calendar/calendar_print.h"

#include <cstdio>
#include <map>

#include "calendar/calendar_files.h"
#include "calendar/calendar_notes.h"
#include "platform/ansi_text.h"
#include "shared/date_time.h"
#include "shared/day_count.h"
#include "shared/iso_week.h"
#include "shared/file_messages.h"
#include "shared/record_file.h"

namespace quend {

namespace {

// Indexed by WeekdayOf(), which counts Sunday as 0.
constexpr const char* kShortWeekdays[7] = {"So", "Mo", "Di", "Mi", "Do", "Fr", "Sa"};
// Indexed by level, in the same order as the colours of MarkerColor().
constexpr const char* kLevelNames[4] = {"weiß"_ansi, "grün"_ansi, "gelb", "rot"};

std::string DayAndMonth(std::string_view date) {
  return std::string(date.substr(0, 6));  // "04.01."
}

std::string FullDate(std::string_view date) {
  const DateParts p = SplitDateText(date);
  return std::string(date.substr(0, 6)) + std::to_string(p.year);
}

std::string Times(const Appointment& a) {
  std::string t = a.startTime.str();
  // \x96 is the en dash of the Windows ANSI code page. With an end the result reads like
  // "09:00–10:30", without one it is the start alone.
  if (!a.endTime.empty()) t += "\x96" + a.endTime.str();
  return t;
}

int Level(const Appointment& a) {
  // The legend knows levels 0 to 3; a higher one prints as 0, matching the white square on the
  // screen.
  return a.level <= 3 ? a.level : 0;
}

// Adds one row that explains the level signs: four cells with a level each and a fifth with the
// sentence, matching the five columns.
void AddLegend(LayoutPrintout& out) {
  out.AddSpace();
  out.BeginTable({{"", 2}, {"", 2}, {"", 2}, {"", 2}, {"", 8}}, 8);
  std::vector<Cell> cells;
  for (int level = 0; level < 4; ++level)
    cells.push_back({CellLine{kLevelNames[level], 400, false, 0, level}});
  cells.push_back({CellLine{"Die Zeichen geben die Farbe des Termins an."_ansi, 400, true}});
  out.AddRow(std::move(cells));
  out.EndTable();
}

}  // namespace

// The notes need no test of their own: ReadPrintedDays() loads them only for filled appointments,
// which already count.
bool PrintedDay::HasAny() const {
  if (!holiday.empty()) return true;
  for (const Appointment& a : appointments)
    if (a.Filled()) return true;
  for (const ExtraLine& l : lines)
    if (!l.empty()) return true;
  return false;
}

int DaysInMonth(int month, int year) {
  static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // A month outside 1 to 12 would index past the table; it yields 0 days. February 2024 gives 28 +
  // 1 = 29.
  if (month < 1 || month > 12) return 0;
  return kDays[month - 1] + (month == 2 && IsLeapYear(year) ? 1 : 0);
}

DateText MondayOf(std::string_view date) {
  DateText d(date);
  const int weekday = WeekdayOf(date);
  if (weekday == kInvalidWeekday) return d;
  // Shifts the week to start on Monday: Monday (1) goes back 0 days, Wednesday (3) goes back 2,
  // Sunday (0) goes back 6. A date without a valid weekday was returned unchanged above.
  AddDays(d, -((weekday + 6) % 7));
  return d;
}

// Sets up one entry per date first, then passes once through each file and drops matching records
// into place. On failure days is already partly filled, so its content must not be used unless the
// result is ok.
FileResult ReadPrintedDays(const std::string& programDir, std::string_view first, int count,
                           const std::function<std::string(std::string_view)>& holidayName,
                           std::vector<PrintedDay>& days) {
  days.clear();
  // Maps the date text to its position in days, so each record costs one lookup however many days
  // are asked for.
  std::map<std::string, size_t> wanted;
  DateText date(first);
  for (int k = 0; k < count; ++k) {
    PrintedDay day;
    day.date = date;
    if (holidayName) day.holiday = holidayName(date.view());
    wanted[date.str()] = days.size();
    days.push_back(std::move(day));
    AddDays(date, 1);
  }
  // The first record of a date is the day's, as the index would find it.
  std::vector<bool> seen(days.size()), seenMore(days.size());
  RecordFile dayFile(programDir + kKalendFile, DayRecord::kBytes);
  // A missing file is no error: its days simply stay empty.
  if (dayFile.Exists()) {
    std::vector<uint8_t> bytes;
    uint32_t n = 0;
    if (FileResult r = dayFile.ReadAll(bytes, n); !r.ok()) return r;
    NoteFile notes(programDir + kNoteFile);
    for (uint32_t k = 0; k < n; ++k) {
      // Widened before the multiplication, so that the offset is not computed in 32 bits.
      const uint8_t* rec = bytes.data() + static_cast<size_t>(k) * DayRecord::kBytes;
      // Only the date is decoded for each record; the appointments, whose texts must be
      // unscrambled, are decoded just for a wanted day.
      auto it = wanted.find(DayRecord::DecodeDate(rec).str());
      if (it == wanted.end() || seen[it->second]) continue;
      seen[it->second] = true;
      PrintedDay& day = days[it->second];
      const DayRecord record = DayRecord::Decode(rec);
      day.appointments = record.appointments;
      for (int s = 0; s < kSlotsPerDay; ++s)
        if (day.appointments[s].Filled() && day.appointments[s].noteNumber != 0)
          day.notes[s] = notes.Load(day.appointments[s].noteNumber);
    }
  }
  // The second file has its own seen flags, because a date may have a record in either file, in
  // both or in none.
  RecordFile moreFile(programDir + kMoreFile, MoreRecord::kBytes);
  if (moreFile.Exists()) {
    std::vector<uint8_t> bytes;
    uint32_t n = 0;
    if (FileResult r = moreFile.ReadAll(bytes, n); !r.ok()) return r;
    for (uint32_t k = 0; k < n; ++k) {
      const uint8_t* rec = bytes.data() + static_cast<size_t>(k) * MoreRecord::kBytes;
      auto it = wanted.find(MoreRecord::DecodeDate(rec).str());
      if (it == wanted.end() || seenMore[it->second]) continue;
      seenMore[it->second] = true;
      days[it->second].lines = MoreRecord::Decode(rec).lines;
    }
  }
  return {};
}

std::unique_ptr<LayoutPrintout> DaySheet(const PrintedDay& day, std::string_view today) {
  auto out = std::make_unique<LayoutPrintout>("Tagesblatt " + FullDate(day.date.view()),
                                              LongDateText(day.date.view()), std::string(today));
  if (!day.holiday.empty()) out->AddSubheading(day.holiday);
  out->AddHeading("Termine");
  bool any = false;
  for (int s = 0; s < kSlotsPerDay; ++s) {
    const Appointment& a = day.appointments[s];
    if (!a.Filled()) continue;
    // The table is opened by the first filled slot, so a day without appointments gets the
    // sentence below instead of a bare table head.
    if (!any) out->BeginTable({{"Zeit", 2}, {"bis", 2}, {"Kurznotiz", 12}}, 10);
    any = true;
    Cell text{CellLine{a.text.str(), 400, false, 0, Level(a)}};
    if (!day.notes[s].empty()) text.push_back({day.notes[s], 400, true, 9, -1, 30});
    out->AddRow({{CellLine{a.startTime.str(), 700}}, {CellLine{a.endTime.str()}}, text});
  }
  if (any)
    out->EndTable();
  else
    out->AddParagraph("Keine Termine."_ansi, 10, true);
  bool lines = false;
  for (const ExtraLine& l : day.lines) {
    if (l.empty()) continue;
    // The heading likewise waits for the first line that holds something.
    if (!lines) out->AddHeading("Mehr Termine");
    lines = true;
    out->AddParagraph("\x95 " + l.str(), 10);
  }
  // Only the appointment table shows levels, so without it there is nothing to explain.
  if (any) AddLegend(*out);
  return out;
}

// week must not be empty, as its first and last day are read for the title. Each table row gets
// exactly one cell per day, an empty one where a day has nothing, or the later days would slide
// into the wrong column.
std::unique_ptr<LayoutPrintout> WeekSheet(const std::vector<PrintedDay>& week,
                                          std::string_view today) {
  const DateText& first = week.front().date;
  const DateParts p = SplitDateText(first.view());
  // The year printed is that of the ISO week, which can differ from the date's: Monday 30.12.2024
  // opens week 1 of 2025 and gives "1/2025".
  const IsoWeekDate w = IsoWeekOf(p.day, p.month, p.year);
  const std::string range = DayAndMonth(first.view()) + " bis " + FullDate(week.back().date.view());
  auto out = std::make_unique<LayoutPrintout>(
      "Wochenblatt " + std::to_string(w.week) + "-" + std::to_string(w.year),
      "Kalenderwoche " + std::to_string(w.week) + "/" + std::to_string(w.year) + " (" + range + ")",
      std::string(today));
  std::vector<Column> columns;
  for (const PrintedDay& d : week)
    columns.push_back({std::string(kShortWeekdays[WeekdayOf(d.date.view()) % 7]) + " " +
                           DayAndMonth(d.date.view()),
                       1});
  out->BeginTable(columns, 8, true, 6);
  bool holidays = false;
  std::vector<Cell> holidayRow;
  for (const PrintedDay& d : week) {
    holidayRow.push_back(d.holiday.empty() ? Cell{} : Cell{{d.holiday, 700, true}});
    holidays = holidays || !d.holiday.empty();
  }
  // The row was collected for all days but is added only if at least one of them is a holiday.
  if (holidays) out->AddRow(std::move(holidayRow), true, 0);
  // Row k holds the k-th appointment of each day, so that a week breaks between rows.
  for (int s = 0; s < kSlotsPerDay; ++s) {
    std::vector<Cell> row;
    for (const PrintedDay& d : week) {
      const Appointment& a = d.appointments[s];
      if (!a.Filled()) {
        row.emplace_back();
        continue;
      }
      Cell cell{{Times(a), 700, false, 0, Level(a)}, {a.text.str()}};
      if (!d.notes[s].empty()) cell.push_back({d.notes[s], 400, true, 7, -1, 3});
      row.push_back(std::move(cell));
    }
    // Every slot has its row, with room to write in: the sheet serves as a week planner.
    out->AddRow(std::move(row));
  }
  // Unlike the appointment slots, a row of extra lines is left out when no day of the week uses
  // it.
  for (int k = 0; k < kLinesPerDay; ++k) {
    std::vector<Cell> row;
    bool any = false;
    for (const PrintedDay& d : week) {
      row.push_back(d.lines[k].empty() ? Cell{} : Cell{{d.lines[k].str(), 400, true, 7, -1, 4}});
      any = any || !d.lines[k].empty();
    }
    if (any) out->AddRow(std::move(row), true, 0);
  }
  out->EndTable();
  AddLegend(*out);
  return out;
}

// Fills a grid of week number plus seven days, one row per pass of the outer loop. month must not
// be empty and must start with the first of the month, since the blank cells are worked out from
// that day.
std::unique_ptr<LayoutPrintout> MonthSheet(const std::vector<PrintedDay>& month,
                                           std::string_view today) {
  const DateParts p = SplitDateText(month.front().date.view());
  std::string name;
  MonthName(p.month, name);
  auto out = std::make_unique<LayoutPrintout>(
      "Monatsblatt " + std::to_string(p.month) + "-" + std::to_string(p.year),
      name + " " + std::to_string(p.year), std::string(today));
  std::vector<Column> columns{{"KW", 4}};
  for (const char* d : {"Mo", "Di", "Mi", "Do", "Fr", "Sa", "So"}) columns.push_back({d, 13});
  out->BeginTable(columns, 7, true, 6);
  size_t k = 0;
  // A month starting on Thursday (4) has (4 + 6) % 7 = 3 blank cells, so its first row holds the
  // days 1 to 4. At most 6 are blank, so every row places at least one day and the loop ends.
  int lead = (WeekdayOf(month.front().date.view()) + 6) % 7;  // days of the month before
  while (k < month.size()) {
    std::vector<Cell> row;
    // k still points at the first day this row will place, and that day gives the week number for
    // the whole row.
    const DateParts d = SplitDateText(month[k].date.view());
    const IsoWeekDate w = IsoWeekOf(d.day, d.month, d.year);
    row.push_back({{std::to_string(w.week), 400, true}});
    for (int col = 0; col < 7; ++col) {
      if (lead > 0 || k >= month.size()) {
        // Behind the last day this runs below zero, which does no harm: only lead > 0 is tested,
        // and no further row follows.
        --lead;
        row.emplace_back();
        continue;
      }
      const PrintedDay& day = month[k++];
      Cell cell{{std::to_string(SplitDateText(day.date.view()).day), 700, false, 9}};
      if (!day.holiday.empty()) cell.push_back({day.holiday, 400, true, 0, -1, 2});
      for (const Appointment& a : day.appointments)
        if (a.Filled())
          cell.push_back({a.startTime.str() + " " + a.text.str(), 400, false, 0, Level(a), 2});
      // The extra lines are only counted, to keep the cell small: one gives "+ 1 Eintrag", three
      // give "+ 3 Einträge".
      int extra = 0;
      for (const ExtraLine& l : day.lines) extra += !l.empty();
      if (extra > 0)
        cell.push_back({"+ " + std::to_string(extra) + (extra == 1 ? " Eintrag" : " Einträge"_ansi),
                        400, true, 6.5});
      row.push_back(std::move(cell));
    }
    out->AddRow(std::move(row));
  }
  out->EndTable();
  AddLegend(*out);
  return out;
}

void PrintCalendarSheet(Application& app, Dialog* parent, HolidayBinding& holidays,
                        CalendarSheet sheet, std::string_view date, const DayBuffer* open) {
  // A day sheet keeps these values: the date itself and a count of 1.
  DateText first(date);
  int count = 1;
  if (sheet == CalendarSheet::kWeek) {
    first = MondayOf(date);
    count = 7;
  } else if (sheet == CalendarSheet::kMonth) {
    const DateParts p = SplitDateText(date);
    first = MakeDateText(1, p.month, p.year);
    count = DaysInMonth(p.month, p.year);
  }
  std::vector<PrintedDay> days;
  const FileResult read = ReadPrintedDays(
      app.ProgramDir(), first.view(), count,
      [&holidays](std::string_view d) { return holidays.HolidayName(d); }, days);
  // Stops here, since a sheet from half-read files would look complete while appointments are
  // missing.
  if (!read.ok()) {
    app.platform().MessageBox("Die Datei " + ShownFileName(read.file) +
                                  " kann nicht gelesen werden.\rEs wird nichts gedruckt.",
                              "Quendelhof - Kalender", MbIcon::kStop);
    return;
  }
  // Replaces the stored state of the open day if it lies in the printed range; otherwise no date
  // matches and nothing changes. The holiday name stays, as it depends on the date alone.
  if (open)
    for (PrintedDay& d : days)
      if (d.date.view() == open->date().view()) {
        d.appointments = open->record.appointments;
        d.lines = open->lines;
        NoteFile notes(app.ProgramDir() + kNoteFile);
        // The notes are loaded anew because the numbers on the screen may differ from the saved
        // ones. Slots without an appointment or note are set to empty, which removes a text read
        // for the saved record.
        for (int s = 0; s < kSlotsPerDay; ++s)
          d.notes[s] = d.appointments[s].Filled() && d.appointments[s].noteNumber != 0
                           ? notes.Load(d.appointments[s].noteNumber)
                           : std::string();
      }
  const DateText today = TodayText(app.platform().clock());
  const DateParts t = SplitDateText(today.view());
  char stand[16];
  // The date takes ten characters plus the NUL, for example "04.01.2026".
  std::snprintf(stand, sizeof stand, "%02d.%02d.%04d", t.day, t.month, t.year);
  std::unique_ptr<LayoutPrintout> printout = sheet == CalendarSheet::kDay ? DaySheet(days[0], stand)
                                             : sheet == CalendarSheet::kWeek
                                                 ? WeekSheet(days, stand)
                                                 : MonthSheet(days, stand);
  PrintLayout(app, parent, *printout);
}

}  // namespace quend
