#pragma once
#include <vector>

#include "platform/dialog_template.h"

namespace quend {

// Every dialog template of the calendar: its three pages and its dialogs.
std::vector<DialogTemplate> CalendarTemplates();

}  // namespace quend
