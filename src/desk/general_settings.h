#pragma once
// The general settings dialog DLG_EINSTELL: backup mode and interval, the desk's outfit, the
// manual backup copies, and how the program starts (at login, with or without its picture).
#include <functional>
#include <string>

#include "platform/dialog.h"
#include "platform/dialog_template.h"
#include "shared/application.h"
#include "shared/field_binding.h"

namespace quend {

struct BackupSchedule;

enum GeneralSettingsControl : int {
  kIdSicherheitskopien = 125,
  kIdKopienNurStart = 216,  // 216 + mode - 1 for the backup modes 1..6
  kIdKopienIntervall = 220,
  kIdIntervall = 122,
  kIdOutfitNormal = 230,
  kIdOutfitMedium = 231,
  kIdOutfitSmall = 232,
  kIdPasswortabfrage = 113,
  kIdAutostart = 240,  // the entry in the desktop's autostart folder
  kIdStartbild = 241,  // [Quend] Startbild
  kIdSichern = 116,
  // The backup generations, outside the transfer buffer.
  kIdSicherungOrdner = 250,
  kIdSicherungTage = 251,
  kIdSicherungWochen = 252,
  kIdSicherungMonate = 253,
  kIdSicherungZurueck = 254,
  kIdAbgleich = 255,  // the dialog "Abgleich mit einem Server"
};

const DialogTemplate& GeneralSettingsTemplate();

// Reads the settings file afresh (which makes its backup mode the active one), runs the dialog
// and stores what was saved. The manual copies count for the schedule's failure reports. When
// the user chose a generation to put back ("Sicherung zurückholen…"), the dialog closes and
// *restore (when given) is its path.
// openSync, when given, runs the sync settings from the button "Abgleich…" (else it is disabled).
void RunGeneralSettingsDialog(Application& app, BackupSchedule& schedule,
                              std::string* restore = nullptr,
                              const std::function<void()>& openSync = {});

// The dialog's fields: the backup choice flags (the active mode stays until the settings are
// read again), the outfit, the check box and the interval, which becomes 30 when it is no
// number; after them, outside the transfer buffer, the two start-up check boxes.
const FieldBindings<GeneralSettings>& GeneralSettingsFields();

// Writes the general settings to quend.ini. When the file cannot be replaced, says so naming
// the file and returns false; the file is then as it was.
bool StoreSettings(Application& app, const GeneralSettings& settings);

}  // namespace quend
