#pragma once
// The book dialog DLG_BIBO: one book entered, changed or lent, a modeless child of the desk
// window, at most one at a time. It keeps the book as last put on screen (the snapshot of the
// change check) and the shelf mark under which the book is saved.
#include <memory>
#include <string>
#include <string_view>

#include "catalogue/book_record.h"
#include "catalogue/library_file.h"
#include "platform/dialog.h"
#include "shared/application.h"
#include "shared/field_binding.h"

namespace quend {

enum BookControl : int {
  kBookSignatur = 300,
  kBookTitel = 301,
  kBookAutor = 302,
  kBookVerlag = 303,
  kBookErscheinungsort = 304,
  kBookAuflage = 305,
  kBookIsbn = 306,
  kBookJahr = 307,
  kBookBestand = 308,
  kBookName = 320,
  kBookVorname = 321,
  kBookVon = 322,
  kBookBis = 323,
  kBookVerleih = 122,
  kBookSichern = 116,
  kBookAbbruch = 111,
};

// The date fields take a four-digit year as typed; the stored date has eight characters.
inline constexpr int kBookDateChars = 10;

// The dialog's values: the book with its dates as the fields hold them.
struct BookScreen {
  BookRecord book;
  std::string lentFrom, lentUntil;

  static BookScreen Of(const BookRecord& book);
};

const DialogTemplate& BookDialogTemplate();
const FieldBindings<BookScreen>& BookFields();

// Whether the text is a whole number from 1 to 8 as Bestand takes it: leading blanks, a sign
// and decimal digits, nothing else; an empty text is no number.
bool ValidBestand(std::string_view text);

class BookWindow {
 public:
  BookWindow(Application& app, LibraryFile& file);
  ~BookWindow();
  BookWindow(const BookWindow&) = delete;
  BookWindow& operator=(const BookWindow&) = delete;

  // Shows the book; a new book gets the focus in its shelf mark, any other in the borrower's
  // Name. A book without a borrower shows today as "von:" as if it had been stored so. place is
  // where the book was found; it is saved there. While a book dialog is open nothing changes
  // (the open one comes to the front): false.
  bool Open(const BookRecord& book, bool newBook, const BookPlace& place = {});
  bool IsOpen() const;
  // The change check, as the close box runs it; true when the dialog is closed now.
  bool CloseRequest();
  // At program end: closed without a question.
  void Discard();

  // The card index's answer to Verleih: the borrower fields on the screen; the other fields
  // stay as they are. Ignored when no dialog is open.
  void TakeBorrower(std::string_view name, std::string_view vorname);
  // The library's return notices and requests go into an empty record; one that finds it
  // filled waits and goes out with this.
  void OfferWaiting(ExchangeRecord& record) { outbox_.Offer(record); }
  size_t WaitingPosts() const { return outbox_.Waiting(); }

  // The snapshot of the change check, and the shelf mark the book is saved under.
  const BookRecord& Shown() const { return shown_; }
  const std::string& PreviousSignatur() const { return previousSignatur_; }
  // The open dialog, or null.
  Dialog* dialog() const;

 private:
  class Window;

  // Sichern: the checks, the save and the return notice; true when the book is saved.
  bool Save();
  // The screen against the snapshot; false when the dialog is to stay open.
  bool ChangeCheck();
  void Lend();
  // A date field through the input correction, put back on screen; false when cancelled.
  bool CheckDateField(int id, std::string& text);
  void Tell(const char* text);

  Application& app_;
  LibraryFile& file_;
  std::unique_ptr<Window> dialog_;
  BookRecord shown_;
  std::string previousSignatur_;
  BookPlace place_;
  bool closing_ = false;  // the change check runs: a second close waits for its answer
  ExchangeOutbox outbox_;
};

}  // namespace quend
