#pragma once
// The desk's windows of the backup generations and the check of the books: the restore dialog
// DLG_SICHERUNG, the report of the check with its repair question, and the messages about a
// generation that could not be made.
#include <string>

#include "desk/book_check.h"
#include "platform/ansi_text.h"
#include "platform/dialog_template.h"
#include "shared/application.h"
#include "shared/backup_generations.h"

namespace quend {

enum BackupDialogControl : int {
  kIdGenerationList = 301,
  kIdZurueckholen = 302,
  kIdSicherungAbbruch = 303,
};

inline constexpr const char* kCheckCaption = "Quendelhof - Prüfung der Bücher"_ansi;
inline constexpr const char* kRestoreCaption = "Quendelhof - Sicherung zurückholen"_ansi;

const DialogTemplate& RestoreTemplate();  // DLG_SICHERUNG

// The set of books of this program: its data files and quend.ini.
BookSetPlace SetOf(const Application& app);

// The generation list as the dialog shows it: "02.01.2027  19:30:00", newest first.
std::string GenerationLabel(const Generation& g);

// Lists the generations and asks before one is taken. Returns the path of the generation the
// user chose and confirmed, or "" (cancelled, or none there: said so).
std::string ChooseGeneration(Application& app);

// The report of a check; with damage, the question whether the program shall repair the books
// when it ends. True when the user wants that.
bool ShowCheckReport(Application& app, const BookCheck& check, bool tellWhole);

// A generation that could not be made: which folder or file, and that the books are unchanged.
void ShowGenerationFailure(Application& app, const FileResult& failed);

}  // namespace quend
