/*
 * Shows what an import would do and asks for consent, or writes the same preview as plain text.
 * PreviewLists sorts the preview's lines into three groups and counts what would be stored; both
 * the dialog and ImportPreviewText build on it, so window and terminal agree. RunImportPreview
 * runs the dialog modally and reports only the answer, leaving the import itself to its caller.
 */
#include "shared/import_preview_dialog.h"

#include "platform/ansi_text.h"

namespace quend {

namespace {

constexpr int kWidth = 400;
constexpr int kListHeight = 64;

DialogTemplate MakePreview() {
  DialogTemplate t;
  t.name = "DLG_IMPORTVORSCHAU";
  t.caption = "Quendelhof - Import"_ansi;
  t.width = kWidth;
  // y runs down the dialog as controls are added. The file line takes it from 6 to 20, each of the
  // three lists adds 11 + 64 + 6 = 81 to reach 263, and the buttons stand at 277, which makes the
  // height 301. A new row only has to advance y.
  int y = 6;
  t.controls.push_back(
      MakeControl(ControlKind::kStatic, kPreviewFile, "", 8, y, kWidth - 16, 9, kStyleNone));
  y += 14;
  const struct {
    int head, list;
  } kLists[] = {{kPreviewAddedHead, kPreviewAdded},
                {kPreviewPresentHead, kPreviewPresent},
                {kPreviewNotFittingHead, kPreviewNotFitting}};
  for (const auto& l : kLists) {
    t.controls.push_back(
        MakeControl(ControlKind::kStatic, l.head, "", 8, y, kWidth - 16, 9, kHeading));
    y += 11;
    ControlTemplate list = MakeControl(ControlKind::kListBox, l.list, "", 8, y, kWidth - 16,
                                       kListHeight, kTabStop | kNoTransfer | kHScroll);
    t.controls.push_back(list);
    y += kListHeight + 6;
  }
  t.controls.push_back(
      MakeControl(ControlKind::kStatic, kPreviewReplaced, "", 8, y, kWidth - 16, 9, kStyleNone));
  y += 14;
  // The two buttons are 80 wide and lie 10 to either side of the middle: 110 to 190 and 210 to 290
  // at a width of 400.
  t.controls.push_back(MakeControl(ControlKind::kPushButton, kPreviewImport, "&Importieren",
                                   kWidth / 2 - 90, y, 80, 16, kTabStop | kDefaultButton));
  t.controls.push_back(MakeControl(ControlKind::kPushButton, kPreviewAbbruch, "&Abbruch",
                                   kWidth / 2 + 10, y, 80, 16));
  t.height = y + 24;
  return t;
}

std::string ReplacedTextPlural(int n) {
  // An empty text for zero keeps the dialog's line blank.
  if (n <= 0) return {};
  if (n == 1)
    return "1 Zeichen ist im Zeichensatz des Programms nicht enthalten und wird als „?“ gespeichert."_ansi;
  return std::to_string(n) +
         " Zeichen sind im Zeichensatz des Programms nicht enthalten und werden als „?“ gespeichert."_ansi;
}

class PreviewDialog : public Dialog {
 public:
  PreviewDialog(Platform& platform, const ImportPreview& preview, Dialog* owner)
      : Dialog(platform, ImportPreviewTemplate(), owner),
        preview_(preview),
        lists_(PreviewLists(preview)) {}

 protected:
  void SetupWindow() override {
    SetText(kPreviewFile, "Datei: "_ansi + preview_.fileName);
    SetText(kPreviewAddedHead, "Wird übernommen: "_ansi + std::to_string(lists_.added.size()));
    SetText(kPreviewPresentHead, "Schon vorhanden: " + std::to_string(lists_.present.size()));
    SetText(kPreviewNotFittingHead,
            "Passt nicht: "_ansi + std::to_string(lists_.notFitting.size()));
    SetText(kPreviewReplaced, ReplacedTextPlural(preview_.replacedCharacters));
    ListFill(kPreviewAdded, lists_.added);
    ListFill(kPreviewPresent, lists_.present);
    ListFill(kPreviewNotFitting, lists_.notFitting);
    // With nothing to store, for example when the book holds every entry already, only the way out
    // by "Abbruch" remains.
    Enable(kPreviewImport, lists_.stored > 0);
  }

 private:
  // Held by reference, so the preview must outlive the dialog; the lists are a copy of their own.
  const ImportPreview& preview_;
  ImportPreviewLists lists_;
};

}  // namespace

const DialogTemplate& ImportPreviewTemplate() {
  // Built on the first call and kept until the program ends, so the returned reference stays
  // valid.
  static const DialogTemplate t = MakePreview();
  return t;
}

ImportPreviewLists PreviewLists(const ImportPreview& preview) {
  ImportPreviewLists l;
  for (const auto& line : preview.lines) {
    // stored is not the size of added: 3 lines to add, 2 present and 2 not fitting, one of which
    // is stored in a changed form, give 3 + 1 = 4.
    switch (line.fate) {
      case ImportFate::kAdd:
        l.added.push_back(line.what);
        ++l.stored;
        break;
      case ImportFate::kPresent:
        l.present.push_back(line.what);
        break;
      case ImportFate::kNotFitting:
        l.notFitting.push_back(line.what + " – "_ansi + line.reason +
                               (line.stored ? " (wird so übernommen)"_ansi : " (entfällt)"_ansi));
        if (line.stored) ++l.stored;
        break;
    }
  }
  return l;
}

bool RunImportPreview(Platform& platform, const ImportPreview& preview, Dialog* owner) {
  PreviewDialog dialog(platform, preview, owner);
  // The handlers hold the local dialog by reference, which works because RunModal returns before
  // it goes out of scope. The id passed on closing is what RunModal is compared with below.
  dialog.OnCommand(kPreviewImport, [&] { dialog.CloseWindow(kPreviewImport); });
  dialog.OnCommand(kPreviewAbbruch, [&] { dialog.CloseWindow(kPreviewAbbruch); });
  // Ending the program writes nothing.
  dialog.OnTermination([&] { dialog.Destroy(kPreviewAbbruch); });
  return RunModal(dialog) == kPreviewImport;
}

std::string ImportPreviewText(const ImportPreview& preview) {
  const ImportPreviewLists l = PreviewLists(preview);
  std::string out = "Vorschau des Imports aus „"_ansi + preview.fileName + "“\n"_ansi;
  // Each section prints its heading and count even when it has no lines, so a reader sees the
  // zero.
  auto section = [&](std::string head, const std::vector<std::string>& lines) {
    out += head + std::to_string(lines.size()) + "\n";
    for (const auto& s : lines) out += "  " + s + "\n";
  };
  section("Wird übernommen: "_ansi, l.added);
  section("Schon vorhanden: ", l.present);
  section("Passt nicht: ", l.notFitting);
  // Tested here as well, since the empty text for zero would still add a blank line.
  if (preview.replacedCharacters > 0) out += ReplacedTextPlural(preview.replacedCharacters) + "\n";
  return out;
}

}  // namespace quend
