#pragma once
// The search form: the card window's two pages with the search buttons (DLG_KARTEI1SUCHEN and
// DLG_KARTEI2SUCHEN). Its fields are the criteria; "Suchen", "Vergleich" and "Ähnlich" close it
// and hand the criteria on. It never asks a question and stores nothing.
#include <functional>

#include "cardindex/card_file.h"
#include "cardindex/card_page_pair.h"
#include "cardindex/card_pages.h"
#include "cardindex/card_search.h"
#include "shared/address_block.h"
#include "shared/application.h"
#include "shared/page_set.h"

namespace quend {

class CardSearchForm {
 public:
  // Called after the form has closed, with the criteria as they stood in it.
  using SearchHandler = std::function<void(CardSearchKind kind, const CardRecord& criteria)>;

  CardSearchForm(Application& app, CardFile& cards);
  CardSearchForm(const CardSearchForm&) = delete;
  CardSearchForm& operator=(const CardSearchForm&) = delete;

  void OnSearch(SearchHandler h) { search_ = std::move(h); }

  // Opens on page 1 with these criteria, the focus in Name; false when it could not be made.
  bool Open(const CardRecord& criteria);
  bool IsOpen() const { return pages_.IsOpen(); }
  // Closes without a question.
  bool CloseRequest() { return pages_.CloseRequest(); }
  void Touched() { pages_.Touched(); }
  // Brings the shown page to the front.
  void Activate();

  // The nine shared fields from page 1, the others from page 2.
  CardRecord ReadWindow();
  Dialog& Page(int page) { return pages_.Page(page); }
  PageState State(int page) const { return pages_.State(page); }
  int ShownPage() const { return pages_.Shown(); }

 private:
  void Command(int id);
  void Search(CardSearchKind kind);

  Application& app_;
  CardFile& cards_;
  PageSet pages_;
  AddressPickLists lists_;
  CardPagePair pagePair_;
  SearchHandler search_;
};

}  // namespace quend
