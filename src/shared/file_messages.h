#pragma once
// Every German message about a file, built here: a failed file operation turned into its text
// and caption, the report of failed backup copies, and the texts of the recovery of a missing
// data file. Only the layers and windows show them; file code returns a FileResult.
#include <string>
#include <string_view>
#include <vector>

#include "platform/platform.h"
#include "shared/file_result.h"

namespace quend {

inline constexpr const char* kErrorCaption = "Quendelhof - Fehler";

// What the program was doing when a file failed. It decides the wording, the line that tells
// the user what the failure means for the work, and the caption.
enum class FileTask {
  kSaveDay,             // a calendar day or note written: the input stays on the screen
  kSaveDayLines,        // a calendar day's appointments written, its extra lines not
  kDayNoteLeftOver,     // a calendar day written, a note it gave up could not be freed
  kShowDay,             // a calendar day read for the window
  kSaveCard,            // a card or its note written, or a card deleted
  kCardNoteLeftOver,    // the card is written or deleted, its old note could not be freed
  kDefragmentCalendar,  // a calendar file read or replaced by the defragmentation
  kDefragmentCards,     // kartei.dat read or replaced by the defragmentation
  kCompactCardNotes,    // bemerk.dat compacted by the defragmentation
  kBirthdayList,        // geb.tmp written for the calendar
  kSaveSettings,        // quend.ini written
  kSaveLetter,          // a letter written into its mail file: the input stays on the screen
  kCreateMailFile,      // an empty mail file created for the chosen year
  kSaveLibraryEntry,    // an entry written to bibo.dat: the input stays on the screen
  kDeleteLibraryEntry,  // bibo.dat replaced without the deleted entry
  kReadLibrary,         // bibo.dat read for a list, an entry or the printout
  kSearchCards,         // kartei.dat read for a card search
};

struct FileMessage {
  std::string text;  // Windows-1252; "\r" breaks the line
  std::string caption;
  MbIcon icon = MbIcon::kStop;
};

// The file as the messages name it: the last part of the path in capitals ("KALEND.DAT").
std::string ShownFileName(std::string_view path);
// The last part of a path the user chose (UTF-8), as it is, for a message (Windows-1252).
std::string ChosenFileName(std::string_view path);

// The message of a failed operation; empty text for a result that is ok.
FileMessage FileFailureMessage(FileTask task, const FileResult& result);
// Shows that message; false (and nothing shown) when the result is ok.
bool ShowFileFailure(Platform& platform, FileTask task, const FileResult& result);

// The one report of the backup copies (".bak" names, in list order) that could not be made.
FileMessage CopyFailureMessage(const std::vector<std::string>& copyNames, bool oldCopyKept);

// The texts of the recovery messages; an empty text shows no message.
struct RecoveryTexts {
  std::string restoring;  // the copy is used
  std::string creating;   // neither file exists: a new, empty file
  std::string failed;     // the file could not be written
};
// The standard texts, from the file name as the book shows it (with a leading "\r" where the
// book's message has one): "KALEND.DAT nicht gefunden\rSicherheitskopie wird genutzt." and
// "KALEND.DAT und Sicherheitskopie nicht gefunden\rNeue Datei wird erstellt.".
RecoveryTexts RecoveryMessages(std::string_view shownName);
inline constexpr const char* kRecoveryCaption = "Datei fehlt";

// A message of the program (Windows-1252, "\r" breaks) as terminal lines in UTF-8, for the
// commands of the command line.
std::string TerminalText(std::string_view cp1252);

}  // namespace quend
