/*
 * Gathers the templates of the book dialog and the name search into one vector.
 */
#include "catalogue/catalogue_template_list.h"

#include "catalogue/book_lists.h"
#include "catalogue/book_window.h"

namespace quend {

std::vector<DialogTemplate> CatalogueTemplates() {
  return {BookDialogTemplate(), SearchNameTemplate()};
}

}  // namespace quend
