#pragma once
// The library: the layer of the desk application, its command entry and its exchange
// handler.
#include <cstdint>
#include <memory>

#include "catalogue/library_entry_window.h"
#include "catalogue/library_file.h"
#include "catalogue/library_lists.h"
#include "shared/application.h"
#include "shared/book_layer.h"
#include "shared/data_files.h"

namespace quend {

// The desk's commands of the library.
enum LibraryCommandCode : uint16_t {
  kLibraryByAuthor = 5700,
  kLibraryNewEntry = 5701,
  kLibraryDelete = 5702,
  kLibraryBorrower = 5703,
  kLibraryByTitle = 5704,
  kLibraryPrint = 5705,
};

// The start-up check: a missing bibo.dat is restored from bibo.bak or created empty, with the
// library's messages.
Recovery OpenLibrary(Application& app);

class CatalogueLayer : public BookLayer {
 public:
  CatalogueLayer();
  ~CatalogueLayer() override;

  // The start-up check of bibo.dat.
  void Start(Application& app) override;
  // An open entry dialog is closed without a question.
  void End(Application& app) override;
  // The desk's commands 5700 to 5705; code 16 runs the entry dialog's change check: result 0
  // when it is closed, -1 when it stays open.
  void Command(uint16_t code, int16_t& result, Application& app) override;
  // A record addressed to the library is cleared, the dialog open or not; an open entry dialog
  // takes the borrower's Name and Vorname from it first. A post of the library that waited goes
  // out into the empty record.
  void HandleExchange(ExchangeRecord& record, Application& app) override;
  // A return notice or request that waited for the record goes out once it is empty.
  void OfferWaiting(ExchangeRecord& record) override;
  void SecondTick(Application& app) override { OfferWaiting(app.exchange()); }
  // An open entry dialog with changes asks before the program ends.
  bool AnswersCloseRequest() const override { return true; }

  // Opens the entry of the shelf mark in the entry dialog (a line of the desk's list of what
  // is overdue); one that is no longer there is refused with a message.
  void OpenEntryOf(Application& app, const std::string& signatur) {
    if (file_ && window_) OpenEntry(app, signatur);
  }

  // Null before Start and after End.
  LibraryFile* file() const { return file_.get(); }
  LibraryEntryWindow* window() const { return window_.get(); }

 private:
  void LibraryList(Application& app, LibraryListOrder order, bool toDelete);
  void EntriesOfBorrower(Application& app);
  void PrintCatalogue(Application& app);
  // Opens the entry of the shelf mark; one that is no longer there is refused with a message.
  void OpenEntry(Application& app, const std::string& signatur);
  void OpenNewEntry();

  std::unique_ptr<LibraryFile> file_;
  std::unique_ptr<LibraryEntryWindow> window_;
  // A list or printout runs: the desk stays usable meanwhile, and a second command is ignored.
  bool busy_ = false;
};

}  // namespace quend
