/*
 * Dialogs are described here as plain data: Page makes the frame with the picture, Lines stacks
 * the static texts and returns the next free y, and Buttons sets the bottom row from the
 * template's height. The y value is handed from one block of text to the next, so an added line
 * moves what follows it but not the buttons, and the height must be raised by hand. The main
 * window is built apart from these helpers, in pixels and at the size of the screen.
 */
#include "installer/installer_templates.h"

#include <algorithm>

#include "platform/ansi_text.h"

namespace quend {

namespace {

constexpr int kWidth = 300;
// The picture ends at 8 + 46 = 54, which leaves a gap of 8 before the text.
constexpr int kTextX = 62;
constexpr int kLine = 10;

// The frame every installer dialog shares: the picture on the left. It is never addressed, so
// it takes no id: "Weiter" is 100.
DialogTemplate Page(const char* name, const char* caption, int height) {
  DialogTemplate t;
  t.name = name;
  t.caption = caption;
  t.width = kWidth;
  t.height = height;
  t.icon = "ICO_MAIN";
  ControlTemplate picture =
      MakeControl(ControlKind::kPicture, -1, "", 8, 8, 46, 46, kStyleNone | kNoTransfer);
  picture.picture = kPicturePage;
  t.controls.push_back(picture);
  return t;
}

// One static text per line, from y on; returns the y below them.
int Lines(DialogTemplate& t, int y, std::initializer_list<const char*> lines) {
  for (const char* line : lines) {
    // The width is 300 - 62 - 6 = 232, so the text ends 6 short of the right edge.
    t.controls.push_back(MakeControl(ControlKind::kStatic, -1, line, kTextX, y, kWidth - kTextX - 6,
                                     kLine, kStyleNone));
    y += kLine;
  }
  return y;
}

void Buttons(DialogTemplate& t, bool withAbbruch) {
  // Needs the final height: a page of 116 puts the buttons at 96.
  int y = t.height - 20;
  // With both buttons Weiter starts at 188 and Abbruch at 244; alone, Weiter takes the place at
  // 244. Either way the row ends at 294.
  int x = withAbbruch ? kWidth - 112 : kWidth - 56;
  t.controls.push_back(MakeControl(ControlKind::kPushButton, kIdWeiter, "Weiter", x, y, 50, 14,
                                   kTabStop | kDefaultButton));
  if (withAbbruch)
    t.controls.push_back(
        MakeControl(ControlKind::kPushButton, kIdAbbruchPage, "Abbruch", x + 56, y, 50, 14));
}

}  // namespace

DialogTemplate WelcomeTemplate() {
  DialogTemplate t = Page("DLG_WELCOME", "Willkommen", 116);
  int y = Lines(t, 10, {"Willkommen zur Installation von", "Quendelhof für Windows 1.0 ."_ansi});
  // The two lines above end at 30, so this one stands at 36 and the next block starts at 52. Its
  // three lines end at 82, clear of the buttons at 96.
  y = Lines(t, y + 6, {"Dieses Programm installiert Quend auf Ihrem Computer."});
  Lines(
      t, y + 6,
      {"Wenn Sie mit der Installation fortfahren möchten, dann drücken"_ansi,
       "Sie  bitte  WEITER. Dieses  Programm kann  jederzeit  durch ", "Abbruch beendet werden."});
  Buttons(t, true);
  return t;
}

DialogTemplate QuendOldTemplate() {
  DialogTemplate t = Page("DLG_QUEND_OLD", "Ältere Version gefunden"_ansi, 110);
  int y = Lines(t, 10,
                {"Sie haben bereits eine Version von Quendelhof", "für Windows installiert.",
                 "Wenn Sie mit der Installation fortfahren, wird ",
                 "diese Version ersetzt, Ihre Daten bleiben erhalten."});
  Lines(t, y + 6,
        {"Hinweis: Es ist nicht möglich beide Versionen"_ansi,
         "               gleichzeitig zu nutzen."});
  Buttons(t, true);
  return t;
}

DialogTemplate PathTemplate(size_t presetLength) {
  DialogTemplate t = Page("DLG_PFAD", "Verzeichnis", 100);
  int y = Lines(t, 10,
                {"Bitte geben Sie das Verzeichnis an, wo",
                 "Quendelhof für Windows installiert werden"_ansi, "soll."});
  y += 6;
  // The label sits 2 lower than the edit field, which is taller than a text line, so that their
  // texts stand level.
  t.controls.push_back(
      MakeControl(ControlKind::kStatic, -1, "Verzeichnis:", kTextX, y + 2, 44, kLine, kStyleNone));
  // A preset of 5000 characters raises the limit to 5000; a shorter one leaves it at 4095.
  int limit = std::max<int>(kDirectoryFieldLimit, static_cast<int>(presetLength));
  t.controls.push_back(MakeControl(ControlKind::kEdit, kIdDirectory, "", kTextX + 46, y,
                                   kWidth - kTextX - 52, 13, kTabStop, limit));
  Buttons(t, true);
  return t;
}

DialogTemplate CopyTemplate() {
  DialogTemplate t = Page("DLG_KOPIERE", "Kopieren", 70);
  // The installer creates this window before the target directory is known and shows it only for
  // the copying.
  t.startHidden = true;
  int width = kWidth - kTextX - 6;
  t.controls.push_back(
      MakeControl(ControlKind::kStatic, -1, "Kopiere...", kTextX, 8, width, kLine, kStyleNone));
  // Both path texts start empty and are filled before each file through their ids. This id equals
  // kIdDirectory, so code shared by the pages must also look at the template's name.
  t.controls.push_back(MakeControl(ControlKind::kStatic, kIdCopySource, "", kTextX, 20, width,
                                   kLine, kStyleNone | kNoTransfer, kDirectoryLimit));
  t.controls.push_back(
      MakeControl(ControlKind::kStatic, -1, "nach", kTextX, 32, width, kLine, kStyleNone));
  t.controls.push_back(MakeControl(ControlKind::kStatic, kIdCopyTarget, "", kTextX, 44, width,
                                   kLine, kStyleNone | kNoTransfer, kDirectoryLimit));
  return t;
}

DialogTemplate EndTemplate() {
  DialogTemplate t = Page("DLG_ENDE", "Installationsende", 104);
  int y = Lines(t, 10, {"Quendelhof für Windows wurde erfolgreich"_ansi, "installiert."});
  Lines(t, y + 6,
        {"Bei Fragen zur aktuellen Version oder bei", "Anregungen und Hinweisen wenden Sie",
         "sich bitte direkt an den Autor."});
  // Only Weiter is offered, as the files are already in place and nothing is left to cancel.
  Buttons(t, false);
  return t;
}

DialogTemplate InstallWindowTemplate(Size screen) {
  DialogTemplate t;
  t.name = "INSTALL_WINDOW";
  t.caption = "Quendelhof für Windows - Installation"_ansi;
  // The size comes from the screen in pixels, so it must not be scaled like the measures of the
  // dialogs.
  t.pixels = true;
  t.painted = true;
  t.mainWindow = true;
  t.minimizeBox = true;
  t.icon = "ICO_MAIN";
  t.width = screen.width;
  t.height = screen.height;
  return t;
}

std::vector<DialogTemplate> InstallerTemplates() {
  // The path page is built without a preset length and so has the limit 4095. The main window,
  // whose template needs a screen size, is not in the list.
  return {WelcomeTemplate(), QuendOldTemplate(), PathTemplate(), CopyTemplate(), EndTemplate()};
}

}  // namespace quend
