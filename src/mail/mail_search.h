#pragma once
// The mail log's search: fifteen fields of a form matched against every letter of a mail file as it
// is stored, and the lines of the hits.
#include <cstdint>
#include <string>
#include <vector>

#include "mail/mail_dialogs.h"
#include "mail/mail_record.h"
#include "shared/matcher.h"
#include "shared/result_list.h"

namespace quend {

// The hits of a search: a line per letter, in the file's order, each keyed by the letter's
// record number; made with LineOrder::kInsertion.
using MailHits = KeyedLines<uint32_t>;

// Whether the stored letter satisfies every one of the fifteen patterns of the form (Anrede,
// Titel and Amtsbez. take no part); an empty pattern asks for nothing. Name and Vorname are
// matched as names.
bool StoredMailMatches(MatchMode mode, const MailForm& pattern, const uint8_t* record);
// "0012:Müller, Hans [ Stadtwerke ]" for the stored letter with that number.
std::string StoredMailHitLine(const uint8_t* record, uint32_t number);
// Every hit among the first count letters of the stored file, in their order.
void CollectMailHits(MatchMode mode, const MailForm& pattern, const std::vector<uint8_t>& stored,
                     uint32_t count, MailHits& hits);

}  // namespace quend
