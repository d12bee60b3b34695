/*
 * Builds the desk's windows, menus and about box as data, which DeskWindow hands to Dialog
 * together with its handlers. The three outfits share one frame from DeskBase and differ in size
 * and buttons; the two menus carry the same commands under long or short titles. Templates and
 * menus are built on first use and then kept, so callers get references to shared constants. The
 * ids are the link to DeskWindow: a command added here does nothing there until it is registered
 * under the same id.
 */
#include "desk/desk_templates.h"

#include "platform/ansi_text.h"
#include "platform/dialog.h"

namespace quend {

namespace {

constexpr const char* kAppName = "Quendelhof für Windows"_ansi;

ControlTemplate Bitmap(int id, const char* text, int x, int y, int w, int h) {
  return MakeControl(ControlKind::kBitmapButton, id, text, x, y, w, h);
}

// The frame's id 206 is the same number as kSysImVordergrund. One is a control and the other a
// system menu command, so DeskWindow must go on registering the latter with OnSysCommand only.
ControlTemplate Frame(int x, int y, int w, int h) {
  return MakeControl(ControlKind::kFrame, kDeskFrame, "", x, y, w, h, kStyleNone);
}

DialogTemplate DeskBase(const char* name, int w, int h) {
  DialogTemplate t;
  t.name = name;
  t.caption = kAppName;
  t.width = w;
  t.height = h;
  t.minimizeBox = true;
  t.mainWindow = true;
  t.icon = "ICO_MAIN";
  return t;
}

// The buttons stand edge to edge: each is 34 wide and starts 34 after the one before, from 6 to
// 142. The last ends at 176, inside the frame's right edge at 3 + 174 = 177, which in turn fits
// the width of 179. A wider button moves all of these numbers.
DialogTemplate MakeNormal() {
  DialogTemplate t = DeskBase("DLG_QH", 179, 40);
  t.controls = {
      Bitmap(kBtnSystem, "Syste&m", 6, 4, 34, 33),
      Bitmap(kBtnKartei, "Karte&i", 40, 4, 34, 34),
      Bitmap(kBtnKalender, "Kalende&r", 74, 4, 34, 34),
      Bitmap(kBtnPost, "Pos&t", 108, 4, 34, 34),
      Bitmap(kBtnBibliothek, "Bibliothe&k", 142, 4, 34, 34),
      Frame(3, 2, 174, 36),
  };
  return t;
}

DialogTemplate MakeMedium() {
  // The small pictures carry no label, so their names have no mnemonic either: one nobody can
  // see would take Alt+K from the menu title "&Kar". The names serve as tooltips.
  DialogTemplate t = DeskBase("DLG_QHMEDIUM", 115, 26);
  // The offset keeps these ids apart from the large buttons: Kartei is 202 + 10 = 212 here.
  // DeskWindow registers both numbers with the same RunButton(202), so the actions see only the
  // large id.
  t.controls = {
      Bitmap(kBtnSystem + kSmallBtnOffset, "System", 6, 4, 16, 16),
      Bitmap(kBtnKartei + kSmallBtnOffset, "Kartei", 28, 4, 18, 18),
      Bitmap(kBtnKalender + kSmallBtnOffset, "Kalender", 49, 4, 18, 18),
      Bitmap(kBtnPost + kSmallBtnOffset, "Post", 70, 4, 18, 16),
      Bitmap(kBtnBibliothek + kSmallBtnOffset, "Bibliothek", 91, 4, 18, 18),
      Frame(3, 2, 110, 22),
  };
  return t;
}

// With height 0 and no controls, this outfit has no buttons at all. Its commands are reached
// through the menu bar and the system menu, which is why DeskMenu gives it the full menu.
DialogTemplate MakeSmall() {
  return DeskBase("DLG_QHSMALL", 214, 0);
}

using MI = MenuItem;

// The flag shortens the menu's name and the first five titles; ids and entries stay the same, so
// one set of handlers serves both menus. The short titles keep the letters of the long ones: Alt+A
// opens the calendar in both, since K belongs to the card index.
MenuTemplate MakeMenu(bool small) {
  MenuTemplate m;
  m.name = small ? "Menu_QH_Small" : "Menu_QH";
  // Mnemonics have to differ within one popup. In the Post menu the incoming entries take N, B and
  // S, so the outgoing entries of the same names move on to E, L and U, and W is left for changing
  // the books.
  m.popups = {
      MI::Popup(small ? "&Sys" : "&System",
                {
                    MI::Command(kCmNotizblock, "&Notizblock"),
                    MI::Popup("&Einstellungen", {MI::Command(kCmAllgemein, "&Allgemein"),
                                                 MI::Command(kCmStartbuttons, "&Startbuttons")}),
                    MI::Separator(),
                    MI::Command(kCmBuecherPruefen, "Bücher &prüfen…"_ansi),
                    MI::Command(kCmSicherungZurueck, "Sicherung &zurückholen…"_ansi),
                    MI::Separator(),
                    MI::Command(kCmBeenden, "&Beenden\tAlt-F4"),
                }),
      MI::Popup(small ? "&Kar" : "&Kartei",
                {
                    MI::Command(kCmKarteiNeu, "&Neueintrag"),
                    MI::Command(kCmKarteiBlaettern, "&Blättern"_ansi),
                    MI::Command(kCmKarteiUebersicht, "Üb&ersicht"_ansi),
                    MI::Separator(),
                    MI::Command(kCmKarteiSuchen, "&Suchen"),
                    MI::Separator(),
                    MI::Popup("&Datei", {MI::Command(kCmKarteiDefrag, "&Defragmentieren"),
                                         MI::Separator(),
                                         MI::Command(kCmKarteiExport, "Kartei e&xportieren\x85"),
                                         MI::Command(kCmKarteiImport, "Kartei &importieren\x85")}),
                }),
      MI::Popup(small ? "K&al" : "K&alender",
                {
                    MI::Command(kCmKalenderAnzeigen, "&Anzeigen"),
                    MI::Separator(),
                    MI::Command(kCmKalenderSuchen, "&Suchen"),
                    MI::Command(kCmKalenderEinstellungen, "&Einstellungen"),
                    MI::Command(kCmFeiertage, "&Feiertage"),
                    MI::Separator(),
                    MI::Command(kCmKalenderExport, "Kalender e&xportieren…"_ansi),
                    MI::Command(kCmKalenderImport, "Kalender &importieren…"_ansi),
                }),
      MI::Popup(small ? "&Pos" : "&Post",
                {
                    MI::Heading(1, "Posteingang"),
                    MI::Command(kCmPostEinNeu, " - &Neueintrag"),
                    MI::Command(kCmPostEinBlaettern, " - &Blättern"_ansi),
                    MI::Command(kCmPostEinSuchen, " - &Suchen"),
                    MI::Separator(),
                    MI::Heading(2, "Postausgang"),
                    MI::Command(kCmPostAusNeu, " - N&eueintrag"),
                    MI::Command(kCmPostAusBlaettern, " - B&lättern"_ansi),
                    MI::Command(kCmPostAusSuchen, " - S&uchen"),
                    MI::Separator(),
                    MI::Command(kCmPostWechseln, "Bücher &wechseln"_ansi),
                }),
      MI::Popup(small ? "&Bib" : "&Bibliothek",
                {
                    MI::Command(kCmBiboAutor, "Ausleihe - &Autor"),
                    MI::Command(kCmBiboTitel, "Ausleihe - &Titel"),
                    MI::Separator(),
                    MI::Command(kCmBiboNeu, "&Neues Buch"),
                    MI::Command(kCmBiboLoeschen, "Buch &löschen"_ansi),
                    MI::Separator(),
                    MI::Command(kCmBiboNutzer, "N&utzer -> Buch"),
                    MI::Command(kCmBiboDrucken, "Übersicht &drucken"_ansi),
                }),
      MI::Popup("&?",
                {
                    MI::Command(kCmHilfeIndex, "Inde&x\tF1"),
                    MI::Separator(),
                    MI::Command(kCmInfo, "&Info über..."_ansi),
                },
                true),
  };
  return m;
}

// The id -1 marks a text that no handler refers to. A caller that passes a style replaces kCenter
// altogether, so the heading has to name kCenter again.
ControlTemplate Static(const char* text, int x, int y, int w, int h, uint32_t style = kCenter) {
  return MakeControl(ControlKind::kStatic, -1, text, x, y, w, h, style);
}

// The texts beside the icon start at x 40, clear of its right edge at 8 + 28 = 36. The lines below
// use the full width with a margin of 8 on both sides: 8 + 164 = 172 of 180. The last of them ends
// at y 95, just above the button at 100, so another line needs a taller dialog.
DialogTemplate MakeAbout() {
  DialogTemplate t;
  t.name = "DLG_UEBER";
  t.caption = "Quendelhof für Windows - Informationen"_ansi;
  t.width = 180;
  t.height = 124;
  ControlTemplate icon;
  icon.id = -1;
  icon.kind = ControlKind::kPicture;
  icon.picture = 1203;
  icon.x = 8;
  icon.y = 8;
  icon.width = 28;
  icon.height = 28;
  icon.style = kStyleNone;
  ControlTemplate ok;
  // ShowAbout runs a plain Dialog and registers nothing for this button, so it depends on the
  // standard id.
  ok.id = kIdOk;
  ok.kind = ControlKind::kPushButton;
  ok.text = "OK";
  // Centred: (180 - 50) / 2 = 65.
  ok.x = 65;
  ok.y = 100;
  ok.width = 50;
  ok.height = 16;
  ok.style = kDefaultButton | kTabStop;
  t.controls = {
      icon,
      Static(kAppName, 40, 10, 132, 10, kCenter | kHeading),
      Static("Version 1.00", 40, 22, 132, 10),
      Static("Ein Organizer für den Schreibtisch:"_ansi, 8, 44, 164, 9),
      Static("Kalender, Kartei, Post und Bibliothek.", 8, 53, 164, 9),
      Static("Hergestellt von der Quendelhof-Werkstatt", 8, 68, 164, 9),
      Static("Fragen und Hinweise: siehe Hilfe, Inhalt", 8, 77, 164, 9),
      Static("Linux-Ausgabe mit Qt 6", 8, 86, 164, 9),
      ok,
  };
  return t;
}

}  // namespace

DeskOutfit OutfitFromText(std::string_view text) {
  if (text == "Small") return DeskOutfit::kSmall;
  if (text == "Medium") return DeskOutfit::kMedium;
  return DeskOutfit::kNormal;
}

// The first call builds all three outfits, whichever is asked for. They are static, so the
// returned reference stays valid while windows use it.
const DialogTemplate& DeskTemplate(DeskOutfit outfit) {
  static const DialogTemplate normal = MakeNormal();
  static const DialogTemplate medium = MakeMedium();
  static const DialogTemplate small = MakeSmall();
  switch (outfit) {
    case DeskOutfit::kMedium:
      return medium;
    case DeskOutfit::kSmall:
      return small;
    default:
      return normal;
  }
}

// The short menu belongs to kMedium, whose window is only 115 wide. kSmall gets the full one
// despite the name of the variable.
const MenuTemplate& DeskMenu(DeskOutfit outfit) {
  static const MenuTemplate full = MakeMenu(false);
  static const MenuTemplate small = MakeMenu(true);
  return outfit == DeskOutfit::kMedium ? small : full;
}

const DialogTemplate& AboutTemplate() {
  static const DialogTemplate about = MakeAbout();
  return about;
}

// The first four entries reuse the button ids, so choosing one leads to the same RunButton call as
// the button itself. The library has no entry, and DeskWindow leaves out its system command to
// match; adding it means changing both places. The check mark of the last entry is also the state
// that DeskWindow stores as InFront.
std::vector<MenuItem> DeskSystemMenuEntries() {
  return {
      MI::Command(kBtnSystem, "System"),
      MI::Command(kBtnKartei, "Kartei"),
      MI::Command(kBtnKalender, "Kalender"),
      MI::Command(kBtnPost, "Post"),
      MI::Separator(),
      MI::Command(kSysImVordergrund, "Immer im Vordergrund"),
  };
}

}  // namespace quend
