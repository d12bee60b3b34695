/*
 * Runs the search form on the card window's two pages. Open loads the pick lists, makes page 1 and
 * shows the criteria; the buttons of both pages end in Command, which turns pages, closes the form
 * or starts a search. A search reads the criteria, closes the form and then calls the handler set
 * with OnSearch.
 */
#include "cardindex/card_search_form.h"

#include "platform/platform.h"
#include "shared/text_ops.h"

namespace quend {

CardSearchForm::CardSearchForm(Application& app, CardFile& cards)
    : app_(app),
      cards_(cards),
      pages_(app.platform(), kCardPages),
      // Where the card window stands: the form looks like it.
      pagePair_(
          app, pages_, CardPageKind::kSearch, &lists_, kIdName,
          [this] {
            // The position is fixed at 0; the count is read anew on each call.
            return PadNumber('0', 0) + " / " +
                   PadNumber('0', static_cast<uint16_t>(cards_.EntryCount()));
          },
          [this](int, Dialog& d) {
            for (int id : {kIdSearchSuchen, kIdSearchVergleich, kIdSearchAehnlich, kIdCardAbbruch,
                           kIdCardSeite2, kIdCardSeite1})
              if (d.Template().Find(id)) d.OnCommand(id, [this, id] { Command(id); });
          }) {}

bool CardSearchForm::Open(const CardRecord& criteria) {
  lists_.Load(app_.ini());
  pagePair_.Make(kCardPage1);
  pagePair_.Show(criteria);
  if (!pages_.Open(kCardPage1)) return false;
  Page(kCardPage1).Activate();
  return true;
}

void CardSearchForm::Activate() {
  // A negative number means no page is shown, and nothing happens.
  if (int shown = pages_.Shown(); shown >= 0) Page(shown).Activate();
}

CardRecord CardSearchForm::ReadWindow() {
  return pagePair_.Read();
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
      pagePair_.OpenPage2();
      break;
    case kIdCardSeite1:
      pagePair_.BackToPage1();
      break;
    default:
      break;
  }
}

void CardSearchForm::Search(CardSearchKind kind) {
  // Read into a copy before the form closes, so the handler gets the fields as they stood.
  const CardRecord criteria = ReadWindow();
  // The form goes first: the hits open in the card window. Its windows stay made until the
  // next opening, so this handler outlives the closing.
  pages_.CloseRequest();
  // No search starts if the form is still open or no handler was set.
  if (!IsOpen() && search_) search_(kind, criteria);
}

}  // namespace quend
