/*
 * Builds a German question from the caller's texts, shows it in a message box and turns the id of
 * the pressed button into the answer the sync run acts on. Nothing is remembered between two
 * questions.
 */
#include "shared/sync_questions.h"

#include "platform/ansi_text.h"
#include "platform/dialog.h"

namespace quend {

ConflictChoice PlatformSyncQuestions::AskConflict(const std::string& book, const std::string& mine,
                                                  const std::string& server) {
  // Only the literals with umlauts need _ansi, the rest being plain ASCII. The texts in mine and
  // server are joined as they come.
  const std::string text = book + ": Dieser Eintrag wurde hier und auf dem Server geändert."_ansi +
                           "\r\rHier: " + mine + "\rServer: " + server +
                           "\r\rJa: die Fassung des Servers übernehmen"_ansi +
                           "\rNein: die eigene Fassung behalten" +
                           "\rAbbrechen: beide Fassungen behalten";
  switch (platform_.MessageBox(text, kSyncCaption, MbIcon::kQuestion, MbButtons::kYesNoCancel,
                               kIdCancel)) {
    case kIdYes:
      return ConflictChoice::kKeepServer;
    case kIdNo:
      return ConflictChoice::kKeepMine;
    // Cancel lands here, and so does an id that is neither Yes nor No.
    default:
      return ConflictChoice::kKeepBoth;
  }
}

bool PlatformSyncQuestions::ConfirmDeletions(const std::string& book, int here, int there) {
  const std::string text = book + ": Dieser Abgleich würde hier "_ansi + std::to_string(here) +
                           " und auf dem Server " + std::to_string(there) +
                           " Einträge löschen.\rSollen sie gelöscht werden?"_ansi;
  // Only an explicit Yes permits the deletions.
  return platform_.MessageBox(text, kSyncCaption, MbIcon::kQuestion, MbButtons::kYesNo, kIdNo) ==
         kIdYes;
}

}  // namespace quend
