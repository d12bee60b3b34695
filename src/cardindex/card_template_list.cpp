#include "cardindex/card_template_list.h"

#include "cardindex/address_text.h"
#include "cardindex/card_notes.h"
#include "cardindex/card_overview.h"

namespace quend {

std::vector<DialogTemplate> CardIndexTemplates() {
  return {
      CardNoteDialogTemplate(),
      CardOverviewTemplate(),
      AddressTextTemplate(),
  };
}

}  // namespace quend
