/*
 * Keeps two dialog pages and one record in step. OpenPage2 brings the shared fields from page 1
 * into page2_ and fills page 2 from it; when page 2 is left, its fields return to page2_ and the
 * shared ones to page 1. Show and Read work through page2_ too, so a closed page 2 loses nothing.
 */
#include "cardindex/card_page_pair.h"

#include "cardindex/card_exchange_dialogs.h"

#include <algorithm>

#include "platform/platform.h"

namespace quend {

CardPagePair::CardPagePair(Application& app, PageSet& pages, CardPageKind kind,
                           const AddressPickLists* lists, int focusId, CounterText counter,
                           BindPage bind)
    : app_(app),
      pages_(pages),
      kind_(kind),
      focusId_(focusId),
      counter_(std::move(counter)),
      bind_(std::move(bind)),
      page1Fields_(CardPageFields(kCardPage1, lists, kind)),
      page2Fields_(CardPageFields(kCardPage2, lists, kind)) {
  // Both handlers hold this, so the pair must live as long as pages can still call them.
  pages_.OnSetUp([this](int page, Dialog& d) { SetUp(page, d); });
  pages_.OnLeave([this](int page) {
    if (page == kCardPage2) LeavePage2();
  });
}

void CardPagePair::SetUp(int page, Dialog& d) {
  if (page != kCardPage1) return;  // page 2 takes the place of page 1
  Size screen = app_.platform().ScreenSize();
  Rect at = d.NormalPlacement();
  // Centred, but never left of or above the screen: 1024 wide with a page of 600 gives 212, a page
  // wider than the screen gives 0.
  d.Move(std::max(0, (screen.width - (at.right - at.left)) / 2),
         std::max(0, (screen.height - (at.bottom - at.top)) / 2));
  d.SetText(kIdCardCounter, counter_());
  d.Focus(focusId_);
}

Dialog& CardPagePair::Make(int page) {
  Dialog& d = pages_.Make(page, CardPageTemplate(page, kind_), app_.MainWindow(),
                          page == kCardPage2 ? PageRole::kClosesAlone : PageRole::kChained);
  if (bind_) bind_(page, d);
  return d;
}

void CardPagePair::Show(const CardRecord& card) {
  page2_ = card;
  if (pages_.Made(kCardPage1)) page1Fields_.Put(pages_.Page(kCardPage1), card);
  if (pages_.State(kCardPage2) != kPageClosed) page2Fields_.Put(pages_.Page(kCardPage2), page2_);
}

void CardPagePair::ShowCounter() {
  if (pages_.Made(kCardPage1)) pages_.Page(kCardPage1).SetText(kIdCardCounter, counter_());
}

void CardPagePair::OpenPage2() {
  // Page 1 is read into a record of its own, so that only the nine shared fields reach page2_.
  CardRecord page1;
  page1Fields_.Take(pages_.Page(kCardPage1), page1);
  CopyCommonFields(page1, page2_);
  Make(kCardPage2);
  page2Fields_.Put(pages_.Page(kCardPage2), page2_);
  if (!pages_.Open(kCardPage2)) return;
  pages_.Page(kCardPage2).AppendSystemMenu(CardExchangeMenuEntries());
  pages_.Show(kCardPage2);
  pages_.Page(kCardPage2).Activate();
}

void CardPagePair::BackToPage1() {
  pages_.CloseAlone(kCardPage2);
  if (pages_.State(kCardPage1) != kPageClosed) pages_.Page(kCardPage1).Activate();
}

void CardPagePair::LeavePage2() {
  page2Fields_.Take(pages_.Page(kCardPage2), page2_);
  CardRecord page1;
  // Put writes all the fields of page 1. Reading them first keeps the addresses typed there; an
  // empty record would wipe them.
  page1Fields_.Take(pages_.Page(kCardPage1), page1);
  CopyCommonFields(page2_, page1);
  page1Fields_.Put(pages_.Page(kCardPage1), page1);
}

CardRecord CardPagePair::Read() {
  // Starting from page2_ keeps what no page gives back, such as the note number.
  CardRecord r = page2_;
  if (pages_.State(kCardPage2) != kPageClosed) page2Fields_.Take(pages_.Page(kCardPage2), r);
  if (pages_.State(kCardPage1) != kPageClosed) page1Fields_.Take(pages_.Page(kCardPage1), r);
  return r;
}

}  // namespace quend
