#pragma once
#include <vector>

#include "platform/dialog_template.h"

namespace quend {

// Every dialog template of the mail log.
std::vector<DialogTemplate> MailTemplates();

}  // namespace quend
