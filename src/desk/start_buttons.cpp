#include "desk/start_buttons.h"

#include "desk/desk_templates.h"
#include "desk/general_settings.h"
#include "platform/ansi_text.h"
#include "shared/field_binding.h"
#include "shared/settings.h"

namespace quend {

namespace {

constexpr int kGroups = 6;
constexpr int kChoices = 3;

struct StartGroup {
  int picture;  // the desk button it stands for
  const char* name;
  const char* choices[kChoices];
};

// Group 2 has no desk button; it is shown, but it cannot be chosen.
constexpr StartGroup kStartGroups[kGroups] = {
    {kBtnSystem, "System", {"Notizblock", "Startbuttons", "Beenden"}},
    {201, "", {"Neueingabe", "Übersicht"_ansi, "Suchen"}},
    {kBtnKartei, "Kartei", {"Neuer Eintrag", "Suchen", "Übersicht"_ansi}},
    {kBtnKalender, "Kalender", {"Anzeigen", "Einstellungen", "Suchen"}},
    {kBtnPost, "Post", {"Eingang-Neu", "Ausgang-Neu", "Suchen"}},
    {kBtnBibliothek, "Bibliothek", {"Ausleihe", "Neues Buch", "Nutzer -> Buch"}},
};

// Radio button 307 + 3 * (group - 1) + (choice - 1) stands for the flag (group, choice).
FieldBindings<GeneralSettings> MakeFields() {
  FieldBindings<GeneralSettings> f;
  for (size_t g = 0; g < kGroups; ++g)
    for (size_t c = 0; c < kChoices; ++c)
      f.Radio(
          StartChoiceId(static_cast<int>(g) + 1, static_cast<int>(c) + 1),
          [ g, c ](auto& s) -> auto& { return s.startMatrix[g][c]; });
  return f;
}

const FieldBindings<GeneralSettings>& StartButtonsFields() {
  static const FieldBindings<GeneralSettings> f = MakeFields();
  return f;
}

DialogTemplate MakeStartButtons() {
  const FieldBindings<GeneralSettings>& f = StartButtonsFields();
  DialogTemplate t;
  t.name = "DLG_STARTBUTTON";
  t.caption = "Quendelhof - Startbuttons";
  t.width = 224;
  t.height = 159;
  // Two columns of three groups, each a frame with the desk button's picture beside its three
  // choices; the radio buttons stand in transfer order 307 ... 324.
  for (int g = 0; g < kGroups; ++g) {
    const StartGroup& group = kStartGroups[g];
    const int x = 4 + (g / 3) * 110;
    const int y = 4 + (g % 3) * 42;
    const bool disabled = g == 1;
    t.controls.push_back(MakeControl(ControlKind::kFrame, -1, "", x, y, 106, 39, kStyleNone));
    // The pictures only show which button a group belongs to: no handler, no tab stop.
    t.controls.push_back(MakeControl(ControlKind::kBitmapButton, group.picture, group.name, x + 3,
                                     y + 3, 29, 33, disabled ? kDisabled : kStyleNone));
    if (!*group.name) t.controls.back().accessibleName = "ohne Startbutton";
    for (int c = 0; c < kChoices; ++c) {
      uint32_t style = kTabStop;
      if (c == 0) style |= kGroup;
      if (disabled) style |= kDisabled;
      t.controls.push_back(f.Control(StartChoiceId(g + 1, c + 1), group.choices[c], x + 35,
                                     y + 4 + c * 11, 70, 10, style));
    }
  }
  t.controls.push_back(MakeControl(ControlKind::kPushButton, kIdSichern, "&Sichern", 52, 136, 52,
                                   15, kTabStop | kDefaultButton));
  t.controls.push_back(
      MakeControl(ControlKind::kPushButton, kIdAbbruch, "&Abbruch", 120, 136, 52, 15, kTabStop));
  return t;
}

}  // namespace

const DialogTemplate& StartButtonsTemplate() {
  static const DialogTemplate t = MakeStartButtons();
  return t;
}

void RunStartButtonsDialog(Application& app) {
  Dialog dialog(app.platform(), StartButtonsTemplate(), app.MainWindow());
  StartButtonsFields().Put(dialog, app.settings());
  dialog.OnCommand(kIdSichern, [&] {
    GeneralSettings saved = app.settings();
    StartButtonsFields().Take(dialog, saved);
    if (!StoreSettings(app, saved)) return;
    // The desk reads the matrix at every click.
    app.settings() = saved;
    dialog.CloseWindow(kIdSichern);
  });
  dialog.OnCommand(kIdAbbruch, [&dialog] { dialog.CloseWindow(kIdAbbruch); });
  RunModal(dialog);
}

}  // namespace quend
