/*
 * Asks for a search text, scans the day file once and opens the day picked from the hits. The
 * button that closes the dialog also chooses how the text is compared, so its id travels from the
 * modal loop to the match mode. RunCalendarSearch hands mode and text to SearchDays, which
 * collects one line per matching day in DayHits. The result list answers with a place among those
 * lines, and the date stored as the key of that line is what the calendar window opens.
 */
#include "calendar/calendar_search.h"

#include <algorithm>
#include <vector>

#include "calendar/calendar_index.h"
#include "calendar/calendar_window.h"
#include "platform/ansi_text.h"
#include "platform/platform.h"

namespace quend {

namespace {

constexpr int kSearchLength = 50;

DialogTemplate MakeTemplate() {
  DialogTemplate t;
  t.name = "DLG_KALSUCH";
  t.caption = "Quendelhof Kalender - Suchen";
  t.width = 200;
  t.height = 74;
  t.controls = {
      MakeControl(ControlKind::kStatic, -1, "Bitte geben Sie den Suchtext ein.", 10, 8, 180, 10,
                  kStyleNone),
      MakeControl(ControlKind::kEdit, kSearchText, "", 10, 22, 180, 12, kTabStop, kSearchLength),
      MakeControl(ControlKind::kPushButton, kSearchSuchen, "&Suchen", 10, 48, 42, 16,
                  kTabStop | kDefaultButton),
      MakeControl(ControlKind::kPushButton, kSearchVergleich, "&Vergleich", 56, 48, 42, 16),
      MakeControl(ControlKind::kPushButton, kSearchAehnlich, "Ä&hnlich"_ansi, 102, 48, 42, 16),
      MakeControl(ControlKind::kPushButton, kSearchAbbruch, "&Abbruch", 148, 48, 42, 16),
  };
  return t;
}

}  // namespace

const DialogTemplate& CalendarSearchTemplate() {
  static const DialogTemplate t = MakeTemplate();
  return t;
}

bool SearchDays(RecordFile& days, MatchMode mode, std::string_view pattern, DayHits& hits) {
  RecordView all;
  if (!days.View(all).ok()) return false;
  for (uint32_t n = 0; n < all.count(); ++n) {
    const uint8_t* raw = all.record(n);
    if (raw[0] == 0) continue;  // a free record
    // All eight texts, the empty ones too: "*" finds every day. A slot is decoded only when
    // the slots before it did not match.
    for (size_t k = 0; k < kSlotsPerDay; ++k) {
      // DecodeText fills this buffer and the match reads from it, so the decoded text lives only
      // for this pass. Slots are addressed directly in the encoded record: slot 2 starts at byte 9
      // + 2 * 58 = 125.
      char text[ShortText::kCapacity];
      if (MatchField(
              EmptyPattern::kIsPattern, mode, pattern,
              Appointment::DecodeText(raw + DateText::kBytes + k * Appointment::kBytes, text))) {
        // In file order: the list puts them in date order once, when it is read.
        const DateText date = DayRecord::DecodeDate(raw);
        hits.Add(date.view(), date);
        break;
      }
    }
  }
  return true;
}

// window may be null: the search and the list still run, and only the opening of the chosen day is
// left out.
void RunCalendarSearch(Application& app, CalendarFiles& files, CalendarWindow* window) {
  Platform& platform = app.platform();
  ListState& lists = app.lists();
  Dialog dialog(platform, CalendarSearchTemplate(), app.MainWindow());
  std::string pattern;
  for (int id : {kSearchSuchen, kSearchVergleich, kSearchAehnlich})
    dialog.OnCommand(id, [&dialog, &pattern, id] {
      // The text is copied before the dialog closes and is read after RunModal has returned, hence
      // the capture by reference. The id is captured by value because the loop variable ends with
      // each pass.
      pattern = dialog.Text(kSearchText);
      dialog.CloseWindow(id);
    });
  dialog.OnCommand(kSearchAbbruch, [&dialog] { dialog.CloseWindow(kSearchAbbruch); });
  const int form = RunModal(dialog);
  lists.DialogResult = form;
  // Leaving by any other way than the three search buttons ends here, before the file is touched;
  // DialogResult has been recorded by then.
  if (form != kSearchSuchen && form != kSearchVergleich && form != kSearchAehnlich) return;
  const MatchMode mode = form == kSearchVergleich  ? MatchMode::kVergleich
                         : form == kSearchAehnlich ? MatchMode::kAehnlich
                                                   : MatchMode::kSuchen;

  platform.SetCursor(CursorShape::kClock);
  DayHits hits(LineOrder::kDate);
  const bool read = SearchDays(files.dayFile(), mode, pattern, hits);
  // The arrow comes back before the result is tested, so a failed read does not leave the clock on
  // the screen.
  platform.SetCursor(CursorShape::kArrow);
  // The record of the lists keeps "string" once a search has run, as the desk's globals did.
  if (!read) {
    lists.ListOrder = "string";
    return;
  }
  const ListAnswer answer =
      ShowResultList(platform, ListKind::kKalsuche, app.MainWindow(), hits.lines());
  NoteList(lists, ListKind::kKalsuche, hits.lines(), answer);
  lists.ListOrder = "string";
  if (!answer.ok() || !window) return;
  window->SetOwner(app.MainWindow());
  window->OpenAtDate(hits.KeyAt(answer.place()).view());
}

}  // namespace quend
