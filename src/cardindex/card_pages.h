#pragma once
// The two pages of the card window as templates, DLG_KARTEI1 (names and the three addresses) and
// DLG_KARTEI2 (telephones, e-mail, note), the two pages of the search form that looks like it,
// DLG_KARTEI1SUCHEN and DLG_KARTEI2SUCHEN, and their fields over a CardRecord.
#include "cardindex/card_record.h"
#include "platform/dialog_template.h"
#include "shared/address_block.h"
#include "shared/field_binding.h"

namespace quend {

enum CardPageIndex : int { kCardPage1 = 0, kCardPage2 = 1 };
constexpr int kCardPages = 2;

enum CardControl : int {
  kIdCardCounter = 800,
  kIdCardLoeschen = 102,
  kIdCardDrucken = 103,
  kIdCardVor = 104,
  kIdCardZurueck = 105,
  kIdCardKopie = 106,
  kIdCardSeite2 = 107,
  kIdCardSeite1 = 108,
  kIdCardAdresse = 109,
  kIdCardBemerkung = 110,
  kIdCardAbbruch = 111,
  kIdCardSichern = 116,
  kIdCardNeu = 151,
  // The search form's own buttons.
  kIdSearchSuchen = 150,
  kIdSearchVergleich = 152,
  kIdSearchAehnlich = 153,
  kIdCardFirstLetter = 300,  // "A"; 325 is "Z-"
  kIdCardLastLetter = 325,
  kIdCardMarkierung = 400,
  // Page 2's own fields.
  kIdVorwahlDienst = 931,
  kIdTelefon1Dienst = 932,
  kIdTelefon2Dienst = 933,
  kIdFaxDienst = 934,
  kIdZentrale = 935,
  kIdVorwahlPrivat = 936,
  kIdTelefon1Privat = 937,
  kIdTelefon2Privat = 938,
  kIdFaxPrivat = 939,
  kIdMobil1 = 940,
  kIdMobil2 = 941,
  kIdEmail = 942,
};

// Page 2 shows the nine fields it shares with page 1 at 921-929 (901-909 + 20).
inline constexpr int kIdCardPage2Offset = 20;

// The card window's pages, or the search form's: the same fields, the form without letters,
// browsing, saving, note or check box.
enum class CardPageKind { kCard, kSearch };

const DialogTemplate& CardPageTemplate(int page, CardPageKind kind = CardPageKind::kCard);
// The fields of a page. The drop-down lists offer the items of lists (none without them);
// "Markierung" (not on the search form) shows whether the record's note number is not 0.
FieldBindings<CardRecord> CardPageFields(int page, const AddressPickLists* lists = nullptr,
                                         CardPageKind kind = CardPageKind::kCard);
// The nine fields both pages show (Institution 1-3, Anrede, Name, Vorname, Titel,
// Amtsbezeichnung, Geb.) copied from one record to another.
void CopyCommonFields(const CardRecord& from, CardRecord& to);

}  // namespace quend
