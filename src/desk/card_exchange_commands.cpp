/*
 * Turns the card file into a vCard file and reads vCard bytes back into it, for use from a
 * terminal. Both commands work on a CardFile of their own, report failures in UTF-8 on err and
 * return the exit code. Export checks the source and the target, builds the index, then collects
 * and writes the cards. Import makes a plan first and prints its preview; just the write run goes
 * on to store that same plan.
 */
#include "desk/card_exchange_commands.h"

#include <unistd.h>

#include <cstring>

#include "cardindex/card_exchange.h"
#include "platform/codepage.h"
#include "shared/exchange_salt.h"
#include "shared/file_messages.h"
#include "shared/import_preview_dialog.h"
#include "shared/ini_file.h"

namespace quend {

namespace {

// The exit codes of the exchange commands (quend --help).
constexpr int kCommandDone = 0;
// Stands for failed writes and for results that are only partly complete too, not just for bad
// input.
constexpr int kCommandBadInput = 1;

// Gives "1 Karte", but "0 Karten" and "3 Karten"; callers choose the matching verb themselves.
std::string Cards(int n) { return std::to_string(n) + (n == 1 ? " Karte" : " Karten"); }

}  // namespace

int ExportCardsCommand(int argc, const char* const* argv, std::ostream& out, std::ostream& err,
                       const CardCommandEnv& env) {
  (void)out;
  if (argc != 3) {
    err << "quend: --export-kartei erwartet eine Datei, zum Beispiel:\n"
           "  quend --export-kartei adressen.vcf\n";
    return kCommandBadInput;
  }
  const std::string target = argv[2];
  CardFile cards(env.programDir, env.programDir);
  // The result of BuildIndex below is dropped, so an unreadable card file has to be reported here,
  // while errno still holds the reason.
  if (access(cards.CardPath().c_str(), R_OK) != 0) {
    err << "quend: Die Kartei " << cards.CardPath() << " kann nicht gelesen werden: "
        << std::strerror(errno) << "\n";
    return kCommandBadInput;
  }
  if (IsProgramFile(target, env.programDir)) {
    err << "quend: Die Datei „" << target
        << "“ gehört dem Programm und wird nicht überschrieben.\n";
    return kCommandBadInput;
  }
  // Only reads: the index is built from kartei.dat, index.dat stays as it is.
  (void)cards.BuildIndex(1);
  IniFile ini(env.settingsDir + "quend.ini");
  const CardExport data = ExportCards(cards, nullptr, ExchangeSalt(ini), env.clock->Now());
  if (FileResult r = WriteCardExport(data, target); !r.ok()) {
    err << "quend: Die Datei „" << target << "“ kann nicht geschrieben werden: "
        << std::strerror(r.err) << "\n";
    return kCommandBadInput;
  }
  // The file is already written at this point and stays; the exit code 1 tells a script that it is
  // incomplete.
  if (data.unreadable > 0) {
    err << "quend: " << data.unreadable
        << (data.unreadable == 1 ? " Karte oder Bemerkung konnte" : " Karten oder Bemerkungen konnten")
        << " nicht gelesen werden und fehlt in der Datei.\n";
    return kCommandBadInput;
  }
  return kCommandDone;
}

int ImportCardsCommand(const std::string& source, std::string_view bytes, bool write,
                       std::ostream& out, std::ostream& err, const CardCommandEnv& env) {
  CardFile cards(env.programDir, env.programDir);
  if (write) {
    // As at a start of the desk: a missing card file comes back from its copy.
    if (!cards.OpenCardFile().ok()) {
      err << "quend: Die Kartei " << cards.CardPath()
          << " fehlt und lässt sich nicht anlegen; es wurde nichts importiert.\n";
      return kCommandBadInput;
    }
  } else {
    (void)cards.BuildIndex(1);
  }
  const CardImportPlan plan = PlanCardImport(cards, bytes, Utf8ToCp1252(source));
  if (!plan.file.ok()) {
    // A preview run never called OpenCardFile, so it has nothing to close.
    if (write) cards.CloseCardFile();
    err << "quend: " << TerminalText(VCardErrorText(Utf8ToCp1252(source), plan.file)) << "\n";
    return kCommandBadInput;
  }
  out << Cp1252ToUtf8(ImportPreviewText(plan.preview));
  if (!write) {
    out << "Es wurde nichts geschrieben. Mit --ja wird importiert.\n";
    out.flush();
    // The flush comes first so that output still buffered can fail here: a preview that could not
    // be written out ends with 1.
    return out ? kCommandDone : kCommandBadInput;
  }
  const CardImportResult done = ImportCards(cards, plan);
  // The next start finds the index as the files are now.
  cards.CloseCardFile();
  // The card file is already closed, so each return below may leave directly. A failed backup
  // means nothing was stored; the two later failures can follow some stored cards, hence their
  // count.
  if (!done.backup.ok()) {
    err << "quend: Die Sicherheitskopie vor dem Import kann nicht angelegt werden: "
        << TerminalText(FileFailureMessage(FileTask::kSaveCard, done.backup).text)
        << "\nEs wurde nichts importiert.\n";
    return kCommandBadInput;
  }
  if (done.indexFull) {
    err << "quend: Die Kartei hat keinen Platz für weitere Karten. " << Cards(done.stored)
        << (done.stored == 1 ? " wurde" : " wurden") << " importiert.\n";
    return kCommandBadInput;
  }
  if (!done.file.ok()) {
    err << "quend: " << TerminalText(FileFailureMessage(FileTask::kSaveCard, done.file).text)
        << "\n" << Cards(done.stored) << (done.stored == 1 ? " wurde" : " wurden")
        << " importiert, die übrigen nicht.\n";
    return kCommandBadInput;
  }
  out << Cards(done.stored) << (done.stored == 1 ? " wurde" : " wurden")
      << " in die Kartei übernommen.\n";
  out.flush();
  return out ? kCommandDone : kCommandBadInput;
}

}  // namespace quend
