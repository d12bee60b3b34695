// The mapping of the import on any vCard: it never crashes, every field keeps to its capacity
// and the note to 1000 characters, a card written out again reads back as the same card, and
// the patch of the vCard with its own card reads back as that card too.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "cardindex/card_notes.h"
#include "cardindex/vcard_mapping.h"

namespace {

const quend::ClockTime kNow{2027, 1, 2, 19, 20, 0, 6};

void Check(bool ok) {
  if (!ok) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace quend;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const VCardFile file = ReadVCards(bytes);
  for (const VCard& v : file.cards) {
    ImportedCard first = CardFromVCard(v);
    NormaliseBirthDate(first.card);
    Check(first.note.size() <= kNoteTextMax);
    Check(first.mapped.size() == v.lines.size());
    const std::string text = CardToVCard(first.card, first.note, "urn:uuid:f", kNow);
    ImportedCard again;
    Check(CardFromVCardText(text, again));
    NormaliseBirthDate(again.card);
    Check(again.card == first.card);
    Check(again.note == first.note);
    Check(again.changes.empty());

    if (file.cards.size() == 1) {
      std::string patched;
      Check(PatchVCard(bytes, first.card, first.note, kNow, patched));
      ImportedCard back;
      Check(CardFromVCardText(patched, back));
      NormaliseBirthDate(back.card);
      Check(back.card == first.card);
    }
  }
  return 0;
}
