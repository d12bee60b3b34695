#include "desk/desk_window.h"

#include <string>

#include "calendar/calendar_layer.h"
#include "cardindex/card_commands.h"
#include "catalogue/catalogue_layer.h"
#include "mail/mail_log.h"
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
    {kCmKarteiNeu, Book::kCardIndex, kCardNew},
    {kCmKarteiBlaettern, Book::kCardIndex, kCardBrowse},
    {kCmKarteiUebersicht, Book::kCardIndex, kCardOverview},
    {kCmKarteiSuchen, Book::kCardIndex, kCardSearch},
    {kCmKarteiDefrag, Book::kCardIndex, kCardDefragment},
    {kCmKarteiExport, Book::kCardIndex, kCardExport},
    {kCmKarteiImport, Book::kCardIndex, kCardImport},
    {kCmKalenderAnzeigen, Book::kCalendar, kCalendarShow},
    {kCmKalenderSuchen, Book::kCalendar, kCalendarSearch},
    {kCmKalenderEinstellungen, Book::kCalendar, kCalendarSettings},
    {kCmKalenderExport, Book::kCalendar, kCalendarExport},
    {kCmKalenderImport, Book::kCalendar, kCalendarImport},
    {kCmPostEinNeu, Book::kMail, kMailNewIncoming},
    {kCmPostEinBlaettern, Book::kMail, kMailBrowseIncoming},
    {kCmPostEinSuchen, Book::kMail, kMailSearchIncoming},
    {kCmPostAusNeu, Book::kMail, kMailNewOutgoing},
    {kCmPostAusBlaettern, Book::kMail, kMailBrowseOutgoing},
    {kCmPostAusSuchen, Book::kMail, kMailSearchOutgoing},
    {kCmPostWechseln, Book::kMail, kMailChooseYear},
    {kCmBiboAutor, Book::kCatalogue, kLibraryByAuthor},
    {kCmBiboTitel, Book::kCatalogue, kLibraryByTitle},
    {kCmBiboNeu, Book::kCatalogue, kLibraryNewEntry},
    {kCmBiboLoeschen, Book::kCatalogue, kLibraryDelete},
    {kCmBiboNutzer, Book::kCatalogue, kLibraryBorrower},
    {kCmBiboDrucken, Book::kCatalogue, kLibraryPrint},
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

DeskWindow::DeskWindow(Application& app, DeskActions& actions, DeskOutfit outfit)
    : Dialog(app.platform(), DeskTemplate(outfit), nullptr, &DeskMenu(outfit)),
      app_(app),
      actions_(actions),
      outfit_(outfit) {
  for (const auto& m : kMenuCommands) {
    Book book = m.book;
    uint16_t code = m.code;
    OnCommand(m.menuId, [this, book, code] { actions_.BookCommand(book, code); });
  }
  for (int id : kDeskButtons) {
    OnCommand(id, [this, id] { actions_.RunButton(id); });
    OnCommand(id + kSmallBtnOffset, [this, id] { actions_.RunButton(id); });
    if (id != kBtnBibliothek) OnSysCommand(id, [this, id] { actions_.RunButton(id); });
  }
  OnSysCommand(kSysImVordergrund, [this] { ToggleInFront(); });
  OnCommand(kCmNotizblock, [this] { actions_.OpenNotes(); });
  OnCommand(kCmAllgemein, [this] { actions_.OpenGeneralSettings(); });
  OnCommand(kCmStartbuttons, [this] { actions_.OpenStartButtons(); });
  OnCommand(kCmBeenden, [this] { CloseWindow(); });
  OnCommand(kCmFeiertage, [this] { actions_.OpenHolidays(); });
  OnCommand(kCmBuecherPruefen, [this] { actions_.OpenBookCheck(); });
  OnCommand(kCmSicherungZurueck, [this] { actions_.OpenRestore(); });
  OnCommand(kCmHilfeIndex,
            [this] { app_.platform().Help(app_.ProgramDir() + kHelpFile, HelpCommand::kIndex); });
  OnCommand(kCmInfo, [this] { ShowAbout(); });
  OnTimer(kDeskTimer, [this] { actions_.Tick(); });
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
  if (actions_.Busy() || platform().InModalLoop()) {
    actions_.CloseLater();
    return false;
  }
  // Every book window runs its own close test first (its save question); this round does not
  // decide: the books' answers to the close request do. While the program is being ended the
  // books store what they can without asking, and none keeps it running.
  std::vector<Dialog*> children = Children();
  for (Dialog* child : children) child->CanClose();
  const bool mayClose = actions_.BooksMayClose();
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
