#include "desk/general_settings.h"

#include <string>

#include "platform/ansi_text.h"
#include "shared/backup.h"
#include "shared/file_messages.h"
#include "shared/settings.h"

namespace quend {

namespace {

constexpr size_t kBackupModes = 6;
constexpr int kOutfits = 3;
constexpr const char* kOutfitTexts[kOutfits] = {"Normal", "Medium", "Small"};
constexpr const char* kDefaultInterval = "30";

ControlTemplate Label(const char* text, int x, int y, int w, uint32_t style = kStyleNone) {
  return MakeControl(ControlKind::kStatic, -1, text, x, y, w, 9, style);
}

ControlTemplate Frame(int x, int y, int w, int h) {
  return MakeControl(ControlKind::kFrame, -1, "", x, y, w, h, kStyleNone);
}

bool IsDecimal(const std::string& s) {
  if (s.empty()) return false;
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

int OutfitIndex(const GeneralSettings& s) {
  return s.outfit == "Medium" ? 1 : s.outfit == "Small" ? 2 : 0;
}

FieldBindings<GeneralSettings> MakeFields() {
  FieldBindings<GeneralSettings> f;
  // Only the choice flags: the active mode changes when the settings are read again.
  for (size_t i = 0; i < kBackupModes; ++i)
    f.Radio(
        kIdKopienNurStart + static_cast<int>(i), [i](auto& s) -> auto& {
          return s.backupChoice[i];
        });
  for (int i = 0; i < kOutfits; ++i)
    f.Radio<int>(kIdOutfitNormal + i, i, OutfitIndex,
                 [](GeneralSettings& s, int outfit) { s.outfit = kOutfitTexts[outfit]; });
  f.Check(
      kIdPasswortabfrage, [](const GeneralSettings& s) { return s.passwordPrompt != 0; },
      [](GeneralSettings& s, bool on) { s.passwordPrompt = on ? 1 : 0; });
  // The interval is used by the timed copies at once.
  f.Edit(
      kIdIntervall, 2, [](const GeneralSettings& s) { return s.intervalText; },
      [](GeneralSettings& s, std::string_view typed) {
        std::string text(typed);
        if (IsDecimal(text)) {
          s.intervalText = text;
          s.interval = static_cast<uint16_t>(std::stoi(text));
        } else {
          s.intervalText = kDefaultInterval;
          s.interval = 30;
        }
      });
  return f;
}

DialogTemplate MakeGeneralSettings() {
  const FieldBindings<GeneralSettings>& f = GeneralSettingsFields();
  auto radio = [&f](int id, const char* text, int x, int y, int w, uint32_t style = kTabStop) {
    return f.Control(id, text, x, y, w, 10, style);
  };
  DialogTemplate t;
  t.name = "DLG_EINSTELL";
  t.caption = "Quendelhof - Grundeinstellungen";
  t.width = 202;
  t.height = 135;
  // The controls stand in transfer order (216-221, 230-232, 113, 122); the texts and frames
  // around them take no part in it.
  t.controls = {
      Frame(4, 4, 114, 104),
      Label("Sicherheitskopien", 10, 8, 100, kHeading),
      radio(216, "nur bei Programmstart", 10, 21, 104, kTabStop | kGroup),
      radio(217, "nur bei Programmende", 10, 32, 104),
      radio(218, "automatisch ohne Abfrage", 10, 43, 104),
      radio(219, "automatisch mit Abfrage", 10, 54, 104),
      radio(kIdKopienIntervall, "alle", 10, 66, 26),
      radio(221, "selbst ausgelöst"_ansi, 10, 78, 104),
      Frame(122, 4, 76, 50),
      Label("Hauptfenster", 128, 8, 66, kHeading),
      radio(kIdOutfitNormal, "Standard", 128, 21, 66, kTabStop | kGroup),
      radio(kIdOutfitMedium, "kleine Buttons", 128, 32, 66),
      radio(kIdOutfitSmall, "nur Menü"_ansi, 128, 43, 66),
      f.Control(kIdPasswortabfrage, "Passwortabfrage", 128, 92, 70, 10, kTabStop | kDisabled),
      f.Control(kIdIntervall, "", 37, 65, 14, 12),
      Label("Minuten", 54, 67, 40),
      MakeControl(ControlKind::kPushButton, kIdSicherheitskopien, "Sicherheits&kopien", 10, 90, 102,
                  14),
      MakeControl(ControlKind::kPushButton, kIdSichern, "&Sichern", 44, 114, 52, 15,
                  kTabStop | kDefaultButton),
      MakeControl(ControlKind::kPushButton, kIdAbbruch, "&Abbruch", 106, 114, 52, 15),
  };
  // Tab finishes the backup frame (the interval, the backup button) before the window frame.
  t.tabOrder = {kIdIntervall, kIdSicherheitskopien, kIdOutfitNormal, kIdOutfitMedium,
                kIdOutfitSmall, kIdPasswortabfrage};
  return t;
}

}  // namespace

const DialogTemplate& GeneralSettingsTemplate() {
  static const DialogTemplate t = MakeGeneralSettings();
  return t;
}

const FieldBindings<GeneralSettings>& GeneralSettingsFields() {
  static const FieldBindings<GeneralSettings> f = MakeFields();
  return f;
}

bool StoreSettings(Application& app, const GeneralSettings& settings) {
  return !ShowFileFailure(app.platform(), FileTask::kSaveSettings,
                          SaveSettings(app.ini(), settings));
}

void RunGeneralSettingsDialog(Application& app, BackupSchedule& schedule) {
  GeneralSettings& settings = app.settings();
  // The dialog always starts from the file.
  LoadSettings(app.ini(), settings);
  Dialog dialog(app.platform(), GeneralSettingsTemplate(), app.MainWindow());
  GeneralSettingsFields().Put(dialog, settings);
  // The copies are made in every mode; they count for the timed copies' failure reports too.
  dialog.OnCommand(kIdSicherheitskopien, [&app, &schedule] { ManualBackup(app, &schedule); });
  dialog.OnCommand(kIdSichern, [&] {
    GeneralSettings saved = settings;
    GeneralSettingsFields().Take(dialog, saved);
    // When the file cannot be written, the input stays on the screen.
    if (!StoreSettings(app, saved)) return;
    settings = saved;
    dialog.CloseWindow(kIdSichern);
  });
  dialog.OnCommand(kIdAbbruch, [&dialog] { dialog.CloseWindow(kIdAbbruch); });
  RunModal(dialog);
}

}  // namespace quend
