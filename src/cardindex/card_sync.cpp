/*
 * Flattens cards and their notes into byte records that the sync can compare, converts these to
 * and from vCards, and writes incoming records back to the card file. A record is the encoded card
 * at its fixed size followed by the note text, so a changed note alone makes it differ. Keys are
 * decimal card numbers, not positions; Replace and Remove look up the position first, and a write
 * hands back the key through Written, which also keeps the text of a failure.
 */
#include "cardindex/card_sync.h"

#include "cardindex/vcard_mapping.h"
#include "shared/file_messages.h"

namespace quend {

std::string CardSyncBook::CardBytes(const CardRecord& card, const std::string& note) {
  CardRecord plain = card;
  plain.noteNumber = 0;  // where the note is stored is no part of the card's content
  plain.inUse = kCardInUse;
  uint8_t raw[kCardRecordSize];
  EncodeCard(plain, raw, false);
  return std::string(reinterpret_cast<const char*>(raw), kCardRecordSize) + note;
}

void CardSyncBook::FromBytes(const std::string& record, CardRecord& card, std::string& note) {
  std::string raw = record.substr(0, kCardRecordSize);
  // A record that is too short is filled with zero bytes, so DecodeCard gets a whole buffer to
  // read.
  raw.resize(kCardRecordSize, '\0');
  card = DecodeCard(reinterpret_cast<const uint8_t*>(raw.data()), false);
  note = record.size() > kCardRecordSize ? record.substr(kCardRecordSize) : std::string();
}

bool CardSyncBook::Settle(SyncShadow& shadow) {
  return shadow.SettleRemap(kCardShadowBook, FileStamp(cards_.CardPath()));
}

FileResult CardSyncBook::List(std::vector<LocalItem>& out) {
  out.clear();
  for (int p = 1; p <= cards_.EntryCount(); ++p) {
    uint16_t number = 0;
    if (cards_.index().LookupPosition(p, number) != CardStatus::kFound) continue;
    CardRecord card;
    const CardStatus read = cards_.ReadCard(p, card);
    if (read == CardStatus::kDeleted) continue;
    // One unreadable card or note fails the whole listing; out then still holds the items gathered
    // so far, so check the result before using them.
    if (read != CardStatus::kFound) return FileResult::Failed(FileOp::kRead, cards_.CardPath(), EIO);
    std::string note;
    if (card.noteNumber != 0 && cards_.notes().ReadNote(card.noteNumber, note) != CardStatus::kFound)
      return FileResult::Failed(FileOp::kRead, cards_.notes().path(), EIO);
    out.push_back({std::to_string(number), CardBytes(card, note)});
  }
  return {};
}

std::string CardSyncBook::Encode(const std::string& record, const std::string& uid) {
  CardRecord card;
  std::string note;
  FromBytes(record, card, note);
  return CardToVCard(card, note, uid, clock_.Now());
}

std::string CardSyncBook::Patch(const std::string& original, const std::string& record) {
  CardRecord card;
  std::string note;
  FromBytes(record, card, note);
  std::string patched;
  if (PatchVCard(original, card, note, clock_.Now(), patched)) return patched;
  // Not one readable vCard: written anew under its UID, if it had one.
  const size_t at = original.find("\nUID:");
  // The value starts 5 characters after the line break found: with it at 20 and a CR at 28, 28 -
  // 20 - 5 takes 3 characters. Without a line end the length stays huge and substr stops at the
  // end of the text.
  std::string uid = at == std::string::npos ? NewSyncUid()
                                            : original.substr(at + 5, original.find_first_of("\r\n", at + 5) - at - 5);
  return CardToVCard(card, note, uid, clock_.Now());
}

bool CardSyncBook::Decode(const std::string& text, std::string& record, std::vector<std::string>& lost) {
  ImportedCard imported;
  if (!CardFromVCardText(text, imported) || imported.empty) return false;
  record = CardBytes(imported.card, imported.note);
  const std::string who = Describe(record);
  // Appended, never cleared, so each line names its card.
  for (const std::string& change : imported.changes) lost.push_back("Kartei, " + who + ": " + change);
  return true;
}

std::string CardSyncBook::Identity(const std::string& record) {
  CardRecord card;
  std::string note;
  FromBytes(record, card, note);
  // The separator keeps "AB" + "C" from matching "A" + "BC".
  return card.name.str() + '\x1F' + card.vorname.str() + '\x1F' + card.institution1.str() + '\x1F' +
         card.geb.str();
}

std::string CardSyncBook::Describe(const std::string& record) {
  CardRecord card;
  std::string note;
  FromBytes(record, card, note);
  std::string text = card.vorname.str();
  if (!card.name.empty()) text += (text.empty() ? "" : " ") + card.name.str();
  if (text.empty()) text = card.institution1.str();
  return text;
}

// The position of the card a key names; 0 when none (a key from a damaged shadow included).
int CardSyncBook::PositionOfKey(const std::string& key) const {
  if (key.empty() || key.size() > 5 || key.find_first_not_of("0123456789") != std::string::npos) return 0;
  const unsigned long number = std::stoul(key);
  // Five digits can still exceed 16 bits: 70000 would be cast to 4464, another card's number.
  if (number == 0 || number > 0xFFFF) return 0;
  return cards_.index().PositionOf(static_cast<uint16_t>(number));
}

LocalWrite CardSyncBook::Written(const CardResult& result, std::string& key) {
  if (result.status == CardStatus::kIndexFull) return LocalWrite::kNoRoom;
  if (result.status != CardStatus::kFound) {
    // A failed status may come with a file result that is ok; a general write error then stands
    // in, so that the message has a failure to describe.
    const FileResult file =
        result.file.ok() ? FileResult::Failed(FileOp::kWrite, cards_.CardPath(), EIO) : result.file;
    failure_ = FileFailureMessage(FileTask::kSaveCard, file).text;
    return LocalWrite::kFailed;
  }
  uint16_t number = 0;
  if (cards_.index().LookupPosition(result.position, number) != CardStatus::kFound) {
    failure_ = FileFailureMessage(FileTask::kSaveCard,
                                  FileResult::Failed(FileOp::kWrite, cards_.CardPath(), EIO)).text;
    return LocalWrite::kFailed;
  }
  key = std::to_string(number);
  return LocalWrite::kDone;
}

LocalWrite CardSyncBook::Add(const std::string& record, std::string& key) {
  CardRecord card;
  NoteEdit note;
  FromBytes(record, card, note.text);
  card.noteNumber = 0;
  note.state = NoteState::kEdited;
  // Position 0 writes a new card, and a record without note text passes no note edit.
  const CardResult result = cards_.WriteCard(0, card, note.text.empty() ? nullptr : &note);
  return Written(result, key);
}

LocalWrite CardSyncBook::Replace(const std::string& key, const std::string& record, std::string& newKey) {
  const int position = PositionOfKey(key);
  CardRecord now;
  if (position == 0 || cards_.ReadCard(position, now) != CardStatus::kFound) {
    return Add(record, newKey);  // gone meanwhile: the server's card comes in new
  }
  CardRecord card;
  NoteEdit note;
  note.Show(now.noteNumber);
  FromBytes(record, card, note.text);
  // Records carry note number 0, so the card's present number is put back to keep its note
  // attached.
  card.noteNumber = now.noteNumber;
  note.state = NoteState::kEdited;
  // Unlike in Add, the edit is passed even with empty text, so a note emptied on the server is
  // handed on too.
  const CardResult result = cards_.WriteCard(position, card, &note);
  return Written(result, newKey);
}

LocalWrite CardSyncBook::Remove(const std::string& key) {
  const int position = PositionOfKey(key);
  if (position == 0) return LocalWrite::kDone;  // gone already
  const CardResult result = cards_.DeleteCard(position);
  // An entry already deleted counts as done, so a repeated removal succeeds.
  if (result.status == CardStatus::kFound || result.status == CardStatus::kDeleted) return LocalWrite::kDone;
  std::string unused;
  return Written(result, unused);
}

}  // namespace quend
