#pragma once
// The address text of a card (DLG_ADRESSEN): one of its three postal addresses as a block of
// lines ready for a letter, which the user may adjust and copy to the clipboard.
#include <string>

#include "cardindex/card_record.h"
#include "platform/dialog.h"

namespace quend {

class Platform;

enum class AddressKind { kPost = 1, kPrivat = 2, kHaus = 3 };

// Controls of DLG_ADRESSEN.
enum AddressTextControl : int {
  kAddressText = 101,
  kAddressKindLabel = 103,
  kAddressNext = 130,  // "A&nschrift": the next kind of address
  kAddressCopy = 131,  // "&Kopie"
};

// "Post", "Privat" or "Haus".
const char* AddressKindName(AddressKind kind);
// Post -> Privat -> Haus -> Post.
AddressKind NextAddressKind(AddressKind kind);

// Lines 1 to 11 of the address, each ended by "\r\n"; lines 1 and 2 are always empty.
std::string ComposeAddress(const CardRecord& card, AddressKind kind);

// The dialog over the card window's page 1, for the card as its fields stand (saved or not).
// It stores nothing; returns when the user closes it.
void ShowAddressText(Platform& platform, Dialog* parent, const CardRecord& card);

const DialogTemplate& AddressTextTemplate();

}  // namespace quend
