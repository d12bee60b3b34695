#pragma once
#include <vector>

#include "platform/dialog_template.h"

namespace quend {

// Every dialog template of the card index.
std::vector<DialogTemplate> CardIndexTemplates();

}  // namespace quend
