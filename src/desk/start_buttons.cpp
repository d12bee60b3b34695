#include "desk/start_buttons.h"

#include "desk/desk_templates.h"
#include "desk/general_settings.h"
#include "platform/ansi_text.h"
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

DialogTemplate MakeStartButtons() {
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
    for (int c = 0; c < kChoices; ++c) {
      uint32_t style = kTabStop;
      if (c == 0) style |= kGroup;
      if (disabled) style |= kDisabled;
      t.controls.push_back(MakeControl(ControlKind::kRadio, StartChoiceId(g + 1, c + 1),
                                       group.choices[c], x + 35, y + 4 + c * 11, 70, 10, style));
    }
  }
  t.controls.push_back(MakeControl(ControlKind::kPushButton, kIdSichern, "&Sichern", 52, 136, 52,
                                   15, kTabStop | kDefaultButton));
  t.controls.push_back(
      MakeControl(ControlKind::kPushButton, kIdAbbruch, "&Abbruch", 120, 136, 52, 15, kTabStop));
  return t;
}

TransferBuffer StartButtonsTransfer(const GeneralSettings& settings) {
  TransferBuffer b;
  for (const auto& group : settings.startMatrix)
    for (bool on : group) {
      TransferValue v;
      v.checked = on;
      b.push_back(v);
    }
  return b;
}

void TakeStartButtons(const TransferBuffer& buffer, GeneralSettings& settings) {
  if (buffer.size() < kGroups * kChoices) return;
  for (int g = 0; g < kGroups; ++g)
    for (int c = 0; c < kChoices; ++c)
      settings.startMatrix[g][c] = buffer[g * kChoices + c].checked;
}

}  // namespace

const DialogTemplate& StartButtonsTemplate() {
  static const DialogTemplate t = MakeStartButtons();
  return t;
}

void RunStartButtonsDialog(Application& app) {
  Dialog dialog(app.platform(), StartButtonsTemplate(), app.MainWindow());
  dialog.SetTransfer(StartButtonsTransfer(app.settings()));
  dialog.OnCommand(kIdSichern, [&] {
    GeneralSettings saved = app.settings();
    TakeStartButtons(dialog.ReadTransfer(), saved);
    if (!StoreSettings(app, saved)) return;
    // The desk reads the matrix at every click.
    app.settings() = saved;
    dialog.CloseWindow(kIdSichern);
  });
  dialog.OnCommand(kIdAbbruch, [&dialog] { dialog.CloseWindow(kIdAbbruch); });
  RunModal(dialog);
}

}  // namespace quend
