#pragma once
// The ".bak" copies of the data files: the copies themselves, the timed copies of the desk's
// timer, and the recovery of a missing data file from its copy at start-up.
#include <string>
#include <string_view>
#include <vector>

#include "shared/application.h"
#include "shared/counted_string.h"
#include "shared/data_files.h"
#include "shared/file_messages.h"
#include "shared/file_result.h"
#include "shared/ini_file.h"

namespace quend {

// Timer state of the timed copies, owned by the desk. The moment of the next copy carries its
// date, so that a time moved past midnight does not read as already due.
struct BackupSchedule {
  DateText nextBackupDate;
  TimeText nextBackupTime;
  // Set while the timed step is at work (its question or its failure message on the screen);
  // ticks that arrive meanwhile skip the timed step.
  bool questionOpen = false;
  // Copies (".bak" names) whose last timed attempt failed and has been reported: while the
  // disk stays full the same failure is not reported at every copy time again.
  std::vector<std::string> failedCopies;
};

struct BackupPair {
  std::string dataName, copyName;  // relative to ProgramDir
};
// The copied files, in the order they are copied; the two mail files as the settings name them
// (a name that is not a mail file's is left out).
std::vector<BackupPair> BackupFileList(const IniFile& ini);
// Every file the program replaces, with its path: the data files, their redo records and their
// copies, the index files, the calendar's redo record, the birthday list and quend.ini. Only
// their temporary files are the program's own.
std::vector<std::string> ProgramFiles(const Application& app);

// Copies ProgramDir + source over ProgramDir + target. The target is replaced only when the
// whole copy is on the disk; the source is never changed. Shows nothing. A source that does
// not exist gives a result that is missing(): nothing was copied.
FileResult CopyDataFile(Application& app, const std::string& source, const std::string& target);
// The same between any two paths: target is replaced (temporary file, flush, rename, folder
// flushed) only by a whole copy of source.
FileResult CopyWholeFile(const std::string& source, const std::string& target);

// Copies every file of the list, with the clock cursor, and reports once the copies that could
// not be made. Returns the ".bak" names of those copies (empty when all were made).
std::vector<std::string> BackupAll(Application& app);
// The copies of BackupAll without its report and without touching the cursor (the start-up
// copies, made while the splash picture stands), and the report for them afterwards.
struct BackupRun {
  std::vector<std::string> failed;  // copy names, in list order
  bool oldCopyKept = false;         // at least one failed copy had an earlier version
};
BackupRun CopyAllFiles(Application& app);
void ReportBackupRun(Application& app, const BackupRun& run);
// The button "Sicherheits&kopien": all copies, then the confirmation (or the failure report in
// its place). With the schedule, a success or failure here also counts for the timed copies.
void ManualBackup(Application& app, BackupSchedule* schedule = nullptr);

// The moment of the first timed copy, at program start, by the backup mode.
void StartBackupSchedule(Application& app, BackupSchedule& schedule);
// One timer tick's backup step.
void TimedBackupStep(Application& app, BackupSchedule& schedule);

// Run by each book's layer at start-up for each of its data files, with the texts of
// RecoveryMessages (file_messages.h): RecoverDataFile, then ShowRecovery. After kRestored and
// kCreated the book's index no longer fits its data file and must be rebuilt.
Recovery RestoreDataFile(Application& app, const std::string& dataName,
                         const std::string& backupName, const RecoveryTexts& texts);
// The messages of a recovery, in its order: the copy used or a new file, then a failure.
void ShowRecovery(Platform& platform, const RecoveryOutcome& outcome, const RecoveryTexts& texts);

}  // namespace quend
