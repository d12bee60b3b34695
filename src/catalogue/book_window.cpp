/*
 * Runs the dialog in which one book is entered, changed or lent. Open keeps the book as a snapshot
 * and puts it on screen; Save lays the screen over that snapshot, checks the result, writes it and
 * makes it the new snapshot. At closing the screen is compared with the snapshot to decide whether
 * to ask about saving. Borrowers come from the card index by way of the exchange record: Lend
 * posts the request, and TakeBorrower puts the answer into the open dialog.
 */
#include "catalogue/book_window.h"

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

// The two dates are bound to the strings of BookScreen and not to the book's own date fields,
// which are too short for a four-digit year as typed. After Take the book therefore still carries
// the snapshot's dates, until Save copies the checked ones over.
FieldBindings<BookScreen> MakeFields() {
  FieldBindings<BookScreen> f;
  f.Edit(
       kBookSignatur, [](auto& s) -> auto& { return s.book.signatur; })
      .Edit(
          kBookTitel, [](auto& s) -> auto& { return s.book.titel; })
      .Edit(
          kBookAutor, [](auto& s) -> auto& { return s.book.autor; })
      .Edit(
          kBookVerlag, [](auto& s) -> auto& { return s.book.verlag; })
      .Edit(
          kBookErscheinungsort, [](auto& s) -> auto& { return s.book.erscheinungsort; })
      .Edit(
          kBookAuflage, [](auto& s) -> auto& { return s.book.auflage; })
      .Edit(
          kBookIsbn, [](auto& s) -> auto& { return s.book.isbn; })
      .Edit(
          kBookJahr, [](auto& s) -> auto& { return s.book.jahr; })
      .Edit(
          kBookBestand, [](auto& s) -> auto& { return s.book.bestand; })
      .Edit(
          kBookName, [](auto& s) -> auto& { return s.book.name; })
      .Edit(
          kBookVorname, [](auto& s) -> auto& { return s.book.vorname; })
      .Edit(
          kBookVon, [](auto& s) -> auto& { return s.lentFrom; }, kBookDateChars)
      .Edit(
          kBookBis, [](auto& s) -> auto& { return s.lentUntil; }, kBookDateChars);
  return f;
}

// Callers pass the y of the edit field beside the label; the 2 added here lowers the text within
// the taller field, so a label for y = 8 stands at 10.
ControlTemplate Label(const char* text, int x, int y, int width, uint32_t style = kStyleNone) {
  return MakeControl(ControlKind::kStatic, -1, text, x, y + 2, width, 9, style);
}

DialogTemplate MakeTemplate() {
  const FieldBindings<BookScreen>& f = BookFields();
  constexpr int kLeft = 8, kField = 56, kRight = 146, kRightField = 184, kEditHeight = 12;
  auto edit = [&f](int id, int x, int y, int width) {
    return f.Control(id, "", x, y, width, kEditHeight);
  };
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
      edit(kBookSignatur, kField, 8, 56),
      Label("Titel:", kLeft, 24, 46),
      edit(kBookTitel, kField, 24, 198),
      Label("Autor(en):", kLeft, 40, 46),
      edit(kBookAutor, kField, 40, 198),
      Label("Verlag:", kLeft, 56, 46),
      edit(kBookVerlag, kField, 56, 198),
      Label("Ersch.-ort:", kLeft, 72, 46),
      edit(kBookErscheinungsort, kField, 72, 198),
      Label("Auflage:", kLeft, 88, 46),
      edit(kBookAuflage, kField, 88, 84),
      Label("ISBN:", kRight, 88, 36),
      edit(kBookIsbn, kRightField, 88, 70),
      Label("Jahr:", kLeft, 104, 46),
      edit(kBookJahr, kField, 104, 26),
      Label("Bestand:", kRight, 104, 36),
      edit(kBookBestand, kRightField, 104, 22),
      MakeControl(ControlKind::kFrame, -1, "", 4, 122, 254, 52, kStyleNone),
      Label("Buch verliehen an:", kLeft, 124, 120, kHeading),
      Label("Name:", kLeft, 138, 46),
      edit(kBookName, kField, 138, 84),
      Label("Vorname:", kRight, 138, 36),
      edit(kBookVorname, kRightField, 138, 70),
      Label("von:", kLeft, 155, 46),
      edit(kBookVon, kField, 155, 48),
      Label("bis:", kRight, 155, 36),
      edit(kBookBis, kRightField, 155, 48),
      button(kBookVerleih, "&Verleih", 25),
      button(kBookSichern, "&Sichern", 105, kTabStop | kDefaultButton),
      button(kBookAbbruch, "&Abbruch", 185),
  };
  return t;
}

}  // namespace

BookScreen BookScreen::Of(const BookRecord& book) {
  return {book, book.lentFrom.str(), book.lentUntil.str()};
}

// Built at the first call, not at program start, so the dialog template can use the bindings
// whichever of the two is asked for first.
const FieldBindings<BookScreen>& BookFields() {
  static const FieldBindings<BookScreen> f = MakeFields();
  return f;
}

const DialogTemplate& BookDialogTemplate() {
  static const DialogTemplate t = MakeTemplate();
  return t;
}

// " +3" and "0008" pass. "3 " fails on the trailing blank, "+" because no digit follows, and "-2"
// is read as a number but falls below 1.
bool ValidBestand(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  if (i == text.size()) return false;
  long value = 0;
  for (; i < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
    value = value * 10 + (text[i] - '0');  // at most four characters: no overflow
  }
  if (negative) value = -value;
  return value >= 1 && value <= 8;
}

// ---------------------------------------------------------------------------------------------

// The modeless window: its close box and Abbruch run the change check.
class BookWindow::Window : public Dialog {
 public:
  Window(BookWindow& owner, Platform& platform, Dialog* parent)
      : Dialog(platform, BookDialogTemplate(), parent), owner_(owner) {}
  bool CanClose() override { return owner_.ChangeCheck(); }

 private:
  BookWindow& owner_;
};

BookWindow::BookWindow(Application& app, LibraryFile& file) : app_(app), file_(file) {}

// Defined here because the unique_ptr needs the complete Window class to delete it, and the header
// only declares it.
BookWindow::~BookWindow() = default;

Dialog* BookWindow::dialog() const {
  return IsOpen() ? dialog_.get() : nullptr;
}

// The dialog object stays in dialog_ after it has been closed, until the next Open replaces it, so
// a non-null pointer alone doesn't mean an open dialog.
bool BookWindow::IsOpen() const {
  return dialog_ && dialog_->IsOpen();
}

bool BookWindow::Open(const BookRecord& book, bool newBook, const BookPlace& place) {
  if (IsOpen()) {
    dialog_->Activate();
    return false;
  }
  shown_ = book;
  previousSignatur_ = book.signatur.str();
  place_ = place;
  // The default belongs to the snapshot, so that it alone is no change.
  if (!shown_.Lent()) shown_.lentFrom = TodayText(app_.platform().clock());
  dialog_ = std::make_unique<Window>(*this, app_.platform(), app_.MainWindow());
  // A refused or failed save leaves the dialog standing. After a good one it is destroyed
  // directly, as there is nothing left to ask about.
  dialog_->OnCommand(kBookSichern, [this] {
    if (Save()) dialog_->Destroy(kBookSichern);
  });
  dialog_->OnCommand(kBookAbbruch, [this] { dialog_->CloseWindow(kBookAbbruch); });
  dialog_->OnCommand(kBookVerleih, [this] { Lend(); });
  BookFields().Put(*dialog_, BookScreen::Of(shown_));
  if (!dialog_->Create()) return false;
  dialog_->Focus(newBook ? kBookSignatur : kBookName);
  return true;
}

// The user may cancel the question or the save may fail, so the answer is read from whether the
// dialog is still open afterwards. With no dialog there is nothing to object to.
bool BookWindow::CloseRequest() {
  if (!IsOpen()) return true;
  dialog_->CloseWindow(kBookAbbruch);
  return !IsOpen();
}

void BookWindow::Discard() {
  if (IsOpen()) dialog_->Destroy(kBookAbbruch);
}

// Only the screen changes, not the snapshot: a borrower who differs from the stored one counts as
// a change and brings up the save question at closing.
void BookWindow::TakeBorrower(std::string_view name, std::string_view vorname) {
  if (!IsOpen()) return;
  dialog_->SetText(kBookName, name);
  dialog_->SetText(kBookVorname, vorname);
}

void BookWindow::Tell(const char* text) {
  app_.platform().MessageBox(text, kCaption, MbIcon::kInformation);
}

// Only a result of -1 stops the save. Otherwise the corrected date goes into the caller's text as
// well as the field, so that what is stored matches what is displayed.
bool BookWindow::CheckDateField(int id, std::string& text) {
  DateInput date(text);
  int result = 0;
  CheckDate(app_.platform(), dialog_.get(), date, result);
  if (result == -1) return false;
  text = date.str();
  dialog_->SetText(id, text);
  return true;
}

// The messages that need no correction dialog come first, the dates last. Until the write has
// succeeded neither the snapshot nor the previous shelf mark is touched, so a refused save can be
// repeated after the input is put right.
bool BookWindow::Save() {
  BookScreen s = BookScreen::Of(shown_);
  BookFields().Take(*dialog_, s);
  BookRecord& book = s.book;
  if (book.signatur.empty() || book.titel.empty() || book.autor.empty()) {
    Tell(kMissingKeys);
    return false;
  }
  // An empty Bestand is refused too, since ValidBestand finds no digit in it; a new book needs a
  // number from 1 to 8.
  if (!ValidBestand(book.bestand)) {
    Tell(kBadBestand);
    return false;
  }
  if (book.signatur.view().find(':') != std::string_view::npos) {
    Tell(kColon);
    return false;
  }
  // An empty date is allowed and stored empty. When "bis:" is cancelled, a corrected "von:" stays
  // on the screen, but nothing is written.
  if (!s.lentFrom.empty() && !CheckDateField(kBookVon, s.lentFrom)) return false;
  if (!s.lentUntil.empty() && !CheckDateField(kBookBis, s.lentUntil)) return false;
  book.lentFrom = s.lentFrom;
  book.lentUntil = s.lentUntil;

  // A failed write keeps the dialog open with the input.
  if (ShowFileFailure(app_.platform(), FileTask::kSaveBook,
                      file_.Save(book, previousSignatur_, place_)))
    return false;
  shown_ = book;
  // The file is given the old shelf mark beside the book because the user may have retyped it.
  // After a change from A1 to A2 the next save has to name A2 as the previous one.
  previousSignatur_ = book.signatur.str();

  // The calendar hears of a return date only once the book is stored. The notice carries the
  // borrower, the date and the shelf mark; if the exchange record is taken, it waits in the
  // outbox.
  if (!book.lentUntil.empty()) {
    ExchangeRecord x;
    x.name = book.name;
    x.vorname = book.vorname;
    x.date = book.lentUntil;
    x.text = book.signatur;
    PostExchange(x, kExchangeCalendar, kExchangeLibrary, kRequestReturnDate);
    outbox_.Post(app_.exchange(), x);
  }
  return true;
}

bool BookWindow::ChangeCheck() {
  // A check is already waiting for its answer, so this close is refused without a second question.
  if (closing_) return false;
  if (!BookFields().Changed(*dialog_, BookScreen::Of(shown_))) return true;
  // Nobody answers while the program is being ended: the book is stored when it passes its
  // checks without a question; otherwise nothing of it is.
  if (app_.platform().TerminationRequested()) return Save();
  closing_ = true;
  int answer =
      app_.platform().MessageBox(kSaveQuestion, kCaption, MbIcon::kStop, MbButtons::kYesNoCancel);
  // Nein closes without storing, Ja only when the save succeeds; Abbrechen keeps the dialog open.
  // The flag is cleared after Save, so that a close arriving during its messages or date
  // corrections is refused as well.
  bool close = answer == kIdNo || (answer == kIdYes && Save());
  closing_ = false;
  return close;
}

// Reads the screen, not the snapshot, so a name just typed counts. With Name or Vorname filled the
// card index is asked to search, with both empty to let the user pick a card. Nothing is checked
// or saved here.
void BookWindow::Lend() {
  BookScreen s = BookScreen::Of(shown_);
  BookFields().Take(*dialog_, s);
  ExchangeRecord x;
  x.name = s.book.name;
  x.vorname = s.book.vorname;
  bool named = !s.book.name.empty() || !s.book.vorname.empty();
  PostExchange(x, kExchangeCardIndex, kExchangeLibrary,
               named ? kRequestSearchCards : kRequestPickCard);
  outbox_.Post(app_.exchange(), x);
}

}  // namespace quend
