#include "mail/mail_template_list.h"

namespace quend {

// The mail log declares no dialog of its own: its lists are the shared result lists.
std::vector<DialogTemplate> MailTemplates() {
  return {};
}

}  // namespace quend
