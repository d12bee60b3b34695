#pragma once
#include <vector>

#include "platform/dialog_template.h"

namespace quend {

// Every dialog template of the library.
std::vector<DialogTemplate> CatalogueTemplates();

}  // namespace quend
