#pragma once
// The mail log's search: fifteen fields of a form matched against every letter of a book, and
// the lines of the hits.
#include <string>
#include <vector>

#include "mail/mail_dialogs.h"
#include "mail/mail_record.h"
#include "shared/list_state.h"
#include "shared/matcher.h"
#include "shared/result_list.h"

namespace quend {

// Whether the letter satisfies every one of the fifteen patterns of the form (Anrede, Titel
// and Amtsbez. take no part).
bool MailMatches(const ListState& lists, MatchMode mode, const MailForm& pattern,
                 const MailRecord& mail);
// "0012:Müller, Hans [ Stadtwerke ]".
std::string MailHitLine(const MailRecord& mail);
// The lines of every hit, in the order of the letters.
void CollectMailHits(const ListState& lists, MatchMode mode, const MailForm& pattern,
                     const std::vector<MailRecord>& letters, ResultLines& lines);

}  // namespace quend
