/*
 * Leads the user through an export or import of the cards: choose a file, do the work under a
 * clock cursor, then tell the outcome. Export builds the whole text before it touches the chosen
 * file. Import reads, plans and shows the preview before anything is written, and each step that
 * fails ends the run. Its return value reports whether cards were written, even after a partial
 * failure, because the positions a caller holds may then no longer be right.
 */
#include "cardindex/card_exchange_dialogs.h"

#include <cstring>
#include <string>

#include "cardindex/card_exchange.h"
#include "platform/ansi_text.h"
#include "platform/codepage.h"
#include "shared/exchange_salt.h"
#include "shared/file_messages.h"
#include "shared/import_preview_dialog.h"

namespace quend {

namespace {

constexpr const char* kExportCaption = "Quendelhof - Kartei exportieren";
constexpr const char* kImportCaption = "Quendelhof - Kartei importieren";
constexpr const char* kCardErrorCaption = "Quendelhof - Fehler";

FileChoice CardFileChoice(bool save) {
  FileChoice c;
  c.save = save;
  c.caption = save ? "Kartei exportieren" : "Kartei importieren";
  c.filters = {{"vCard-Dateien", "*.vcf *.vcard"}};
  if (save) {
    c.suggestedName = "kartei.vcf";
    c.defaultSuffix = "vcf";
  }
  return c;
}

std::string Cards(int n) { return std::to_string(n) + (n == 1 ? " Karte" : " Karten"); }

}  // namespace

std::vector<MenuItem> CardExchangeMenuEntries() {
  // The texts are Windows-1252, where \x85 is the ellipsis.
  return {MenuItem::Separator(), MenuItem::Command(kSysCardExport, "Kartei e&xportieren\x85"),
          MenuItem::Command(kSysCardImport, "Kartei &importieren\x85")};
}

void RunCardExport(Application& app, CardFile& cards, const std::vector<int>* positions,
                   Dialog* owner) {
  Platform& platform = app.platform();
  const std::string path = platform.ChooseFile(CardFileChoice(true), owner);
  // An empty path means no file was chosen, so the export ends without a message.
  if (path.empty()) return;
  if (IsProgramFile(path, app.ProgramDir())) {
    // The literal is split after \xFC because a hex escape takes in every hex digit that follows,
    // and the "be" of the next word would become part of it. \x84 and \x93 are the German
    // quotation marks.
    platform.MessageBox("Die Datei \x84" + ChosenFileName(path) +
                            "\x93 geh\xF6rt dem Programm und wird nicht \xFC" "berschrieben.\r"
                            "Die Kartei wurde nicht exportiert.",
                        kCardErrorCaption, MbIcon::kStop);
    return;
  }
  platform.SetCursor(CursorShape::kClock);
  const CardExport data = ExportCards(cards, positions, ExchangeSalt(app.ini()),
                                      platform.clock().Now());
  const FileResult r = WriteCardExport(data, path);
  platform.SetCursor(CursorShape::kArrow);
  if (!r.ok()) {
    platform.MessageBox("Die Datei \x84" + ChosenFileName(path) +
                            "\x93 kann nicht geschrieben werden.\rDie Kartei wurde nicht "
                            "exportiert.",
                        kCardErrorCaption, MbIcon::kStop);
    return;
  }
  std::string text = "Die Kartei steht jetzt in der Datei \x84" + ChosenFileName(path) + "\x93:\r" +
                     Cards(data.cards) + ".";
  // The two counts can overlap: a card whose note could not be read is exported and also counted
  // as unreadable. Ten cards with one such note give "10 Karten." and a line about 1 missing item.
  if (data.unreadable > 0)
    text += "\r" + std::to_string(data.unreadable) +
            (data.unreadable == 1 ? " Karte oder Bemerkung konnte" : " Karten oder Bemerkungen konnten") +
            " nicht gelesen werden und fehlt.";
  platform.MessageBox(text, kExportCaption,
                      data.unreadable > 0 ? MbIcon::kStop : MbIcon::kInformation);
}

bool RunCardImport(Application& app, CardFile& cards, Dialog* owner) {
  Platform& platform = app.platform();
  const std::string path = platform.ChooseFile(CardFileChoice(false), owner);
  if (path.empty()) return false;
  std::string bytes;
  if (FileResult read = ReadExchangeFile(path, bytes); !read.ok()) {
    platform.MessageBox("Die Datei \x84" + ChosenFileName(path) + "\x93 kann nicht gelesen werden" +
                            (read.err == EFBIG ? ": Sie ist zu gro\xDF." : "."),
                        kCardErrorCaption, MbIcon::kStop);
    return false;
  }
  platform.SetCursor(CursorShape::kClock);
  const CardImportPlan plan = PlanCardImport(cards, bytes, Utf8ToCp1252(path));
  platform.SetCursor(CursorShape::kArrow);
  if (!plan.file.ok()) {
    platform.MessageBox(VCardErrorText(ChosenFileName(path), plan.file), kCardErrorCaption, MbIcon::kStop);
    return false;
  }
  // Up to here the card file has only been read, so declining the preview leaves it as it was.
  if (!RunImportPreview(platform, plan.preview, owner)) return false;

  platform.SetCursor(CursorShape::kClock);
  // A termination ends the import between two cards and asks nothing.
  const CardImportResult done =
      ImportCards(cards, plan, [&platform] { return platform.TerminationRequested(); });
  // Handled before the other outcomes, so that a program being ended shows no further message.
  // Cards stored before the stop still make the result true.
  if (done.stopped) return done.stored > 0;
  platform.SetCursor(CursorShape::kArrow);
  // ImportCards copies the files before its first card write, so a failed copy means that no card
  // was added and the result is false.
  if (!done.backup.ok()) {
    platform.MessageBox(
        "Die Sicherheitskopie der Kartei kann nicht angelegt werden.\rEs wurde nichts importiert.",
        kCardErrorCaption, MbIcon::kStop);
    return false;
  }
  // The plan had already limited itself to the free slots, so this is reached only when the index
  // gained entries after planning. With three cards stored before it filled up, the message names
  // 3 and the result is true.
  if (done.indexFull) {
    platform.MessageBox("Die Kartei hat keinen Platz f\xFCr weitere Karten.\r" +
                            Cards(done.stored) + (done.stored == 1 ? " wurde" : " wurden") +
                            " importiert.",
                        kCardErrorCaption, MbIcon::kStop);
    return done.stored > 0;
  }
  if (!done.file.ok()) {
    // Two messages follow each other: the first tells what went wrong with the file, the second
    // how many cards were stored before the failure and remain in the index.
    ShowFileFailure(platform, FileTask::kSaveCard, done.file);
    platform.MessageBox(Cards(done.stored) + (done.stored == 1 ? " wurde" : " wurden") +
                            " importiert, die \xFC" "brigen nicht.",
                        kCardErrorCaption, MbIcon::kStop);
    return done.stored > 0;
  }
  platform.MessageBox(Cards(done.stored) + (done.stored == 1 ? " wurde" : " wurden") +
                          " in die Kartei \xFC" "bernommen.\rDie Sicherheitskopie vorher hat die "
                          "Endung BAK.",
                      kImportCaption, MbIcon::kInformation);
  return done.stored > 0;
}

}  // namespace quend
