#include "desk/desk_application.h"

#include "desk/desk_window.h"
#include "desk/notes_file.h"
#include "desk/start_buttons.h"
#include "platform/ansi_text.h"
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
     {Cmd(Book::kCardIndex, 4900), Cmd(Book::kCardIndex, 5100), Cmd(Book::kCardIndex, 4902)}},
    {kBtnKalender,
     4,
     {Cmd(Book::kCalendar, 5400), Cmd(Book::kCalendar, 5402), Cmd(Book::kCalendar, 5401)}},
    {kBtnPost, 5, {Cmd(Book::kMail, 5650), Cmd(Book::kMail, 5640), Cmd(Book::kMail, 5652)}},
    {kBtnBibliothek,
     6,
     {Cmd(Book::kCatalogue, 5704), Cmd(Book::kCatalogue, 5701), Cmd(Book::kCatalogue, 5703)}},
};

}  // namespace

DeskApplication::DeskApplication(Platform& platform, IniFile& ini, GeneralSettings& settings)
    : Application(platform, ini, settings) {}

DeskApplication::~DeskApplication() = default;

bool DeskApplication::Construct() {
  // Desk layer, first half.
  busy_ = true;
  LoadSettings(ini(), settings());
  SaveSettings(ini(), settings());  // completes a missing or partial settings file
  StartBackupSchedule(*this, backup_);

  // Shared services layer: the exchange record, then the platform's application object with
  // the first-instance check and the main window.
  ClearExchange(exchange());
  if (!platform().AcquireInstanceLock()) {
    platform().Beep();
    platform().MessageBox("\rQuendelhof für Windows wird bereits ausgeführt !"_ansi, kAppName,
                          MbIcon::kStop);
    return false;
  }
  SetFirstInstance(true);
  // Only now, with the lock held, can a leftover of an interrupted replacement be told from a
  // running one.
  for (const std::string& file : ProgramFiles(*this)) RemoveStaleTemporaries(file);
  DeskOutfit outfit = OutfitFromText(ini().ReadString("Quend-Position", "Outfit", "Normal", 6));
  window_ = std::make_unique<DeskWindow>(*this, outfit);
  SetMainWindow(window_.get());
  window_->Create();
  CreatePrinter();

  // The books, innermost first.
  cardIndex.Start(*this);
  calendar.Start(*this);
  catalogue.Start(*this);
  mail.Start(*this);

  // Desk layer, second half.
  if (FirstInstance() && settings().backupMode == 1) BackupAll(*this);
  busy_ = false;
  return true;
}

void DeskApplication::Destruct() {
  busy_ = true;
  // The exit copies are made before any book closes its files.
  if (settings().backupMode == 2) BackupAll(*this);
  RecordDataStamps(ini(), ProgramDir());
  cardIndex.End(*this);
  calendar.End(*this);
  catalogue.End(*this);
  mail.End(*this);
  FreePrinter();
  SetMainWindow(nullptr);
  window_.reset();
}

void DeskApplication::Tick() {
  if (busy_) return;
  if (closePending_ && !platform().InModalLoop()) {
    closePending_ = false;
    if (window_) window_->CloseWindow();
    return;
  }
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
  ExchangeRecord& r = exchange();
  mail.HandleExchange(r, *this);
  catalogue.HandleExchange(r, *this);
  calendar.HandleExchange(r, *this);
  cardIndex.HandleExchange(r, *this);
}

int16_t DeskApplication::BookCommand(Book book, uint16_t code) {
  int16_t result = 0;
  switch (book) {
    case Book::kCardIndex:
      cardIndex.Command(code, result, *this);
      break;
    case Book::kCalendar:
      calendar.Command(code, result, *this);
      break;
    case Book::kCatalogue:
      catalogue.Command(code, result, *this);
      break;
    case Book::kMail:
      mail.Command(code, result, *this);
      break;
  }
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
        OpenNotesFile(*this);
        break;
      case StartAction::kStartButtons:
        RunStartButtonsDialog(*this);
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

bool DeskApplication::BooksMayClose() {
  if (BookCommand(Book::kCalendar, kCloseRequest) != 0) return false;
  if (BookCommand(Book::kCardIndex, kCloseRequest) != 0) return false;
  if (BookCommand(Book::kMail, kCloseRequest) != 0) return false;
  return true;
}

}  // namespace quend
