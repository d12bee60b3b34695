#include "desk/desk_window.h"

#include <string>

#include "desk/desk_application.h"
#include "desk/general_settings.h"
#include "desk/start_buttons.h"
#include "platform/ansi_text.h"
#include "platform/platform.h"

namespace quend {

namespace {

constexpr const char* kHelpFile = "quend.hlp";

struct MenuBookCommand {
  int menuId;
  Book book;
  uint16_t code;
};

constexpr MenuBookCommand kMenuCommands[] = {
    {kCmKarteiNeu, Book::kCardIndex, 4900},
    {kCmKarteiBlaettern, Book::kCardIndex, 4901},
    {kCmKarteiUebersicht, Book::kCardIndex, 4902},
    {kCmKarteiSuchen, Book::kCardIndex, 5100},
    {kCmKarteiDefrag, Book::kCardIndex, 5017},
    {kCmKalenderAnzeigen, Book::kCalendar, 5400},
    {kCmKalenderSuchen, Book::kCalendar, 5401},
    {kCmKalenderEinstellungen, Book::kCalendar, 5402},
    {kCmPostEinNeu, Book::kMail, 5650},
    {kCmPostEinBlaettern, Book::kMail, 5601},
    {kCmPostEinSuchen, Book::kMail, 5652},
    {kCmPostAusNeu, Book::kMail, 5640},
    {kCmPostAusBlaettern, Book::kMail, 5604},
    {kCmPostAusSuchen, Book::kMail, 5653},
    {kCmPostWechseln, Book::kMail, 5602},
    {kCmBiboAutor, Book::kCatalogue, 5700},
    {kCmBiboTitel, Book::kCatalogue, 5704},
    {kCmBiboNeu, Book::kCatalogue, 5701},
    {kCmBiboLoeschen, Book::kCatalogue, 5702},
    {kCmBiboNutzer, Book::kCatalogue, 5703},
    {kCmBiboDrucken, Book::kCatalogue, 5705},
};

constexpr int kDeskButtons[] = {kBtnSystem, kBtnKartei, kBtnKalender, kBtnPost, kBtnBibliothek};

}  // namespace

DeskPosition CorrectDeskPosition(uint16_t left, uint16_t top, Size screen) {
  // A stored negative number reads as a value above 32000.
  int x = left > 32000 ? 20 : left;
  int y = top > 32000 ? 60 : top;
  if (x > screen.width - 50) x = 20;
  if (y > screen.height - 50) y = 60;
  return {x, y};
}

DeskWindow::DeskWindow(DeskApplication& app, DeskOutfit outfit)
    : Dialog(app.platform(), DeskTemplate(outfit), nullptr, &DeskMenu(outfit)),
      app_(app),
      outfit_(outfit) {
  for (const auto& m : kMenuCommands) {
    Book book = m.book;
    uint16_t code = m.code;
    OnCommand(m.menuId, [this, book, code] { app_.BookCommand(book, code); });
  }
  for (int id : kDeskButtons) {
    OnCommand(id, [this, id] { app_.RunButton(id); });
    OnCommand(id + kSmallBtnOffset, [this, id] { app_.RunButton(id); });
    if (id != kBtnBibliothek) OnSysCommand(id, [this, id] { app_.RunButton(id); });
  }
  OnSysCommand(kSysImVordergrund, [this] { ToggleInFront(); });
  OnCommand(kCmNotizblock, [this] { app_.OpenNotes(); });
  OnCommand(kCmAllgemein, [this] { RunGeneralSettingsDialog(app_); });
  OnCommand(kCmStartbuttons, [this] { RunStartButtonsDialog(app_); });
  OnCommand(kCmBeenden, [this] { CloseWindow(); });
  // The calendar marks its holiday cache stale after the dialog.
  OnCommand(kCmFeiertage, [this] { app_.calendar.HolidayDialog(app_); });
  OnCommand(kCmHilfeIndex,
            [this] { app_.platform().Help(app_.ProgramDir() + kHelpFile, HelpCommand::kIndex); });
  OnCommand(kCmInfo, [this] { ShowAbout(); });
  OnTimer(kDeskTimer, [this] { app_.Tick(); });
}

void DeskWindow::SetupWindow() {
  AppendSystemMenu(DeskSystemMenuEntries());
  if (!SetTimer(kDeskTimer, kDeskTimerPeriodMs)) {
    platform().MessageBox(
        "Keine Timer verfügbar.Keine Erinnerung an Termine.\rStarten Sie Windows neu."_ansi,
        "Quendelhof - Fehler", MbIcon::kInformation);
  }
  PlaceWindow();
  if (app_.ini().ReadString("Quend-Position", "InFront", "No", 3) == "Yes") {
    SetTopmost(true);
    SetSystemMenuChecked(kSysImVordergrund, true);
  }
}

void DeskWindow::PlaceWindow() {
  IniFile& ini = app_.ini();
  DeskPosition p =
      CorrectDeskPosition(ini.ReadInt("Quend-Position", "Left", 109),
                          ini.ReadInt("Quend-Position", "Top", 0), platform().ScreenSize());
  Move(p.left, p.top);
}

void DeskWindow::ToggleInFront() {
  bool on = !SystemMenuChecked(kSysImVordergrund);
  SetSystemMenuChecked(kSysImVordergrund, on);
  SetTopmost(on);
}

bool DeskWindow::CanClose() {
  // A close request from outside (a SIGTERM, the end of the session) can arrive while the
  // books are still opening their files or while a modal dialog or message box is open: closing
  // then would pull the windows away under it. It waits for the next quiet timer tick.
  if (app_.Busy() || platform().InModalLoop()) {
    app_.CloseLater();
    return false;
  }
  // Every book window runs its own close test first (its save question); this round does not
  // decide: the books' answers to the close request do. While the program is being ended the
  // books store what they can without asking, and none keeps it running.
  std::vector<Dialog*> children = Children();
  for (Dialog* child : children) child->CanClose();
  const bool mayClose = app_.BooksMayClose();
  return mayClose || platform().TerminationRequested();
}

void DeskWindow::Destroying() {
  platform().Help(app_.ProgramDir() + kHelpFile, HelpCommand::kQuit);
  Rect r = NormalPlacement();
  IniFile& ini = app_.ini();
  {
    // The window is going and nothing may wait for an answer now: a place that cannot be
    // stored leaves the last stored one for the next start.
    IniFile::Batch batch(ini);
    (void)ini.WriteString("Quend-Position", "Left", std::to_string(r.left));
    (void)ini.WriteString("Quend-Position", "Top", std::to_string(r.top));
    (void)ini.WriteString("Quend-Position", "InFront",
                          SystemMenuChecked(kSysImVordergrund) ? "Yes" : "No");
    (void)batch.End();
  }
  KillTimer(kDeskTimer);
}

void DeskWindow::ShowAbout() {
  Dialog about(platform(), AboutTemplate(), this);
  RunModal(about);
}

}  // namespace quend
