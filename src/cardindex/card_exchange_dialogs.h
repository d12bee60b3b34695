#pragma once
// "Kartei exportieren…" and "Kartei importieren…" from the desk's menu and the card window's
// system menu: the file dialog, the preview, the messages. The work itself is the card file's
// (card_exchange.h).
#include <vector>

#include "cardindex/card_file.h"
#include "platform/dialog_template.h"
#include "shared/application.h"

namespace quend {

// The entries of the card window's system menu.
constexpr int kSysCardExport = 250;
constexpr int kSysCardImport = 251;
std::vector<MenuItem> CardExchangeMenuEntries();

// Asks for a file and writes the cards into it: the cards at positions (a hit list), or every
// card. Tells what was written or what failed.
void RunCardExport(Application& app, CardFile& cards, const std::vector<int>* positions,
                   Dialog* owner);
// Asks for a file, shows its preview and, with "Importieren", writes its cards into the card
// index after one backup copy. The card window must be closed: positions change. True when
// cards were written.
bool RunCardImport(Application& app, CardFile& cards, Dialog* owner);

}  // namespace quend
