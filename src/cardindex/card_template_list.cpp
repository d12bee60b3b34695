/*
 * Collects the card index's dialog templates in one list; both card pages come twice, once in
 * their default kind and once as the search form.
 */
#include "cardindex/card_template_list.h"

#include "cardindex/address_text.h"
#include "cardindex/card_note_dialog.h"
#include "cardindex/card_pages.h"

namespace quend {

std::vector<DialogTemplate> CardIndexTemplates() {
  return {CardNoteDialogTemplate(),
          AddressTextTemplate(),
          CardPageTemplate(kCardPage1),
          CardPageTemplate(kCardPage2),
          CardPageTemplate(kCardPage1, CardPageKind::kSearch),
          CardPageTemplate(kCardPage2, CardPageKind::kSearch)};
}

}  // namespace quend
