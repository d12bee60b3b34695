/*
 * Turns a FileResult and the task it interrupted into the German text, caption and icon of a
 * message box. The texts are put together from a sentence that names the file, an optional hint
 * about the disk and a line on what became of the user's work. Except in ShowFileFailure, which
 * also opens the box, the functions here only build strings. The strings stay in Windows-1252 with
 * "\r" as line break until TerminalText converts one for the terminal.
 */
#include "shared/file_messages.h"

#include "platform/ansi_text.h"
#include "platform/codepage.h"
#include "shared/text_ops.h"

namespace quend {

namespace {

constexpr const char* kDiskHint = "Ist der Datenträger voll oder schreibgeschützt?"_ansi;
constexpr const char* kCopyCaption = "Quendelhof - Sicherheit";

// "KALEND.DAT konnte nicht geschrieben werden."
std::string NotDone(const FileResult& result, const char* participle) {
  // The participle completes the sentence, so each caller picks the verb that fits its task:
  // "geschrieben", "gelesen", "angelegt" or "verdichtet".
  return ShownFileName(result.file) + " konnte nicht " + participle + " werden.";
}

const char* ReadOrWritten(const FileResult& result) {
  return result.op == FileOp::kRead ? "gelesen" : "geschrieben";
}

}  // namespace

std::string ShownFileName(std::string_view path) {
  size_t slash = path.rfind('/');
  // Without a slash the whole path is the name; a path that ends in a slash gives an empty one.
  std::string name(slash == std::string_view::npos ? path : path.substr(slash + 1));
  UpcaseText(name);
  return name;
}

std::string ChosenFileName(std::string_view path) {
  const size_t slash = path.rfind('/');
  // The cut comes before the conversion and is sound on UTF-8, where the byte of '/' never occurs
  // inside a longer character.
  return Utf8ToCp1252(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

FileMessage FileFailureMessage(FileTask task, const FileResult& result) {
  FileMessage m;
  if (result.ok()) return m;
  // Caption and stop icon are defaults that single cases override. The two cases of a left-over
  // note switch to the exclamation icon, because there the user's main change is stored.
  m.caption = kErrorCaption;
  // There is no default case: a new FileTask needs its own case here, or its failure shows an
  // empty text under the error caption.
  switch (task) {
    case FileTask::kSaveDay:
      // A failed save names the file it could not write, whatever step of it failed.
      m.text = "\r" + NotDone(result, "geschrieben") + "\r" + kDiskHint +
               "\rDie Eingaben wurden nicht gespeichert.";
      break;
    case FileTask::kSaveDayLines:
      m.text = "\r" + NotDone(result, "geschrieben") + "\r" + kDiskHint +
               "\rDie Termine wurden gespeichert, die Einträge unter 'mehr Termine' nicht."_ansi;
      break;
    case FileTask::kDayNoteLeftOver:
      m.text = "\r" + NotDone(result, "geschrieben") +
               "\rDer Tag wurde gespeichert. Eine alte Bemerkung belegt noch Platz in der Datei.";
      m.icon = MbIcon::kExclamation;
      break;
    case FileTask::kShowDay:
      m.text =
          "\r" + NotDone(result, "gelesen") + "\rDie Termine dieses Tages werden nicht angezeigt.";
      m.caption = "Terminkalender";
      break;
    case FileTask::kSaveCard:
      m.text = NotDone(result, "geschrieben") + "\r" + kDiskHint;
      break;
    case FileTask::kCardNoteLeftOver:
      m.text = NotDone(result, "geschrieben") +
               "\rDie Änderung der Karte ist gespeichert. Eine alte Bemerkung belegt\rnoch "
               "Platz bis zur nächsten Defragmentierung."_ansi;
      m.icon = MbIcon::kExclamation;
      break;
    case FileTask::kDefragmentCalendar:
      m.text = "\r" + NotDone(result, ReadOrWritten(result)) +
               "\rDer Kalender wurde nicht defragmentiert.";
      // A full or write-protected disk explains a failed write but not a failed read, so the hint
      // is left out for kRead. The std::string is needed because two char pointers cannot be
      // added.
      if (result.op != FileOp::kRead) m.text += std::string("\r") + kDiskHint;
      m.caption = "Terminkalender";
      break;
    case FileTask::kDefragmentCards:
      m.text = NotDone(result, ReadOrWritten(result)) + "\rDie Kartei wurde nicht defragmentiert.";
      if (result.op != FileOp::kRead) m.text += std::string("\r") + kDiskHint;
      break;
    case FileTask::kCompactCardNotes:
      m.text = NotDone(result, "verdichtet") + "\rDie Bemerkungen bleiben unverändert."_ansi;
      break;
    case FileTask::kBirthdayList:
      m.text = NotDone(result, ReadOrWritten(result)) +
               "\rDie Geburtstage werden nicht in den Kalender übernommen."_ansi;
      break;
    case FileTask::kSaveLetter:
      m.text = NotDone(result, "geschrieben") + "\r" + kDiskHint +
               "\rDer Brief wurde nicht gespeichert.";
      break;
    case FileTask::kCreateMailFile:
      m.text = NotDone(result, "angelegt") + "\r" + kDiskHint;
      break;
    case FileTask::kSaveLibraryEntry:
      m.text = "\r" + NotDone(result, ReadOrWritten(result));
      if (result.op != FileOp::kRead) m.text += std::string("\r") + kDiskHint;
      m.text += "\rDas Buch wurde nicht gespeichert.";
      break;
    case FileTask::kDeleteLibraryEntry:
      m.text =
          "\r" + NotDone(result, ReadOrWritten(result)) + "\rDas Buch wurde nicht gelöscht."_ansi;
      break;
    case FileTask::kReadLibrary:
      m.text = "\r" + NotDone(result, "gelesen");
      break;
    case FileTask::kSearchCards:
      m.text = "\r" + NotDone(result, "gelesen") + "\rDie Suche wurde nicht ausgeführt."_ansi;
      break;
    case FileTask::kSaveSettings:
      // Names the whole path in its own spelling, unlike the other cases, which show just the last
      // part in capitals.
      m.text = "Die Einstellungen konnten nicht gespeichert werden:\r" + Utf8ToCp1252(result.file);
      break;
  }
  return m;
}

bool ShowFileFailure(Platform& platform, FileTask task, const FileResult& result) {
  // The return value says that something failed, so a caller can show the message and leave its
  // operation in one condition.
  if (result.ok()) return false;
  FileMessage m = FileFailureMessage(task, result);
  platform.MessageBox(m.text, m.caption, m.icon);
  return true;
}

FileMessage CopyFailureMessage(const std::vector<std::string>& copyNames, bool oldCopyKept) {
  // "A", "A und B", "A, B und C".
  std::string list;
  for (size_t i = 0; i < copyNames.size(); ++i) {
    // The separator goes before each name but the first. With three names, i = 1 adds ", " and i =
    // 2, where i + 1 equals the size, adds " und "; with two names, i = 1 is already the last.
    if (i > 0) list += i + 1 == copyNames.size() ? " und " : ", ";
    list += ShownFileName(copyNames[i]);
  }
  FileMessage m;
  m.caption = kCopyCaption;
  // Singular and plural differ in noun, verb and the line about the old copies, so each has whole
  // sentences. The list is expected to hold at least one name.
  if (copyNames.size() == 1) {
    m.text = "\rDie Sicherheitskopie " + list + " konnte nicht angelegt werden.\r" + kDiskHint;
    if (oldCopyKept) m.text += "\rDie bisherige Kopie bleibt erhalten.";
  } else {
    m.text = "\rDie Sicherheitskopien " + list + " konnten nicht angelegt werden.\r" + kDiskHint;
    if (oldCopyKept) m.text += "\rDie bisherigen Kopien bleiben erhalten.";
  }
  return m;
}

RecoveryTexts RecoveryMessages(std::string_view shownName) {
  std::string name(shownName);
  // The order must match the fields of RecoveryTexts: restoring, creating, failed. The name is
  // used as given, so a leading "\r" in it starts all three texts.
  return {
      name + " nicht gefunden\rSicherheitskopie wird genutzt.",
      name + " und Sicherheitskopie nicht gefunden\rNeue Datei wird erstellt.",
      name + " konnte nicht angelegt werden.\r" + kDiskHint,
  };
}

std::string TerminalText(std::string_view cp1252) {
  std::string lines;
  for (char c : cp1252) {
    if (c == '\r') {
      // A break counts only after visible text, so leading and doubled ones vanish, and the loop
      // below drops those at the end: "\rA\r\rB\r" becomes "A\nB". The blank lines that space out
      // a message box would only leave gaps on a terminal.
      if (!lines.empty() && lines.back() != '\n') lines += '\n';
    } else {
      lines += c;
    }
  }
  while (!lines.empty() && lines.back() == '\n') lines.pop_back();
  return Cp1252ToUtf8(lines);
}

}  // namespace quend
