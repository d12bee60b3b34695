/*
 * Paints a calendar page in pixel coordinates over its background picture. PaintCalendarPage()
 * draws the picture first, because it would cover everything else, then the caption, the
 * navigation panel and, on page "Termine", the markers and note icons. The caption shows the open
 * day, while the panel follows shownMonth and shownYear, which may be another month.
 * PaintWeekNumbers() is a separate step that PaintCalendarPage() does not take.
 */
#include "calendar/calendar_paint.h"

#include <string>

#include "calendar/calendar_pages.h"
#include "shared/date_time.h"
#include "shared/iso_week.h"

namespace quend {

namespace {

std::string TwoDigits(int n) {
  std::string s = std::to_string(n);
  return s.size() < 2 ? "0" + s : s;
}

// Texts of the caption font are centred by their length, as the pages were laid out.
int Centred(int centre, const std::string& text) {
  // Counts 13 pixels for each pair of characters, and the halving drops an odd one: a text of 8
  // characters around 160 starts at 108, one of 3 at 147.
  return centre - static_cast<int>(text.size() / 2) * 13;
}

}  // namespace

Color MarkerColor(uint16_t level) {
  switch (level) {
    case 1:
      return kGreen;
    case 2:
      return kYellow;
    case 3:
      return kRed;
    // Level 0 and any value above 3 share white.
    default:
      return kWhite;
  }
}

void GridColors(int code, Color& text, Color& background) {
  switch (code) {
    case kGridHoliday:
      text = kRed;
      background = kWhite;
      break;
    case kGridToday:
      text = kWhite;
      background = kNavy;
      break;
    case kGridEntries:
      text = kBlack;
      background = kLightGrey;
      break;
    case kGridHolidayEntries:
      text = kRed;
      background = kLightGrey;
      break;
    default:
      text = kBlack;
      background = kWhite;
      break;
  }
}

void PaintMarkers(Canvas& canvas, const DayBuffer& day) {
  for (int k = 0; k < kSlotsPerDay; ++k) {
    int top = 61 + 27 * k;
    const uint16_t level = day.record.appointments[k].level;
    canvas.Fill(Rect{11, top, 23, top + 12}, MarkerColor(level));
    // Pips on the diagonal, one per level, so that the colours differ without colour vision.
    static constexpr int kPips[4][3] = {{}, {0}, {-3, 3}, {-3, 0, 3}};
    // kPips has rows for levels 0 to 3 only; a higher level keeps its white square without pips.
    // Level 2 puts pips at x = 13 and x = 19, both inside the square from 11 to 23.
    if (level > 3) continue;
    for (int i = 0; i < level; ++i) {
      const int x = 16 + kPips[level][i], y = top + 5 + kPips[level][i];
      canvas.Fill(Rect{x, y, x + 2, y + 2}, kBlack);
    }
  }
}

void PaintNoteIcons(Canvas& canvas, const DayBuffer& day) {
  // Only draws icons and never clears one: when a note is gone, the background must be painted
  // again first.
  for (int k = 0; k < kSlotsPerDay; ++k)
    if (day.record.appointments[k].noteNumber != 0)
      canvas.Picture(411, 57 + 27 * k, "BEMERKUNG_VOLL");
}

void PaintNavigation(Canvas& canvas, const DayBuffer& day, const MonthGrid& grid) {
  canvas.SetFont(kCaptionFont);
  canvas.SetTextColors(kBlack);
  std::string month;
  MonthName(day.shownMonth, month);
  canvas.Text(Centred(160, month), 278, month);
  canvas.Text(369, 278, std::to_string(day.shownYear));

  canvas.SetFont(kGridFont);
  for (int r = 1; r <= kGridRows; ++r) {
    for (int c = 1; c <= kGridColumns; ++c) {
      const GridCell& cell = grid.At(c, r);
      // Day 0 marks a cell outside the month; the background picture shows through.
      if (cell.day == 0) continue;
      Color text, background;
      GridColors(cell.colour, text, background);
      // Column 1, row 1 fills x 4 to 45 and y 324 to 339, with its digits at 16, 325.
      canvas.Fill(Rect{45 * c - 41, 17 * r + 307, 45 * c, 17 * r + 322}, background);
      canvas.SetTextColors(text, background);
      canvas.Text(45 * c - 31 + 2, 17 * r + 306 + 2, TwoDigits(cell.day));
    }
  }
}

void PaintWeekNumbers(Canvas& canvas, const DayBuffer& day, const MonthGrid& grid) {
  // Small enough that two digits fit the strip and leave a gap before the day.
  canvas.SetFont(kWeekFont);
  canvas.SetTextColors(kGrey);
  for (int r = 1; r <= kGridRows; ++r) {
    int first = 0;
    // The first day found stands for the row, since a row from Monday to Sunday lies in one ISO
    // week. With two blank cells in front, the search stops at column 3; a row without days is
    // skipped.
    for (int c = 1; c <= kGridColumns && first == 0; ++c) first = grid.At(c, r).day;
    if (first == 0) continue;
    const int week = IsoWeekOf(first, day.shownMonth, day.shownYear).week;
    if (week == 0) continue;
    const std::string text = std::to_string(week);
    // Right-aligned to end at x = 14, two pixels before the digits of the day. The fills of
    // PaintNavigation() begin at x = 4, so the numbers have to be painted after it or they are
    // covered.
    canvas.Text(14 - canvas.TextWidth(text), 17 * r + 311, text);
  }
}

void PaintCalendarPage(Canvas& canvas, int page, const DayBuffer& day, const MonthGrid& grid,
                       std::string_view holidayName) {
  canvas.Picture(0, 0, PageBackground(page));

  std::string month;
  MonthName(day.month, month);
  std::string caption = TwoDigits(day.day) + ". " + month + " " + std::to_string(day.year);
  canvas.SetFont(kCaptionFont);
  canvas.SetTextColors(kBlack);
  canvas.Text(Centred(250, caption), 8, caption);
  if (!holidayName.empty() && page != kPageMehr) {
    canvas.SetFont(kSmallFont);
    canvas.SetTextColors(kRed);
    // Centred by the measured width, unlike the caption, so the small font must already be
    // selected.
    canvas.Text(250 - canvas.TextWidth(holidayName) / 2, 40, holidayName);
  }

  PaintNavigation(canvas, day, grid);
  if (page == kPageTermine) {
    PaintMarkers(canvas, day);
    PaintNoteIcons(canvas, day);
  }
}

}  // namespace quend
