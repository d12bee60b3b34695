/*
 * Runs the card index's commands and answers address requests from the mail and library parts
 * through the exchange record. Commands and requests end in the same lists, searches and card
 * window; a pending request decides whether a chosen card is sent back at once or opened to be
 * saved first. Paths that end without a card drop the request, so that its requester is not left
 * waiting. The closing_ flag spans a running close question and keeps further commands and
 * requests out meanwhile.
 */
#include "cardindex/card_commands.h"

#include <vector>

#include "cardindex/card_exchange_dialogs.h"
#include "cardindex/card_operations.h"
#include "platform/ansi_text.h"
#include "shared/card_overview.h"
#include "shared/file_messages.h"
#include "shared/result_list.h"
#include "shared/text_ops.h"

namespace quend {

namespace {

constexpr const char* kNoCards = "Keine Einträge vorhanden."_ansi;

}  // namespace

CardCommands::CardCommands(Application& app, CardFile& cards)
    : app_(app), cards_(cards), window_(app, cards, requests_) {
  // The callback holds this, so the object must stay in its place while its window can still
  // search.
  window_.form().OnSearch(
      [this](CardSearchKind kind, const CardRecord& criteria) { RunSearch(kind, criteria); });
}

void CardCommands::CardIndexCommand(uint16_t code, int16_t& result) {
  if (code == kCloseRequest) {
    // A close already asking keeps the window until it is answered.
    result = !closing_ && window_.CloseRequest() ? 0 : -1;
    return;
  }
  if (closing_) return;
  if (window_.IsOpen()) {
    // A new command asks again, also after a refused close.
    window_.Touched();
    // The close may ask the user, and commands can arrive while the question stands. The flag
    // makes them return early instead of opening a second question.
    closing_ = true;
    const bool closed = window_.CloseRequest();
    closing_ = false;
    if (!closed) return;
  }
  Run(code);
}

void CardCommands::Run(uint16_t code) {
  switch (code) {
    case kCardNew:
      OpenNewCard();
      break;
    case kCardBrowse:
      BrowseFirst();
      break;
    case kCardOverview:
      ShowAllCards();
      break;
    case kCardSearch:
      window_.OpenSearchForm();
      break;
    case kCardDefragment:
      RunCardDefragmentation(app_, cards_);
      break;
    case kCardExport:
      RunCardExport(app_, cards_, nullptr, app_.MainWindow());
      break;
    case kCardImport:
      RunCardImport(app_, cards_, app_.MainWindow());
      break;
    default:
      break;
  }
}

void CardCommands::OpenNewCard() {
  // During a request the new card carries the requester's address.
  const ExchangeRecord& record = app_.exchange();
  // Both conditions are needed: the record may meanwhile hold something for another addressee, and
  // its address would then land in the wrong card.
  const bool carries = requests_.Pending() && record.addressee == kExchangeCardIndex;
  CardRecord card;
  cards_.BlankCard(card, carries ? &record : nullptr);
  // Slots count from 1, so 0 marks a card that has no place in the file yet.
  window_.OpenCardWindow(0, card);
}

void CardCommands::BrowseFirst() {
  for (int p = 1; p <= kIndexSlots; ++p) {
    CardRecord card;
    CardStatus s = cards_.ReadCard(p, card);
    // Deleted slots are passed over, while any other status but a found card ends the loop: with
    // slots 1 and 2 deleted, the card in slot 3 opens.
    if (s == CardStatus::kDeleted) continue;
    if (s != CardStatus::kFound) break;
    window_.OpenCardWindow(p, card);
    return;
  }
  app_.platform().MessageBox(kNoCards, "Kartei", MbIcon::kInformation);
}

void CardCommands::ShowAllCards() {
  ResultLines lines(LineOrder::kInsertion);
  // Holds the slot for each line, since deleted slots make the two differ. With slot 2 deleted,
  // the second line, place 1, belongs to slot 3. This needs the lines in the order of insertion
  // and one entry here for each line.
  std::vector<int> positions;
  for (int p = 1; p <= kIndexSlots; ++p) {
    CardRecord entry;
    CardStatus s = cards_.ReadCardSummary(p, entry);
    if (s == CardStatus::kDeleted) continue;
    if (s != CardStatus::kFound) break;
    lines.Insert(AddressLine(kAddressLinePlain, entry.institution1, entry.institution2, entry.name,
                             entry.vorname, 0));
    positions.push_back(p);
  }
  const ListAnswer result = ShowCardList(lines);

  ExchangeRecord& record = app_.exchange();
  if (result.ok()) {
    const size_t chosen = result.place();
    CardRecord card;
    // The card is read again in full, because the list was filled from summaries and the card may
    // have changed or gone while it was shown.
    if (chosen < positions.size() &&
        cards_.ReadCard(positions[chosen], card) == CardStatus::kFound) {
      if (requests_.Pending())
        requests_.SendAddress(record, card);
      else
        window_.OpenCardWindow(positions[chosen], card);
      return;
    }
  } else if (result.button == kResultNeu) {
    // A pending request stays: "Sichern" of the new card answers it.
    OpenNewCard();
    return;
  }
  // Reached when the list was left without a choice or the chosen card could not be read.
  if (requests_.Pending()) requests_.DropRequest(record);
}

ListAnswer CardCommands::ShowCardList(const ResultLines& lines) {
  window_.SetListShown(true);
  // The list belongs to the visible card page when there is one, otherwise to the main window.
  Dialog* parent = window_.IsOpen() && window_.ShownPage() >= 0 ? &window_.Page(window_.ShownPage())
                                                                : app_.MainWindow();
  const ListAnswer result = ShowListOrOverview(app_.platform(), ListKind::kSuchen, parent, lines);
  window_.SetListShown(false);
  ListState& lists = app_.lists();
  NoteList(lists, ListKind::kSuchen, lines, result);
  lists.ListOrder = "";
  return result;
}

void CardCommands::RunSearch(CardSearchKind kind, const CardRecord& criteria) {
  Platform& platform = app_.platform();
  CardHits& hitMode = window_.hits();
  // The hits of an earlier search end first, so that a failed or cancelled search does not leave
  // the window paging through old ones.
  hitMode.End();
  CardSearchHits hits;
  platform.SetCursor(CursorShape::kClock);
  const FileResult read = SearchCards(cards_, kind, criteria, hits);
  // The arrow comes back before a failure message or the list can appear.
  platform.SetCursor(CursorShape::kArrow);
  ExchangeRecord& record = app_.exchange();
  if (ShowFileFailure(platform, FileTask::kSearchCards, read)) {
    app_.lists().ListOrder = "";
    if (requests_.Pending()) requests_.DropRequest(record);
    return;
  }
  const ListAnswer result = ShowCardList(hits.lines);
  if (result.ok()) {
    const size_t chosen = result.place();
    CardRecord card;
    if (chosen < hits.positions.size() &&
        cards_.ReadCard(hits.positions[chosen], card) == CardStatus::kFound) {
      // The positions are moved into the hit mode here, so from now on the slot has to be taken
      // from hitMode.positions; the card itself was read before.
      hitMode.Start(std::move(hits.positions));
      // A pending request stays: "Sichern" of the card answers it.
      if (window_.OpenCardWindow(hitMode.positions[chosen], card) == 0) return;
      // The window did not open, so the hit mode just started is taken back and the request is
      // dropped below.
      hitMode.End();
    }
  } else if (result.button == kResultNeu) {
    OpenNewCard();
    return;
  }
  if (requests_.Pending()) requests_.DropRequest(record);
}

void CardCommands::HandleCardRequest(ExchangeRecord& record) {
  if (record.addressee != kExchangeCardIndex) {
    requests_.OfferWaiting(record);
    return;
  }
  // One request at a time, and none on top of a question or list of the card index: this one
  // waits in the record for a later tick.
  if (requests_.pendingRequester != 0 || closing_ || app_.platform().InModalLoop()) return;
  const uint16_t requester = record.sender;
  if (requester != kExchangeMail && requester != kExchangeLibrary) {
    // pendingRequester is not set yet, so the requester is passed along.
    requests_.DropRequest(record, requester);
    return;
  }
  // Set before the list or search starts, as these ask whether a request is pending to decide
  // where the chosen card goes.
  requests_.pendingRequester = requester;
  switch (record.request) {
    case kRequestPickCard:
      ShowAllCards();
      break;
    case kRequestSearchCards:
      // An open card window is closed first, and the request keeps its requester; when the
      // window stays open, its next "Sichern" answers the request.
      if (window_.IsOpen()) {
        window_.Touched();
        closing_ = true;
        const bool closed = window_.CloseRequest();
        closing_ = false;
        // Set again whatever the close did with it, and before the early return, so that a window
        // left open can still answer this request.
        requests_.pendingRequester = requester;
        if (!closed) return;
      }
      if (requester == kExchangeLibrary)
        RunSearch(CardSearchKind::kLibrary, LibrarySearchCriteria(record));
      else
        RunSearch(CardSearchKind::kMail, MailSearchCriteria(record));
      break;
    default:
      // An unknown kind of request is dropped at once; left pending, it would block each later
      // one.
      requests_.DropRequest(record);
      break;
  }
}

}  // namespace quend
