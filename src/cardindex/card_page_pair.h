#pragma once
// The two pages of a card as one window, for the card window and for the search form that looks
// like it: page 1 centred on the screen with its counter and its focus, page 2 made on
// "Seite 2" in its place with the nine shared fields carried over, and carried back to page 1
// when page 2 goes. While page 2 is closed its fields are kept in a record of their own.
#include <functional>
#include <string>

#include "cardindex/card_pages.h"
#include "shared/address_block.h"
#include "shared/application.h"
#include "shared/field_binding.h"
#include "shared/page_set.h"

namespace quend {

class CardPagePair {
 public:
  // The owner's handlers of a page just made.
  using BindPage = std::function<void(int page, Dialog& dialog)>;
  // The counter's text at the moment page 1 is set up.
  using CounterText = std::function<std::string()>;

  // Takes the set-up and the leaving of pages; the owner keeps the other handlers of pages.
  // focusId gets the focus when page 1 is set up.
  CardPagePair(Application& app, PageSet& pages, CardPageKind kind, const AddressPickLists* lists,
               int focusId, CounterText counter, BindPage bind);
  CardPagePair(const CardPagePair&) = delete;
  CardPagePair& operator=(const CardPagePair&) = delete;

  // The page's window made anew from the template of the kind (page 2 closes alone), with the
  // owner's handlers.
  Dialog& Make(int page);
  // The card on the made pages; page 2 keeps it while closed.
  void Show(const CardRecord& card);
  // The counter on page 1, when it is made.
  void ShowCounter();
  // "Seite 2": page 1's shared fields go to page 2, which takes page 1's place.
  void OpenPage2();
  // "Seite 1": page 2 goes alone, page 1 comes back to the front.
  void BackToPage1();
  // The nine shared fields from page 1, the others from page 2 (or as kept while it is closed).
  CardRecord Read();

  // The fields of page 2 while it is closed.
  CardRecord& Page2Record() { return page2_; }

 private:
  void SetUp(int page, Dialog& d);
  // Page 2 is about to go: its fields are kept, the shared ones go back to page 1.
  void LeavePage2();

  Application& app_;
  PageSet& pages_;
  CardPageKind kind_;
  int focusId_;
  CounterText counter_;
  BindPage bind_;
  FieldBindings<CardRecord> page1Fields_, page2Fields_;
  CardRecord page2_;
};

}  // namespace quend
