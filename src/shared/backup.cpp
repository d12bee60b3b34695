#include "shared/backup.h"

#include "shared/date_time.h"

namespace quend {

// The copies themselves follow with the backup module; the desk already calls every step.
void BackupAll(Application&) {}

void StartBackupSchedule(Application& app, BackupSchedule& schedule) {
  const Clock& clock = app.platform().clock();
  schedule.nextBackupTime = NowText(clock);
  DateText day = TodayText(clock);  // only the time of day matters
  const GeneralSettings& s = app.settings();
  if (s.backupMode == 3 || s.backupMode == 4)
    AddMinutes(schedule.nextBackupTime, day, 15);
  else if (s.backupMode == 5)
    AddMinutes(schedule.nextBackupTime, day, s.interval);
}

void TimedBackupStep(Application&, BackupSchedule&) {}

}  // namespace quend
