#pragma once
// What a page of the calendar window paints over its background picture: the day as caption,
// the shown month and year, the month grid, and on page "Termine" the marker squares and the
// icons of the notes.
#include "calendar/calendar_records.h"
#include "calendar/month_grid.h"
#include "platform/canvas.h"

namespace quend {

inline constexpr Font kCaptionFont{23, 11, 700};
inline constexpr Font kGridFont{15, 0, 700};
inline constexpr Font kSmallFont{10, 0, 400};
inline constexpr Font kWeekFont{9, 0, 400};

inline constexpr Color kWhite{255, 255, 255};
inline constexpr Color kBlack{0, 0, 0};
inline constexpr Color kRed{255, 0, 0};
inline constexpr Color kNavy{0, 0, 128};
inline constexpr Color kLightGrey{192, 192, 192};
inline constexpr Color kGreen{0, 255, 0};
inline constexpr Color kYellow{255, 255, 0};
inline constexpr Color kGrey{128, 128, 128};

// The marker colour of a level 0..3.
Color MarkerColor(uint16_t level);
// Text and background of a grid colour code.
void GridColors(int code, Color& text, Color& background);

// The whole page: background, caption, navigation panel and the page's own parts.
// A holiday's name, when given, stands in red under the caption of the pages "Termine" and
// "Übersicht" (the heading of "mehr Termine" takes that place).
void PaintCalendarPage(Canvas& canvas, int page, const DayBuffer& day, const MonthGrid& grid,
                       std::string_view holidayName = {});
void PaintMarkers(Canvas& canvas, const DayBuffer& day);
void PaintNoteIcons(Canvas& canvas, const DayBuffer& day);
void PaintNavigation(Canvas& canvas, const DayBuffer& day, const MonthGrid& grid);
// The ISO week of each grid row, small and grey in the free strip left of the Monday column.
void PaintWeekNumbers(Canvas& canvas, const DayBuffer& day, const MonthGrid& grid);

// The areas a partial repaint covers.
inline constexpr Rect kNavigationArea{0, 275, 475, 426};
inline constexpr Rect kMarkerArea{11, 61, 23, 263};
inline constexpr Rect kNoteIconArea{411, 57, 427, 267};

}  // namespace quend
