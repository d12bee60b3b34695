#pragma once
// The card window: one card at a time on two pages, page 1 with the names and the three
// addresses, page 2 with the telephones, the e-mail and the note. It edits, saves, browses,
// jumps to a letter, copies and deletes cards, shows the address text, prints the card, and
// answers a pending request of another book on "Sichern". In search mode the window is the
// search form instead; the two are never open at once.
#include <string>

#include "cardindex/card_file.h"
#include "cardindex/card_hits.h"
#include "cardindex/card_page_pair.h"
#include "cardindex/card_pages.h"
#include "cardindex/card_requests.h"
#include "cardindex/card_search_form.h"
#include "shared/address_block.h"
#include "shared/application.h"
#include "shared/page_set.h"

namespace quend {

enum class ConfirmResult { kSaved, kNotSaved, kCancel };

inline constexpr int kCardWindowOpen = -5;  // OpenCardWindow: the window was open already

class CardWindow {
 public:
  CardWindow(Application& app, CardFile& cards, CardRequests& requests);
  ~CardWindow();
  CardWindow(const CardWindow&) = delete;
  CardWindow& operator=(const CardWindow&) = delete;

  // Opens the window on the card at the position (0: a new card). -5 when it (or the search
  // form) is open already: it comes to the front and the card is not shown. -1 when a result
  // list is on the screen (nothing happens) or the window could not be made; 0 when it opened.
  int OpenCardWindow(int position, const CardRecord& card);
  // The window in search mode: the search form with a blank card's fields, Land empty too, so
  // that the default country is no criterion. The same results as OpenCardWindow.
  int OpenSearchForm();
  bool SearchMode() const { return form_.IsOpen(); }
  CardSearchForm& form() { return form_; }
  // Closes page 2, then page 1 with the save question (the search form without one): true when
  // the window is closed or was not open.
  bool CloseRequest();
  bool IsOpen() const { return pages_.IsOpen() || form_.IsOpen(); }
  // Something happened since a close was refused: the next close request asks again.
  void Touched() {
    pages_.Touched();
    form_.Touched();
  }
  // A result list of the card index is on the screen: the window does not open meanwhile.
  void SetListShown(bool on) { listShown_ = on; }

  // The fields of both pages from ShownCard, the counter, the pick lists from quend.ini.
  void ShowCard();
  // The nine shared fields from page 1, the others from page 2, the note number from the note.
  CardRecord ReadWindow();
  // Asks whether to save changes and saves.
  ConfirmResult ConfirmChanges();
  // The card pages hold input that differs from the card as loaded or saved (asks nothing).
  bool HasUnsavedInput();
  // After the server sync wrote into the card file: the shown card read again, a blank card
  // when it is gone. The hits are stale.
  void ReloadAfterSync();

  const CardRecord& ShownCard() const { return shownCard_; }
  int ShownPosition() const { return shownPosition_; }
  CardHits& hits() { return hits_; }
  Dialog& Page(int page) { return pages_.Page(page); }
  PageState State(int page) const { return pages_.State(page); }
  int ShownPage() const { return pages_.Shown(); }
  const AddressPickLists& PickLists() const { return lists_; }

 private:
  // The position counter: the shown position and the entry count, four digits each.
  std::string CounterText() const;
  // The window's handlers on a page just made.
  void BindPage(Dialog& d);
  // The page 1 dialog parents the questions and the dialogs of the window.
  Dialog* Front();
  void Command(int id);
  void Sichern();
  void Abbruch();
  void Neu();
  void Browse(int direction);
  void Letter(int k);
  void Kopie();
  void Loeschen();
  void Bemerkung();
  void Adresse();
  void Drucken();
  // Ctrl+L: the address list of the hits while the window steps through them, else of the
  // whole card index.
  void PrintAddressList();
  // The system menu's exchange: the hits while the hit mode lasts, else every card; an import
  // closes the window first (asking about changes), since it moves the cards' positions.
  void ExportFromWindow();
  void ImportFromWindow();
  // Closes without a further question.
  void CloseConfirmed();
  void Closed();
  // Shows the card in use nearest to the position in the direction, passing deleted cards;
  // false when there is none that way.
  bool ShowFoundFrom(int position, int direction);
  void ShowBlankCard();
  bool CheckBirthDate(CardRecord& card);
  void RememberPickValues(const CardRecord& card);
  // Stores a card at a position, a new one when that position holds no card; false when it
  // could not be stored (the failure has been shown). storedAt: where it stands afterwards.
  bool StoreCard(int position, CardRecord& card, int* storedAt = nullptr);

  Application& app_;
  CardFile& cards_;
  CardRequests& requests_;
  PageSet pages_;
  AddressPickLists lists_;
  CardPagePair pagePair_;
  CardRecord shownCard_;  // as last loaded or saved: the reference for the save question
  CardRecord editCard_;   // the window read back, or a card probed while browsing
  // The note of the shown card: read, edited in the note dialog, stored with its card.
  NoteEdit note_;
  int shownPosition_ = 0;
  bool closeConfirmed_ = false;
  bool navigationBusy_ = false;
  bool listShown_ = false;
  CardHits hits_;
  CardSearchForm form_;
};

}  // namespace quend
