#pragma once
#include <vector>

#include "platform/dialog_template.h"

namespace quend {

// Every dialog template of the desk: its three outfits and its dialogs.
std::vector<DialogTemplate> DeskTemplates();

}  // namespace quend
