#pragma once
// The printout of one card: names, the three addresses, the telephone numbers in two columns,
// the e-mail address and, when the user wants it, the note. The lines go through the text file
// print.tmp and are printed with the text printout.
#include <string>
#include <string_view>
#include <vector>

#include "cardindex/card_notes.h"
#include "cardindex/card_record.h"
#include "platform/printer.h"
#include "shared/application.h"
#include "shared/text_printout.h"

namespace quend {

// The lines of the printout from the date line down to "Bemerkung:".
std::vector<std::string> CardPrintoutLines(const CardRecord& card, std::string_view today);
// A note cut into lines of 50 to 60 characters, each ending with a blank where it can; a line
// break counts as one blank. The last line is always the empty one after the text, so an empty
// note gives one empty line.
std::vector<std::string> NoteLines(std::string_view noteText);

// Prints the card as its fields stand in the card window (saved or not) after asking whether to
// print the note. note is the card window's note of the card: an edited note is printed as
// edited, any other is read from the store under its number and stays loaded. print.tmp is
// written into printDir ("" = the current working directory) and deleted again. Cancel at the
// note question prints nothing (kCancelled); a print.tmp that cannot be written or read is told
// to the user and nothing is printed (kFailed).
PrintResult PrintCard(Application& app, Dialog* parent, const CardRecord& card, CardNotes& store,
                      NoteEdit& note, const std::string& printDir = "");

}  // namespace quend
