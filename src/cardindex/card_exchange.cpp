/*
 * Turns cards into vCard text and vCard text back into cards. Export gathers the cards by index
 * position into one string, which a separate call writes to disk. Import takes two steps: planning
 * compares each vCard with the stored cards and writes nothing, then the second step copies the
 * data files and appends the planned cards. The plan relies on the index as it stood, so the card
 * file should not change in between.
 */
#include "cardindex/card_exchange.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstdint>

#include "platform/codepage.h"
#include "shared/save_file.h"
#include "shared/read_file.h"

namespace quend {
namespace {

// The results are the names OpenCardFile restores from: kartei.dat gives kartei.bak. A path
// without .dat comes back unchanged and would name the source itself, so pass only .dat paths.
std::string CopyName(const std::string& dataPath) {
  std::string copy = dataPath;
  if (copy.size() >= 4 && copy.compare(copy.size() - 4, 4, ".dat") == 0)
    copy.replace(copy.size() - 4, 4, ".bak");
  return copy;
}

// The "what" of a preview line: "Name, Vorname", else Institution 1.
std::string PreviewName(const CardRecord& c) {
  std::string what(c.name.view());
  if (!c.vorname.empty()) what += (what.empty() ? "" : ", ") + c.vorname.str();
  if (what.empty()) what = c.institution1.str();
  if (what.empty()) what = c.email.str();
  if (what.empty()) what = "(ohne Namen)";
  return what;
}

std::string Joined(const std::vector<std::string>& parts) {
  std::string out;
  for (const std::string& p : parts) out += (out.empty() ? "" : "; ") + p;
  return out;
}

}  // namespace

FileResult ReadExchangeFile(const std::string& path, std::string& bytes) {
  return ReadWholeFile(path, bytes, kVCardFileLimit);
}

CardExport ExportCards(CardFile& cards, const std::vector<int>* positions, std::string_view salt,
                       const ClockTime& now) {
  CardExport out;
  std::vector<int> all;
  // A null pointer means every position, an empty list exports nothing. The vector must outlive
  // the loop below, because positions then points to it.
  if (!positions) {
    for (int p = 1; p <= cards.EntryCount(); ++p) all.push_back(p);
    positions = &all;
  }
  std::vector<std::string> uids;  // equal cards get told apart by their occurrence
  for (int p : *positions) {
    CardRecord card;
    CardStatus s = cards.ReadCard(p, card);
    // A deleted card keeps its index position, so it is passed over without counting as
    // unreadable.
    if (s == CardStatus::kDeleted) continue;
    if (s != CardStatus::kFound) {
      ++out.unreadable;
      continue;
    }
    std::string note;
    if (card.noteNumber != 0 && cards.notes().ReadNote(card.noteNumber, note) != CardStatus::kFound)
      ++out.unreadable;  // the card goes out without the note it could not read
    int occurrence = 0;
    std::string uid;
    // A second card with the same content gets the same UID at occurrence 0, so 1, 2 and so on are
    // tried until the UID is unused in this export. The result depends on the card order.
    do {
      uid = CardUid(card, note, salt, occurrence++);
    } while (std::find(uids.begin(), uids.end(), uid) != uids.end());
    uids.push_back(uid);
    out.text += CardToVCard(card, note, uid, now);
    ++out.cards;
  }
  return out;
}

FileResult WriteCardExport(const CardExport& data, const std::string& path) {
  return ReplaceFile(path, data.text);
}

bool IsProgramFile(const std::string& path, const std::string& programDir) {
  const size_t slash = path.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash + 1);
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  for (char& c : name)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  // Resolving both folders lets different spellings and symbolic links of one directory compare
  // equal. A folder that cannot be resolved gives null and counts as a different one; free accepts
  // that null.
  char* a = realpath(folder.c_str(), nullptr);
  char* b = realpath(programDir.c_str(), nullptr);
  const bool same = a && b && std::string(a) == std::string(b);
  free(a);
  free(b);
  if (!same) return false;
  for (const char* end : {".dat", ".bak", ".tmp", ".ini", ".rcc", ".hlp", ".so", ".wav"})
    if (name.ends_with(end)) return true;
  return name == "quend";
}

CardImportPlan PlanCardImport(CardFile& cards, std::string_view bytes,
                              const std::string& fileName) {
  CardImportPlan plan;
  plan.preview.fileName = fileName;
  plan.file = ReadVCards(bytes);
  if (!plan.file.ok()) return plan;

  // The keys already there: from the index entries, whose Geb. needs the card itself.
  std::vector<CardRecord> present;
  for (int p = 1; p <= cards.EntryCount(); ++p) {
    CardRecord c;
    if (cards.ReadCard(p, c) == CardStatus::kFound) present.push_back(std::move(c));
  }
  // Deleted cards use up room too. With 4998 entries and three new cards, room goes from 2 to 0
  // and the third card is turned away.
  int room = kIndexSlots - cards.EntryCount();
  for (const VCard& v : plan.file.cards) {
    ImportedCard imported = CardFromVCard(v);
    // ReadCard normalises the stored Geb. in the same way, so the duplicate test compares like
    // with like.
    NormaliseBirthDate(imported.card);
    ImportPreviewLine line;
    line.what = PreviewName(imported.card);
    if (imported.empty || imported.group) {
      line.fate = ImportFate::kNotFitting;
      line.stored = false;
      line.reason = (imported.group ? "eine Gruppe von Kontakten, keine Karte (Zeile "
                                    : "leere vCard (Zeile ") +
                    std::to_string(v.firstLine) + ")";
      plan.preview.lines.push_back(std::move(line));
      continue;
    }
    // Tested before the room: a card already present is reported as such even when the index is
    // full, and it takes no slot. The second loop finds repeats within the file.
    bool duplicate = false;
    for (const CardRecord& c : present) duplicate |= SameCardKey(c, imported.card);
    for (const ImportedCard& c : plan.toStore) duplicate |= SameCardKey(c.card, imported.card);
    if (duplicate) {
      line.fate = ImportFate::kPresent;
      line.stored = false;
      plan.preview.lines.push_back(std::move(line));
      continue;
    }
    if (room <= 0) {
      line.fate = ImportFate::kNotFitting;
      line.stored = false;
      line.reason = "die Kartei ist voll (5000 Eintr\xE4ge, gel\xF6schte Karten eingeschlossen)";
      plan.preview.lines.push_back(std::move(line));
      continue;
    }
    --room;
    // A card that had to be altered shares kNotFitting with the rejected ones; only the stored
    // flag tells that it will be written.
    if (!imported.changes.empty()) {
      line.fate = ImportFate::kNotFitting;
      line.stored = true;
      line.reason = Joined(imported.changes);
    }
    plan.preview.replacedCharacters += imported.replacedCharacters;
    plan.preview.lines.push_back(std::move(line));
    plan.toStore.push_back(std::move(imported));
  }
  return plan;
}

CardImportResult ImportCards(CardFile& cards, const CardImportPlan& plan,
                             const std::function<bool()>& stop) {
  CardImportResult result;
  if (plan.toStore.empty()) return result;
  // One copy of the card file and the notes as they were before the import.
  for (const std::string& path : {cards.CardPath(), cards.notes().path()}) {
    std::string bytes;
    FileResult read = ReadWholeFile(path, bytes);
    if (read.missing()) continue;
    if (!read.ok()) {
      result.backup = read;
      return result;
    }
    if (FileResult copy = ReplaceFile(CopyName(path), bytes); !copy.ok()) {
      result.backup = copy;
      return result;
    }
  }
  for (const ImportedCard& imported : plan.toStore) {
    if (stop && stop()) {
      result.stopped = true;
      return result;
    }
    // WriteCard may change the card it is given, and the plan is const. The note number is cleared
    // because the card must not name a note already on file; position 0 appends.
    CardRecord card = imported.card;
    card.noteNumber = 0;
    NoteEdit note;
    note.text = imported.note;
    note.state = NoteState::kEdited;
    CardResult r = cards.WriteCard(0, card, imported.note.empty() ? nullptr : &note);
    if (r.status == CardStatus::kIndexFull) {
      result.indexFull = true;
      return result;
    }
    // A refusal that carries no file error is given EIO, as otherwise ok() would report success
    // for an import that broke off.
    if (r.status != CardStatus::kFound) {
      result.file = r.file.ok() ? FileResult::Failed(FileOp::kWrite, cards.CardPath(), EIO)
                                : r.file;
      return result;
    }
    ++result.stored;
  }
  return result;
}

}  // namespace quend
