#pragma once
// The address list on paper: name, addresses and telephones of each card, in the order of the
// card index, from the whole card index or the hits of a search.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "cardindex/card_record.h"
#include "shared/file_result.h"
#include "shared/page_layout.h"

namespace quend {

// The cards of kartei.dat in the program directory that are not deleted, in the index's order.
// Reads only: neither index.dat nor kartei.dat is touched. A missing file holds no card.
FileResult ReadCardsInIndexOrder(const std::string& programDir, std::vector<CardRecord>& cards);

// heading names the cards ("Adressliste", "Adressliste - Suchergebnis").
std::unique_ptr<LayoutPrintout> AddressList(const std::vector<CardRecord>& cards,
                                            std::string heading, std::string_view today);

}  // namespace quend
