/*
 * Shows one catalogue entry in a modeless dialog and carries its values between screen, file and
 * exchange record. One table of field bindings serves the template, the filling of the fields, the
 * reading back and the test for changes. Open keeps a snapshot of the entry, Save runs its checks,
 * writes the entry, renews the snapshot and then posts the return notice, and ChangeCheck compares
 * the screen with that snapshot before a close. The order inside Save matters: nothing is written
 * or posted until the checks have passed.
 */
#include "catalogue/library_entry_window.h"

#include <cctype>

#include "platform/ansi_text.h"
#include "shared/date_time.h"
#include "shared/exchange_record.h"
#include "shared/file_messages.h"
#include "shared/input_correction.h"

namespace quend {

namespace {

constexpr const char* kCaption = "Bibliothek";
constexpr const char* kMissingKeys = "\rSignatur, Titel und Autor müssen eingetragen sein."_ansi;
constexpr const char* kBadBestand = "\rBestand muß eine Zahl sein."_ansi;
constexpr const char* kColon = "\rIn Signatur darf kein Doppelpunkt enthalten sein.";
constexpr const char* kSaveQuestion = "\rÄnderungen wurden vorgenommen. Speichern ?"_ansi;

// The generic lambdas return a reference into the screen they are given, so one table both reads
// and writes. The two dates bind to the screen's own strings and not to the record, whose date is
// shorter than what may be typed.
FieldBindings<LibraryEntryScreen> MakeFields() {
  FieldBindings<LibraryEntryScreen> f;
  f.Edit(
       kEntrySignatur, [](auto& s) -> auto& { return s.entry.signatur; })
      .Edit(
          kEntryTitel, [](auto& s) -> auto& { return s.entry.titel; })
      .Edit(
          kEntryAutor, [](auto& s) -> auto& { return s.entry.autor; })
      .Edit(
          kEntryVerlag, [](auto& s) -> auto& { return s.entry.verlag; })
      .Edit(
          kEntryErscheinungsort, [](auto& s) -> auto& { return s.entry.erscheinungsort; })
      .Edit(
          kEntryAuflage, [](auto& s) -> auto& { return s.entry.auflage; })
      .Edit(
          kEntryIsbn, [](auto& s) -> auto& { return s.entry.isbn; })
      .Edit(
          kEntryJahr, [](auto& s) -> auto& { return s.entry.jahr; })
      .Edit(
          kEntryBestand, [](auto& s) -> auto& { return s.entry.bestand; })
      .Edit(
          kEntryName, [](auto& s) -> auto& { return s.entry.name; })
      .Edit(
          kEntryVorname, [](auto& s) -> auto& { return s.entry.vorname; })
      .Edit(
          kEntryVon, [](auto& s) -> auto& { return s.lentFrom; }, kEntryDateChars)
      .Edit(
          kEntryBis, [](auto& s) -> auto& { return s.lentUntil; }, kEntryDateChars);
  return f;
}

// The text sits two units below the given y, so that label and field share one y in the table: at
// y 8 the label covers 10 to 19 beside a field covering 8 to 20.
ControlTemplate Label(const char* text, int x, int y, int width, uint32_t style = kStyleNone) {
  return MakeControl(ControlKind::kStatic, -1, text, x, y + 2, width, 9, style);
}

DialogTemplate MakeTemplate() {
  const FieldBindings<LibraryEntryScreen>& f = LibraryEntryFields();
  constexpr int kLeft = 8, kField = 56, kRight = 146, kRightField = 184, kEditHeight = 12;
  auto edit = [&f](int id, int x, int y, int width) {
    return f.Control(id, "", x, y, width, kEditHeight);
  };
  // All buttons share one row; x values of 25, 105 and 185 leave gaps of 28, and the last ends at
  // 237 of the width of 262.
  auto button = [](int id, const char* text, int x, uint32_t style = kTabStop) {
    return MakeControl(ControlKind::kPushButton, id, text, x, 182, 52, 15, style);
  };
  DialogTemplate t;
  t.name = "DLG_BIBO";
  t.caption = "Quendelhof - Bibliothek";
  t.icon = "ICON_BIBO";
  t.minimizeBox = true;
  t.width = 262;
  t.height = 204;
  // The fields stand in the order of the tab key; their labels take no part in the transfer.
  t.controls = {
      Label("Signatur:", kLeft, 8, 46),
      edit(kEntrySignatur, kField, 8, 56),
      Label("Titel:", kLeft, 24, 46),
      edit(kEntryTitel, kField, 24, 198),
      Label("Autor(en):", kLeft, 40, 46),
      edit(kEntryAutor, kField, 40, 198),
      Label("Verlag:", kLeft, 56, 46),
      edit(kEntryVerlag, kField, 56, 198),
      Label("Ersch.-ort:", kLeft, 72, 46),
      edit(kEntryErscheinungsort, kField, 72, 198),
      Label("Auflage:", kLeft, 88, 46),
      edit(kEntryAuflage, kField, 88, 84),
      Label("ISBN:", kRight, 88, 36),
      edit(kEntryIsbn, kRightField, 88, 70),
      Label("Jahr:", kLeft, 104, 46),
      edit(kEntryJahr, kField, 104, 26),
      Label("Bestand:", kRight, 104, 36),
      edit(kEntryBestand, kRightField, 104, 22),
      MakeControl(ControlKind::kFrame, -1, "", 4, 122, 254, 52, kStyleNone),
      Label("Buch verliehen an:", kLeft, 124, 120, kHeading),
      Label("Name:", kLeft, 138, 46),
      edit(kEntryName, kField, 138, 84),
      Label("Vorname:", kRight, 138, 36),
      edit(kEntryVorname, kRightField, 138, 70),
      Label("von:", kLeft, 155, 46),
      edit(kEntryVon, kField, 155, 48),
      Label("bis:", kRight, 155, 36),
      edit(kEntryBis, kRightField, 155, 48),
      button(kEntryVerleih, "&Verleih", 25),
      button(kEntrySichern, "&Sichern", 105, kTabStop | kDefaultButton),
      button(kEntryAbbruch, "&Abbruch", 185),
  };
  return t;
}

}  // namespace

// The dates now exist twice, in the record and as text. The fields change only the text, so Save
// has to copy it back into the record.
LibraryEntryScreen LibraryEntryScreen::Of(const BookRecord& entry) {
  return {entry, entry.lentFrom.str(), entry.lentUntil.str()};
}

const FieldBindings<LibraryEntryScreen>& LibraryEntryFields() {
  static const FieldBindings<LibraryEntryScreen> f = MakeFields();
  return f;
}

// MakeTemplate calls LibraryEntryFields, so the bindings are complete before the template is and
// are destroyed after it.
const DialogTemplate& LibraryEntryDialogTemplate() {
  static const DialogTemplate t = MakeTemplate();
  return t;
}

// Read by hand from left to right: " +7" skips the blank, takes the sign and gives 7, while "3 "
// fails on the trailing blank.
bool ValidBestand(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  // Nothing left after blanks and sign means no digit: "", "  " and "+" end here.
  if (i == text.size()) return false;
  long value = 0;
  for (; i < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
    value = value * 10 + (text[i] - '0');  // at most four characters: no overflow
  }
  if (negative) value = -value;
  // A minus sign is read as part of a number but cannot pass the range: "-3" gives -3. Leading
  // zeros do no harm, "08" gives 8.
  return value >= 1 && value <= 8;
}

// ---------------------------------------------------------------------------------------------

// The modeless window: its close box and Abbruch run the change check.
class LibraryEntryWindow::Window : public Dialog {
 public:
  Window(LibraryEntryWindow& owner, Platform& platform, Dialog* parent)
      : Dialog(platform, LibraryEntryDialogTemplate(), parent), owner_(owner) {}
  // A true answer may come after the entry has been saved, when the user chose Yes.
  bool CanClose() override { return owner_.ChangeCheck(); }

 private:
  // The owner holds this window in dialog_ and so outlives it.
  LibraryEntryWindow& owner_;
};

LibraryEntryWindow::LibraryEntryWindow(Application& app, LibraryFile& file)
    : app_(app), file_(file) {}

// Defined here because the unique_ptr can delete a Window only where that class is complete; the
// header merely declares it.
LibraryEntryWindow::~LibraryEntryWindow() = default;

// A closed Window object stays in dialog_ until the next Open replaces it, so a pointer that is
// set does not yet mean an open dialog.
Dialog* LibraryEntryWindow::dialog() const {
  return IsOpen() ? dialog_.get() : nullptr;
}

bool LibraryEntryWindow::IsOpen() const {
  return dialog_ && dialog_->IsOpen();
}

bool LibraryEntryWindow::Open(const BookRecord& entry, bool newEntry,
                              const LibraryEntryPlace& place) {
  if (IsOpen()) {
    dialog_->Activate();
    return false;
  }
  shown_ = entry;
  // Kept apart from the fields, since the user may change the shelf mark and Save may still need
  // the old one to find the record.
  previousSignatur_ = entry.signatur.str();
  place_ = place;
  // The default belongs to the snapshot, so that it alone is no change.
  if (!shown_.Lent()) shown_.lentFrom = TodayText(app_.platform().clock());
  dialog_ = std::make_unique<Window>(*this, app_.platform(), app_.MainWindow());
  // Save returns false after a failed check or write, and the dialog then stays. After a success
  // Destroy closes it without going through the change check.
  dialog_->OnCommand(kEntrySichern, [this] {
    if (Save()) dialog_->Destroy(kEntrySichern);
  });
  // CloseWindow, unlike Destroy, asks CanClose first, so Abbruch may leave the dialog open.
  dialog_->OnCommand(kEntryAbbruch, [this] { dialog_->CloseWindow(kEntryAbbruch); });
  dialog_->OnCommand(kEntryVerleih, [this] { Lend(); });
  // ChangeCheck later compares with the same LibraryEntryScreen::Of(shown_), so what is put here
  // must come from the snapshot, with its default date already set.
  LibraryEntryFields().Put(*dialog_, LibraryEntryScreen::Of(shown_));
  if (!dialog_->Create()) return false;
  dialog_->Focus(newEntry ? kEntrySignatur : kEntryName);
  return true;
}

// With no dialog open the request counts as granted. Otherwise the state after CloseWindow is the
// answer, as the user may cancel or a save may fail.
bool LibraryEntryWindow::CloseRequest() {
  if (!IsOpen()) return true;
  dialog_->CloseWindow(kEntryAbbruch);
  return !IsOpen();
}

void LibraryEntryWindow::Discard() {
  if (IsOpen()) dialog_->Destroy(kEntryAbbruch);
}

// Only the screen changes, not the snapshot, so a borrower who differs from the shown one counts
// as an unsaved change.
void LibraryEntryWindow::TakeBorrower(std::string_view name, std::string_view vorname) {
  if (!IsOpen()) return;
  dialog_->SetText(kEntryName, name);
  dialog_->SetText(kEntryVorname, vorname);
}

void LibraryEntryWindow::Tell(const char* text) {
  app_.platform().MessageBox(text, kCaption, MbIcon::kInformation);
}

// CheckDate reports a cancelled correction as -1. Otherwise the corrected date goes both into
// text, which Save stores, and back into the field, so that screen and record agree.
bool LibraryEntryWindow::CheckDateField(int id, std::string& text) {
  DateInput date(text);
  int result = 0;
  CheckDate(app_.platform(), dialog_.get(), date, result);
  if (result == -1) return false;
  text = date.str();
  dialog_->SetText(id, text);
  return true;
}

// Starts from the snapshot, so that whatever the bindings do not cover keeps its stored value.
// Checks run from the required fields over Bestand and the colon to the dates; the first failure
// returns false with nothing written.
bool LibraryEntryWindow::Save() {
  LibraryEntryScreen s = LibraryEntryScreen::Of(shown_);
  LibraryEntryFields().Take(*dialog_, s);
  BookRecord& entry = s.entry;
  if (entry.signatur.empty() || entry.titel.empty() || entry.autor.empty()) {
    Tell(kMissingKeys);
    return false;
  }
  if (!ValidBestand(entry.bestand)) {
    Tell(kBadBestand);
    return false;
  }
  // LibraryListLine ends its line with " :" and the shelf mark, as in "Faust / Goethe :A7". With
  // no colon in the mark, the last colon of a line is the boundary.
  if (entry.signatur.view().find(':') != std::string_view::npos) {
    Tell(kColon);
    return false;
  }
  // An empty date is allowed and skips the check. If the second date is cancelled, a correction of
  // the first stays on screen but is not stored.
  if (!s.lentFrom.empty() && !CheckDateField(kEntryVon, s.lentFrom)) return false;
  if (!s.lentUntil.empty() && !CheckDateField(kEntryBis, s.lentUntil)) return false;
  entry.lentFrom = s.lentFrom;
  entry.lentUntil = s.lentUntil;

  // A failed write keeps the dialog open with the input.
  if (ShowFileFailure(app_.platform(), FileTask::kSaveLibraryEntry,
                      file_.Save(entry, previousSignatur_, place_)))
    return false;
  // Renewed only after a successful write: after a failed one the input still differs from the
  // snapshot, and closing asks again. Later saves look for the entry under its new shelf mark.
  shown_ = entry;
  previousSignatur_ = entry.signatur.str();

  // The notice follows the write, so a failed save announces no return date. An empty "bis:" sends
  // none.
  if (!entry.lentUntil.empty()) {
    ExchangeRecord x;
    x.name = entry.name;
    x.vorname = entry.vorname;
    x.date = entry.lentUntil;
    x.text = entry.signatur;
    PostExchange(x, kExchangeCalendar, kExchangeLibrary, kRequestReturnDate);
    // If the exchange record is occupied, the outbox keeps the notice until OfferWaiting finds the
    // record empty; the dialog may be closed by then.
    outbox_.Post(app_.exchange(), x);
  }
  return true;
}

// True lets the dialog close. An unchanged screen closes without a question.
bool LibraryEntryWindow::ChangeCheck() {
  if (closing_) return false;
  if (!LibraryEntryFields().Changed(*dialog_, LibraryEntryScreen::Of(shown_))) return true;
  // Nobody answers while the program is being ended: the entry is stored when it passes its
  // checks without a question; otherwise nothing of it is.
  if (app_.platform().TerminationRequested()) return Save();
  // The message box, and any that Save shows, let further close requests arrive; while the flag is
  // set they are refused at the top instead of asking twice.
  closing_ = true;
  int answer =
      app_.platform().MessageBox(kSaveQuestion, kCaption, MbIcon::kStop, MbButtons::kYesNoCancel);
  // No closes and drops the input, Yes closes only if Save succeeds, and Cancel keeps the dialog
  // open.
  bool close = answer == kIdNo || (answer == kIdYes && Save());
  closing_ = false;
  return close;
}

// Reads the borrower as typed, without saving or checking anything. One filled name is enough to
// search the cards; with both empty the card index is asked for a pick. The answer comes back
// later through TakeBorrower.
void LibraryEntryWindow::Lend() {
  LibraryEntryScreen s = LibraryEntryScreen::Of(shown_);
  LibraryEntryFields().Take(*dialog_, s);
  ExchangeRecord x;
  x.name = s.entry.name;
  x.vorname = s.entry.vorname;
  bool named = !s.entry.name.empty() || !s.entry.vorname.empty();
  PostExchange(x, kExchangeCardIndex, kExchangeLibrary,
               named ? kRequestSearchCards : kRequestPickCard);
  outbox_.Post(app_.exchange(), x);
}

}  // namespace quend
