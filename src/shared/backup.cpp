#include "shared/backup.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <climits>

#include "platform/ansi_text.h"
#include "shared/date_time.h"
#include "shared/file_messages.h"
#include "shared/record_file.h"
#include "shared/save_file.h"

namespace quend {

namespace {

constexpr const char* kSafetyCaption = "Quendelhof - Sicherheit";
constexpr int kTimedPeriod = 15;  // minutes, modes 3 and 4
constexpr size_t kBlock = 64 * 1024;

// The whole file. Only a file that is not there counts as missing: one that exists but cannot
// be read is a failure, so that it is neither skipped in silence nor replaced.
FileResult ReadWholeFile(const std::string& path, std::string& bytes) {
  auto failed = [&](int err) { return FileResult::Failed(FileOp::kRead, path, err); };
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return failed(errno == ENOTDIR ? ENOENT : errno);
  struct stat st;
  if (fstat(fd, &st) != 0) {
    int err = errno;
    close(fd);
    return failed(err);
  }
  if (!S_ISREG(st.st_mode)) {  // a folder of that name holds no data
    close(fd);
    return failed(ENOENT);
  }
  bytes.clear();
  bytes.reserve(static_cast<size_t>(st.st_size));
  char block[kBlock];
  int err = 0;
  for (;;) {
    ssize_t n = read(fd, block, sizeof block);
    if (n < 0) {
      if (errno == EINTR) continue;
      err = errno;
      break;
    }
    if (n == 0) break;
    bytes.append(block, static_cast<size_t>(n));
  }
  close(fd);
  return err == 0 ? FileResult{} : failed(err);
}

bool Exists(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0;
}

void ReportFailedCopies(Application& app, const std::vector<std::string>& failed,
                        bool oldCopyKept) {
  FileMessage m = CopyFailureMessage(failed, oldCopyKept);
  app.platform().MessageBox(m.text, m.caption, m.icon);
}

}  // namespace

BackupRun CopyAllFiles(Application& app) {
  BackupRun r;
  for (const BackupPair& p : BackupFileList(app.ini())) {
    FileResult copied = CopyDataFile(app, p.dataName, p.copyName);
    if (copied.ok() || copied.missing()) continue;
    r.failed.push_back(p.copyName);
    if (Exists(app.ProgramDir() + p.copyName)) r.oldCopyKept = true;
  }
  return r;
}

void ReportBackupRun(Application& app, const BackupRun& run) {
  if (!run.failed.empty()) ReportFailedCopies(app, run.failed, run.oldCopyKept);
}

namespace {

BackupRun CopyAll(Application& app) {
  app.platform().SetCursor(CursorShape::kClock);
  BackupRun r = CopyAllFiles(app);
  app.platform().SetCursor(CursorShape::kArrow);
  return r;
}

// A moment as minutes on one scale, for comparing date and time together.
long long MinuteKey(std::string_view date, std::string_view time) {
  DateParts d = SplitDateText(date);
  std::chrono::year_month_day ymd{std::chrono::year{d.year},
                                  std::chrono::month{static_cast<unsigned>(d.month)},
                                  std::chrono::day{static_cast<unsigned>(d.day)}};
  if (date.empty() || !ymd.ok()) return LLONG_MIN;  // no moment set: due at once
  long long days = std::chrono::sys_days{ymd}.time_since_epoch().count();
  TimeParts t = SplitTimeText(time);
  return days * 1440 + t.hours * 60 + t.minutes;
}

// Now + minutes.
void ScheduleFromNow(const Clock& clock, BackupSchedule& schedule, int minutes) {
  schedule.nextBackupDate = TodayText(clock);
  schedule.nextBackupTime = NowText(clock);
  AddMinutes(schedule.nextBackupTime, schedule.nextBackupDate, minutes);
}

// An interval of 0 minutes would mean a copy at every tick; the shortest real interval is the
// nearest a user who chose timed copies can have meant.
int IntervalMinutes(const GeneralSettings& s) {
  return std::max<int>(1, s.interval);
}

}  // namespace

bool IsMailFileName(std::string_view name, std::string_view prefix) {
  if (name.size() != prefix.size() + 8 || !name.starts_with(prefix) || !name.ends_with(".dat"))
    return false;
  return std::all_of(name.begin() + static_cast<long>(prefix.size()), name.end() - 4,
                     [](char c) { return c >= '0' && c <= '9'; });
}

std::vector<BackupPair> BackupFileList(const IniFile& ini) {
  auto mailFile = [&ini](const char* key, const char* prefix, const char* def) {
    std::string name = ini.ReadString("Quend", key, def, 12);
    return IsMailFileName(name, prefix) ? name : std::string();
  };
  return {
      {"kartei.dat", "kartei.bak"},
      {"kalend.dat", "kalend.bak"},
      {"morekal.dat", "morekal.bak"},
      {"kalbem.dat", "kalbem.bak"},
      {"bemerk.dat", "bemerk.bak"},
      {mailFile("Postein_File", "poe", "poe1995.dat"), "poste.bak"},
      {mailFile("Postaus_File", "poa", "poa1995.dat"), "posta.bak"},
      {"bibo.dat", "bibo.bak"},
  };
}

std::vector<std::string> ProgramFiles(const Application& app) {
  std::vector<std::string> files;
  for (const BackupPair& p : BackupFileList(app.ini())) {
    if (!p.dataName.empty()) {
      files.push_back(app.ProgramDir() + p.dataName);
      // The redo record of a write over its records is replaced as a whole, too.
      files.push_back(RedoRecordPath(app.ProgramDir() + p.dataName));
    }
    files.push_back(app.ProgramDir() + p.copyName);
  }
  // geb.tmp goes to the working directory, which the desk makes the program directory.
  for (const char* name : {"index.dat", "kalindex.dat", "kalend.jnl", "geb.tmp"})
    files.push_back(app.ProgramDir() + name);
  files.push_back(app.ini().path());
  return files;
}

FileResult CopyDataFile(Application& app, const std::string& source, const std::string& target) {
  const std::string from = app.ProgramDir() + source;
  if (source.empty()) return FileResult::Failed(FileOp::kRead, from, ENOENT);
  return CopyWholeFile(from, app.ProgramDir() + target);
}

FileResult CopyWholeFile(const std::string& source, const std::string& target) {
  std::string bytes;
  if (FileResult read = ReadWholeFile(source, bytes); !read.ok()) return read;
  return ReplaceFile(target, bytes);
}

std::vector<std::string> BackupAll(Application& app) {
  BackupRun r = CopyAll(app);
  ReportBackupRun(app, r);
  return r.failed;
}

void ManualBackup(Application& app, BackupSchedule* schedule) {
  std::vector<std::string> failed = BackupAll(app);
  if (schedule) schedule->failedCopies = failed;
  // After a failure the report above stands alone: no confirmation of copies that are missing.
  if (!failed.empty()) return;
  app.platform().MessageBox("\rDie Sicherheitskopien wurden\rmit der Endung BAK angelegt.",
                            "Aktion bestätigen"_ansi, MbIcon::kInformation);
}

void StartBackupSchedule(Application& app, BackupSchedule& schedule) {
  const GeneralSettings& s = app.settings();
  int minutes = 0;
  if (s.backupMode == 3 || s.backupMode == 4)
    minutes = kTimedPeriod;
  else if (s.backupMode == 5)
    minutes = IntervalMinutes(s);
  ScheduleFromNow(app.platform().clock(), schedule, minutes);
}

void TimedBackupStep(Application& app, BackupSchedule& schedule) {
  const GeneralSettings& s = app.settings();
  if (s.backupMode < 3 || s.backupMode > 5 || schedule.questionOpen) return;
  const Clock& clock = app.platform().clock();
  const int period = s.backupMode == 5 ? IntervalMinutes(s) : kTimedPeriod;

  long long now = MinuteKey(TodayText(clock), NowText(clock));
  // A clock set back, or an interval made shorter, must not postpone the next copy by more
  // than one period.
  if (MinuteKey(schedule.nextBackupDate, schedule.nextBackupTime) > now + period)
    ScheduleFromNow(clock, schedule, period);
  if (MinuteKey(schedule.nextBackupDate, schedule.nextBackupTime) > now) return;

  schedule.questionOpen = true;
  if (s.backupMode == 4) {
    int answer = app.platform().MessageBox("\rSicherheitskopien anlegen ?", kSafetyCaption,
                                           MbIcon::kQuestion, MbButtons::kYesNo);
    if (answer != kIdYes) {
      // Asked again one period after the answer, not at every tick.
      ScheduleFromNow(clock, schedule, kTimedPeriod);
      schedule.questionOpen = false;
      return;
    }
  }
  // The next copy counts from this one, so that a pause or a long question brings no burst.
  ScheduleFromNow(clock, schedule, period);
  BackupRun r = CopyAll(app);
  bool newFailure = std::any_of(r.failed.begin(), r.failed.end(), [&](const std::string& n) {
    return std::find(schedule.failedCopies.begin(), schedule.failedCopies.end(), n) ==
           schedule.failedCopies.end();
  });
  schedule.failedCopies = r.failed;
  if (newFailure) ReportFailedCopies(app, r.failed, r.oldCopyKept);
  schedule.questionOpen = false;
}

RecoveryOutcome RecoverDataFile(const std::string& dataPath, const std::string& backupPath) {
  RecoveryOutcome out;
  // A write over its records that a cut of power may have torn is finished first. One that
  // cannot be finished now keeps its redo record for the next start.
  (void)FinishInterruptedRecordWrite(dataPath);
  // A data file that is there but cannot be read is never replaced: it may be newer than
  // its copy. The book's own open reports it.
  if (Exists(dataPath)) return out;

  std::string bytes;
  FileResult backup = ReadWholeFile(backupPath, bytes);
  out.copyFound = !backup.missing();
  out.done = out.copyFound ? Recovery::kRestored : Recovery::kCreated;
  if (!out.copyFound) bytes.clear();
  // An unreadable copy is left as it is and the data file stays missing, so that the next
  // backup does not replace the copy with an empty file.
  if (!backup.ok() && !backup.missing()) {
    out.done = Recovery::kFailed;
    out.file = backup;
  } else if (FileResult r = ReplaceFile(dataPath, bytes); !r.ok()) {
    out.done = Recovery::kFailed;
    out.file = r;
  }
  return out;
}

void ShowRecovery(Platform& p, const RecoveryOutcome& outcome, const RecoveryTexts& texts) {
  if (outcome.done == Recovery::kPresent) return;
  const std::string& first = outcome.copyFound ? texts.restoring : texts.creating;
  if (!first.empty()) p.MessageBox(first, kRecoveryCaption, MbIcon::kStop);
  if (outcome.done == Recovery::kFailed && !texts.failed.empty())
    p.MessageBox(texts.failed, kRecoveryCaption, MbIcon::kStop);
}

Recovery RestoreDataFile(Application& app, const std::string& dataName,
                         const std::string& backupName, const RecoveryTexts& texts) {
  RecoveryOutcome outcome =
      RecoverDataFile(app.ProgramDir() + dataName, app.ProgramDir() + backupName);
  ShowRecovery(app.platform(), outcome, texts);
  return outcome.done;
}

}  // namespace quend
