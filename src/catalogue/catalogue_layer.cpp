/*
 * Connects the library to the rest of the program: it restores and opens the data file, turns menu
 * commands into lists, the entry dialog or printing, and passes the card index's answers to the
 * dialog. Each list is filled from a fresh read of the file and yields a shelf mark, with which
 * the entry is then opened or deleted. Start has to come before the other calls can do anything
 * useful, and End takes down what it built.
 */
#include "catalogue/catalogue_layer.h"

#include "platform/ansi_text.h"
#include "shared/backup.h"
#include "shared/date_time.h"
#include "shared/file_messages.h"

namespace quend {

namespace {

constexpr const char* kCaption = "Bibliothek";
constexpr const char* kDeleteQuestion = "\rDas Buch wirklich löschen ?"_ansi;
constexpr const char* kDeleteCaption = "Quend - Bibliothek";
constexpr const char* kGoneText = "\rDas Buch mit der Signatur %s\rist nicht mehr vorhanden.";

// Sets the flag for the length of one command.
class BusyScope {
 public:
  // The destructor clears the flag on every way out of a command, early returns included. It sets
  // false and not the former value, so scopes on one flag must not be nested.
  explicit BusyScope(bool& flag) : flag_(flag) { flag_ = true; }
  ~BusyScope() { flag_ = false; }
  BusyScope(const BusyScope&) = delete;
  BusyScope& operator=(const BusyScope&) = delete;

 private:
  bool& flag_;
};

// The pattern has to contain %s: without it find would return npos and replace would throw.
std::string GoneText(const std::string& signatur) {
  std::string text = kGoneText;
  text.replace(text.find("%s"), 2, signatur);
  return text;
}

}  // namespace

Recovery OpenLibrary(Application& app) {
  return RestoreDataFile(app, kLibraryFileName, kLibraryBackupName, RecoveryMessages("\rBIBO.DAT"));
}

CatalogueLayer::CatalogueLayer() = default;
CatalogueLayer::~CatalogueLayer() = default;

void CatalogueLayer::Start(Application& app) {
  OpenLibrary(app);
  file_ = std::make_unique<LibraryFile>(app.ProgramDir());
  window_ = std::make_unique<LibraryEntryWindow>(app, *file_);
}

void CatalogueLayer::End(Application&) {
  // The window was built on *file_, so it is closed and released before the file.
  if (window_) window_->Discard();
  window_.reset();
  file_.reset();
}

void CatalogueLayer::Command(uint16_t code, int16_t& result, Application& app) {
  // Answered ahead of the busy check, so that a close request gets its result even while another
  // command runs: 0 agrees, -1 objects. The other commands leave result alone.
  if (code == kCloseRequest) {
    result = !window_ || window_->CloseRequest() ? 0 : -1;
    return;
  }
  // A command arriving while a list or question of an earlier one is still up is dropped, not
  // queued.
  if (!file_ || busy_) return;
  BusyScope busy(busy_);
  switch (code) {
    case kLibraryByAuthor:
      LibraryList(app, LibraryListOrder::kByAuthor, false);
      break;
    case kLibraryByTitle:
      LibraryList(app, LibraryListOrder::kByTitle, false);
      break;
    case kLibraryDelete:
      LibraryList(app, LibraryListOrder::kByAuthor, true);
      break;
    case kLibraryNewEntry:
      OpenNewEntry();
      break;
    case kLibraryBorrower:
      EntriesOfBorrower(app);
      break;
    case kLibraryPrint:
      PrintCatalogue(app);
      break;
    default:
      break;
  }
}

// An answer addressed to the library is used up and the record emptied even when there is no
// window to take it. The emptied record can then carry a waiting post of the library at once.
void CatalogueLayer::HandleExchange(ExchangeRecord& record, Application&) {
  if (record.addressee == kExchangeLibrary) {
    if (window_) window_->TakeBorrower(record.name, record.vorname);
    ClearExchange(record);
  }
  OfferWaiting(record);
}

void CatalogueLayer::OfferWaiting(ExchangeRecord& record) {
  if (window_) window_->OfferWaiting(record);
}

void CatalogueLayer::OpenNewEntry() {
  window_->Open(BookRecord{}, true);
}

void CatalogueLayer::OpenEntry(Application& app, const std::string& signatur) {
  // Looking the entry up while a dialog is open would change nothing there anyway.
  if (window_->IsOpen()) {
    window_->Open(BookRecord{}, false);
    return;
  }
  BookRecord entry;
  LibraryEntryPlace place;
  bool found = false;
  if (ShowFileFailure(app.platform(), FileTask::kReadLibrary,
                      file_->Find(signatur, entry, found, &place)))
    return;
  // A lookup can succeed without finding the entry, so this case is told apart from a read failure
  // and gets its own message.
  if (!found) {
    app.platform().MessageBox(GoneText(signatur), kCaption, MbIcon::kInformation);
    return;
  }
  window_->Open(entry, false, place);
}

void CatalogueLayer::LibraryList(Application& app, LibraryListOrder order, bool toDelete) {
  std::vector<BookRecord> entries;
  if (ShowFileFailure(app.platform(), FileTask::kReadLibrary, file_->ReadAll(entries))) return;
  LibraryLines lines(LineOrder::kBytes);
  FillLibraryLines(entries, order, lines);
  const ListAnswer choice = ShowLibraryLines(app, ListKind::kBibo, lines.lines());
  // Neu asks for a new entry whatever the list was for.
  if (choice.button == kResultNeu) {
    OpenNewEntry();
    return;
  }
  if (!choice.ok()) return;
  // The chosen place counts lines in list order, which need not be the order of entries; the shelf
  // mark has to come from lines and not from an index into entries.
  const std::string signatur = lines.KeyAt(choice.place());
  if (!toDelete) {
    OpenEntry(app, signatur);
    return;
  }
  Platform& p = app.platform();
  // Nein and Abbrechen both leave the entry in place; only Ja goes on to the delete.
  if (p.MessageBox(kDeleteQuestion, kDeleteCaption, MbIcon::kStop, MbButtons::kYesNoCancel) !=
      kIdYes)
    return;
  ShowFileFailure(p, FileTask::kDeleteLibraryEntry, file_->Delete(signatur));
}

void CatalogueLayer::EntriesOfBorrower(Application& app) {
  std::string name;
  NameMatch match = NameMatch::kExact;
  // Cancelling the name question ends the command before the file is read.
  if (!AskBorrowerName(app, name, &match)) return;
  std::vector<BookRecord> entries;
  if (ShowFileFailure(app.platform(), FileTask::kReadLibrary, file_->ReadAll(entries))) return;
  LibraryLines lines(LineOrder::kBytes);
  FillBorrowedLines(entries, name, lines, match);
  const ListAnswer choice = ShowLibraryLines(app, ListKind::kBiboNut, lines.lines());
  if (choice.ok()) {
    OpenEntry(app, lines.KeyAt(choice.place()));
  } else if (choice.button == kResultNeu) {
    OpenNewEntry();
  } else if (choice.button == kResultDrucken) {
    // Prints the lines of the list just shown, without reading the file again, so paper and screen
    // agree.
    PrintLines(app, "Bücherliste"_ansi, BorrowedPrintLines(name, lines.lines()));
  }
}

void CatalogueLayer::PrintCatalogue(Application& app) {
  std::vector<BookRecord> entries;
  if (ShowFileFailure(app.platform(), FileTask::kReadLibrary, file_->ReadAll(entries))) return;
  std::vector<std::string> text = CatalogueText(entries, TodayText(app.platform().clock()).view());
  // What is printed is what ThroughPrintFile returns for the file in the program directory,
  // whereas a borrower's list goes straight to PrintLines.
  PrintLines(app, kPrintFileName, ThroughPrintFile(app.ProgramDir() + kPrintFileName, text));
}

}  // namespace quend
