/*
 * Lays out the mail log's four dialogs from one common plan and carries a letter's texts to and
 * from their fields. One field table ties each control id to its kind of control and its form
 * member, and the layout takes its edit fields from that table. A letter is copied into a form for
 * display and back out of it for saving; neither copy touches a file. The templates are built on
 * first request and kept for the rest of the run.
 */
#include "mail/mail_dialogs.h"

#include "platform/ansi_text.h"

namespace quend {

namespace {

constexpr int kBlockX = 8;
constexpr int kBlockY = 22;
constexpr int kFieldX = kBlockX + 48;  // where the address block's fields start
// 56 + 204 = 260, the right edge that the heading (8 + 252) and the second date column (216 + 44)
// share; change one and the others must follow.
constexpr int kFieldWidth = 204;
constexpr int kEditHeight = 12;
constexpr int kButtonWidth = 40;
constexpr int kButtonHeight = 15;
constexpr int kLastButtonWidth = 48;

// Takes the y of the field it stands beside; the 2 units added here bring the text level with that
// of a 12-unit edit box.
ControlTemplate Label(const char* text, int x, int y, int w) {
  return MakeControl(ControlKind::kStatic, -1, text, x, y + 2, w, 9, kStyleNone);
}

ControlTemplate Button(int id, const char* text, int x, int y, uint32_t style = kTabStop) {
  return MakeControl(ControlKind::kPushButton, id, text, x, y, kButtonWidth, kButtonHeight, style);
}

// The fields of every mail dialog and the buttons given, in the order of the transfer buffer.
DialogTemplate MakeMailDialog(const char* name, const char* caption, uint16_t kind, bool search) {
  // Bound without pick lists: the template is kept for the whole run, so it must not depend on
  // lists that belong to a caller.
  const FieldBindings<MailForm> f = MailFields(nullptr);
  DialogTemplate t;
  t.name = name;
  t.caption = caption;
  t.icon = "ICON_POST";
  t.controls.push_back(MakeControl(ControlKind::kStatic, kIdMailHeader,
                                   search ? "   Suchen   " : "", kBlockX, 6, 252, 10,
                                   kStyleNone | kCenter | kHeading));
  // The block adds its own controls and returns its size. All that follows is placed from its
  // height: for a height of H the buttons stand at y = 118 + H and the dialog is 140 + H high.
  const Size block = AppendAddressBlock(t, AddressBlockKind::kMail, kBlockX, kBlockY);
  int y = kBlockY + block.height + 10;
  // The day of the entry is the program's; the search form looks for it too.
  t.controls.push_back(Label("Datum des Eingangs:", kBlockX + 2, y, 76));
  t.controls.push_back(f.Control(kIdEingang, "", kBlockX + 79, y, 44, kEditHeight,
                                 search ? kTabStop : kTabStop | kDisabled));
  t.controls.push_back(Label("Datum des Schreibens:", kBlockX + 127, y, 81));
  t.controls.push_back(f.Control(kIdSchreiben, "", kBlockX + 208, y, 44, kEditHeight));
  y += 15;
  t.controls.push_back(Label("Antwort bis:", kBlockX + 2, y, 76));
  t.controls.push_back(f.Control(kIdAntwort, "", kBlockX + 79, y, 44, kEditHeight));
  y += 19;
  t.controls.push_back(Label(kind == kMailOutgoing ? "von:" : " für:"_ansi, kBlockX, y, 46));
  t.controls.push_back(f.Control(kIdFuerVon, "", kFieldX, y, kFieldWidth, kEditHeight));
  y += 15;
  t.controls.push_back(Label(" Betreff:", kBlockX, y, 46));
  t.controls.push_back(f.Control(kIdBetreff, "", kFieldX, y, kFieldWidth, kEditHeight));
  y += 15;
  t.controls.push_back(Label(" Vermerk:", kBlockX, y, 46));
  t.controls.push_back(f.Control(kIdVermerk, "", kFieldX, y, kFieldWidth, kEditHeight));
  y += 22;
  if (search) {
    // Four buttons 40 wide at steps of 52 run from 36 to 232, which leaves 28 free on either side
    // between 8 and 260.
    t.controls.push_back(Button(kIdMailSuchen, "&Suchen", 36, y, kTabStop | kDefaultButton));
    t.controls.push_back(Button(kIdMailVergleich, "&Vergleich", 88, y));
    t.controls.push_back(Button(kIdMailAehnlich, "Ä&hnlich"_ansi, 140, y));
    t.controls.push_back(Button(kIdMailAbbruch, "&Abbruch", 192, y));
  } else {
    // The row a little wider than the fields above: the last button is wider, for
    // "Empfaenger" in a wide font.
    const int pitch = kButtonWidth + 2;
    // The first button stands at 4 and each later one moves x on by 42, to 46, 88, 130, 172 and
    // 214, so the wider last one ends at 262.
    int x = kBlockX - 4;
    t.controls.push_back(Button(kIdMailSichern, "&Sichern", x, y));
    t.controls.push_back(Button(kIdMailAbbruch, "&Abbruch", x += pitch, y));
    t.controls.push_back(Button(kIdMailZurueck, "&Zurück"_ansi, x += pitch, y));
    t.controls.push_back(Button(kIdMailVor, "&Vor", x += pitch, y));
    t.controls.push_back(Button(kIdMailNeu, "&Neu", x += pitch, y));
    // Only the chosen branch is evaluated, so x moves on once here.
    ControlTemplate last = kind == kMailOutgoing
                               ? Button(kIdEmpfaenger, "&Empfaenger", x += pitch, y)
                               : Button(kIdAbsender, "A&bsender", x += pitch, y);
    last.width = kLastButtonWidth;
    t.controls.push_back(last);
  }
  t.width = kBlockX + block.width + 8;
  t.height = y + kButtonHeight + 7;
  // Comes after the last push_back, because it works on the controls the template holds by then.
  f.ApplyLimits(t);
  return t;
}

}  // namespace

// The form's dates are a longer text type than the stored ones, so they pass over as views; the
// last three texts are assigned directly.
MailForm FormOfMail(const MailRecord& m) {
  MailForm f;
  CopyAddress(m, f);
  f.eingang = m.eingang.view();
  f.schreiben = m.schreiben.view();
  f.antwort = m.antwort.view();
  f.fuerVon = m.fuerVon;
  f.betreff = m.betreff;
  f.vermerk = m.vermerk;
  return f;
}

// Overwrites the letter's texts whether or not they changed, so a field the user emptied empties
// the stored text too. Number and kind must already be right in the letter, since MailFiles::Write
// finds the file and the position by them.
void FormIntoMail(const MailForm& f, MailRecord& m) {
  CopyAddress(f, m);
  m.eingang = f.eingang.view();
  m.schreiben = f.schreiben.view();
  m.antwort = f.antwort.view();
  m.fuerVon = f.fuerVon;
  m.betreff = f.betreff;
  m.vermerk = f.vermerk;
}

// The item lists are handed on by address, so the pick lists should live as long as the bindings
// are in use. A text added to MailForm needs a line here and one in each of the two copy functions
// above, or it is lost on the way.
FieldBindings<MailForm> MailFields(const AddressPickLists* lists) {
  FieldBindings<MailForm> f;
  f.Edit(kIdInstitution1, &MailForm::institution1)
      .Edit(kIdInstitution2, &MailForm::institution2)
      .Edit(kIdInstitution3, &MailForm::institution3)
      .Combo(kIdAnrede, &MailForm::anrede, lists ? &lists->anrede.Items() : nullptr)
      .Edit(kIdName, &MailForm::name)
      .Edit(kIdVorname, &MailForm::vorname)
      .Combo(kIdTitel, &MailForm::titel, lists ? &lists->titel.Items() : nullptr)
      .Edit(kIdAmtsbezeichnung, &MailForm::amtsbezeichnung)
      .Edit(kIdPostStreet, &MailForm::street)
      .Edit(kIdPostPlz, &MailForm::plz)
      .Edit(kIdPostOrt, &MailForm::ort)
      .Combo(kIdLand, &MailForm::land, lists ? &lists->land.Items() : nullptr)
      .Edit(kIdEingang, &MailForm::eingang)
      .Edit(kIdSchreiben, &MailForm::schreiben)
      .Edit(kIdAntwort, &MailForm::antwort)
      .Edit(kIdFuerVon, &MailForm::fuerVon)
      .Edit(kIdBetreff, &MailForm::betreff)
      .Edit(kIdVermerk, &MailForm::vermerk);
  return f;
}

// The first call builds both templates, whichever kind it asks for; later calls return the same
// objects. A kind other than kMailOutgoing gets the incoming one.
const DialogTemplate& MailEntryTemplate(uint16_t kind) {
  static const DialogTemplate in =
      MakeMailDialog("DLG_POSTEIN", "Quendelhof Posteingang", kMailIncoming, false);
  static const DialogTemplate out =
      MakeMailDialog("DLG_POSTAUS", "Quendelhof Postausgang", kMailOutgoing, false);
  return kind == kMailOutgoing ? out : in;
}

// Built like the entry pair but with the search flag set, which opens the arrival date for typing
// and puts four search buttons in place of the six.
const DialogTemplate& MailSearchTemplate(uint16_t kind) {
  static const DialogTemplate in =
      MakeMailDialog("DLG_POSTSUCHEIN", "Quendelhof Posteingang - Suchen", kMailIncoming, true);
  static const DialogTemplate out =
      MakeMailDialog("DLG_POSTSUCHAUS", "Quendelhof Postausgang - Suchen", kMailOutgoing, true);
  return kind == kMailOutgoing ? out : in;
}

}  // namespace quend
