#include "desk/general_settings.h"

#include <string>

#include "desk/desk_application.h"
#include "platform/ansi_text.h"
#include "shared/backup.h"
#include "shared/file_messages.h"
#include "shared/settings.h"

namespace quend {

namespace {

constexpr int kBackupModes = 6;
constexpr int kOutfits = 3;
constexpr const char* kOutfitTexts[kOutfits] = {"Normal", "Medium", "Small"};
constexpr const char* kDefaultInterval = "30";

ControlTemplate Radio(int id, const char* text, int x, int y, int w, uint32_t style = kTabStop) {
  return MakeControl(ControlKind::kRadio, id, text, x, y, w, 10, style);
}

ControlTemplate Label(const char* text, int x, int y, int w, uint32_t style = kStyleNone) {
  return MakeControl(ControlKind::kStatic, -1, text, x, y, w, 9, style);
}

ControlTemplate Frame(int x, int y, int w, int h) {
  return MakeControl(ControlKind::kFrame, -1, "", x, y, w, h, kStyleNone);
}

DialogTemplate MakeGeneralSettings() {
  DialogTemplate t;
  t.name = "DLG_EINSTELL";
  t.caption = "Quendelhof - Grundeinstellungen";
  t.width = 202;
  t.height = 135;
  ControlTemplate interval = MakeControl(ControlKind::kEdit, kIdIntervall, "", 37, 65, 14, 12);
  interval.limit = 2;
  ControlTemplate save = MakeControl(ControlKind::kPushButton, kIdSichern, "&Sichern", 44, 114, 52,
                                     15, kTabStop | kDefaultButton);
  // The controls stand in transfer order (216-221, 230-232, 113, 122); the texts and frames
  // around them take no part in it.
  t.controls = {
      Frame(4, 4, 114, 104),
      Label("Sicherheitskopien", 10, 8, 100, kHeading),
      Radio(216, "nur bei Programmstart", 10, 21, 104, kTabStop | kGroup),
      Radio(217, "nur bei Programmende", 10, 32, 104),
      Radio(218, "automatisch ohne Abfrage", 10, 43, 104),
      Radio(219, "automatisch mit Abfrage", 10, 54, 104),
      Radio(kIdKopienIntervall, "alle", 10, 66, 26),
      Radio(221, "selbst ausgelöst"_ansi, 10, 78, 104),
      Frame(122, 4, 76, 50),
      Label("Hauptfenster", 128, 8, 66, kHeading),
      Radio(kIdOutfitNormal, "Standard", 128, 21, 66, kTabStop | kGroup),
      Radio(kIdOutfitMedium, "kleine Buttons", 128, 32, 66),
      Radio(kIdOutfitSmall, "nur Menü"_ansi, 128, 43, 66),
      MakeControl(ControlKind::kCheckBox, kIdPasswortabfrage, "Passwortabfrage", 128, 92, 70, 10,
                  kTabStop | kDisabled),
      interval,
      Label("Minuten", 54, 67, 40),
      MakeControl(ControlKind::kPushButton, kIdSicherheitskopien, "Sicherheits&kopien", 10, 90, 102,
                  14),
      save,
      MakeControl(ControlKind::kPushButton, kIdAbbruch, "&Abbruch", 106, 114, 52, 15),
  };
  return t;
}

TransferValue Flag(bool on) {
  TransferValue v;
  v.checked = on;
  return v;
}

bool IsDecimal(const std::string& s) {
  if (s.empty()) return false;
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

}  // namespace

const DialogTemplate& GeneralSettingsTemplate() {
  static const DialogTemplate t = MakeGeneralSettings();
  return t;
}

TransferBuffer GeneralSettingsTransfer(const GeneralSettings& settings) {
  TransferBuffer b;
  for (bool on : settings.backupChoice) b.push_back(Flag(on));
  int outfit = settings.outfit == "Medium" ? 1 : settings.outfit == "Small" ? 2 : 0;
  for (int i = 0; i < kOutfits; ++i) b.push_back(Flag(i == outfit));
  b.push_back(Flag(settings.passwordPrompt != 0));
  TransferValue interval;
  interval.text = settings.intervalText;
  b.push_back(interval);
  return b;
}

void TakeGeneralSettings(const TransferBuffer& buffer, GeneralSettings& settings) {
  if (buffer.size() < kBackupModes + kOutfits + 2) return;
  // Only the choice flags: the active mode changes when the settings are read again.
  for (int i = 0; i < kBackupModes; ++i) settings.backupChoice[i] = buffer[i].checked;
  for (int i = 0; i < kOutfits; ++i)
    if (buffer[kBackupModes + i].checked) settings.outfit = kOutfitTexts[i];
  settings.passwordPrompt = buffer[kBackupModes + kOutfits].checked ? 1 : 0;
  // The interval is used by the timed copies at once.
  const std::string& text = buffer[kBackupModes + kOutfits + 1].text;
  if (IsDecimal(text)) {
    settings.intervalText = text;
    settings.interval = static_cast<uint16_t>(std::stoi(text));
  } else {
    settings.intervalText = kDefaultInterval;
    settings.interval = 30;
  }
}

bool StoreSettings(Application& app, const GeneralSettings& settings) {
  // The outer batch makes the file's replacement ours to see.
  IniFile& ini = app.ini();
  ini.BeginBatch();
  SaveSettings(ini, settings);
  return !ShowFileFailure(app.platform(), FileTask::kSaveSettings, ini.EndBatch());
}

void RunGeneralSettingsDialog(DeskApplication& app) {
  GeneralSettings& settings = app.settings();
  // The dialog always starts from the file.
  LoadSettings(app.ini(), settings);
  Dialog dialog(app.platform(), GeneralSettingsTemplate(), app.MainWindow());
  dialog.SetTransfer(GeneralSettingsTransfer(settings));
  // The copies are made in every mode; they count for the timed copies' failure reports too.
  dialog.OnCommand(kIdSicherheitskopien, [&app] { ManualBackup(app, &app.backupSchedule()); });
  dialog.OnCommand(kIdSichern, [&] {
    GeneralSettings saved = settings;
    TakeGeneralSettings(dialog.ReadTransfer(), saved);
    // When the file cannot be written, the input stays on the screen.
    if (!StoreSettings(app, saved)) return;
    settings = saved;
    dialog.CloseWindow(kIdSichern);
  });
  dialog.OnCommand(kIdAbbruch, [&dialog] { dialog.CloseWindow(kIdAbbruch); });
  RunModal(dialog);
}

}  // namespace quend
