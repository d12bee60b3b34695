#pragma once
// Drag and drop between days: appointments, extra lines and whole days dragged with the left
// button onto a day of the month grid, moved or (with Ctrl held when the drag starts) copied.
// The gesture, the hit-testing of source and target, and the three kinds of drop.
#include <cstdint>
#include <functional>

#include "calendar/calendar_files.h"
#include "calendar/calendar_records.h"
#include "calendar/month_grid.h"
#include "platform/dialog.h"
#include "platform/platform.h"

namespace quend {

// The mouse gesture of the pages. The drag starts at the first move with the left button held
// (alone or with Ctrl) after a press on the page, and it starts where the button went down.
class DragGesture {
 public:
  static constexpr int kMinDistance = 5;

  void Down(int x, int y);
  // The cursor the move asks for.
  CursorShape Move(const MouseEvent& e);
  // A release: true when it ends a drag far enough from its start to drop; otherwise the
  // release is a click.
  bool Up(int x, int y);
  // A drag ends without a drop (the window lost the mouse).
  void Cancel();

  bool Active() const { return active_; }
  bool Copies() const { return copies_; }
  int StartX() const { return startX_; }
  int StartY() const { return startY_; }
  int EndX() const { return endX_; }
  int EndY() const { return endY_; }

 private:
  bool pressed_ = false;  // a press on the page that a drag may start from
  bool active_ = false;
  bool copies_ = false;
  int startX_ = 0, startY_ = 0, endX_ = 0, endY_ = 0;
};

enum DropKind : int {
  kDropNothing = -1,
  kDropGridDay = 0,  // a whole day of the month grid
  kDropItem = 1,     // one appointment (page "Termine") or one extra line ("mehr Termine")
  kDropOpenDay = 2,  // the whole open day, from the copy icon beside the date
};

// What a drag from (startX, startY) to (endX, endY) on a page moves.
struct DropRequest {
  int kind = kDropNothing;
  DateText source, target;
  bool copies = false;
  int page = 0;
  int row = 0;  // kind 1: the appointment or line, 1-8
};

// The copy icons under a press: the row (1-8) of an appointment on page "Termine" or of a line
// on "mehr Termine"; 0 when none. The icon beside the date of these two pages.
int AppointmentIconAt(int x, int y);
int LineIconAt(int x, int y);
bool DayIconAt(int page, int x, int y);

// The source and the target of a drop; kind kDropNothing when the target is no day of the grid,
// the start is on nothing that can be dragged, or both are the same day. The grid's edges are
// those of a click (GridCellAt).
DropRequest FindDrop(int page, int startX, int startY, int endX, int endY, bool copies,
                     const MonthGrid& grid, const DayBuffer& openDay);

// What a drop needs of the calendar window. The open day holds the pages' fields.
struct DropWindow {
  DayBuffer* openDay = nullptr;
  Dialog* owner = nullptr;
  // Saves the open day when it changed: 0 saved (or nothing to save), -1 cancelled.
  std::function<int()> saveOpenDay;
  // Reads the open day again from the files into the window.
  std::function<void()> reloadOpenDay;
  // The open day was changed by the drop: it counts as changed until it is saved.
  std::function<void()> markChanged;
};

// Runs the drop with its question and messages. Writing the target marks the month grid stale.
// True when the target was written. The item kinds take their source from openDay, which need
// not be the day the window shows: a paste by keys hands the stored source day.
bool RunDrop(const DropRequest& request, Platform& platform, CalendarFiles& files,
             const DropWindow& window);

}  // namespace quend
