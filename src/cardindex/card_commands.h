#pragma once
// The card index as the desk and the other books reach it: the command entry, the list of all
// cards, the card search, and the requests of the mail log and the library for an address.
#include <cstdint>

#include "cardindex/card_file.h"
#include "cardindex/card_requests.h"
#include "cardindex/card_search.h"
#include "cardindex/card_window.h"
#include "shared/application.h"

namespace quend {

// The card index's command codes.
inline constexpr uint16_t kCardNew = 4900;
inline constexpr uint16_t kCardBrowse = 4901;
inline constexpr uint16_t kCardOverview = 4902;
inline constexpr uint16_t kCardSearch = 5100;
inline constexpr uint16_t kCardDefragment = 5017;
inline constexpr uint16_t kCardExport = 5018;  // every card into a vCard file
inline constexpr uint16_t kCardImport = 5019;  // a vCard file into the card index

class CardCommands {
 public:
  CardCommands(Application& app, CardFile& cards);

  // Code 16: result 0 when the card window is closed, -1 when it stayed open. Any other code
  // closes an open card window first and is dropped when it stays open.
  void CardIndexCommand(uint16_t code, int16_t& result);
  // A record addressed to the card index; any other record is offered the waiting notices.
  void HandleCardRequest(ExchangeRecord& record);

  CardWindow& window() { return window_; }
  CardRequests& requests() { return requests_; }

 private:
  void Run(uint16_t code);
  void BrowseFirst();
  // The list of all cards: the card chosen opens, or its address answers a pending request.
  void ShowAllCards();
  // The search with these criteria; its hits in the list, or from 16 hits on in the overview.
  // The hit chosen opens in the card window, whose "Vor" and "Zurück" then step through the
  // hits.
  void RunSearch(CardSearchKind kind, const CardRecord& criteria);
  // The lines of cards in the plain list, or from 16 lines on in the overview; the button that
  // ended it.
  ListAnswer ShowCardList(const ResultLines& lines);
  void OpenNewCard();

  Application& app_;
  CardFile& cards_;
  CardRequests requests_;
  CardWindow window_;
  bool closing_ = false;  // a command is closing the card window: further commands wait
};

}  // namespace quend
