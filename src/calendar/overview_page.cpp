/*
 * Turns the times of appointments into horizontal positions and paints them as pattern bars, for
 * the open day and its four neighbours. Each painting also renews the bar table, which BarAt later
 * searches for the bar under a point, so hits reflect the last Paint. A bar keeps the index of its
 * appointment slot in the table, while its pattern follows the count of filled slots before it.
 */
#include "calendar/overview_page.h"

#include <algorithm>

#include "calendar/calendar_paint.h"
#include "shared/date_time.h"

namespace quend {

namespace {

constexpr size_t kBarTextLength = 60;

TimeParts Clamped(std::string_view time) {
  TimeParts t = SplitTimeText(time);
  // Hour 24 is allowed so that an end at midnight gets its own place: 24:00 gives x 885 on the
  // open day, which is 453 after the shift to the afternoon scale.
  t.hours = std::clamp(t.hours, 0, 24);
  t.minutes = std::clamp(t.minutes, 0, 59);
  return t;
}

std::string BarText(const Appointment& a) {
  std::string text = std::string(a.startTime.view()) + " " + std::string(a.text.view()) + " " +
                     std::string(a.endTime.view());
  // The end time stands last, so a long text pushes it out first.
  if (text.size() > kBarTextLength) text.resize(kBarTextLength);
  return text;
}

// Fills one part of a bar and makes it the bar's rectangle. A bar whose end lies before its
// start (times typed but not yet checked) fills nothing.
void FillBar(Canvas& canvas, OverviewBar& bar, const std::string& pattern, const Rect& r) {
  // The rectangle is kept even when nothing is painted. With a missing pattern the bar can still
  // be found by BarAt; with an end at or before the start the rectangle has no width and is never
  // hit.
  if (!pattern.empty() && r.right > r.left) canvas.Pattern(r, pattern);
  bar.rect = r;
}

// The neighbour rows: the day's offset from the open day, the top of its bars, where its label
// goes and where its scale lies.
struct NeighbourRow {
  int offset, barTop, labelY;
};
constexpr NeighbourRow kNeighbours[] = {{-2, 70, 59}, {-1, 100, 89}, {1, 222, 211}, {2, 252, 241}};

}  // namespace

int OpenDayX(std::string_view time) {
  TimeParts t = Clamped(time);
  // An hour is 36 pixels wide, but its minutes spread over 34, so minute 59 stays short of the
  // next hour. 09:30 gives 21 + 324 + 17 = 362.
  return 21 + 36 * t.hours + t.minutes * 34 / 59;
}

int NeighbourX(std::string_view time) {
  TimeParts t = Clamped(time);
  // Half the width of the open day's scale: 09:30 gives 21 + 162 + 8 = 191.
  return 21 + 18 * t.hours + t.minutes * 17 / 59;
}

std::string BarPattern(uint16_t level, int pattern) {
  if (level > 3) return {};
  return "KAL" + std::to_string(level + 1) + "_" + std::to_string(pattern);
}

void OverviewPage::PaintOpenDay(Canvas& canvas, const DayBuffer& day, int standardDuration) {
  int drawn = 0;
  for (int p = 0; p < kSlotsPerDay; ++p) {
    const Appointment& a = day.record.appointments[static_cast<size_t>(p)];
    OverviewBar& bar = bars_[kOverviewOpenRow - 1][static_cast<size_t>(p)];
    // Reset before the test for a filled slot, so that an emptied slot keeps no bar from an
    // earlier painting.
    bar = OverviewBar();
    if (!a.Filled()) continue;
    const int startX = OpenDayX(a.startTime.view());
    // Without an end time the standard duration sets the width: 60 minutes give 34 + 1 = 35
    // pixels. The added pixel keeps a bar visible even for a duration of 0.
    const int endX =
        a.endTime.empty() ? startX + standardDuration * 34 / 59 + 1 : OpenDayX(a.endTime.view());
    // The patterns go round by filled slots: the fifth bar drawn has pattern 1 again.
    const std::string pattern = BarPattern(a.level, drawn % 4 + 1);
    ++drawn;
    // Noon lies at 21 + 12 * 36 = 453. An appointment ending exactly at noon is not split and
    // stays on the morning scale. A split one keeps the afternoon part as its rectangle, since
    // that is filled last.
    if (startX <= 452 && endX > 453) {
      // Across noon: the end of the morning scale, then the start of the afternoon's.
      FillBar(canvas, bar, pattern, {startX, 124, 453, 145});
      FillBar(canvas, bar, pattern, {21, 166, endX - 433, 187});
    } else if (startX > 452 || endX > 453) {
      // The shift of 432 is twelve hours of 36 pixels: 13:00 moves from 489 to 57.
      FillBar(canvas, bar, pattern, {startX - 432, 166, endX - 432, 187});
    } else {
      FillBar(canvas, bar, pattern, {startX, 124, endX, 145});
    }
    bar.valid = true;
    bar.text = BarText(a);
  }
}

void OverviewPage::PaintNeighbour(Canvas& canvas, int row, const DayBuffer* day, int top,
                                  int standardDuration) {
  auto& bars = bars_[static_cast<size_t>(row - 1)];
  // Cleared before the test for a missing day, so that a day without entries leaves no old bars to
  // be hit.
  bars = {};
  if (!day) return;
  int drawn = 0;
  for (int p = 0; p < kSlotsPerDay; ++p) {
    const Appointment& a = day->record.appointments[static_cast<size_t>(p)];
    if (!a.Filled()) continue;
    OverviewBar& bar = bars[static_cast<size_t>(p)];
    const int startX = NeighbourX(a.startTime.view());
    const int endX =
        a.endTime.empty() ? startX + standardDuration * 17 / 59 + 1 : NeighbourX(a.endTime.view());
    FillBar(canvas, bar, BarPattern(a.level, drawn % 4 + 1), {startX, top, endX, top + 13});
    ++drawn;
    bar.valid = true;
    bar.text = BarText(a);
  }
}

void OverviewPage::Paint(Canvas& canvas, const DayBuffer& openDay, CalendarFiles& files,
                         int standardDuration) {
  PaintOpenDay(canvas, openDay, standardDuration);
  canvas.Picture(20, 123, "SCALE_BMP");
  canvas.Picture(20, 165, "SCALE_BMP");

  canvas.SetFont(kSmallFont);
  for (size_t i = 0; i < std::size(kNeighbours); ++i) {
    const NeighbourRow& n = kNeighbours[i];
    DateText date = openDay.date();
    AddDays(date, n.offset);
    canvas.SetTextColors(kBlack, kLightGrey);
    std::string label = LongDateText(date.view());
    // The function is tested first because calling an empty std::function would throw.
    if (const std::string name = holidayNames_ ? holidayNames_(date.view()) : ""; !name.empty())
      label += " - " + name;
    canvas.Text(21, n.labelY, label);

    // A day without entries, or one that cannot be read, is an empty row.
    DayBuffer day;
    day.SetDate(date.view());
    IndexEntry entry;
    // The day is read only when the index knows its date.
    const bool read = files.index().Find(date.view(), entry) == 0 && files.ReadDay(day).ok();
    PaintNeighbour(canvas, static_cast<int>(i) + 1, read ? &day : nullptr, n.barTop,
                   standardDuration);
  }
  for (const NeighbourRow& n : kNeighbours) canvas.Picture(20, n.barTop - 1, "SCALE_BMP2");
}

const OverviewBar* OverviewPage::BarAt(int x, int y) const {
  // Left and top edges belong to a bar, right and bottom edges do not. Where bars overlap, the
  // lower slot wins. The pointer leads into the bar table, whose contents the next Paint replaces.
  for (const auto& row : bars_)
    for (const OverviewBar& bar : row)
      if (bar.valid && x >= bar.rect.left && x < bar.rect.right && y >= bar.rect.top &&
          y < bar.rect.bottom)
        return &bar;
  return nullptr;
}

}  // namespace quend
