#include "calendar/day_drag.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "calendar/calendar_note_dialog.h"
#include "calendar/calendar_pages.h"
#include "calendar/day_check.h"
#include "calendar/day_failure.h"
#include "platform/ansi_text.h"
#include "shared/date_time.h"
#include "shared/file_messages.h"

namespace quend {

// ---------------------------------------------------------------------------------------------
// The gesture

void DragGesture::Down(int x, int y) {
  pressed_ = true;
  active_ = false;
  startX_ = endX_ = x;
  startY_ = endY_ = y;
}

CursorShape DragGesture::Move(const MouseEvent& e) {
  constexpr uint32_t kButtons = kModLeftButton | kModRightButton | kModMiddleButton;
  if (active_) {
    // A move without a button: the release went elsewhere, the drag is over.
    if ((e.mods & kButtons) != 0) return copies_ ? CursorShape::kDragCopy : CursorShape::kDragMove;
    active_ = false;
    pressed_ = false;
    return CursorShape::kArrow;
  }
  // Only the left button, alone or with Ctrl, starts a drag; Shift or another button never.
  const uint32_t held = e.mods & (kButtons | kModShift | kModControl | kModAlt);
  if (pressed_ && (held == kModLeftButton || held == (kModLeftButton | kModControl))) {
    active_ = true;
    copies_ = (held & kModControl) != 0;
    return copies_ ? CursorShape::kDragCopy : CursorShape::kDragMove;
  }
  if ((e.mods & kModLeftButton) == 0) pressed_ = false;
  return CursorShape::kArrow;
}

bool DragGesture::Up(int x, int y) {
  pressed_ = false;
  if (!active_) return false;
  active_ = false;
  endX_ = x;
  endY_ = y;
  return std::abs(endX_ - startX_) >= kMinDistance || std::abs(endY_ - startY_) >= kMinDistance;
}

void DragGesture::Cancel() {
  pressed_ = false;
  active_ = false;
}

// ---------------------------------------------------------------------------------------------
// Source and target

int AppointmentIconAt(int x, int y) {
  if (x < 362 || x > 406) return 0;
  for (int k = 1; k <= kSlotsPerDay; ++k)
    if (y >= 57 + 27 * (k - 1) && y <= 70 + 27 * (k - 1)) return k;
  return 0;
}

int LineIconAt(int x, int y) {
  if (x < 412 || x > 456) return 0;
  for (int k = 1; k <= kLinesPerDay; ++k)
    if (y >= 60 + 27 * (k - 1) && y <= 72 + 27 * (k - 1)) return k;
  return 0;
}

bool DayIconAt(int page, int x, int y) {
  return (page == kPageTermine || page == kPageMehr) && x >= 380 && x <= 424 && y >= 10 && y <= 29;
}

namespace {

// The date of the grid cell under a point; empty when it holds no day.
DateText GridDateAt(int x, int y, const MonthGrid& grid, const DayBuffer& openDay) {
  int column = 0, row = 0;
  if (!GridCellAt(x, y, column, row)) return {};
  int day = grid.At(column, row).day;
  if (day == 0) return {};
  return MakeDateText(day, openDay.shownMonth, openDay.shownYear);
}

}  // namespace

DropRequest FindDrop(int page, int startX, int startY, int endX, int endY, bool copies,
                     const MonthGrid& grid, const DayBuffer& openDay) {
  DropRequest r;
  r.page = page;
  r.copies = copies;
  r.target = GridDateAt(endX, endY, grid, openDay);
  if (r.target.empty()) return r;

  if (DateText cell = GridDateAt(startX, startY, grid, openDay); !cell.empty()) {
    r.kind = kDropGridDay;
    r.source = cell;
  } else if (DayIconAt(page, startX, startY)) {
    r.kind = kDropOpenDay;
    r.source = openDay.date();
  } else if (int k = page == kPageTermine ? AppointmentIconAt(startX, startY) : 0; k > 0) {
    // An empty row has nothing to move.
    if (openDay.record.appointments[static_cast<size_t>(k - 1)].Filled()) r.kind = kDropItem;
    r.row = k;
    r.source = openDay.date();
  } else if (int line = page == kPageMehr ? LineIconAt(startX, startY) : 0; line > 0) {
    if (!openDay.lines[static_cast<size_t>(line - 1)].empty()) r.kind = kDropItem;
    r.row = line;
    r.source = openDay.date();
  }
  if (r.kind != kDropNothing && r.source.view() == r.target.view()) r.kind = kDropNothing;
  return r;
}

// ---------------------------------------------------------------------------------------------
// The drops

namespace {

constexpr const char* kDragCaption = "Terminkalender - Drag & Drop";

const std::string& FullTarget() {
  static const std::string text =
      "Das Zieldatum ist voll belegt.\rBitte löschen Sie dort einen Termin\rund versuchen Sie "
      "es erneut."_ansi;
  return text;
}

const char* Mode(bool copies) {
  return copies ? "kopiert" : "verschoben";
}

bool Ask(Platform& platform, const std::string& text) {
  return platform.MessageBox(text, kDragCaption, MbIcon::kQuestion, MbButtons::kYesNo) == kIdYes;
}

bool ReadTemporary(Platform& platform, CalendarFiles& files, DayBuffer& day,
                   std::string_view date) {
  day.SetDate(date);
  if (DayResult read = files.ReadDay(day); !read.ok()) {
    ShowFileFailure(platform, FileTask::kShowDay, read.file);
    return false;
  }
  return true;
}

// The copies of notes made for a target that was not written are freed again: no day refers
// to them. A copy that the files took with the day stays.
void FreeUnusedCopies(CalendarFiles& files, std::string_view target,
                      const std::vector<uint16_t>& copies) {
  IndexEntry entry;
  const bool known = files.index().Find(target, entry) == 0;
  std::vector<uint16_t> unused;
  for (uint16_t n : copies) {
    if (n == 0) continue;
    if (known &&
        std::find(entry.noteNumbers.begin(), entry.noteNumbers.end(), n) != entry.noteNumbers.end())
      continue;
    unused.push_back(n);
  }
  // A copy that cannot be freed only takes room: no day shows it.
  if (!unused.empty()) (void)files.notes().Delete(unused);
}

// Writes the target; on a failure tells why and frees the note copies it would have kept.
bool WriteTarget(Platform& platform, CalendarFiles& files, const DayBuffer& target,
                 const std::vector<uint16_t>& copies) {
  if (DayResult written = files.WriteDay(target); !written.ok()) {
    ShowDayFailure(platform, written);
    FreeUnusedCopies(files, target.date().view(), copies);
    return false;
  }
  return true;
}

bool DropAppointment(const DropRequest& r, Platform& platform, CalendarFiles& files,
                     const DropWindow& w) {
  Appointment& source = w.openDay->slot(r.row - 1);
  if (!Ask(platform, std::string("Soll der Eintrag ") + Mode(r.copies) + " werden ?")) return false;
  DayBuffer target;
  if (!ReadTemporary(platform, files, target, r.target.view())) return false;
  auto free = std::find_if(target.record.appointments.begin(), target.record.appointments.end(),
                           [](const Appointment& a) { return !a.Filled(); });
  if (free == target.record.appointments.end()) {
    platform.MessageBox(FullTarget(), "Terminkalender", MbIcon::kStop);
    return false;
  }
  Appointment& slot = *free;
  slot.Clear();
  slot.startTime = source.startTime;
  slot.endTime = source.endTime;
  slot.text = source.text;
  slot.level = source.level;
  slot.alarmDone = 0;
  uint16_t copy = source.noteNumber;
  if (copy != 0) NoteCommand(files, platform, kNoteCopy, w.owner, copy);
  slot.noteNumber = copy;

  // A cancelled check writes nothing: the copy of the note belongs to no day.
  if (CheckDay(platform, w.owner, target) == 1) {
    if (copy != 0) (void)files.notes().Delete(copy);  // as above: it only takes room
    return false;
  }
  if (!WriteTarget(platform, files, target, {copy})) return false;
  if (r.copies) return true;

  // The stored open day still refers to the note: its next write frees it. A note the files
  // do not know yet (made since the last save) goes now.
  if (uint16_t note = source.noteNumber; note != 0) {
    IndexEntry entry;
    bool stored = files.index().Find(w.openDay->date().view(), entry) == 0 &&
                  std::find(entry.noteNumbers.begin(), entry.noteNumbers.end(), note) !=
                      entry.noteNumbers.end();
    if (!stored) (void)files.notes().Delete(note);  // as above: it only takes room
  }
  source.Clear();
  if (w.markChanged) w.markChanged();
  return true;
}

bool DropLine(const DropRequest& r, Platform& platform, CalendarFiles& files, const DropWindow& w) {
  ExtraLine& source = w.openDay->lines[static_cast<size_t>(r.row - 1)];
  DayBuffer target;
  if (!ReadTemporary(platform, files, target, r.target.view())) return false;
  auto free = std::find_if(target.lines.begin(), target.lines.end(),
                           [](const ExtraLine& l) { return l.empty(); });
  if (free == target.lines.end()) {
    platform.MessageBox(FullTarget(), "Terminkalender", MbIcon::kStop);
    return false;
  }
  *free = source;
  if (!WriteTarget(platform, files, target, {})) return false;
  if (r.copies) return true;
  source = ExtraLine();
  if (w.markChanged) w.markChanged();
  return true;
}

bool DropDay(const DropRequest& r, Platform& platform, CalendarFiles& files, const DropWindow& w) {
  if (w.saveOpenDay && w.saveOpenDay() == -1) return false;
  if (!Ask(platform, std::string("Soll der Tag ") + Mode(r.copies) +
                         " werden ?\r\rTermine im Zieldatum werden überschreiben."_ansi))
    return false;

  DayBuffer target;
  if (r.kind == kDropOpenDay) {
    target = *w.openDay;
  } else if (!ReadTemporary(platform, files, target, r.source.view())) {
    return false;
  }
  target.SetDate(r.target.view());
  // Every note is copied; the numbers of this drop count as used until the day is written.
  NoteNumbers handedOut{};
  std::vector<uint16_t> copies;
  for (int k = 0; k < kSlotsPerDay; ++k) {
    Appointment& a = target.slot(k);
    a.alarmDone = 0;
    if (a.noteNumber == 0) continue;
    NoteCommand(files, platform, kNoteCopy, w.owner, a.noteNumber, handedOut);
    handedOut[static_cast<size_t>(k)] = a.noteNumber;
    copies.push_back(a.noteNumber);
  }
  if (!WriteTarget(platform, files, target, copies)) return false;

  if (!r.copies) {
    DayBuffer source;
    if (ReadTemporary(platform, files, source, r.source.view())) {
      DayBuffer empty;
      empty.SetDate(r.source.view());
      // Emptied and written, the day gives up its record and the notes of its slots.
      if (DayResult written = files.WriteDay(empty); !written.ok())
        ShowDayFailure(platform, written);
    }
  }
  // The open day may be the target or the source: the window shows it as it is now.
  if (w.reloadOpenDay) w.reloadOpenDay();
  return true;
}

}  // namespace

bool RunDrop(const DropRequest& request, Platform& platform, CalendarFiles& files,
             const DropWindow& window) {
  if (request.kind == kDropNothing || !window.openDay) return false;
  if (request.kind == kDropItem) {
    if (request.page == kPageTermine) return DropAppointment(request, platform, files, window);
    if (request.page == kPageMehr) return DropLine(request, platform, files, window);
    return false;
  }
  return DropDay(request, platform, files, window);
}

}  // namespace quend
