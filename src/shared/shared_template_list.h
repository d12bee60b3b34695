#pragma once
#include <vector>

#include "platform/dialog_template.h"

namespace quend {

// Every dialog template of the shared services: the result lists and the input correction.
std::vector<DialogTemplate> SharedTemplates();

}  // namespace quend
