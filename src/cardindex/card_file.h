#pragma once
// The card index's files: kartei.dat with its index in memory, index.dat between an orderly end
// and the next start, the notes, and the defragmentation with the birthday list. Every
// operation opens and closes the files it needs.
#include <cstdint>
#include <string>

#include "cardindex/card_index.h"
#include "cardindex/card_notes.h"
#include "cardindex/card_record.h"
#include "shared/application.h"

namespace quend {

// The line of geb.tmp for a card with a birth date: date, blank, "Vorname Name" or the Name.
std::string BirthdayLine(const CardRecord& card);

class CardFile {
 public:
  // geb.tmp is written into birthdayDir ("" = the current working directory, which the desk
  // makes the program directory; the calendar reads it from there).
  explicit CardFile(Application& app, std::string birthdayDir = "");

  const std::string& CardPath() const { return cardPath_; }
  const std::string& IndexPath() const { return indexPath_; }
  std::string BirthdayPath() const { return birthdayDir_ + "geb.tmp"; }

  CardIndex& index() { return index_; }
  const CardIndex& index() const { return index_; }
  CardNotes& notes() { return notes_; }
  int EntryCount() const { return index_.EntryCount(); }
  // Whole records in kartei.dat; 0 when it cannot be read.
  uint32_t CardCount() const;

  // Start-up: recovery of kartei.dat (and of bemerk.dat) from the copies, the index, and the
  // defragmentation when it is due.
  void OpenCardFile();
  // Program end: index.dat written, the index freed.
  void CloseCardFile();

  // position 0: index.dat when it matches kartei.dat, else rebuilt; any other: rebuilt.
  CardStatus BuildIndex(int position);
  bool SaveIndex();

  CardStatus ReadCard(int position, CardRecord& card);
  CardStatus ReadCardSummary(int position, CardRecord& card) const;
  // position 0 appends a new card. The card is left plain, with its note number as stored.
  // Failures are shown (naming the file) and give kWriteError; NoEntry means nothing was
  // written because the position holds no card.
  CardStatus WriteCard(int position, CardRecord& card);
  // A new card; with pending (a request of another book) its address comes from the record.
  CardStatus BlankCard(CardRecord& card, const ExchangeRecord* pending = nullptr);
  CardStatus DeleteCard(int position);

  // True when kartei.dat was replaced; on failure the files and the index are as they were
  // and the user has been told.
  bool DefragmentCards();
  // Kartei-Defrag missing, not a date, or 30 days or more ago.
  bool DefragmentDue() const;
  // Request 13 waits while the exchange record holds another request; the handler offers
  // each empty record here.
  void OfferBirthdayRequest(ExchangeRecord& record);
  bool BirthdayRequestWaiting() const { return birthdayRequestWaiting_; }

 private:
  void ShowError(const std::string& text);
  void ShowWriteError(const std::string& shownName);
  bool LoadIndexFile(uint32_t cardCount);
  CardStatus AppendCard(CardRecord& card);
  // After a failed card write: the note appended for it is taken back.
  void UndoNote(CardRecord& card, uint16_t before);
  void NoteStored(const CardRecord& card);
  bool Defragment();
  void PostBirthdayRequest();

  Application& app_;
  std::string cardPath_, indexPath_, birthdayDir_;
  CardIndex index_;
  CardNotes notes_;
  bool birthdayRequestWaiting_ = false;
};

}  // namespace quend
