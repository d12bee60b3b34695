#pragma once
// The dialog "Abgleich mit einem Server" (DLG_ABGLEICH) and the window of the last run's report.
#include "platform/dialog.h"
#include "platform/dialog_template.h"
#include "shared/application.h"

namespace quend {

class DeskSync;

inline constexpr const char* kSyncDialogName = "DLG_ABGLEICH";
inline constexpr const char* kSyncReportName = "DLG_ABGLEICH_BERICHT";

enum SyncDialogControl : int {
  kIdAbgServer = 301,
  kIdAbgBenutzer = 302,
  kIdAbgKennwort = 303,
  kIdAbgPruefen = 304,
  kIdAbgHinweis = 305,
  kIdAbgKalender = 306,
  kIdAbgKalenderNeu = 307,
  kIdAbgKartei = 308,
  kIdAbgKarteiNeu = 309,
  kIdAbgStart = 310,
  kIdAbgMinuten = 311,
  kIdAbgJetzt = 312,
  kIdAbgBericht = 313,
  kIdSyncSichern = 116,
  kIdAbgBerichtText = 320,
};

const DialogTemplate& SyncDialogTemplate();
const DialogTemplate& SyncReportTemplate();

// The report of the last run in a window of its own.
void ShowSyncReport(Application& app, const DeskSync& sync, Dialog* owner = nullptr);

}  // namespace quend
