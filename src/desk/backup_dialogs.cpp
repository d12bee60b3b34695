/*
 * Asks the user which backup generation to restore and whether damaged books shall be repaired,
 * and reports a generation that failed. Nothing is restored or repaired here: ChooseGeneration
 * hands back a path and ShowCheckReport a yes or no, and the caller acts on them. Message texts
 * are in the ANSI code page with "\r" as the line break, so UTF-8 paths are converted before they
 * are shown.
 */
#include "desk/backup_dialogs.h"

#include <cstdio>
#include <vector>

#include "platform/ansi_text.h"
#include "platform/codepage.h"
#include "platform/dialog.h"

namespace quend {

namespace {

constexpr const char* kSafetyCaption = "Quendelhof - Sicherheit";

DialogTemplate MakeRestore() {
  DialogTemplate t;
  t.name = "DLG_SICHERUNG";
  t.caption = kRestoreCaption;
  t.width = 180;
  t.height = 150;
  t.controls = {
      MakeControl(ControlKind::kStatic, -1, "Gespeicherte Stände der Bücher:"_ansi, 8, 6, 164, 9,
                  kStyleNone),
      MakeControl(ControlKind::kListBox, kIdGenerationList, "", 8, 17, 164, 100,
                  kTabStop | kNoTransfer),
      MakeControl(ControlKind::kPushButton, kIdZurueckholen, "&Zurückholen"_ansi, 30, 126, 56, 15,
                  kTabStop | kDefaultButton),
      MakeControl(ControlKind::kPushButton, kIdSicherungAbbruch, "&Abbruch", 94, 126, 56, 15),
  };
  return t;
}

// The remainders limit the number of digits, so the text fits the buffer even when a stamp holds
// odd values. Day 2, month 1, year 2027 gives "02.01.2027".
std::string DateOf(const GenerationStamp& s) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d.%02d.%04d", s.day % 100, s.month % 100, s.year % 10000);
  return buf;
}

std::string TimeOf(const GenerationStamp& s) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d:%02d", s.hour % 100, s.minute % 100);
  return buf;
}

// The dialog owns the generations it shows. Rows are filled in the order of list_, which then
// stays unchanged, so row k of the list box is list()[k].
class RestoreDialog : public Dialog {
 public:
  RestoreDialog(Application& app, std::vector<Generation> list)
      : Dialog(app.platform(), RestoreTemplate(), app.MainWindow()), list_(std::move(list)) {}

  const std::vector<Generation>& list() const { return list_; }

 protected:
  void SetupWindow() override {
    std::vector<std::string> labels;
    for (const Generation& g : list_) labels.push_back(GenerationLabel(g));
    ListFill(kIdGenerationList, labels);
    // Row 0 exists, since ChooseGeneration does not open the dialog for an empty list.
    ListSelect(kIdGenerationList, 0);
  }

 private:
  std::vector<Generation> list_;
};

}  // namespace

const DialogTemplate& RestoreTemplate() {
  // Built at the first call and kept until the program ends, so the reference may be held.
  static const DialogTemplate t = MakeRestore();
  return t;
}

BookSetPlace SetOf(const Application& app) {
  return {app.ProgramDir(), app.ini().path()};
}

std::string GenerationLabel(const Generation& g) {
  char buf[8];
  std::snprintf(buf, sizeof buf, ":%02d", g.stamp.second % 100);
  return DateOf(g.stamp) + "  " + TimeOf(g.stamp) + buf;
}

std::string ChooseGeneration(Application& app) {
  Platform& p = app.platform();
  const GenerationSettings settings = LoadGenerationSettings(app.ini());
  const std::string folder = settings.Folder(app.platform().UserHomeDir());
  std::vector<Generation> list = ListGenerations(folder);
  if (list.empty()) {
    p.MessageBox("Im Ordner\r"_ansi + Utf8ToCp1252(folder) +
                     "\rliegt noch keine Sicherung der Bücher."_ansi,
                 kRestoreCaption, MbIcon::kInformation);
    return "";
  }
  // The list moves into the dialog; from here on it is reached only through dialog.list().
  RestoreDialog dialog(app, std::move(list));
  std::string chosen;
  // The handler refers to local variables of this function. That holds because RunModal returns
  // before they go out of scope.
  dialog.OnCommand(kIdZurueckholen, [&] {
    int k = dialog.ListSelection(kIdGenerationList);
    // The negative test comes first: cast to size_t, -1 would become a huge number. Returning
    // without CloseWindow leaves the dialog open for another try.
    if (k < 0 || static_cast<size_t>(k) >= dialog.list().size()) {
      p.MessageBox("Bitte wählen Sie eine Sicherung aus."_ansi, kRestoreCaption,
                   MbIcon::kInformation);
      return;
    }
    const Generation& g = dialog.list()[static_cast<size_t>(k)];
    int answer = p.MessageBox(
        "Alle Bücher und die Einstellungen werden auf den Stand vom "_ansi + DateOf(g.stamp) +
            ", " + TimeOf(g.stamp) +
            " Uhr zurückgesetzt.\rDer jetzige Stand wird vorher als Sicherung aufbewahrt.\r\r"
            "Dazu werden alle Fenster geschlossen und Quendelhof wird beendet.\r"
            "Sicherung jetzt zurückholen?"_ansi,
        kRestoreCaption, MbIcon::kQuestion, MbButtons::kYesNo, kIdNo);
    // Without a yes the dialog stays open, so the user can pick another generation or cancel.
    if (answer != kIdYes) return;
    // Set only after the confirmation, so every other way out of the dialog returns "".
    chosen = g.path;
    dialog.CloseWindow(kIdZurueckholen);
  });
  dialog.OnCommand(kIdSicherungAbbruch, [&dialog] { dialog.CloseWindow(kIdSicherungAbbruch); });
  RunModal(dialog);
  return chosen;
}

bool ShowCheckReport(Application& app, const BookCheck& check, bool tellWhole) {
  Platform& p = app.platform();
  std::string report = BookCheckReport(check, 12);
  // BookCheckReport ends its lines with "\n", which the message box text writes as "\r".
  for (char& c : report)
    if (c == '\n') c = '\r';
  // With whole books there is nothing to repair, so the result is false whether or not the good
  // news is shown.
  if (check.Whole()) {
    if (tellWhole) p.MessageBox(report, kCheckCaption, MbIcon::kInformation);
    return false;
  }
  int answer = p.MessageBox(
      report +
          "\rSoll Quendelhof die Bücher beim Beenden in Ordnung bringen? Vorher wird eine "
          "Sicherung aller Bücher angelegt; jede beschädigte Datei wird in einem Schritt ersetzt."_ansi,
      kCheckCaption, MbIcon::kExclamation, MbButtons::kYesNo, kIdYes);
  return answer == kIdYes;
}

void ShowGenerationFailure(Application& app, const FileResult& failed) {
  // A successful result shows nothing, so a caller can pass on any result without testing it.
  if (failed.ok()) return;
  app.platform().MessageBox(
      "Die Sicherung der Bücher konnte nicht angelegt werden:\r"_ansi +
          Utf8ToCp1252(failed.file) + "\rDie Bücher selbst sind unverändert."_ansi,
      kSafetyCaption, MbIcon::kExclamation);
}

}  // namespace quend
