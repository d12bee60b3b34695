#pragma once
// The mail log's search: fifteen fields of a form matched against every letter of a book as it
// is stored, and the lines of the hits.
#include <cstdint>
#include <string>
#include <vector>

#include "mail/mail_dialogs.h"
#include "mail/mail_record.h"
#include "shared/list_state.h"
#include "shared/matcher.h"
#include "shared/result_list.h"

namespace quend {

// Whether the stored letter satisfies every one of the fifteen patterns of the form (Anrede,
// Titel and Amtsbez. take no part).
bool StoredMailMatches(const ListState& lists, MatchMode mode, const MailForm& pattern,
                       const uint8_t* record);
// "0012:Müller, Hans [ Stadtwerke ]" for the stored letter with that number.
std::string StoredMailHitLine(const uint8_t* record, uint32_t number);
// The lines of every hit among the first count letters of the stored book, in their order.
void CollectMailHits(const ListState& lists, MatchMode mode, const MailForm& pattern,
                     const std::vector<uint8_t>& book, uint32_t count, ResultLines& lines);

}  // namespace quend
