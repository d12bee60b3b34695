#include "cardindex/card_template_list.h"

#include "cardindex/address_text.h"
#include "cardindex/card_notes.h"

namespace quend {

std::vector<DialogTemplate> CardIndexTemplates() {
  return {
      CardNoteDialogTemplate(),
      AddressTextTemplate(),
  };
}

}  // namespace quend
