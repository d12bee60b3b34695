#include "calendar/calendar_layer.h"

#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <optional>
#include <utility>
#include <sstream>
#include <string>

#include "calendar/calendar_print.h"
#include "calendar/alarm_dialog.h"
#include "calendar/calendar_defrag.h"
#include "calendar/calendar_requests.h"
#include "calendar/calendar_search.h"
#include "calendar/calendar_settings.h"
#include "calendar/day_failure.h"
#include "calendar/ical_dialogs.h"
#include "calendar/ical_mapping.h"
#include "calendar/missed_alarms.h"
#include "calendar/reminder_list.h"
#include "platform/ansi_text.h"
#include "shared/backup.h"
#include "shared/date_time.h"
#include "shared/file_calls.h"
#include "shared/file_messages.h"

namespace quend {

namespace {

// A restored or new file needs no message when it may be missing without loss (it is empty
// then); a restore from the copy is always told.
RecoveryTexts QuietCreation(std::string_view shownName) {
  RecoveryTexts texts = RecoveryMessages(shownName);
  texts.creating.clear();
  return texts;
}

}  // namespace

void CalendarLayer::Start(Application& app) {
  window_ = std::make_unique<CalendarWindow>(app.platform(), files_, holidays_);
  window_->SetStandardDuration([this] { return static_cast<int>(standardDuration_); });
  window_->SetWeekNumbers([&app] { return WeekNumbersOn(app.ini()); });
  window_->SetPrintHook([this, &app](int sheet, const DayBuffer& day, Dialog* parent) {
    PrintCalendarSheet(app, parent, holidays_, static_cast<CalendarSheet>(sheet),
                       day.date().view(), &day);
  });
  window_->SetExchangeHook([this, &app](int id) {
    Dialog* owner = window_->IsOpen() ? &window_->Page(window_->ShownPage()) : app.MainWindow();
    if (id == kSysCalendarExport) {
      if (window_->SaveForExchange()) RunCalendarExport(app, files_, leadTimes_, owner);
    } else
      ImportIntoCalendar(app, owner);
  });
  RecordView days = StartFiles(app);
  ReadSettings(app);
  alarms_.SetLeadTimes(leadTimes_);
  // With the defragmentation held, the index and the alarms follow it.
  if (!heldDefragmentation_)
    ShowDayFailure(app.platform(), StartAlarms(app.platform().clock(), days));
  days = RecordView();
  alarmOpen_ = false;
  reminderPending_ = true;
  // A birthday list that the last run handed over but did not file any more; with the due work
  // held, together with the one a defragmentation of the card index may be writing now.
  if (!holdDueWork_) FileBirthdayList(app);
  holidays_.SetLibrary(app.ProgramDir() + kFeierLibrary);
  holidays_.SetChangedHook([this] {
    if (!window_) return;
    window_->MarkMonthGridStale();
    window_->Redraw();
  });
  holidays_.StartUp(app.platform());
}

void CalendarLayer::ReadSettings(Application& app) {
  const IniFile& ini = app.ini();
  leadTimes_ = ReadLeadTimes(ini);
  reminderRepeat_ = ini.ReadInt("Kalender", "Erinnerung", 5);
  standardDuration_ = ini.ReadInt("Kalender", "Termindauer", 30);
  const std::string oldDays = ini.ReadString("Kalender", "Alarm_Verfall_d", "0", 8);
  oldAlarmDays_ = static_cast<uint16_t>(quend::OldAlarmDays(oldDays));
}

RecordView CalendarLayer::StartFiles(Application& app) {
  Platform& platform = app.platform();
  files_.SetProgramDir(app.ProgramDir());
  files_.SetMonthGridStaleHook([this] { MarkMonthGridStale(); });
  files_.SetAlarmQueueHook([this] { alarms_.Rebuild(AlarmQueue::Mode::kKeepWaiting, files_); });
  started_ = true;
  // A day save that a crash interrupted is finished before the files are restored, defragmented
  // or read.
  ShowFileFailure(platform, FileTask::kSaveDay, files_.FinishInterruptedSave());

  Recovery days =
      RestoreDataFile(app, kKalendFile, kKalendBackup, RecoveryMessages("\rKALEND.DAT"));
  Recovery more = RestoreDataFile(app, kMoreFile, kMoreBackup, QuietCreation("\rMOREKAL.DAT"));
  RestoreDataFile(app, kNoteFile, kNoteBackup, QuietCreation("\rKALBEM.DAT"));
  // The saved index describes the files as they were: after a restore it is rebuilt.
  auto replaced = [](Recovery r) { return r == Recovery::kRestored || r == Recovery::kCreated; };
  if (replaced(days) || replaced(more)) FileUnlink(files_.Path(kIndexFile).c_str());

  const Clock& clock = platform.clock();
  DefragPlan plan = DefragDue(app.ini(), clock);
  if (plan.due && holdDueWork_) {
    heldDefragmentation_ = plan;
    return {};
  }
  bool defragmented = plan.due;
  if (plan.due) {
    ShowFileFailure(platform, FileTask::kDefragmentCalendar,
                    Defragment(files_, plan, &app.ini(), clock).file);
  } else {
    // More records than index positions: free records would push live days out of a rebuilt
    // index. Only the dead records go; the regular pass keeps its date.
    uint32_t count = 0;
    if (files_.dayFile().Count(count).ok() && count > CalendarIndex::kCapacity) {
      defragmented = true;
      ShowFileFailure(platform, FileTask::kDefragmentCalendar,
                      Defragment(files_, DefragPlan{true, false, {}}, nullptr, clock).file);
    }
  }

  CalendarFiles::IndexLoad load = files_.LoadOrRebuildIndex();
  // Days left out of the index: the dead records (deleted extra lines among them) may be what
  // fills it.
  if (load.leftOut > 0 && !defragmented) {
    ShowFileFailure(platform, FileTask::kDefragmentCalendar,
                    Defragment(files_, DefragPlan{true, false, {}}, nullptr, clock).file);
    load = files_.LoadOrRebuildIndex();
  }
  ReportFullCalendar(platform, load.leftOut);
  return std::move(load.days);
}

void CalendarLayer::ReportFullCalendar(Platform& platform, size_t leftOut) {
  if (leftOut == 0) return;
  platform.MessageBox(
      "\rDer Kalender ist voll: er fasst höchstens 5000 Tage.\r"_ansi + std::to_string(leftOut) +
          " Tage der Datei KALEND.DAT oder MOREKAL.DAT sind nicht erreichbar.\r\r"
          "Löschen Sie die Termine nicht mehr benötigter Tage, um Platz zu schaffen."_ansi,
      "Terminkalender", MbIcon::kStop);
}

void CalendarLayer::RunDueWork(Application& app) {
  if (!holdDueWork_ || !started_) return;
  if (heldDefragmentation_) {
    const DefragPlan plan = *heldDefragmentation_;
    heldDefragmentation_.reset();
    const Clock& clock = app.platform().clock();
    held_.defragmentation = Defragment(files_, plan, &app.ini(), clock).file;
    CalendarFiles::IndexLoad load = files_.LoadOrRebuildIndex();
    held_.leftOut = load.leftOut;
    held_.oldAlarms = StartAlarms(clock, load.days);
  }
  held_.birthdays = FileBirthdays(app);
}

void CalendarLayer::ReportDueWork(Application& app) {
  HeldReport held = std::exchange(held_, {});
  ShowFileFailure(app.platform(), FileTask::kDefragmentCalendar, held.defragmentation);
  ReportFullCalendar(app.platform(), held.leftOut);
  ShowDayFailure(app.platform(), held.oldAlarms);
  if (held.birthdays) Filed(app, *held.birthdays);
}

void CalendarLayer::End(Application&) {
  // The pages belong to the desk window, which goes after the books.
  window_.reset();
  if (!started_) return;
  // Nothing may wait for an answer now. Without kalindex.dat the next start rebuilds the
  // index; notes not compacted stay as they were.
  (void)files_.SaveIndex();
  (void)files_.notes().Compact();
}

void CalendarLayer::Command(uint16_t code, int16_t& result, Application& app) {
  switch (code) {
    case kCalendarShow:
      if (!window_) return;
      window_->SetOwner(app.MainWindow());
      window_->OpenAtDate(TodayText(app.platform().clock()).view());
      break;
    case kCalendarSearch:
      RunCalendarSearch(app, files_, window_.get());
      break;
    case kCalendarSettings:
      RunCalendarSettings(app);
      break;
    case kCalendarExport:
      // What the open day shows is what the file gets.
      if (window_ && !window_->SaveForExchange()) break;
      RunCalendarExport(app, files_, leadTimes_, app.MainWindow());
      break;
    case kCalendarImport:
      ImportIntoCalendar(app, app.MainWindow());
      break;
    case kCloseRequest:
      result = (!window_ || window_->CloseRequest()) ? 0 : -1;
      break;
    default:
      break;
  }
}

void CalendarLayer::ImportIntoCalendar(Application& app, Dialog* owner) {
  if (window_ && !window_->SaveForExchange()) return;
  files_.SetAlarmQueueHook({});
  const bool wrote = RunCalendarImport(app, files_, leadTimes_, owner);
  files_.SetAlarmQueueHook([this] { alarms_.Rebuild(AlarmQueue::Mode::kKeepWaiting, files_); });
  if (!wrote) return;
  alarms_.Rebuild(AlarmQueue::Mode::kKeepWaiting, files_);
  if (window_) {
    window_->MarkMonthGridStale();
    window_->ReloadAfterExchange();
  }
}

void CalendarLayer::BeginSyncWrites() {
  files_.SetAlarmQueueHook({});
}

void CalendarLayer::EndSyncWrites(bool wrote) {
  files_.SetAlarmQueueHook([this] { alarms_.Rebuild(AlarmQueue::Mode::kKeepWaiting, files_); });
  if (!wrote) return;
  alarms_.Rebuild(AlarmQueue::Mode::kKeepWaiting, files_);
  if (window_) {
    window_->MarkMonthGridStale();
    window_->ReloadAfterExchange();
  }
}

std::string CalendarLayer::BirthdayListPath(const Application& app) const {
  return birthdayList_.empty() ? app.ProgramDir() + "geb.tmp" : birthdayList_;
}

void CalendarLayer::Filed(Application& app, const FileResult& result) {
  ShowFileFailure(app.platform(), FileTask::kSaveDay, result);
  if (window_) {
    window_->MarkMonthGridStale();
    window_->Redraw();
  }
}

FileResult CalendarLayer::FileLines(const std::vector<FiledLine>& lines) {
  std::vector<FiledLine> toFiles;
  toFiles.reserve(lines.size());
  for (const FiledLine& l : lines)
    if (!window_ || !window_->FileExtraLine(l.date, l.line)) toFiles.push_back(l);
  return files_.FileExtraLines(toFiles);
}

bool CalendarLayer::FileBirthdayList(Application& app) {
  std::optional<FileResult> filed = FileBirthdays(app);
  if (!filed) return false;
  Filed(app, *filed);
  return true;
}

std::optional<FileResult> CalendarLayer::FileBirthdays(Application& app) {
  const std::string path = BirthdayListPath(app);
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream text;
  text << in.rdbuf();
  in.close();
  ExchangeRecord request;
  request.request = kRequestBirthdayList;
  const DateText today = TodayText(app.platform().clock());
  FileResult filed = FileLines(RequestLines(request, today, text.str()));
  // The list stays until it is filed: a later start files what this one could not.
  if (filed.ok()) FileUnlink(path.c_str());
  return filed;
}

void CalendarLayer::HandleExchange(ExchangeRecord& record, Application& app) {
  if (record.addressee != kExchangeCalendar) return;
  if (started_) {
    if (record.request == kRequestBirthdayList) {
      FileBirthdayList(app);
    } else {
      const DateText today = TodayText(app.platform().clock());
      Filed(app, FileLines(RequestLines(record, today)));
    }
  }
  ClearExchange(record);
}

void CalendarLayer::ReminderCheck(Application& app) {
  if (!started_) return;
  if (reminderPending_) {
    reminderPending_ = false;
    const std::string overdue = overdueMention_ ? overdueMention_() : std::string();
    ShowReminderList(
        app.platform(), files_, TodayText(app.platform().clock()).view(), app.MainWindow(),
        [this](bool shown) {
          if (window_) window_->SetCloseBlocked(shown);
        },
        overdue);
  }
  if (alarmOpen_) return;
  alarms_.FollowClock(app.platform().clock());
  if (alarms_.Due(app.platform().clock())) RunAlarm(app);
}

void CalendarLayer::RunAlarm(Application& app) {
  Platform& platform = app.platform();
  alarmOpen_ = true;
  // Copies: the queue is rebuilt while the window runs (a day written meanwhile, each answer of
  // the list); an alarm answered is the entry shown, wherever it is now.
  const std::vector<AlarmEntry> due = alarms_.DueEntries(platform.clock());
  const GeneralSettings& settings = app.settings();
  if (settings.sound == 1)
    platform.PlaySound(settings.soundFile);
  else
    platform.Beep();
  DesktopNotices* notices = DesktopNoticesOn(app.ini()) ? platform.Notices() : nullptr;
  if (due.size() > 1) {
    RunMissedAlarms(
        platform, due, reminderRepeat_,
        [&](const AlarmEntry& alarm, const AlarmAnswer& answer) { AnswerAlarm(app, alarm, answer); },
        notices);
  } else {
    const AlarmEntry entry = alarms_.First();
    AnswerAlarm(app, entry, RunAlarmDialog(platform, files_, entry, reminderRepeat_, notices));
  }
  alarmOpen_ = false;
}

void CalendarLayer::AnswerAlarm(Application& app, const AlarmEntry& alarm,
                                const AlarmAnswer& answer) {
  Platform& platform = app.platform();
  if (answer.repeat) {
    alarms_.Repeat(alarm, answer.minutes, platform.clock());
  } else {
    // The confirmed alarm leaves the queue; the others waiting for their repetition keep it.
    ShowDayFailure(platform, ConfirmAlarm(alarms_.Take(alarm)));
  }
  alarms_.Rebuild(AlarmQueue::Mode::kKeepWaiting, files_);
}

DayResult CalendarLayer::StartAlarms(const Clock& clock, const RecordView& days) {
  DayResult failure;
  if (ConfirmOldAlarms(clock, days, failure))
    alarms_.Rebuild(AlarmQueue::Mode::kFull, files_);  // kalend.dat as written now
  else
    alarms_.Rebuild(AlarmQueue::Mode::kFull, files_, &days);
  return failure;
}

bool CalendarLayer::ConfirmOldAlarms(const Clock& clock, const RecordView& days,
                                     DayResult& failure) {
  if (oldAlarmDays_ == 0) return false;
  DateText before = TodayText(clock);
  AddDays(before, -static_cast<int>(oldAlarmDays_));
  // Only the days with an open alarm are read whole and written: after the first start with
  // the setting, none.
  std::vector<DateText> old;
  const uint32_t count = days.count();
  for (const IndexEntry& e : files_.index().entries()) {
    if (e.recordNumber == 0 || e.recordNumber > count || e.date.empty() ||
        CompareDates(e.date, before) != -1)
      continue;
    const uint8_t* raw = days.record(e.recordNumber - 1u);
    if (DayRecord::DecodeDate(raw) != e.date) continue;
    for (uint32_t k = 0; k < kSlotsPerDay; ++k) {
      const Appointment a = Appointment::DecodeWithoutText(DayRecord::Slot(raw, k));
      if (a.Filled() && a.alarmDone == 0) {
        old.push_back(e.date);
        break;
      }
    }
  }
  // One full rebuild follows, not one per day written.
  files_.SetAlarmQueueHook({});
  bool changed = false;
  for (const DateText& date : old) {
    DayBuffer day;
    day.SetDate(date);
    if (!files_.ReadDay(day).ok()) continue;
    bool open = false;
    for (Appointment& a : day.record.appointments)
      if (a.Filled() && a.alarmDone == 0) {
        a.alarmDone = 1;
        open = true;
      }
    if (!open) continue;
    changed = true;
    // A full disk: the alarms left come as the others do, and the failure is told once.
    failure = files_.WriteDay(day);
    if (!failure.ok()) break;
  }
  files_.SetAlarmQueueHook([this] { alarms_.Rebuild(AlarmQueue::Mode::kKeepWaiting, files_); });
  return changed;
}

DayResult CalendarLayer::ConfirmAlarm(const AlarmEntry& entry) {
  DayBuffer day;
  day.SetDate(entry.date);
  if (DayResult read = files_.ReadDay(day); !read.ok()) return read;
  const int slot = AlarmSlot(day.record.appointments, entry);
  if (window_) window_->ConfirmAlarm(entry);
  // A day deleted meanwhile is not written again; the rebuild drops the alarm.
  if (slot < 0) return {};
  day.slot(slot).alarmDone = 1;
  return files_.WriteDay(day);
}

void CalendarLayer::HolidayDialog(Application& app) {
  holidays_.SetLibrary(app.ProgramDir() + kFeierLibrary);
  holidays_.RunDialog(app.platform());
}

}  // namespace quend
