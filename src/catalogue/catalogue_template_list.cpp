#include "catalogue/catalogue_template_list.h"

namespace quend {

// The library declares no dialog of its own: its lists are the shared result lists.
std::vector<DialogTemplate> CatalogueTemplates() {
  return {};
}

}  // namespace quend
