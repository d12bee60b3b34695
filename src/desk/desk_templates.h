#pragma once
// The desk's windows and menus as data.
#include <string_view>
#include <vector>

#include "platform/dialog_template.h"

namespace quend {

enum class DeskOutfit { kNormal, kMedium, kSmall };

// Exactly "Small" or "Medium" (case matters); anything else is the normal outfit.
DeskOutfit OutfitFromText(std::string_view text);

// Control ids of the desk window.
enum DeskControl : int {
  kBtnSystem = 200,
  kBtnKartei = 202,
  kBtnKalender = 203,
  kBtnPost = 204,
  kBtnBibliothek = 205,
  kDeskFrame = 206,
  kSmallBtnOffset = 10,  // button 21x does what button 20x does
};

// Menu and system menu command ids.
enum DeskCommand : int {
  kCmNotizblock = 106,
  kCmAllgemein = 110,
  kCmBeenden = 111,
  kCmStartbuttons = 112,
  kCmBuecherPruefen = 120,
  kCmSicherungZurueck = 121,
  kCmKarteiNeu = 140,
  kCmKarteiBlaettern = 141,
  kCmKarteiUebersicht = 142,
  kCmKarteiSuchen = 143,
  kCmKarteiDefrag = 158,
  kCmKarteiExport = 146,
  kCmKarteiImport = 147,
  kCmKalenderAnzeigen = 150,
  kCmKalenderSuchen = 152,
  kCmKalenderEinstellungen = 153,
  kCmFeiertage = 154,
  kCmKalenderExport = 155,
  kCmKalenderImport = 156,
  kCmPostEinNeu = 160,
  kCmPostAusNeu = 161,
  kCmPostEinBlaettern = 162,
  kCmPostAusBlaettern = 163,
  kCmPostEinSuchen = 164,
  kCmPostAusSuchen = 166,
  kCmPostWechseln = 168,
  kCmBiboAutor = 180,
  kCmBiboNeu = 181,
  kCmBiboLoeschen = 182,
  kCmBiboNutzer = 183,
  kCmBiboTitel = 184,
  kCmBiboDrucken = 185,
  kCmHilfeIndex = 300,
  kCmInfo = 105,
  kSysImVordergrund = 206,
};

const DialogTemplate& DeskTemplate(DeskOutfit outfit);
const MenuTemplate& DeskMenu(DeskOutfit outfit);  // Menu_QH, or Menu_QH_Small for Medium
const DialogTemplate& AboutTemplate();            // DLG_UEBER
// The program's entries of the desk's system menu.
std::vector<MenuItem> DeskSystemMenuEntries();

}  // namespace quend
