#pragma once
// The entry dialog DLG_BIBO: one entry entered, changed or lent, a modeless child of the desk
// window, at most one at a time. It keeps the entry as last put on screen (the snapshot of the
// change check) and the shelf mark under which the entry is saved.
#include <memory>
#include <string>
#include <string_view>

#include "catalogue/book_record.h"
#include "catalogue/library_file.h"
#include "platform/dialog.h"
#include "shared/application.h"
#include "shared/field_binding.h"

namespace quend {

enum LibraryEntryControl : int {
  kEntrySignatur = 300,
  kEntryTitel = 301,
  kEntryAutor = 302,
  kEntryVerlag = 303,
  kEntryErscheinungsort = 304,
  kEntryAuflage = 305,
  kEntryIsbn = 306,
  kEntryJahr = 307,
  kEntryBestand = 308,
  kEntryName = 320,
  kEntryVorname = 321,
  kEntryVon = 322,
  kEntryBis = 323,
  kEntryVerleih = 122,
  kEntrySichern = 116,
  kEntryAbbruch = 111,
};

// The date fields take a four-digit year as typed; the stored date has eight characters.
inline constexpr int kEntryDateChars = 10;

// The dialog's values: the entry with its dates as the fields hold them.
struct LibraryEntryScreen {
  BookRecord entry;
  std::string lentFrom, lentUntil;

  static LibraryEntryScreen Of(const BookRecord& entry);
};

const DialogTemplate& LibraryEntryDialogTemplate();
const FieldBindings<LibraryEntryScreen>& LibraryEntryFields();

// Whether the text is a whole number from 1 to 8 as Bestand takes it: leading blanks, a sign
// and decimal digits, nothing else; an empty text is no number.
bool ValidBestand(std::string_view text);

class LibraryEntryWindow {
 public:
  LibraryEntryWindow(Application& app, LibraryFile& file);
  ~LibraryEntryWindow();
  LibraryEntryWindow(const LibraryEntryWindow&) = delete;
  LibraryEntryWindow& operator=(const LibraryEntryWindow&) = delete;

  // Shows the entry; a new entry gets the focus in its shelf mark, any other in the borrower's
  // Name. An entry without a borrower shows today as "von:" as if it had been stored so. place is
  // where the entry was found; it is saved there. While an entry dialog is open nothing changes
  // (the open one comes to the front): false.
  bool Open(const BookRecord& entry, bool newEntry, const LibraryEntryPlace& place = {});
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

  // The snapshot of the change check, and the shelf mark the entry is saved under.
  const BookRecord& Shown() const { return shown_; }
  const std::string& PreviousSignatur() const { return previousSignatur_; }
  // The open dialog, or null.
  Dialog* dialog() const;

 private:
  class Window;

  // Sichern: the checks, the save and the return notice; true when the entry is saved.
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
  LibraryEntryPlace place_;
  bool closing_ = false;  // the change check runs: a second close waits for its answer
  ExchangeOutbox outbox_;
};

}  // namespace quend
