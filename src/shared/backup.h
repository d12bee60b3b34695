#pragma once
// The ".bak" copies of the data files.
#include <string>

#include "shared/application.h"

namespace quend {

// Timer state of the timed copies, owned by the desk.
struct BackupSchedule {
  TimeText nextBackupTime;
  bool questionOpen = false;  // the backup question is on the screen
};

// Copies every data file to its ".bak" copy, with the clock cursor.
void BackupAll(Application& app);
// NextBackupTime at program start, by the backup mode.
void StartBackupSchedule(Application& app, BackupSchedule& schedule);
// One timer tick's backup step.
void TimedBackupStep(Application& app, BackupSchedule& schedule);

}  // namespace quend
