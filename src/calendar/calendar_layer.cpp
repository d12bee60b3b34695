#include "calendar/calendar_layer.h"

#include <unistd.h>

#include <string>

#include "calendar/calendar_defrag.h"
#include "platform/ansi_text.h"
#include "shared/backup.h"
#include "shared/date_time.h"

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
  StartFiles(app);
  ReadSettings(app);
  BuildAlarmQueue(app);
  ReminderListPending();
  holidays_.SetLibrary(app.ProgramDir() + kFeierLibrary);
  holidays_.SetChangedHook([this] {
    if (!window_) return;
    window_->MarkMonthGridStale();
    window_->Redraw();
  });
  holidays_.StartUp(app.platform());
}

void CalendarLayer::ReadSettings(Application& app) {
  struct Lead {
    const char* prefix;
    uint16_t days, hours, minutes;
  };
  static constexpr Lead kLeads[] = {{"Alarm_Weiss_", 0, 0, 30},
                                    {"Alarm_Gruen_", 0, 4, 0},
                                    {"Alarm_Gelb_", 1, 0, 0},
                                    {"Alarm_Rot_", 2, 0, 0}};
  const IniFile& ini = app.ini();
  for (size_t i = 0; i < leadTimes_.size(); ++i) {
    const std::string prefix = kLeads[i].prefix;
    uint32_t days = ini.ReadInt("Kalender", prefix + "d", kLeads[i].days);
    uint32_t hours = ini.ReadInt("Kalender", prefix + "h", kLeads[i].hours);
    uint32_t minutes = ini.ReadInt("Kalender", prefix + "min", kLeads[i].minutes);
    leadTimes_[i] = days * 1440 + hours * 60 + minutes;
  }
  reminderRepeat_ = ini.ReadInt("Kalender", "Erinnerung", 5);
  standardDuration_ = ini.ReadInt("Kalender", "Termindauer", 30);
}

void CalendarLayer::StartFiles(Application& app) {
  Platform& platform = app.platform();
  files_.SetProgramDir(app.ProgramDir());
  files_.SetMonthGridStaleHook([this] { MarkMonthGridStale(); });
  files_.SetAlarmQueueHook([this] { RebuildAlarmQueue(); });
  started_ = true;

  Recovery days =
      RestoreDataFile(app, kKalendFile, kKalendBackup, RecoveryMessages("\rKALEND.DAT"));
  Recovery more = RestoreDataFile(app, kMoreFile, kMoreBackup, QuietCreation("\rMOREKAL.DAT"));
  RestoreDataFile(app, kNoteFile, kNoteBackup, QuietCreation("\rKALBEM.DAT"));
  // The saved index describes the files as they were: after a restore it is rebuilt.
  auto replaced = [](Recovery r) { return r == Recovery::kRestored || r == Recovery::kCreated; };
  if (replaced(days) || replaced(more)) unlink(files_.Path(kIndexFile).c_str());

  const Clock& clock = platform.clock();
  DefragPlan plan = DefragDue(app.ini(), clock);
  if (plan.due) {
    Defragment(files_, plan, &app.ini(), clock);
  } else {
    // More records than index positions: free records would push live days out of a rebuilt
    // index. Only the dead records go; the regular pass keeps its date.
    uint32_t count = 0;
    if (files_.dayFile().Count(count).ok() && count > CalendarIndex::kCapacity)
      Defragment(files_, DefragPlan{true, false, {}}, nullptr, clock);
  }

  CalendarFiles::IndexLoad load = files_.LoadOrRebuildIndex();
  if (load.leftOut > 0)
    platform.MessageBox(
        "\rDer Kalender ist voll: er fasst höchstens 5000 Tage.\r"_ansi +
            std::to_string(load.leftOut) +
            " Tage der Datei KALEND.DAT oder MOREKAL.DAT sind nicht erreichbar.\r\r"
            "Löschen Sie die Termine nicht mehr benötigter Tage, um Platz zu schaffen."_ansi,
        "Terminkalender", MbIcon::kStop);
}

void CalendarLayer::End(Application&) {
  // The pages belong to the desk window, which goes after the books.
  window_.reset();
  if (!started_) return;
  files_.SaveIndex();
  files_.notes().Compact();
}

void CalendarLayer::Command(uint16_t code, int16_t& result, Application& app) {
  switch (code) {
    case kCalendarShow:
      if (!window_) return;
      window_->SetOwner(app.MainWindow());
      window_->OpenAtDate(TodayText(app.platform().clock()).view());
      break;
    case kCalendarSearch:
      Search(app);
      break;
    case kCalendarSettings:
      Settings(app);
      break;
    case kCloseRequest:
      result = (!window_ || window_->CloseRequest()) ? 0 : -1;
      break;
    default:
      break;
  }
}

void CalendarLayer::HandleExchange(ExchangeRecord& record, Application&) {
  // The calendar files no entries from the other books: their requests are dropped.
  if (record.addressee == kExchangeCalendar) ClearExchange(record);
}

void CalendarLayer::ReminderCheck(Application&) {}

void CalendarLayer::HolidayDialog(Application& app) {
  holidays_.SetLibrary(app.ProgramDir() + kFeierLibrary);
  holidays_.RunDialog(app.platform());
}

}  // namespace quend
