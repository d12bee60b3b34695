#pragma once
// The page "Übersicht": the open day as bars on two 12-hour scales (morning above, afternoon
// below) and the two days before and after it on one 24-hour scale each. The bar table keeps
// where each bar was drawn and its text, for the bubble help.
#include <array>
#include <functional>
#include <string>
#include <string_view>

#include "calendar/calendar_files.h"
#include "calendar/calendar_records.h"
#include "platform/canvas.h"

namespace quend {

struct OverviewBar {
  bool valid = false;
  Rect rect;         // the last rectangle filled for the bar
  std::string text;  // start time, text and end time, at most 60 characters
};

// Rows of the bar table: the two days before, the day before, the day after, two days after,
// and the open day.
constexpr int kOverviewRows = 5;
constexpr int kOverviewOpenRow = 5;

// x on the open day's scales (the afternoon's lies 432 pixels further left) and on a
// neighbour's 24-hour scale.
int OpenDayX(std::string_view time);
int NeighbourX(std::string_view time);
// The name of the 8 x 8 pattern of a bar: "KAL" + (level + 1) + "_" + pattern 1-4; empty for a
// level outside 0..3.
std::string BarPattern(uint16_t level, int pattern);

class OverviewPage {
 public:
  // Paints the bars over the page's frame; reads the four neighbour days from the files.
  // standardDuration: the minutes of an appointment without end time.
  void Paint(Canvas& canvas, const DayBuffer& openDay, CalendarFiles& files, int standardDuration);
  // The name a neighbour's label adds to its date (empty: none), when the holidays are named.
  void SetHolidayNames(std::function<std::string(std::string_view)> names) {
    holidayNames_ = std::move(names);
  }
  // The bar under a point, row 1 to 5 in order; nullptr when none.
  const OverviewBar* BarAt(int x, int y) const;
  // row 1-5, bar 1-8
  const OverviewBar& Bar(int row, int bar) const {
    return bars_[static_cast<size_t>(row - 1)][static_cast<size_t>(bar - 1)];
  }

 private:
  void PaintOpenDay(Canvas& canvas, const DayBuffer& day, int standardDuration);
  void PaintNeighbour(Canvas& canvas, int row, const DayBuffer* day, int top, int standardDuration);

  std::array<std::array<OverviewBar, kSlotsPerDay>, kOverviewRows> bars_{};
  std::function<std::string(std::string_view)> holidayNames_;
};

}  // namespace quend
