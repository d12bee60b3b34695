/*
 * Leads the user through exporting and importing the calendar, with the dialogs, file choice, busy
 * cursor and result messages. Export takes a day range, then a path, builds the whole text in
 * memory and replaces the chosen file last. Import reads the file, turns it into a plan held in
 * memory, shows that plan as a preview and writes to the calendar only after the preview is
 * accepted. Both run as a chain of steps in which a cancel or a failure ends the run, so nothing
 * after that step happens.
 */
#include "calendar/ical_dialogs.h"

#include <fcntl.h>
#include <unistd.h>

#include "calendar/ical_exchange.h"
#include "platform/ansi_text.h"
#include "platform/codepage.h"
#include "shared/date_time.h"
#include "shared/exchange_salt.h"
#include "shared/file_messages.h"
#include "shared/import_preview_dialog.h"
#include "shared/input_correction.h"
#include "shared/save_file.h"
#include "shared/read_file.h"

namespace quend {

namespace {

constexpr const char* kExportCaption = "Quendelhof - Kalender exportieren";
constexpr const char* kImportCaption = "Quendelhof - Kalender importieren";

FileChoice CalendarFileChoice(bool save) {
  FileChoice c;
  c.save = save;
  c.caption = save ? "Kalender exportieren" : "Kalender importieren";
  c.filters = {{"iCalendar-Dateien", "*.ics *.ical *.icalendar"}};
  if (save) {
    c.suggestedName = "kalender.ics";
    c.defaultSuffix = "ics";
  }
  return c;
}

// Drops a UTF-8 byte order mark first and blanks after it, then compares the next 11 characters,
// the length of "BEGIN:VCARD", without regard to case. "\r\nbegin:vcard" gives true; an empty or
// shorter text gives false.
bool StartsWithVcard(std::string_view b) {
  if (b.substr(0, 3) == "\xEF\xBB\xBF") b.remove_prefix(3);
  while (!b.empty() && (b[0] == ' ' || b[0] == '\r' || b[0] == '\n' || b[0] == '\t'))
    b.remove_prefix(1);
  std::string head(b.substr(0, 11));
  for (auto& c : head) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return head == "BEGIN:VCARD";
}

DialogTemplate MakeExportTemplate() {
  DialogTemplate t;
  t.name = "DLG_KALEXPORT";
  t.caption = kExportCaption;
  t.width = 220;
  t.height = 86;
  t.controls.push_back(MakeControl(ControlKind::kStatic, -1,
                                   "Welche Tage sollen in die Datei? Ohne Angabe:", 8, 6, 204, 9,
                                   kStyleNone));
  t.controls.push_back(
      MakeControl(ControlKind::kStatic, -1, "der ganze Kalender.", 8, 16, 204, 9, kStyleNone));
  t.controls.push_back(MakeControl(ControlKind::kStatic, -1, "&von", 8, 34, 20, 9, kStyleNone));
  t.controls.push_back(MakeControl(ControlKind::kEdit, kExportFrom, "", 30, 32, 60, 12,
                                   kTabStop | kNoTransfer, kDateInputChars));
  t.controls.push_back(MakeControl(ControlKind::kStatic, -1, "&bis", 110, 34, 20, 9, kStyleNone));
  t.controls.push_back(MakeControl(ControlKind::kEdit, kExportTo, "", 132, 32, 60, 12,
                                   kTabStop | kNoTransfer, kDateInputChars));
  t.controls.push_back(MakeControl(ControlKind::kPushButton, kExportStart, "&Exportieren", 30, 60,
                                   70, 16, kTabStop | kDefaultButton));
  t.controls.push_back(
      MakeControl(ControlKind::kPushButton, kExportAbbruch, "&Abbruch", 120, 60, 70, 16));
  return t;
}

// The days of the dialog; false while a date is wrong (the dialog stays).
bool TakeRange(Platform& platform, Dialog& dialog, ExportRange& range) {
  for (int id : {kExportFrom, kExportTo}) {
    DateInput typed(dialog.Text(id));
    DateText& day = id == kExportFrom ? range.from : range.to;
    // The range outlives a rejected attempt, so the day is cleared before it is read again.
    // Otherwise a field emptied after an error would still export with its old date.
    day = DateText();
    if (typed.empty()) continue;
    // Stays 0 when the four-digit form is accepted, because CheckDate is then not called; only a
    // negative result rejects the field.
    int result = 0;
    // 16.01.1996 is taken as it stands; anything else through the date correction.
    if (!TakeFourDigitYear(typed, platform.clock())) CheckDate(platform, &dialog, typed, result);
    if (result < 0) {
      dialog.Focus(id);
      return false;
    }
    // The field shows the text in the form the range takes over, so a correction is visible even
    // when the other field is rejected afterwards.
    dialog.SetText(id, typed.view());
    day = typed.view();
  }
  // Two equal days pass and export that single day. With only one field filled there is nothing to
  // compare, and the range stays open on the other side.
  if (!range.from.empty() && !range.to.empty() &&
      CompareDates(range.from.view(), range.to.view()) > 0) {
    platform.MessageBox("Der Tag bei „von“ liegt nach dem Tag bei „bis“."_ansi, kExportCaption,
                        MbIcon::kExclamation);
    dialog.Focus(kExportFrom);
    return false;
  }
  return true;
}

// Only 1 takes the singular: 0 gives "0 Termine", 1 gives "1 Termin".
std::string Counted(size_t n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

}  // namespace

const DialogTemplate& CalendarExportTemplate() {
  static const DialogTemplate t = MakeExportTemplate();
  return t;
}

void RunCalendarExport(Application& app, CalendarFiles& files,
                       const std::array<uint32_t, 4>& leadTimes, Dialog* owner) {
  Platform& platform = app.platform();
  ExportRange range;
  {
    // The block ends the dialog's life before the file choice opens; the range is declared outside
    // it because it is needed afterwards.
    Dialog dialog(platform, CalendarExportTemplate(), owner);
    dialog.OnCommand(kExportStart, [&] {
      // A rejected range leaves the window open for another try. Closing with kExportStart is what
      // lets the run go on below.
      if (TakeRange(platform, dialog, range)) dialog.CloseWindow(kExportStart);
    });
    dialog.OnCommand(kExportAbbruch, [&] { dialog.CloseWindow(kExportAbbruch); });
    if (RunModal(dialog) != kExportStart) return;
  }
  const std::string path = platform.ChooseFile(CalendarFileChoice(true), owner);
  if (path.empty()) return;
  IcalSettings settings;
  settings.leadTimes = leadTimes;
  settings.salt = ExchangeSalt(app.ini());
  settings.stamp = platform.clock().Now();
  std::string text;
  ExportCount count;
  platform.SetCursor(CursorShape::kClock);
  FileResult r = ExportCalendar(files, settings, range, text, &count);
  // The file is touched only once the complete text exists, so a calendar that cannot be read
  // leaves an existing file as it was.
  if (r.ok()) r = ReplaceFile(path, text);
  platform.SetCursor(CursorShape::kArrow);
  if (!r.ok()) {
    platform.MessageBox(
        "Die Datei „"_ansi + ChosenFileName(path) +
            "“ kann nicht geschrieben werden.\rDer Kalender wurde nicht exportiert."_ansi,
        kErrorCaption, MbIcon::kStop);
    return;
  }
  // Days count only when they gave at least one entry: two appointments on one day and a free line
  // on another read "2 Termine und 1 freie Zeile an 2 Tagen."
  platform.MessageBox("Der Kalender steht jetzt in der Datei „"_ansi + ChosenFileName(path) + "“:\r"_ansi +
                          Counted(count.appointments, "Termin", "Termine") + " und " +
                          Counted(count.lines, "freie Zeile", "freie Zeilen") + " an " +
                          Counted(count.days, "Tag", "Tagen") + ".",
                      kExportCaption, MbIcon::kInformation);
}

bool RunCalendarImport(Application& app, CalendarFiles& files,
                       const std::array<uint32_t, 4>& leadTimes, Dialog* owner) {
  Platform& platform = app.platform();
  const std::string path = platform.ChooseFile(CalendarFileChoice(false), owner);
  if (path.empty()) return false;
  std::string bytes;
  if (!ReadWholeFile(path, bytes, kImportFileLimit).ok()) {
    platform.MessageBox("Die Datei „"_ansi + ChosenFileName(path) + "“ kann nicht gelesen werden."_ansi,
                        kErrorCaption, MbIcon::kStop);
    return false;
  }
  // Asked before parsing, so that an address file gets a pointer to the Kartei instead of the
  // message about a damaged file.
  if (StartsWithVcard(bytes)) {
    platform.MessageBox("Die Datei „"_ansi + ChosenFileName(path) +
                            "“ enthält Adressen (vCard).\rAdressen liest die Kartei ein."_ansi,
                        kImportCaption, MbIcon::kInformation);
    return false;
  }
  // Read once, so that the reader's one-year bound and the planner work from the same moment.
  const ClockTime now = platform.clock().Now();
  platform.SetCursor(CursorShape::kClock);
  const IcalReadResult read = ReadIcal(bytes, OneYearFrom(now));
  CalendarImport plan;
  if (read.ok) plan = PlanCalendarImport(read, files, leadTimes, now, Utf8ToCp1252(path));
  platform.SetCursor(CursorShape::kArrow);
  if (!read.ok) {
    platform.MessageBox("Die Datei „"_ansi + ChosenFileName(path) +
                            "“ ist beschädigt oder keine Kalenderdatei.\rZeile "_ansi +
                            std::to_string(read.errorLine) + ": " + read.error +
                            "\rEs wurde nichts importiert.",
                        kErrorCaption, MbIcon::kStop);
    return false;
  }
  // The planner notes the first day it could not read and carries on with the other entries. The
  // import stops here all the same, before the preview, since the plan is incomplete.
  if (!plan.readFailure.ok()) {
    ShowFileFailure(platform, FileTask::kShowDay, plan.readFailure);
    return false;
  }
  // Up to here the changes exist only in the plan's day buffers, so declining needs no undoing.
  if (!RunImportPreview(platform, plan.preview, owner)) return false;

  platform.SetCursor(CursorShape::kClock);
  const ImportOutcome done = ApplyCalendarImport(plan, files);
  platform.SetCursor(CursorShape::kArrow);
  // Must come before the test of done.file: a failed copy sets that result too and would otherwise
  // be reported as a day that could not be saved.
  if (done.backupFailed) {
    platform.MessageBox(
        "Die Sicherheitskopie des Kalenders kann nicht angelegt werden.\rEs wurde nichts "
        "importiert.",
        kErrorCaption, MbIcon::kStop);
    return false;
  }
  if (done.full) {
    platform.MessageBox("Der Kalender hat keinen Platz für weitere Tage.\r"_ansi +
                            std::to_string(done.daysWritten) + " Tage wurden importiert.",
                        kErrorCaption, MbIcon::kStop);
    // Days written before the calendar was full stay stored. If three of five were written, the
    // message names 3 and the result is true.
    return done.daysWritten > 0;
  }
  if (!done.file.ok()) {
    ShowFileFailure(platform, FileTask::kSaveDay, done.file);
    return done.daysWritten > 0;
  }
  // Counts stored entries per day, including shortened ones and appointments kept as free lines,
  // but not those already present. An event newly stored on three days counts as 3.
  platform.MessageBox(
      std::to_string(plan.added) + (plan.added == 1 ? " Eintrag wurde" : " Einträge wurden"_ansi) +
          " in den Kalender übernommen.\rDie Sicherheitskopie vorher hat die Endung BAK."_ansi,
      kImportCaption, MbIcon::kInformation);
  return done.daysWritten > 0;
}

}  // namespace quend
