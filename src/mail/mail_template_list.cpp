#include "mail/mail_template_list.h"

#include "mail/mail_dialogs.h"

namespace quend {

// The entry dialogs and search forms; the lists are the shared result lists.
std::vector<DialogTemplate> MailTemplates() {
  return {MailEntryTemplate(kMailIncoming), MailEntryTemplate(kMailOutgoing),
          MailSearchTemplate(kMailIncoming), MailSearchTemplate(kMailOutgoing)};
}

}  // namespace quend
