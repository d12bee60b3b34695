#pragma once
// The card index's files: kartei.dat with its index in memory, index.dat between an orderly end
// and the next start, the notes, and the defragmentation with the birthday list. Every
// operation opens and closes the files it needs. The store shows nothing, asks nothing and
// touches neither the settings nor the exchange record: the card operations
// (card_operations.h) do.
#include <cstdint>
#include <string>
#include <string_view>

#include "cardindex/card_index.h"
#include "cardindex/card_notes.h"
#include "cardindex/card_record.h"
#include "shared/data_files.h"
#include "shared/exchange_record.h"
#include "shared/file_result.h"

namespace quend {

// A card operation that writes: its status, and with kWriteError the file that failed (the
// card on the disk and the index are as they were). leftOver names a file that failed after
// the card was written: the operation is done, but an old note still takes room until the
// next defragmentation.
struct [[nodiscard]] CardResult {
  CardStatus status = CardStatus::kFound;
  FileResult file;
  FileResult leftOver;
  int position = 0;  // a written card: its position in the sorted index now
};

// The defragmentation: kartei.dat first (on failure nothing changed), then the notes and the
// birthday list, each of which may fail on its own without undoing the new card file.
struct [[nodiscard]] CardDefragResult {
  FileResult cards;      // kartei.dat not read or not replaced: files and index as they were
  FileResult notes;      // bemerk.dat not compacted: the notes stay as they were
  FileResult birthdays;  // geb.tmp not written: the calendar gets no birthday list
  bool done() const { return cards.ok(); }
};

// The start-up recovery of the card file and of the notes; the index is built either way.
struct CardOpenResult {
  RecoveryOutcome cards;
  RecoveryOutcome notes;  // tried only when bemerk.dat is missing and bemerk.bak is there
  bool ok() const { return cards.done != Recovery::kFailed; }
};

// Kartei-Defrag as stored ("default" when missing): the defragmentation is due when it is not
// a date or names a day 30 days or more before today.
bool CardDefragmentDue(std::string_view lastDefrag, std::string_view today);

// The line of geb.tmp for a card with a birth date: date, blank, "Vorname Name" or the Name.
std::string BirthdayLine(const CardRecord& card);

class CardFile {
 public:
  // programDir ends with its separator. geb.tmp is written into birthdayDir ("" = the current
  // working directory, which the desk makes the program directory; the calendar reads it from
  // there).
  explicit CardFile(const std::string& programDir, std::string birthdayDir = "");

  const std::string& CardPath() const { return cardPath_; }
  const std::string& IndexPath() const { return indexPath_; }
  std::string BirthdayPath() const { return birthdayDir_ + "geb.tmp"; }

  CardIndex& index() { return index_; }
  const CardIndex& index() const { return index_; }
  CardNotes& notes() { return notes_; }
  int EntryCount() const { return index_.EntryCount(); }
  // Whole records in kartei.dat; 0 when it cannot be read.
  uint32_t CardCount() const;

  // Start-up: recovery of kartei.dat (and of bemerk.dat) from the copies, and the index. ok()
  // when kartei.dat is there, so that the defragmentation may run when it is due.
  CardOpenResult OpenCardFile();
  // Program end: index.dat written, the index freed.
  void CloseCardFile();

  // position 0: index.dat when it matches kartei.dat, else rebuilt; any other: rebuilt.
  CardStatus BuildIndex(int position);
  FileResult SaveIndex();

  CardStatus ReadCard(int position, CardRecord& card);
  CardStatus ReadCardSummary(int position, CardRecord& card) const;
  // position 0 appends a new card. note is the card window's note of the card: when edited it
  // is stored with the card, which takes its new number; without one the card keeps the number
  // it has. The card is left plain, with its note number as stored. A failed write gives
  // kWriteError and the file; NoEntry means nothing was written because the position holds no
  // card; IndexFull that a new card found every slot used (nothing written). Shows nothing.
  CardResult WriteCard(int position, CardRecord& card, const NoteEdit* note = nullptr);
  // A new card; with pending (a request of another book) its address comes from the record.
  CardStatus BlankCard(CardRecord& card, const ExchangeRecord* pending = nullptr);
  CardResult DeleteCard(int position);

  // Rewrites kartei.dat in index order without the deleted cards, compacts the notes and
  // writes geb.tmp. Shows nothing; the date stamp and the calendar's request are the caller's.
  CardDefragResult Defragment();
  // A birthday list that the last defragmentation wrote and the calendar has not been asked
  // to read yet; the layer hands it on when the exchange record is free.
  bool BirthdayListWaiting() const { return birthdayListWaiting_; }
  void BirthdayListHandedOn() { birthdayListWaiting_ = false; }

 private:
  bool LoadIndexFile(uint32_t cardCount);
  // The index of these records, as kartei.dat holds them (the rebuild of BuildIndex).
  void IndexRecords(const uint8_t* records, uint32_t count);
  CardResult AppendCard(CardRecord& card, const NoteEdit* note);
  // After a failed write of record n (appended when it was count + 1): the old record goes
  // back, and only then the note appended for it is freed.
  void TakeBack(uint32_t n, const uint8_t* oldRecord, uint32_t count, CardRecord& card,
                const NoteSave& save);

  std::string programDir_, cardPath_, indexPath_, birthdayDir_;
  CardIndex index_;
  CardNotes notes_;
  bool birthdayListWaiting_ = false;
};

}  // namespace quend
