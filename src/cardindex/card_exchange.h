#pragma once
// The card index as a vCard file and back, through the card file alone (no window): the export
// of all cards or of a hit list, the preview of an import, and the import itself through the
// card file's own card writes, after one backup copy of kartei.dat and bemerk.dat.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "cardindex/card_file.h"
#include "cardindex/vcard_mapping.h"
#include "platform/clock.h"
#include "shared/file_result.h"
#include "shared/import_preview.h"

namespace quend {

// The whole file as it is; a file larger than kVCardFileLimit is refused (EFBIG).
FileResult ReadExchangeFile(const std::string& path, std::string& bytes);

struct CardExport {
  std::string text;  // the vCards, UTF-8, CRLF
  int cards = 0;
  int unreadable = 0;  // positions whose card or note could not be read (left out)
};
// The cards in use in index order, or the cards at the given positions (a hit list), each with
// its note. Same cards, salt and clock: the same bytes.
CardExport ExportCards(CardFile& cards, const std::vector<int>* positions, std::string_view salt,
                       const ClockTime& now);
// ExportCards written to path as one safe replacement.
FileResult WriteCardExport(const CardExport& data, const std::string& path);
// True when path names one of the program's own files in programDir (a data file, its copy, a
// temporary file, quend.ini): an export never replaces one of them.
bool IsProgramFile(const std::string& path, const std::string& programDir);

// What an import will do, card by card, before anything is written.
struct CardImportPlan {
  VCardFile file;            // !file.ok(): a damaged or foreign file, nothing to import
  ImportPreview preview;     // one line per vCard, in file order
  std::vector<ImportedCard> toStore;  // what "Importieren" writes, in file order
};
// fileName as the user named it (UTF-8). Duplicates: a card of the index, or one earlier in the
// file, with the same Name, Vorname, Institution 1 and Geb.
CardImportPlan PlanCardImport(CardFile& cards, std::string_view bytes, const std::string& fileName);

struct CardImportResult {
  FileResult backup;  // the copy before the import could not be made: nothing was written
  FileResult file;    // a card write that failed: the cards before it are stored
  int stored = 0;
  bool indexFull = false;  // the index filled up during the import (cards written meanwhile)
  bool stopped = false;    // ended early on request: the cards before are stored
  bool ok() const { return backup.ok() && file.ok() && !indexFull && !stopped; }
};
// Copies kartei.dat and bemerk.dat to their ".bak" copies, then writes every card of the plan
// as a new card with its note. Each card is one commit of the card file; stop, asked before
// each card, ends the import between two cards (the program is being ended).
CardImportResult ImportCards(CardFile& cards, const CardImportPlan& plan,
                             const std::function<bool()>& stop = {});

}  // namespace quend
