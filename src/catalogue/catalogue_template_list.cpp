/*
 * Copies the library's two function-held dialog templates into a new vector on each call.
 */
#include "catalogue/catalogue_template_list.h"

#include "catalogue/library_entry_window.h"
#include "catalogue/library_lists.h"

namespace quend {

std::vector<DialogTemplate> CatalogueTemplates() {
  return {LibraryEntryDialogTemplate(), SearchNameTemplate()};
}

}  // namespace quend
