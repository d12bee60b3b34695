/*
 * Builds the templates of the three calendar pages and the bindings that tie their edit fields to
 * the open day. Page() asks CalendarPageFields() for the bindings and has them make the edit
 * controls, so the ids in a template and its bindings must match. Both tables are function-local
 * statics: they are built whole on the first call and handed out by reference from then on. A page
 * number out of range gets page 0.
 */
#include "calendar/calendar_pages.h"
#include "platform/ansi_text.h"

#include <string>

namespace quend {

namespace {

FieldBindings<DayBuffer> Fields(int page) {
  // The lambdas keep k by value because they outlive the loop. Row k = 2 binds ids 106, 107 and
  // 108 to start, text and end of appointments[2]; Page() repeats this arithmetic.
  FieldBindings<DayBuffer> f;
  if (page == kPageTermine) {
    for (size_t k = 0; k < kSlotsPerDay; ++k) {
      const int id = kFirstAppointmentField + 3 * static_cast<int>(k);
      f.Edit(
           id, [k](auto& d) -> auto& { return d.record.appointments[k].startTime; })
          .Edit(
              id + 1, [k](auto& d) -> auto& { return d.record.appointments[k].text; })
          .Edit(
              id + 2, [k](auto& d) -> auto& { return d.record.appointments[k].endTime; });
    }
  } else if (page == kPageMehr) {
    for (size_t k = 0; k < kLinesPerDay; ++k)
      f.Edit(
          kFirstLineField + static_cast<int>(k), [k](auto& d) -> auto& { return d.lines[k]; });
  }
  // kPageUebersicht matches neither branch and gets an empty set.
  return f;
}

ControlTemplate PictureButton(int id, std::string text, int x, int y, int width, int height,
                              std::string spoken) {
  ControlTemplate c =
      MakeControl(ControlKind::kBitmapButton, id, std::move(text), x, y, width, height);
  c.accessibleName = std::move(spoken);
  return c;
}

// What a screen reader says for a field of the pages, which are labelled by the picture.
ControlTemplate Named(ControlTemplate c, std::string spoken) {
  c.accessibleName = std::move(spoken);
  return c;
}

DialogTemplate Page(int page) {
  static const char* const kNames[] = {"bordlg_monat", "bordlg_monat2", "bordlg_monat3"};
  static const char* const kTitles[] = {"Kalender - Termine", "Kalender - Jahrestage",
                                        "Kalender - Übersicht"_ansi};
  // page indexes both arrays unchecked here, so it has to be 0 to 2.
  DialogTemplate t;
  t.name = kNames[page];
  t.caption = kTitles[page];
  t.width = kPageWidth;
  t.height = kPageHeight;
  t.pixels = true;
  t.painted = true;
  t.minimizeBox = true;
  t.icon = "ICON_MONAT";
  // Just one page starts visible, since all three have the same size and position of buttons.
  t.startHidden = page != kPageTermine;
  const FieldBindings<DayBuffer>& f = CalendarPageFields(page);
  // "Heute" stands above the fields: Tab takes it first. The buttons size themselves to their
  // pictures.
  t.controls.push_back(PictureButton(kToday, "&H", 10, 6, 64, 28, "Heute"));
  if (page == kPageTermine) {
    for (int k = 0; k < kSlotsPerDay; ++k) {
      // The row pitch of 27 pixels is repeated in PaintMarkers() and PaintNoteIcons(). For k = 2
      // the fields stand at y = 109, the marker at 115 and the icon at 111, so a change here needs
      // the same change there.
      int y = 55 + 27 * k;
      int id = kFirstAppointmentField + 3 * k;
      const std::string row = "Termin " + std::to_string(k + 1) + " ";
      t.controls.push_back(Named(f.Control(id, "", 31, y, 44, 24), row + "Zeit"));
      t.controls.push_back(Named(f.Control(id + 1, "", 79, y, 230, 24), row + "Kurznotiz"));
      t.controls.push_back(Named(f.Control(id + 2, "", 313, y, 44, 24), row + "bis"));
    }
  } else if (page == kPageMehr) {
    for (int k = 0; k < kLinesPerDay; ++k)
      t.controls.push_back(Named(f.Control(kFirstLineField + k, "", 11, 57 + 27 * k, 387, 24),
                                 "Zeile " + std::to_string(k + 1)));
  }
  // These come after the fields, so Tab reaches them last.
  t.controls.push_back(PictureButton(kPreviousMonth, "", 56, 276, 24, 24, "Voriger Monat"));
  t.controls.push_back(PictureButton(kNextMonth, "", 257, 276, 24, 24, "Nächster Monat"_ansi));
  t.controls.push_back(PictureButton(kPreviousYear, "", 335, 276, 24, 24, "Voriges Jahr"));
  t.controls.push_back(PictureButton(kNextYear, "", 442, 276, 24, 24, "Nächstes Jahr"_ansi));
  return t;
}

}  // namespace

const FieldBindings<DayBuffer>& CalendarPageFields(int page) {
  static const FieldBindings<DayBuffer> kFields[] = {Fields(0), Fields(1), Fields(2)};
  return kFields[page < 0 || page >= kCalendarPages ? 0 : page];
}

const DialogTemplate& CalendarPageTemplate(int page) {
  static const DialogTemplate kPages[] = {Page(0), Page(1), Page(2)};
  return kPages[page < 0 || page >= kCalendarPages ? 0 : page];
}

const char* PageBackground(int page) {
  static const char* const kBackgrounds[] = {"TERMIN_BMP1", "TERMIN_BMP2", "TERMIN_BMP3"};
  return kBackgrounds[page < 0 || page >= kCalendarPages ? 0 : page];
}

}  // namespace quend
