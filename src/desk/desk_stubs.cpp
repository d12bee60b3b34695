#include "shared/application.h"

namespace quend {

// The notes file, the general settings, the start buttons and the holiday settings follow with
// their own dialogs; the desk already routes its commands here.
void OpenNotesFile(Application&) {}
void RunGeneralSettingsDialog(Application&) {}
void RunStartButtonsDialog(Application&) {}
void RunHolidayDialog(Application&) {}

}  // namespace quend
