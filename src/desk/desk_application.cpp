#include "desk/desk_application.h"

#include <utility>

#include "desk/backup_dialogs.h"
#include "desk/desk_lists.h"

#include "desk/general_settings.h"
#include "desk/start_buttons.h"
#include "desk/sync_dialog.h"
#include "platform/ansi_text.h"
#include "platform/codepage.h"
#include "shared/backup_generations.h"
#include "shared/installed_files.h"
#include "shared/save_file.h"
#include "shared/settings.h"

namespace quend {

namespace {

constexpr const char* kAppName = "Quendelhof für Windows"_ansi;

// The start actions of the desk buttons: per button its group of the start matrix and the
// three choices.
struct StartAction {
  enum Kind { kNotes, kStartButtons, kClose, kBook } kind;
  Book book = Book::kCardIndex;
  uint16_t code = 0;
};

struct ButtonActions {
  int button;
  int group;
  StartAction choices[3];
};

constexpr StartAction Cmd(Book b, uint16_t code) {
  return {StartAction::kBook, b, code};
}

constexpr ButtonActions kButtonActions[] = {
    {kBtnSystem, 1, {{StartAction::kNotes}, {StartAction::kStartButtons}, {StartAction::kClose}}},
    {kBtnKartei,
     3,
     {Cmd(Book::kCardIndex, kCardNew), Cmd(Book::kCardIndex, kCardSearch),
      Cmd(Book::kCardIndex, kCardOverview)}},
    {kBtnKalender,
     4,
     {Cmd(Book::kCalendar, kCalendarShow), Cmd(Book::kCalendar, kCalendarSettings),
      Cmd(Book::kCalendar, kCalendarSearch)}},
    {kBtnPost,
     5,
     {Cmd(Book::kMail, kMailNewIncoming), Cmd(Book::kMail, kMailNewOutgoing),
      Cmd(Book::kMail, kMailSearchIncoming)}},
    {kBtnBibliothek,
     6,
     {Cmd(Book::kCatalogue, kLibraryByTitle), Cmd(Book::kCatalogue, kLibraryNewEntry),
      Cmd(Book::kCatalogue, kLibraryBorrower)}},
};

}  // namespace

DeskApplication::DeskApplication(Platform& platform, IniFile& ini, GeneralSettings& settings)
    : Application(platform, ini, settings) {}

DeskApplication::~DeskApplication() = default;

bool DeskApplication::Construct() {
  // Desk layer, first half.
  busy_ = true;
  calendar.SetOverdueMention([this] { return OverdueMention(*this); });
  LoadSettings(ini(), settings());
  // Completes a missing or partial settings file. One that cannot be written still reads with
  // its defaults, and a dialog that saves tells the failure.
  (void)SaveSettings(ini(), settings());
  StartBackupSchedule(*this, backup_);

  // Shared services layer: the exchange record, then the platform's application object with
  // the first-instance check and the main window.
  ClearExchange(exchange());
  switch (platform().AcquireInstanceLock()) {
    case InstanceLockResult::kHeldElsewhere:
      platform().Beep();
      platform().MessageBox("\rQuendelhof für Windows wird bereits ausgeführt !"_ansi, kAppName,
                            MbIcon::kStop);
      // The user is shown the desk that runs.
      platform().BringRunningInstanceToFront();
      return false;
    case InstanceLockResult::kAcquired:
      // Only with the lock held can a leftover of an interrupted replacement be told from a
      // running one.
      for (const std::string& file : ProgramFiles(*this)) RemoveStaleTemporaries(file);
      for (std::string_view name : kInstalledFileNames)
        RemoveStaleTemporaries(ProgramDir() + std::string(name));
      // A restore that was cut short is completed before any book opens a file: the books
      // then see the whole old set or the whole restored one, never a mixture.
      if (bool restored = false; FinishRestore(SetOf(*this), &restored).ok()) {
        if (restored) {
          LoadSettings(ini(), settings());
          StartBackupSchedule(*this, backup_);
        }
      } else {
        platform().MessageBox(
            "Eine Sicherung konnte nicht vollständig zurückgeholt werden.\r"
            "Damit die Bücher nicht aus zwei Ständen gemischt werden, wird Quendelhof beendet.\r"
            "Beim nächsten Start wird das Zurückholen fortgesetzt."_ansi,
            "Quendelhof - Fehler", MbIcon::kStop);
        return false;
      }
      break;
    case InstanceLockResult::kCannotMake:
      // Whether another instance runs cannot be told: this one starts, and leaves every
      // temporary file where it is.
      platform().MessageBox("Der Ordner für die Einstellungen ist nicht beschreibbar:\r"_ansi +
                                Utf8ToCp1252(platform().SettingsDir()) +
                                "\rEinstellungen werden nicht gespeichert."_ansi,
                            "Quendelhof - Fehler", MbIcon::kInformation);
      break;
  }
  SetFirstInstance(true);
  DeskOutfit outfit = OutfitFromText(ini().ReadString("Quend-Position", "Outfit", "Normal", 6));
  DeskActions& actions = *this;
  window_ = std::make_unique<DeskWindow>(*this, actions, outfit);
  SetMainWindow(window_.get());
  window_->Create();
  CreatePrinter();

  books_.Start(*this, true);
  syncAtStart_ = LoadSyncSettings(ini()).atStart;
  sync_.ReadInterval(ini());
  busy_ = false;
  return true;
}

void DeskApplication::RunDueWork() {
  busy_ = true;
  // The day's generation comes first: it keeps the books as the last day of use left them,
  // before anything of today (a defragmentation included) changes them, and it needs no
  // orderly end.
  if (FirstInstance()) {
    const GenerationSettings g = LoadGenerationSettings(ini());
    generationFailed_ = MakeDailyGeneration(SetOf(*this), g.Folder(platform().UserHomeDir()),
                                            g.rule, platform().clock().Now());
  }
  books_.RunDueWork(*this);
  // Desk layer, second half: the copies are made of the files as the maintenance left them.
  if (FirstInstance() && settings().backupMode == 1) startCopies_ = CopyAllFiles(*this);
  // The check reads the files as the maintenance left them.
  if (FirstInstance()) startCheck_ = CheckBooks(ProgramDir());
  busy_ = false;
}

void DeskApplication::ReportDueWork() {
  books_.ReportDueWork(*this);
  ReportBackupRun(*this, std::exchange(startCopies_, {}));
  ShowGenerationFailure(*this, std::exchange(generationFailed_, {}));
  if (ShowCheckReport(*this, std::exchange(startCheck_, {}), false)) repairPending_ = true;
}

void DeskApplication::OpenBookCheck() {
  RunDeferredDueWork();
  platform().SetCursor(CursorShape::kClock);
  BookCheck check = CheckBooks(ProgramDir());
  platform().SetCursor(CursorShape::kArrow);
  if (ShowCheckReport(*this, check, true)) repairPending_ = true;
}

void DeskApplication::OpenRestore() {
  RunDeferredDueWork();
  std::string chosen = ChooseGeneration(*this);
  if (!chosen.empty()) BeginRestore(chosen);
}

void DeskApplication::BeginRestore(const std::string& generationPath) {
  // Every book stores or drops what is open first, so that nothing is written after the
  // current set has been kept.
  if (!BooksMayClose()) return;
  const GenerationSettings g = LoadGenerationSettings(ini());
  FileResult kept = MakeGeneration(SetOf(*this), g.Folder(platform().UserHomeDir()),
                                   platform().clock().Now());
  if (!kept.ok()) {
    ShowGenerationFailure(*this, kept);
    return;
  }
  restorePending_ = generationPath;
  if (window_) window_->CloseWindow();
}

void DeskApplication::RunDeferredDueWork() {
  if (!dueWorkDeferred_ || Busy()) return;
  dueWorkDeferred_ = false;
  platform().SetCursor(CursorShape::kClock);
  // The ticks wait, as they do while the picture stands: a failure told below runs a message
  // loop of its own.
  HoldTicks(true);
  RunDueWork();
  ReportDueWork();
  HoldTicks(false);
  platform().SetCursor(CursorShape::kArrow);
}

void DeskApplication::Destruct() {
  busy_ = true;
  // The calendar lines still on their way belong in the files, the exit copies and the stamps.
  books_.FinishExchange(exchange(), *this);
  // The exit copies are made before any book closes its files.
  if (settings().backupMode == 2) BackupAll(*this);
  // Stamps left as they were make the next start rebuild the indexes: nothing to ask at the end.
  (void)RecordDataStamps(ini(), ProgramDir());
  books_.End(*this);
  // With every book's files closed: a restore, or the repair asked for (after a generation).
  if (!restorePending_.empty()) {
    // A failure leaves the marker: the next start completes the restore.
    (void)RestoreGeneration(SetOf(*this), restorePending_);
  } else if (repairPending_) {
    const GenerationSettings g = LoadGenerationSettings(ini());
    if (MakeGeneration(SetOf(*this), g.Folder(platform().UserHomeDir()), platform().clock().Now())
            .ok())
      (void)RepairBooks(ProgramDir());
  }
  FreePrinter();
  SetMainWindow(nullptr);
  window_.reset();
}

void DeskApplication::Tick() {
  if (Busy()) return;
  if ((closePending_ || platform().TerminationRequested()) && !platform().InModalLoop()) {
    closePending_ = false;
    if (window_) window_->CloseWindow();
    return;
  }
  if (dueWorkDeferred_) {
    // Quiet: no dialog of the desk's is open. The reminder check follows on the next tick, after
    // the birthdays are in the calendar.
    if (!platform().InModalLoop()) RunDeferredDueWork();
    return;
  }
  if (syncAtStart_ && !platform().InModalLoop()) {
    // After the due work and the splash: the desk already takes input.
    syncAtStart_ = false;
    RunSync(SyncTrigger::kStart);
    return;
  }
  if (sync_.TickDue() && !platform().InModalLoop()) RunSync(SyncTrigger::kTimer);
  if (!timerToggle_) {
    ReminderCheck();
    timerToggle_ = true;
  } else {
    timerToggle_ = false;
  }
  if (exchange().addressee != kExchangeNobody) DeliverExchange();
  if (backup_.questionOpen) return;
  TimedBackup();
}

void DeskApplication::DeliverExchange() {
  books_.Deliver(exchange(), *this);
}

int16_t DeskApplication::BookCommand(Book book, uint16_t code) {
  // A book's window opens on the files as the maintenance leaves them.
  if (code != kCloseRequest) RunDeferredDueWork();
  int16_t result = 0;
  books_.Layer(book).Command(code, result, *this);
  return result;
}

void DeskApplication::RunButton(int buttonId) {
  for (const auto& b : kButtonActions) {
    if (b.button != buttonId) continue;
    int choice = settings().StartChoice(b.group);
    if (choice < 1 || choice > 3) return;
    const StartAction& a = b.choices[choice - 1];
    switch (a.kind) {
      case StartAction::kNotes:
        OpenNotes();
        break;
      case StartAction::kStartButtons:
        OpenStartButtons();
        break;
      case StartAction::kClose:
        if (window_) window_->CloseWindow();
        break;
      case StartAction::kBook:
        BookCommand(a.book, a.code);
        break;
    }
    return;
  }
}

void DeskApplication::DeskList(int command) {
  // The lists read the files as the maintenance leaves them.
  RunDeferredDueWork();
  RunDeskList(*this, {cardIndex, calendar, catalogue, mail}, command);
}

void DeskApplication::OpenGeneralSettings() {
  // Its manual copies come after the start-up copies.
  RunDeferredDueWork();
  std::string chosen;
  RunGeneralSettingsDialog(*this, backup_, &chosen, [this] {
    if (RunSyncDialog(*this, sync_)) RunSync(SyncTrigger::kNow);
  });
  if (!chosen.empty()) BeginRestore(chosen);
}

void DeskApplication::RunSync(SyncTrigger how) {
  if (Busy()) return;
  // The network waits with a message loop of its own: the ticks wait meanwhile.
  HoldTicks(true);
  sync_.Run(*this, calendar, cardIndex, how);
  HoldTicks(false);
}

void DeskApplication::OpenStartButtons() {
  RunStartButtonsDialog(*this);
}

bool DeskApplication::BooksMayClose() {
  if (!platform().TerminationRequested())
    return books_.MayClose([this](Book book) { return BookCommand(book, kCloseRequest); });
  // Ending: every book is asked to store, also after one that could not.
  bool all = true;
  books_.MayClose([&](Book book) {
    all = BookCommand(book, kCloseRequest) == 0 && all;
    return int16_t{0};
  });
  return all;
}

}  // namespace quend
