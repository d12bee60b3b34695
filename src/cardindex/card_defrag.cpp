// The defragmentation of the card file and the birthday list it hands to the calendar.
#include <algorithm>
#include <map>
#include <cctype>
#include <vector>

#include "cardindex/card_file.h"
#include "shared/date_time.h"
#include "shared/record_file.h"
#include "shared/save_file.h"
#include "shared/sync_shadow.h"
#include "shared/text_ops.h"

namespace quend {

namespace {

// TT.MM.JJ of a date that exists.
bool IsDateText(std::string_view t) {
  if (t.size() != 8 || t[2] != '.' || t[5] != '.') return false;
  for (size_t i : {0, 1, 3, 4, 6, 7})
    if (!std::isdigit(static_cast<unsigned char>(t[i]))) return false;
  return WeekdayOf(t) != kInvalidWeekday;
}

}  // namespace

std::string BirthdayLine(const CardRecord& card) {
  std::string line(card.geb.view());
  line += ' ';
  if (!card.vorname.empty()) {
    line += card.vorname.view();
    line += ' ';
  }
  line += card.name.view();
  line += "\r\n";
  return line;
}

bool CardDefragmentDue(std::string_view last, std::string_view today) {
  // "default" and anything that is not a date alike: a damaged key must not stop the
  // defragmentation for good.
  if (last == "default" || !IsDateText(last)) return true;
  return DayDistance(last, today) < -29;
}

CardDefragResult CardFile::Defragment() {
  CardDefragResult result;
  RecordFile file(cardPath_, kCardRecordSize);
  std::vector<uint8_t> bytes;
  uint32_t count = 0;
  result.cards = file.ReadAll(bytes, count);
  if (!result.cards.ok()) return result;

  std::string cards, births;
  cards.reserve(bytes.size());
  std::map<std::string, std::string> numbers;  // old card number → new, for the sync's shadow
  std::vector<bool> taken(static_cast<size_t>(count) + 1, false);
  std::vector<bool> keepNotes(0x10000, false);
  auto take = [&](uint32_t n) {
    const uint8_t* raw = bytes.data() + (n - 1) * static_cast<size_t>(kCardRecordSize);
    if (raw[kCardInUseOffset] == kCardDeleted) return;
    cards.append(reinterpret_cast<const char*>(raw), kCardRecordSize);  // still scrambled
    numbers[std::to_string(n)] = std::to_string(cards.size() / kCardRecordSize);
    keepNotes[ReadCardU16(raw + kCardNoteOffset)] = true;
    if (raw[kCardGebOffset] == 0) return;  // no birth date
    // Only the three fields of the line are unscrambled.
    CardRecord card;
    card.geb = CountedString<10>::Decode(raw + kCardGebOffset);
    card.name = CountedString<25>::Decode(raw + card_layout::kName.offset);
    card.vorname = CountedString<20>::Decode(raw + card_layout::kVorname.offset);
    ScrambleText(card.geb);
    ScrambleText(card.name);
    ScrambleText(card.vorname);
    NormaliseBirthDate(card);
    births += BirthdayLine(card);
  };
  // Index order; a record number out of range or named twice is not a card of its own.
  for (const auto& e : index_.entries()) {
    uint32_t n = e.recordNumber;
    if (n < 1 || n > count || taken[n]) continue;
    taken[n] = true;
    take(n);
  }
  // Cards that have no slot (a foreign file of more than 5000 records) are kept behind.
  for (uint32_t n = 1; n <= count; ++n)
    if (!taken[n]) take(n);

  // A file already in order with no deleted card stays as it is (and is not written again).
  bool unchanged = cards.size() == bytes.size() &&
                   std::equal(cards.begin(), cards.end(), bytes.begin(),
                              [](char a, uint8_t b) { return static_cast<uint8_t>(a) == b; });
  // The sync pairs cards with server objects by their numbers. The new numbers go into its
  // shadow first, to hold only once the new kartei.dat is in place: its rename stays the one
  // commit point.
  const std::string shadowPath = ShadowPathBeside(cardPath_);
  SyncShadow shadow;
  bool remap = false;
  if (!unchanged && shadow.Load(shadowPath).ok() && !shadow.damaged() &&
      shadow.PrepareRemap(kCardShadowBook, numbers, FileStamp(cardPath_))) {
    result.cards = shadow.Save(shadowPath);
    if (!result.cards.ok()) return result;
    remap = true;
  }
  if (!unchanged) {
    result.cards = file.ReplaceAll(cards);
    if (!result.cards.ok()) return result;
  }
  // Settled at once; after a crash here the next sync settles it.
  if (remap && shadow.SettleRemap(kCardShadowBook, FileStamp(cardPath_))) (void)shadow.Save(shadowPath);
  // From here on the new file stands; what follows cannot undo it.
  keepNotes[0] = false;
  result.notes = notes_.CompactNotes(&keepNotes);
  result.birthdays = ReplaceFile(BirthdayPath(), births);
  // The index of the new file, from the records in hand: the file holds just these.
  if (unchanged)
    IndexRecords(bytes.data(), count);
  else
    IndexRecords(reinterpret_cast<const uint8_t*>(cards.data()),
                 static_cast<uint32_t>(cards.size() / kCardRecordSize));
  // The calendar is asked to read only a list that is whole.
  if (result.birthdays.ok()) birthdayListWaiting_ = true;
  return result;
}

}  // namespace quend
