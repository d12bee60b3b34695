#include "cardindex/card_search_form.h"

#include <algorithm>

#include "platform/platform.h"
#include "shared/text_ops.h"

namespace quend {

CardSearchForm::CardSearchForm(Application& app, CardFile& cards)
    : app_(app),
      cards_(cards),
      pages_(app.platform(), kCardPages),
      page1Fields_(CardPageFields(kCardPage1, &lists_, CardPageKind::kSearch)),
      page2Fields_(CardPageFields(kCardPage2, &lists_, CardPageKind::kSearch)) {
  pages_.OnSetUp([this](int page, Dialog& d) {
    if (page != kCardPage1) return;  // page 2 takes the place of page 1
    // Where the card window stands: the form looks like it.
    Size screen = app_.platform().ScreenSize();
    Rect at = d.NormalPlacement();
    d.Move(std::max(0, (screen.width - (at.right - at.left)) / 2),
           std::max(0, (screen.height - (at.bottom - at.top)) / 2));
    d.SetText(kIdCardCounter, PadNumber('0', 0) + " / " +
                                  PadNumber('0', static_cast<uint16_t>(cards_.EntryCount())));
    d.Focus(kIdName);
  });
  pages_.OnLeave([this](int page) {
    if (page == kCardPage2) LeavePage2();
  });
}

void CardSearchForm::MakePage(int page) {
  Dialog& d = pages_.Make(page, CardPageTemplate(page, CardPageKind::kSearch), app_.MainWindow(),
                          page == kCardPage2 ? PageRole::kClosesAlone : PageRole::kChained);
  for (int id : {kIdSearchSuchen, kIdSearchVergleich, kIdSearchAehnlich, kIdCardAbbruch,
                 kIdCardSeite2, kIdCardSeite1})
    if (d.Template().Find(id)) d.OnCommand(id, [this, id] { Command(id); });
}

bool CardSearchForm::Open(const CardRecord& criteria) {
  lists_.Load(app_.ini());
  page2Criteria_ = criteria;
  MakePage(kCardPage1);
  page1Fields_.Put(Page(kCardPage1), criteria);
  if (!pages_.Open(kCardPage1)) return false;
  Page(kCardPage1).Activate();
  return true;
}

void CardSearchForm::Activate() {
  if (int shown = pages_.Shown(); shown >= 0) Page(shown).Activate();
}

CardRecord CardSearchForm::ReadWindow() {
  CardRecord r = page2Criteria_;
  if (pages_.State(kCardPage2) != kPageClosed) page2Fields_.Take(Page(kCardPage2), r);
  if (pages_.State(kCardPage1) != kPageClosed) page1Fields_.Take(Page(kCardPage1), r);
  return r;
}

void CardSearchForm::Command(int id) {
  pages_.Touched();
  switch (id) {
    case kIdSearchSuchen:
      Search(CardSearchKind::kSuchen);
      break;
    case kIdSearchVergleich:
      Search(CardSearchKind::kVergleich);
      break;
    case kIdSearchAehnlich:
      Search(CardSearchKind::kAehnlich);
      break;
    case kIdCardAbbruch:
      pages_.CloseRequest();
      break;
    case kIdCardSeite2:
      OpenPage2();
      break;
    case kIdCardSeite1:
      pages_.CloseAlone(kCardPage2);
      if (pages_.State(kCardPage1) != kPageClosed) Page(kCardPage1).Activate();
      break;
    default:
      break;
  }
}

void CardSearchForm::Search(CardSearchKind kind) {
  const CardRecord criteria = ReadWindow();
  // The form goes first: the hits open in the card window. Its windows stay made until the
  // next opening, so this handler outlives the closing.
  pages_.CloseRequest();
  if (!IsOpen() && search_) search_(kind, criteria);
}

void CardSearchForm::OpenPage2() {
  CardRecord page1;
  page1Fields_.Take(Page(kCardPage1), page1);
  CopyCommonFields(page1, page2Criteria_);
  MakePage(kCardPage2);
  page2Fields_.Put(Page(kCardPage2), page2Criteria_);
  if (!pages_.Open(kCardPage2)) return;
  pages_.Show(kCardPage2);
  Page(kCardPage2).Activate();
}

void CardSearchForm::LeavePage2() {
  page2Fields_.Take(Page(kCardPage2), page2Criteria_);
  CardRecord page1;
  page1Fields_.Take(Page(kCardPage1), page1);
  CopyCommonFields(page2Criteria_, page1);
  page1Fields_.Put(Page(kCardPage1), page1);
}

}  // namespace quend
