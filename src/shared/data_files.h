#pragma once
// What the stores need of the backup's knowledge of the data files, without the application:
// the recovery of a missing data file from its ".bak" copy at start-up, as a result (a store
// restores its files with it and shows nothing; the book's layer tells the user what happened,
// ShowRecovery in backup.h), and the names a mail file may have.
#include <string>
#include <string_view>

#include "shared/file_result.h"

namespace quend {

enum class Recovery {
  kPresent,   // the data file exists; nothing was done
  kRestored,  // the data file is a copy of its ".bak" now
  kCreated,   // neither existed: the data file was created empty
  kFailed,    // the data file is still missing (the copy stays untouched)
};

struct RecoveryOutcome {
  Recovery done = Recovery::kPresent;
  bool copyFound = false;  // the copy was there: used, or (kFailed) not readable
  FileResult file;         // with kFailed: the copy that could not be read or the file not written
  // After kRestored and kCreated a book's index no longer fits its data file.
  bool changed() const { return done == Recovery::kRestored || done == Recovery::kCreated; }
};

// dataPath is left alone when it exists (also when it cannot be read: it may be newer than its
// copy). Else it becomes a copy of backupPath, or an empty file when there is no copy; the copy
// is never changed, and an unreadable copy leaves the data file missing, so that the next backup
// does not replace the copy with an empty file.
RecoveryOutcome RecoverDataFile(const std::string& dataPath, const std::string& backupPath);

// A mail file's name: the prefix ("poe" or "poa"), four digits, ".dat". Anything else could
// reach outside the program directory or take over another book's file.
bool IsMailFileName(std::string_view name, std::string_view prefix);

}  // namespace quend
