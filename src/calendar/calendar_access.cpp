/*
 * Puts the calendar page into words and rectangles: a tip for one day of the month grid, and a
 * flat list of accessible parts for the whole page. CalendarPageParts lists the grid, the tabs and
 * the months whatever page is open, then the buttons or bars of the page in front. Both word their
 * dates through SpokenDate. Positions are fixed numbers, except for the overview's bars, which
 * bring their own rectangles.
 */
#include "calendar/calendar_access.h"

#include "calendar/calendar_pages.h"
#include "calendar/calendar_paint.h"
#include "platform/ansi_text.h"
#include "shared/date_time.h"

namespace quend {

namespace {

std::string Count(int n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

std::string Times(const Appointment& a) {
  std::string s = a.startTime.str();
  if (!a.endTime.empty()) s += "-" + a.endTime.str();
  return s;
}

int Lines(const DayBuffer& day) {
  int n = 0;
  for (const ExtraLine& l : day.lines) n += l.empty() ? 0 : 1;
  return n;
}

// Level 0 and any value above 3 read as white.
const char* LevelName(uint16_t level) {
  switch (level) {
    case 1:
      return "Alarmstufe grün"_ansi;
    case 2:
      return "Alarmstufe gelb";
    case 3:
      return "Alarmstufe rot";
    default:
      return "Alarmstufe weiß"_ansi;
  }
}

}  // namespace

std::string SpokenDate(std::string_view date) {
  const DateParts p = SplitDateText(date);
  std::string weekday, month;
  WeekdayName(WeekdayOf(date), weekday);
  MonthName(p.month, month);
  return weekday + ", " + std::to_string(p.day) + ". " + month + " " + std::to_string(p.year);
}

// A null day means that its appointments could not be read, and the tip says so after the date and
// the holiday instead of claiming an empty day.
std::string GridDayTip(std::string_view date, std::string_view holidayName, const DayBuffer* day) {
  std::string tip = SpokenDate(date);
  if (!holidayName.empty()) tip += "\r" + std::string(holidayName);
  if (!day) return tip + "\r" + "Die Termine dieses Tages konnten nicht gelesen werden.";
  int appointments = 0;
  for (const Appointment& a : day->record.appointments) {
    if (!a.Filled()) continue;
    tip += "\r" + Times(a) + " " + a.text.str();
    ++appointments;
  }
  // The extra lines are counted, not quoted, and "Keine Termine" appears only when there are
  // neither appointments nor lines.
  const int lines = Lines(*day);
  if (lines > 0)
    tip += "\r" + Count(lines, "Zeile", "Zeilen") + " unter \"mehr Termine\"";
  else if (appointments == 0)
    tip += "\rKeine Termine";
  return tip;
}

// Column and row count from 1: the first cell is {4, 324, 45, 339}, the next column starts at 49
// and the next row at 341, which leaves gaps of 4 and 2 between cells.
Rect GridCellRect(int column, int row) {
  return {45 * column - 41, 17 * row + 307, 45 * column, 17 * row + 322};
}

// openDay and grid must be set; holidayName, entries and overview may be missing.
std::vector<AccessiblePart> CalendarPageParts(const PageParts& in) {
  std::vector<AccessiblePart> parts;
  const DayBuffer& open = *in.openDay;

  // The grid: 6 rows of 7 days, the open day selected.
  for (int r = 1; r <= kGridRows; ++r) {
    for (int c = 1; c <= kGridColumns; ++c) {
      AccessiblePart p;
      p.role = AccessibleRole::kCell;
      p.row = r;
      p.column = c;
      p.rect = GridCellRect(c, r);
      const int day = in.grid->At(c, r).day;
      // A cell without a day still gets a part, so that the grid keeps its full rows and columns.
      if (day == 0) {
        p.name = "kein Tag";
        parts.push_back(std::move(p));
        continue;
      }
      const DateText date = MakeDateText(day, open.shownMonth, open.shownYear);
      p.name = SpokenDate(date.view());
      if (in.holidayName) {
        if (std::string h = in.holidayName(date.view()); !h.empty()) p.name += ", " + h;
      }
      // A negative count leaves the appointments out of the name; 0 reads "keine Termine", as does
      // a missing entries function.
      const int n = in.entries ? in.entries(date.view()) : 0;
      if (n >= 0)
        p.name += ", " + (n == 0 ? std::string("keine Termine") : Count(n, "Termin", "Termine"));
      p.selected = date.view() == open.date().view();
      parts.push_back(std::move(p));
    }
  }

  // The tab strip and the month list.
  static const char* const kTabs[] = {"Termine", "mehr Termine", "Übersicht"_ansi};
  static const Rect kTabRects[] = {{473, 2, 496, 103}, {473, 104, 496, 203}, {473, 204, 496, 303}};
  for (int t = 0; t < kCalendarPages; ++t) {
    AccessiblePart p;
    p.role = AccessibleRole::kPageTab;
    p.name = kTabs[t];
    p.rect = kTabRects[t];
    p.selected = t == in.page;
    parts.push_back(std::move(p));
  }
  for (int m = 1; m <= 12; ++m) {
    AccessiblePart p;
    p.role = AccessibleRole::kListItem;
    MonthName(m, p.name);
    // Two columns of six months: August, m = 8, falls in column 1, row 1 and gets {396, 338, 464,
    // 352}.
    const int column = (m - 1) / 6, row = (m - 1) % 6;
    p.rect = {327 + 69 * column, 323 + 15 * row, 327 + 69 * column + 68, 323 + 15 * row + 14};
    p.selected = m == open.shownMonth;
    parts.push_back(std::move(p));
  }

  if (in.page == kPageTermine) {
    // Each slot gets both buttons, filled or not. Their names tell only the state, so the
    // description says which row is meant: k = 2 is "Termin 3", its marker reaching from 115 to
    // 128.
    for (int k = 0; k < kSlotsPerDay; ++k) {
      const Appointment& a = open.record.appointments[static_cast<size_t>(k)];
      const std::string row = "Termin " + std::to_string(k + 1);
      AccessiblePart marker;
      marker.role = AccessibleRole::kButton;
      marker.name = LevelName(a.level);
      marker.description = row;
      marker.rect = {11, 61 + 27 * k, 24, 74 + 27 * k};
      parts.push_back(std::move(marker));
      AccessiblePart note;
      note.role = AccessibleRole::kButton;
      note.name = a.noteNumber != 0 ? "Bemerkung vorhanden" : "Keine Bemerkung";
      note.description = row;
      note.rect = {411, 59 + 27 * k, 427, 79 + 27 * k};
      parts.push_back(std::move(note));
    }
  }

  if (in.page == kPageUebersicht && in.overview) {
    // The rows' days: two before the open day, one before, one after, two after, the open day.
    static constexpr int kOffsets[] = {-2, -1, 1, 2, 0};
    for (int r = 1; r <= kOverviewRows; ++r) {
      for (int b = 1; b <= kSlotsPerDay; ++b) {
        const OverviewBar& bar = in.overview->Bar(r, b);
        if (!bar.valid) continue;
        AccessiblePart p;
        p.role = AccessibleRole::kGraphic;
        p.name = bar.text;
        // AddDays changes its argument, so each bar starts from a fresh copy of the open day: with
        // 02.01.27 open, row 4 is 04.01.27.
        DateText date = open.date();
        AddDays(date, kOffsets[r - 1]);
        p.description = SpokenDate(date.view());
        p.rect = bar.rect;
        parts.push_back(std::move(p));
      }
    }
  }
  return parts;
}

}  // namespace quend
