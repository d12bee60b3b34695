#include "desk/general_settings.h"

#include <string>

#include "desk/autostart.h"
#include "desk/backup_dialogs.h"
#include "platform/ansi_text.h"
#include "shared/backup.h"
#include "shared/backup_generations.h"
#include "shared/file_messages.h"
#include "shared/settings.h"

namespace quend {

namespace {

constexpr size_t kBackupModes = 6;
constexpr int kOutfits = 3;
// The order must match both OutfitIndex and the ids from kIdOutfitNormal on: index 1 is "Medium",
// control 231.
constexpr const char* kOutfitTexts[kOutfits] = {"Normal", "Medium", "Small"};
constexpr const char* kDefaultInterval = "30";

ControlTemplate Label(const char* text, int x, int y, int w, uint32_t style = kStyleNone) {
  return MakeControl(ControlKind::kStatic, -1, text, x, y, w, 9, style);
}

ControlTemplate Spoken(ControlTemplate c, const char* name) {
  c.accessibleName = name;
  return c;
}

ControlTemplate Frame(int x, int y, int w, int h) {
  return MakeControl(ControlKind::kFrame, -1, "", x, y, w, h, kStyleNone);
}

ControlTemplate StartBox(int id, const char* text, int x, int w) {
  return MakeControl(ControlKind::kCheckBox, id, text, x, 126, w, 10, kTabStop | kNoTransfer);
}

// Empty text, signs and blanks fail, so std::stoi is only given digits.
bool IsDecimal(const std::string& s) {
  if (s.empty()) return false;
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

// The comparison is exact: an empty text or "small" gives 0 and so selects the standard outfit.
int OutfitIndex(const GeneralSettings& s) {
  return s.outfit == "Medium" ? 1 : s.outfit == "Small" ? 2 : 0;
}

FieldBindings<GeneralSettings> MakeFields() {
  FieldBindings<GeneralSettings> f;
  // Only the choice flags: the active mode changes when the settings are read again.
  for (size_t i = 0; i < kBackupModes; ++i)
    f.Radio(
        kIdKopienNurStart + static_cast<int>(i), [i](auto& s) -> auto& {
          // Returning a reference from a generic lambda lets one accessor both read and write the
          // flag. The index is captured by value because the bindings outlive the loop.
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
        // Text and number are set together so that they agree: "45" gives 45, "05" keeps its text
        // and gives 5, while "4a" or an empty field gives "30" and 30.
        if (IsDecimal(text)) {
          s.intervalText = text;
          s.interval = static_cast<uint16_t>(std::stoi(text));
        } else {
          s.intervalText = kDefaultInterval;
          // Must stay the number that kDefaultInterval spells.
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
  // Taller than the backup and outfit frames need: the start-up row goes below them.
  t.height = 220;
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
      Spoken(f.Control(kIdIntervall, "", 37, 65, 14, 12),
             "Minuten zwischen zwei Sicherheitskopien"),
      Label("Minuten", 54, 67, 40),
      MakeControl(ControlKind::kPushButton, kIdSicherheitskopien, "Sicherheits&kopien", 10, 90, 102,
                  14),
      // Outside the transfer buffer too.
      MakeControl(ControlKind::kPushButton, kIdAbgleich, "A&bgleich…"_ansi, 128, 66, 66, 14,
                  kTabStop | kNoTransfer),
      Frame(4, 110, 194, 30),
      Label("Programmstart", 10, 114, 100, kHeading),
      // Outside the transfer buffer, which keeps its eleven fields.
      StartBox(kIdAutostart, "Beim Anmelden starten", 10, 104),
      StartBox(kIdStartbild, "Startbild zeigen", 128, 66),
      // The generations of the whole set, outside the transfer buffer as well.
      Frame(4, 142, 194, 54),
      Label("Sicherungen", 10, 146, 100, kHeading),
      Label("Ordner:", 10, 159, 30),
      MakeControl(ControlKind::kEdit, kIdSicherungOrdner, "", 42, 157, 150, 12,
                  kTabStop | kNoTransfer, 255),
      Label("Tage", 10, 177, 20),
      MakeControl(ControlKind::kEdit, kIdSicherungTage, "", 30, 175, 14, 12,
                  kTabStop | kNoTransfer, 2),
      Label("Wochen", 47, 177, 30),
      MakeControl(ControlKind::kEdit, kIdSicherungWochen, "", 77, 175, 14, 12,
                  kTabStop | kNoTransfer, 2),
      Label("Monate", 94, 177, 29),
      MakeControl(ControlKind::kEdit, kIdSicherungMonate, "", 123, 175, 14, 12,
                  kTabStop | kNoTransfer, 2),
      MakeControl(ControlKind::kPushButton, kIdSicherungZurueck, "&Zurückholen…"_ansi, 140, 174,
                  54, 14, kTabStop | kNoTransfer),
      MakeControl(ControlKind::kPushButton, kIdSichern, "&Sichern", 44, 200, 52, 15,
                  kTabStop | kDefaultButton),
      MakeControl(ControlKind::kPushButton, kIdAbbruch, "&Abbruch", 106, 200, 52, 15),
  };
  // Tab finishes the backup frame (the interval, the backup button) before the window frame.
  t.tabOrder = {kIdIntervall, kIdSicherheitskopien, kIdOutfitNormal, kIdOutfitMedium,
                kIdOutfitSmall, kIdPasswortabfrage};
  return t;
}

}  // namespace

// Building the template calls GeneralSettingsFields, so MakeFields must not ask for the template
// in turn: re-entering the initializer of a local static is undefined.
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

namespace {

// The start-up boxes stand outside the transfer buffer: they are set once the controls exist.
class GeneralSettingsDialog : public Dialog {
 public:
  GeneralSettingsDialog(Application& app, const GeneralSettings& shown)
      : Dialog(app.platform(), GeneralSettingsTemplate(), app.MainWindow()), shown_(shown) {}

  void Take(GeneralSettings& s) const {
    GeneralSettingsFields().Take(*this, s);
    s.autostart = Checked(kIdAutostart);
    s.splashWait = Checked(kIdStartbild);
  }

  // The generation settings as typed; false (and said so) when they are no settings.
  bool TakeGenerations(GenerationSettings& g) {
    g.folderSetting = Text(kIdSicherungOrdner);
    while (!g.folderSetting.empty() && g.folderSetting.back() == ' ') g.folderSetting.pop_back();
    while (!g.folderSetting.empty() && g.folderSetting.front() == ' ')
      g.folderSetting.erase(g.folderSetting.begin());
    if (!g.folderSetting.empty() && g.folderSetting[0] != '/' && g.folderSetting[0] != '~') {
      platform().MessageBox(
          "Bitte geben Sie den Ordner für die Sicherungen mit seinem ganzen Pfad an,\r"
          "zum Beispiel ~/Quend/Sicherungen."_ansi,
          "Quendelhof - Grundeinstellungen", MbIcon::kInformation);
      Focus(kIdSicherungOrdner);
      return false;
    }
    const int ids[] = {kIdSicherungTage, kIdSicherungWochen, kIdSicherungMonate};
    int* counts[] = {&g.rule.daily, &g.rule.weekly, &g.rule.monthly};
    for (int i = 0; i < 3; ++i) {
      std::string t = Text(ids[i]);
      if (!IsDecimal(t) || t.size() > 2) {
        platform().MessageBox(
            "Bitte geben Sie an, wie viele Sicherungen bleiben sollen:\r"
            "je eine Zahl von 0 bis 99."_ansi,
            "Quendelhof - Grundeinstellungen", MbIcon::kInformation);
        Focus(ids[i]);
        return false;
      }
      *counts[i] = std::stoi(t);
    }
    return true;
  }

 protected:
  void SetupWindow() override {
    SetChecked(kIdAutostart, shown_.autostart);
    SetChecked(kIdStartbild, shown_.splashWait);
    Enable(kIdAbgleich, syncOffered_);
    SetText(kIdSicherungOrdner, generations_.folderSetting.empty()
                                    ? std::string("~/Quend/Sicherungen")
                                    : generations_.folderSetting);
    SetText(kIdSicherungTage, std::to_string(generations_.rule.daily));
    SetText(kIdSicherungWochen, std::to_string(generations_.rule.weekly));
    SetText(kIdSicherungMonate, std::to_string(generations_.rule.monthly));
  }

 public:
  GenerationSettings generations_;
  bool syncOffered_ = false;

 private:
  const GeneralSettings& shown_;
};

// The autostart entry as the box wants it: one that starts the desk program of this folder.
FileResult StoreAutostart(Application& app, bool wanted) {
  const std::string configHome = app.platform().SettingsDir();
  return wanted ? WriteAutostartEntry(configHome, app.ProgramDir() + kProgramFileName)
                : RemoveAutostartEntry(configHome);
}

}  // namespace

void RunGeneralSettingsDialog(Application& app, BackupSchedule& schedule, std::string* restore,
                              const std::function<void()>& openSync) {
  GeneralSettings& settings = app.settings();
  // The dialog always starts from the file, and from what the desktop will start at login.
  LoadSettings(app.ini(), settings);
  settings.autostart = AutostartEntryExists(app.platform().SettingsDir());
  GeneralSettingsDialog dialog(app, settings);
  dialog.generations_ = LoadGenerationSettings(app.ini());
  dialog.syncOffered_ = static_cast<bool>(openSync);
  GeneralSettingsFields().Put(dialog, settings);
  dialog.OnCommand(kIdSicherungZurueck, [&app, &dialog, restore] {
    std::string chosen = ChooseGeneration(app);
    if (chosen.empty() || !restore) return;
    *restore = chosen;
    dialog.CloseWindow(kIdAbbruch);
  });
  // The copies are made in every mode; they count for the timed copies' failure reports too.
  dialog.OnCommand(kIdSicherheitskopien, [&app, &schedule] { ManualBackup(app, &schedule); });
  dialog.OnCommand(kIdSichern, [&] {
    GeneralSettings saved = settings;
    dialog.Take(saved);
    GenerationSettings generations;
    if (!dialog.TakeGenerations(generations)) return;
    // The default folder as shown is stored as no setting, so that it follows $HOME.
    if (generations.folderSetting == "~/Quend/Sicherungen") generations.folderSetting.clear();
    // The entry first: when it cannot be written, nothing is saved and the input stays on
    // the screen. When then quend.ini cannot be written, the entry goes back to what it was.
    if (ShowFileFailure(app.platform(), FileTask::kSaveSettings,
                        StoreAutostart(app, saved.autostart)))
      return;
    // Both kinds of settings in one replacement of quend.ini.
    FileResult stored;
    {
      IniFile::Batch batch(app.ini());
      (void)SaveSettings(app.ini(), saved);
      (void)StoreGenerationSettings(app.ini(), generations);
      stored = batch.End();
    }
    if (ShowFileFailure(app.platform(), FileTask::kSaveSettings, stored)) {
      if (saved.autostart != settings.autostart) (void)StoreAutostart(app, settings.autostart);
      return;
    }
    settings = saved;
    dialog.CloseWindow(kIdSichern);
  });
  dialog.OnCommand(kIdAbbruch, [&dialog] { dialog.CloseWindow(kIdAbbruch); });
  if (openSync) dialog.OnCommand(kIdAbgleich, openSync);
  RunModal(dialog);
}

}  // namespace quend
