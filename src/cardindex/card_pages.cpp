/*
 * Builds the four dialog templates, two pages each for the card and the search form, and the
 * bindings between control ids and the members of a CardRecord. The bindings serve twice: without
 * pick lists they give a finished template its input limits, and through CardPageFields they carry
 * values between a page and a record. A new field therefore needs both a control in the template
 * and a binding under the same id. The templates are built once and shared by later calls.
 */
#include "cardindex/card_pages.h"

#include <string>

#include "platform/ansi_text.h"

namespace quend {

namespace {

// Both pages are of one size, so that page 2 lies exactly over page 1; the fields they share
// stand at the same places.
constexpr int kPageWidth = 300;
constexpr int kPageHeight = 288;
// The left letters end at 4 + 16 = 20 and the right ones begin at 300 - 4 - 16 = 280. The block is
// 252 wide and reaches from 24 to 276, which leaves a gap of 4 on either side.
constexpr int kBlockX = 24;  // the letter buttons stand left and right of the fields
constexpr int kBlockY = 18;
constexpr int kLetterWidth = 16;
constexpr int kLetterHeight = 14;
// Thirteen letters fit above the buttons: the last begins at 18 + 12 * 17 = 222 and ends at 236,
// while the first button row begins at 250.
constexpr int kLetterPitch = 17;
constexpr int kButtonWidth = 48;
constexpr int kButtonHeight = 14;
// Five columns fill the row evenly: the last begins at 22 + 4 * 52 = 230 and ends at 278, so 22
// remain on the right as on the left.
constexpr int kButtonPitch = 52;
constexpr int kButtonX = 22;
constexpr int kButtonRow1 = 250;
// The lower row ends at 268 + 14 = 282, just inside the page height of 288; a third row would need
// a higher page.
constexpr int kButtonRow2 = 268;
constexpr int kEditHeight = 12;
constexpr int kDropHeight = 60;  // a drop-down list with its list dropped down

// lists may be null, as when only the limits are wanted; the combos then get no items. Otherwise
// the bindings are handed the addresses of the item lists, so keep lists alive while the bindings
// are in use.
FieldBindings<CardRecord> Page1Fields(const AddressPickLists* lists) {
  FieldBindings<CardRecord> f;
  f.Edit(kIdInstitution1, &CardRecord::institution1)
      .Edit(kIdInstitution2, &CardRecord::institution2)
      .Edit(kIdInstitution3, &CardRecord::institution3)
      .Combo(kIdAnrede, &CardRecord::anrede, lists ? &lists->anrede.Items() : nullptr)
      .Edit(kIdName, &CardRecord::name)
      .Edit(kIdVorname, &CardRecord::vorname)
      .Combo(kIdTitel, &CardRecord::titel, lists ? &lists->titel.Items() : nullptr)
      .Edit(kIdAmtsbezeichnung, &CardRecord::amtsbezeichnung)
      // Ten characters, so that a four-digit year reaches the input correction.
      .Edit(kIdGeb, &CardRecord::geb)
      .Edit(kIdPostStreet, &CardRecord::postStreet)
      .Edit(kIdPostPlz, &CardRecord::postPlz)
      .Edit(kIdPostOrt, &CardRecord::postOrt)
      .Edit(kIdHausStreet, &CardRecord::hausStreet)
      .Edit(kIdHausPlz, &CardRecord::hausPlz)
      .Edit(kIdHausOrt, &CardRecord::hausOrt)
      .Edit(kIdPrivatStreet, &CardRecord::privatStreet)
      .Edit(kIdPrivatPlz, &CardRecord::privatPlz)
      .Edit(kIdPrivatOrt, &CardRecord::privatOrt)
      .Combo(kIdLand, &CardRecord::land, lists ? &lists->land.Items() : nullptr);
  return f;
}

// The shared fields have page 1's ids plus 20, so the first goes from 901 to 921 and the last from
// 909 to 929. Page 2's own ids start at 931, clear of that range; a larger offset or more shared
// fields could make them collide.
FieldBindings<CardRecord> Page2Fields(const AddressPickLists* lists, CardPageKind kind) {
  constexpr int d = kIdCardPage2Offset;
  FieldBindings<CardRecord> f;
  f.Edit(kIdInstitution1 + d, &CardRecord::institution1)
      .Edit(kIdInstitution2 + d, &CardRecord::institution2)
      .Edit(kIdInstitution3 + d, &CardRecord::institution3)
      .Combo(kIdAnrede + d, &CardRecord::anrede, lists ? &lists->anrede.Items() : nullptr)
      .Edit(kIdName + d, &CardRecord::name)
      .Edit(kIdVorname + d, &CardRecord::vorname)
      .Edit(kIdTitel + d, &CardRecord::titel)  // a plain edit on this page
      .Edit(kIdAmtsbezeichnung + d, &CardRecord::amtsbezeichnung)
      .Edit(kIdGeb + d, &CardRecord::geb)
      .Edit(kIdVorwahlDienst, &CardRecord::vorwahlDienst)
      .Edit(kIdTelefon1Dienst, &CardRecord::telefon1Dienst)
      .Edit(kIdTelefon2Dienst, &CardRecord::telefon2Dienst)
      .Edit(kIdFaxDienst, &CardRecord::faxDienst)
      .Edit(kIdZentrale, &CardRecord::zentrale)
      .Edit(kIdVorwahlPrivat, &CardRecord::vorwahlPrivat)
      .Edit(kIdTelefon1Privat, &CardRecord::telefon1Privat)
      .Edit(kIdTelefon2Privat, &CardRecord::telefon2Privat)
      .Edit(kIdFaxPrivat, &CardRecord::faxPrivat)
      .Edit(kIdMobil1, &CardRecord::mobil1)
      .Edit(kIdMobil2, &CardRecord::mobil2)
      .Edit(kIdEmail, &CardRecord::email);
  // There is a function to show the box but none to read it back, so taking the page into a record
  // leaves noteNumber alone. The search form has no such control and gets no binding for it.
  if (kind == CardPageKind::kCard)
    f.Check(
        kIdCardMarkierung, [](const CardRecord& r) { return r.noteNumber != 0; }, nullptr);
  return f;
}

// Appends controls to a template it does not own, which must outlive the builder. Each call adds
// exactly one control at the end, and Page2 relies on this when it changes controls.back()
// straight after a call.
class PageBuilder {
 public:
  explicit PageBuilder(DialogTemplate& t) : t_(t) {}

  // Coordinates relative to the field block.
  void Label(const char* text, int x, int y, int w, uint32_t style = kStyleNone) {
    // Labels and frames carry the id -1, since no binding refers to them.
    t_.controls.push_back(
        MakeControl(ControlKind::kStatic, -1, text, kBlockX + x, kBlockY + y, w, 9, style));
  }
  void Edit(int id, int x, int y, int w) {
    t_.controls.push_back(
        MakeControl(ControlKind::kEdit, id, "", kBlockX + x, kBlockY + y, w, kEditHeight));
  }
  void Drop(int id, int x, int y, int w) {
    // The height is that of the dropped-down list, 60, not of the closed field; with the 12 of an
    // edit there would be no room for the entries.
    t_.controls.push_back(MakeControl(ControlKind::kComboBox, id, "", kBlockX + x, kBlockY + y, w,
                                      kDropHeight, kTabStop | kSorted));
  }
  void Frame(int x, int y, int w, int h) {
    t_.controls.push_back(
        MakeControl(ControlKind::kFrame, -1, "", kBlockX + x, kBlockY + y, w, h, kStyleNone));
  }
  // Buttons in page coordinates.
  void Button(int id, const char* text, int column, int y, uint32_t style = kTabStop) {
    t_.controls.push_back(MakeControl(ControlKind::kPushButton, id, text,
                                      kButtonX + column * kButtonPitch, y, kButtonWidth,
                                      kButtonHeight, style));
  }

 private:
  DialogTemplate& t_;
};

DialogTemplate BasePage(const char* name, const char* caption) {
  DialogTemplate t;
  t.name = name;
  t.caption = caption;
  t.width = kPageWidth;
  t.height = kPageHeight;
  t.minimizeBox = true;
  t.icon = "ICON_KARTEI1";
  return t;
}

DialogTemplate Page1(CardPageKind kind) {
  const bool search = kind == CardPageKind::kSearch;
  DialogTemplate t = search ? BasePage("DLG_KARTEI1SUCHEN", "Quendelhof Karteisuche - Seite 1")
                            : BasePage("DLG_KARTEI1", "Quendelhof Kartei - Seite 1");
  // Ends at 172 + 80 = 252, flush with the right edge of the block, and at 5 + 9 = 14 stays above
  // the block's start at 18. The zeros are a placeholder until the counter's text is set.
  t.controls.push_back(MakeControl(ControlKind::kStatic, kIdCardCounter, "0000 / 0000",
                                   kBlockX + 172, 5, 80, 9, kRightAlign));
  AppendAddressBlock(t, AddressBlockKind::kCard, kBlockX, kBlockY);
  PageBuilder b(t);
  // The search form needs only the lower button row and returns before the letters are added.
  if (search) {
    // Enter starts the search with wildcards.
    b.Button(kIdSearchSuchen, "&Suchen", 0, kButtonRow2, kTabStop | kDefaultButton);
    b.Button(kIdSearchVergleich, "&Vergleich", 1, kButtonRow2);
    b.Button(kIdSearchAehnlich, "Ä&hnlich"_ansi, 2, kButtonRow2);
    b.Button(kIdCardAbbruch, "&Abbruch", 3, kButtonRow2);
    b.Button(kIdCardSeite2, "Seite &2", 4, kButtonRow2);
    // The limits go to controls already in the template, so this call has to follow the last
    // field.
    Page1Fields(nullptr).ApplyLimits(t);
    return t;
  }
  // Enter in a field saves the card.
  b.Button(kIdCardSichern, "&Sichern", 0, kButtonRow1, kTabStop | kDefaultButton);
  b.Button(kIdCardAbbruch, "&Abbruch", 1, kButtonRow1);
  b.Button(kIdCardNeu, "&Neu", 2, kButtonRow1);
  b.Button(kIdCardKopie, "&Kopie", 3, kButtonRow1);
  b.Button(kIdCardLoeschen, "&Löschen"_ansi, 4, kButtonRow1);
  b.Button(kIdCardZurueck, "&Zurück"_ansi, 0, kButtonRow2);
  b.Button(kIdCardVor, "&Vor", 1, kButtonRow2);
  b.Button(kIdCardAdresse, "Adre&sse", 2, kButtonRow2);
  b.Button(kIdCardDrucken, "&Drucken", 3, kButtonRow2);
  b.Button(kIdCardSeite2, "Seite &2", 4, kButtonRow2);
  // A-M down the left edge, N-Z- down the right one; Tab reaches them after the buttons.
  for (int k = 0; k < 26; ++k) {
    // k runs over A to Z and is also added to the id: A gets 300, the last button 325 with the
    // text "Z-" instead of a plain letter.
    std::string text = k == 25 ? std::string("Z-") : std::string(1, static_cast<char>('A' + k));
    const int column = k < 13 ? 0 : 1;
    const int x = column == 0 ? 4 : kPageWidth - 4 - kLetterWidth;
    // k % 13 starts the right column at the top again: M (k = 12) stands at 18 + 12 * 17 = 222 on
    // the left, N (k = 13) at 18 on the right.
    const int y = kBlockY + (k % 13) * kLetterPitch;
    t.controls.push_back(MakeControl(ControlKind::kPushButton, kIdCardFirstLetter + k, text, x, y,
                                     kLetterWidth, kLetterHeight, kTabStop));
  }
  Page1Fields(nullptr).ApplyLimits(t);
  return t;
}

// The positions of the shared fields are written out here, while page 1 gets its own from
// AppendAddressBlock. Whoever moves a field there must move it here too, or the fields will jump
// when the page changes.
DialogTemplate Page2(CardPageKind kind) {
  constexpr int d = kIdCardPage2Offset;
  const bool search = kind == CardPageKind::kSearch;
  DialogTemplate t = search ? BasePage("DLG_KARTEI2SUCHEN", "Quendelhof Karteisuche - Seite 2")
                            : BasePage("DLG_KARTEI2", "Quendelhof Kartei - Seite 2");
  PageBuilder b(t);
  // The nine shared fields where page 1 has them.
  b.Label(" Institution: ", 0, 2, 46);
  b.Edit(kIdInstitution1 + d, 48, 0, 204);
  b.Edit(kIdInstitution2 + d, 48, 14, 204);
  // Names the edit just added, so it must stand before the next call to b. The second and third
  // lines have no label of their own to be announced by.
  t.controls.back().accessibleName = "Institution, 2. Zeile";
  b.Edit(kIdInstitution3 + d, 48, 28, 204);
  t.controls.back().accessibleName = "Institution, 3. Zeile";
  b.Label(" Anrede: ", 0, 46, 46);
  b.Drop(kIdAnrede + d, 48, 44, 56);
  b.Label(" Name: ", 0, 60, 46);
  b.Edit(kIdName + d, 48, 58, 96);
  b.Label(" Vorname: ", 148, 60, 40);
  b.Edit(kIdVorname + d, 190, 58, 62);
  b.Label(" Titel:", 110, 46, 30);
  b.Edit(kIdTitel + d, 142, 44, 110);
  // Titel in the row of Anrede, as on page 1.
  for (int id : {kIdAnrede, kIdTitel, kIdName, kIdVorname}) t.tabOrder.push_back(id + d);
  b.Label(" Amtsbez.:", 0, 74, 46);
  b.Edit(kIdAmtsbezeichnung + d, 48, 72, 120);
  b.Label(" Geb.:", 172, 74, 26);
  b.Edit(kIdGeb + d, 200, 72, 52);

  // The telephones: business on the left, private on the right.
  struct Row {
    int id;
    const char* label;
  };
  const Row business[] = {{kIdVorwahlDienst, "Vorwahl"},
                          {kIdTelefon1Dienst, "Telefon 1"},
                          {kIdTelefon2Dienst, "Telefon 2"},
                          {kIdFaxDienst, "Fax"},
                          {kIdZentrale, "Zentrale"}};
  const Row home[] = {{kIdVorwahlPrivat, "Vorwahl"},
                      {kIdTelefon1Privat, "Telefon 1"},
                      {kIdTelefon2Privat, "Telefon 2"},
                      {kIdFaxPrivat, "Fax"}};
  constexpr int kGroupTop = 88;
  constexpr int kGroupWidth = 124;
  constexpr int kGroupHeight = 86;
  // Lays out one framed column of telephone fields, rows 14 apart. The fifth row (r = 4) begins at
  // 88 + 14 + 56 = 158 and its edit ends at 170, inside the frame's end at 174; a sixth would run
  // out of it.
  auto group = [&](int x, const char* heading, const Row* rows, int count) {
    b.Frame(x, kGroupTop, kGroupWidth, kGroupHeight);
    b.Label(heading, x + 4, kGroupTop + 3, 60, kHeading);
    for (int r = 0; r < count; ++r) {
      const int y = kGroupTop + 14 + 14 * r;
      b.Label(rows[r].label, x + 4, y + 2, 36);
      b.Edit(rows[r].id, x + 42, y, 78);
      // Both columns use the same row labels, so the heading is put in front: "privat: Fax" can be
      // told from "dienstlich: Fax".
      t.controls.back().accessibleName = std::string(heading) + ": " + rows[r].label;
    }
  };
  group(0, "dienstlich", business, 5);
  // Begins at 124 + 4 = 128 and ends at 252, the right edge of the block.
  group(kGroupWidth + 4, "privat", home, 4);
  b.Label("Mobiltelefon", 2, 182, 46);
  b.Edit(kIdMobil1, 48, 180, 100);
  b.Edit(kIdMobil2, 152, 180, 100);
  t.controls.back().accessibleName = "Mobiltelefon 2";
  b.Label("E-Mail", 2, 196, 46);
  b.Edit(kIdEmail, 48, 194, 204);

  b.Button(kIdCardSeite1, "Seite &1", 0, kButtonRow1);
  // The search form ends here, without the note button and the check box. The kind is passed on so
  // that the bindings leave the check box out as well.
  if (search) {
    Page2Fields(nullptr, kind).ApplyLimits(t);
    return t;
  }
  b.Button(kIdCardBemerkung, "&Bemerkung", 1, kButtonRow1);
  // A display only: the note dialog sets it.
  t.controls.push_back(MakeControl(ControlKind::kCheckBox, kIdCardMarkierung, "Markierung",
                                   kButtonX + 2 * kButtonPitch + 4, kButtonRow1 + 2, 60, 10,
                                   kDisabled));
  Page2Fields(nullptr, kind).ApplyLimits(t);
  return t;
}

}  // namespace

FieldBindings<CardRecord> CardPageFields(int page, const AddressPickLists* lists,
                                         CardPageKind kind) {
  return page == kCardPage2 ? Page2Fields(lists, kind) : Page1Fields(lists);
}

const DialogTemplate& CardPageTemplate(int page, CardPageKind kind) {
  // Built on the first call and kept until the program ends, so the returned reference stays
  // valid. The order of the four entries must match the index below.
  static const DialogTemplate kPages[] = {Page1(CardPageKind::kCard), Page2(CardPageKind::kCard),
                                          Page1(CardPageKind::kSearch),
                                          Page2(CardPageKind::kSearch)};
  // The kind picks the pair and the page the place in it: page 2 of the search form is 2 + 1 = 3.
  // A page number other than kCardPage2 gives page 1.
  return kPages[(kind == CardPageKind::kSearch ? 2 : 0) + (page == kCardPage2 ? 1 : 0)];
}

void CopyCommonFields(const CardRecord& from, CardRecord& to) {
  // Assigns only the PersonFields part of the record; addresses, telephones and the note number in
  // to stay as they are. The date of birth is not in that part and is copied separately. A member
  // added to PersonFields would be carried between the pages too.
  static_cast<PersonFields&>(to) = from;
  to.geb = from.geb;
}

}  // namespace quend
