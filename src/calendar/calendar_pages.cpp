#include "calendar/calendar_pages.h"
#include "platform/ansi_text.h"

#include <string>

namespace quend {

namespace {

ControlTemplate Field(int id, int x, int y, int width, int limit) {
  return MakeControl(ControlKind::kEdit, id, "", x, y, width, 24, kTabStop, limit);
}

ControlTemplate PictureButton(int id, std::string text, int x, int y, int width, int height) {
  return MakeControl(ControlKind::kBitmapButton, id, std::move(text), x, y, width, height);
}

DialogTemplate Page(int page) {
  static const char* const kNames[] = {"bordlg_monat", "bordlg_monat2", "bordlg_monat3"};
  static const char* const kTitles[] = {"Kalender - Termine", "Kalender - Jahrestage",
                                        "Kalender - Übersicht"_ansi};
  DialogTemplate t;
  t.name = kNames[page];
  t.caption = kTitles[page];
  t.width = kPageWidth;
  t.height = kPageHeight;
  t.pixels = true;
  t.painted = true;
  t.minimizeBox = true;
  t.icon = "ICON_MONAT";
  t.startHidden = page != kPageTermine;
  if (page == kPageTermine) {
    for (int k = 0; k < 8; ++k) {
      int y = 55 + 27 * k;
      t.controls.push_back(Field(kFirstAppointmentField + 3 * k, 31, y, 44, 5));
      t.controls.push_back(Field(kFirstAppointmentField + 3 * k + 1, 79, y, 230, 40));
      t.controls.push_back(Field(kFirstAppointmentField + 3 * k + 2, 313, y, 44, 5));
    }
  } else if (page == kPageMehr) {
    for (int k = 0; k < 8; ++k)
      t.controls.push_back(Field(kFirstLineField + k, 11, 57 + 27 * k, 387, 100));
  }
  // The buttons size themselves to their pictures.
  t.controls.push_back(PictureButton(kToday, "&H", 10, 6, 64, 28));
  t.controls.push_back(PictureButton(kPreviousMonth, "", 56, 276, 24, 24));
  t.controls.push_back(PictureButton(kNextMonth, "", 257, 276, 24, 24));
  t.controls.push_back(PictureButton(kPreviousYear, "", 335, 276, 24, 24));
  t.controls.push_back(PictureButton(kNextYear, "", 442, 276, 24, 24));
  return t;
}

}  // namespace

const DialogTemplate& CalendarPageTemplate(int page) {
  static const DialogTemplate kPages[] = {Page(0), Page(1), Page(2)};
  return kPages[page < 0 || page >= kCalendarPages ? 0 : page];
}

const char* PageBackground(int page) {
  static const char* const kBackgrounds[] = {"TERMIN_BMP1", "TERMIN_BMP2", "TERMIN_BMP3"};
  return kBackgrounds[page < 0 || page >= kCalendarPages ? 0 : page];
}

}  // namespace quend
