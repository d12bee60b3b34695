#pragma once
// The application object: the chain of layers shared services, card index, calendar, library,
// mail log and desk, built in that order and ended in the desk's order.
#include <memory>

#include "calendar/calendar_layer.h"
#include "cardindex/card_index_layer.h"
#include "catalogue/catalogue_layer.h"
#include "desk/book_chain.h"
#include "desk/book_check.h"
#include "desk/desk_sync.h"
#include "desk/desk_window.h"
#include "desk/notes_file.h"
#include "mail/mail_layer.h"
#include "shared/application.h"
#include "shared/backup.h"

namespace quend {

// Its window reaches it only through DeskActions.
class DeskApplication : public Application, private DeskActions {
 public:
  DeskApplication(Platform& platform, IniFile& ini, GeneralSettings& settings);
  ~DeskApplication() override;

  // Builds the chain. False when another instance is running: it was told so, and no book
  // file has been opened. The books' due maintenance and the start-up copies wait for
  // RunDueWork.
  bool Construct();
  // While the splash picture stands: the due defragmentations of the books, then, in the first
  // instance with backup mode 1, the start-up copies. Their failures are kept for
  // ReportDueWork, once the picture has gone.
  void RunDueWork();
  void ReportDueWork();
  // A start without the picture: the due work waits for the first quiet tick after the desk
  // takes input, or for the first command that could meet the files it works on, whichever
  // comes first. It runs with the clock cursor and tells its failures at once.
  void DeferDueWork() { dueWorkDeferred_ = true; }
  bool DueWorkDeferred() const { return dueWorkDeferred_; }
  // Ends the chain: the exit backup first, then the layers, innermost first.
  void Destruct();

  // One tick of timer 1 (every 500 ms).
  void Tick() override;
  // A book's command entry; the result of every code but the close request is ignored.
  int16_t BookCommand(Book book, uint16_t code) override;
  // Runs the start action chosen for a desk button (200, 202, 203, 204, 205).
  void RunButton(int buttonId) override;
  // The close request to every book that answers it, in the chain's order; true when all closed.
  // While the program is being ended every book is asked, also after one that stays open.
  bool BooksMayClose() override;
  void DeliverExchange();
  // The notes command of the menu and of the System button.
  void OpenNotes() override { notes_.Open(*this); }
  void OpenGeneralSettings() override;
  void OpenStartButtons() override;
  // The check of the books from the menu: its report, and the repair at the end when wanted.
  void OpenBookCheck() override;
  // The restore dialog from the menu.
  void OpenRestore() override;
  // A generation chosen in the restore dialog: the books close their windows, the current set
  // becomes a generation, and the program ends; the chosen set is put back once every book has
  // closed its files.
  void BeginRestore(const std::string& generationPath);
  bool RepairPending() const { return repairPending_; }
  const std::string& RestorePending() const { return restorePending_; }
  // The calendar marks its holiday cache stale after the dialog.
  void OpenHolidays() override {
    RunDeferredDueWork();
    calendar.HolidayDialog(*this);
  }
  // The menu "Listen": the list of what is overdue, and the printed layouts.
  void DeskList(int command) override;

  DeskWindow* window() const { return window_.get(); }
  bool TimerToggle() const { return timerToggle_; }
  // While the chain is built or torn down, and while the splash picture is up: the timer's
  // ticks do nothing, and a close request waits for the first tick after.
  bool Busy() const override { return busy_ || ticksHeld_; }
  void HoldTicks(bool held) { ticksHeld_ = held; }
  // A close request that came while the program was starting or a modal dialog was open: it is
  // carried out by the next timer tick that finds neither. A termination is carried out so too.
  void CloseLater() override { closePending_ = true; }
  bool ClosePending() const { return closePending_; }
  BackupSchedule& backupSchedule() { return backup_; }
  // The server sync: the network and the secret store (none: the dialog says it is missing).
  DeskSync& sync() { return sync_; }
  // One run now, with the clock cursor and the ticks held.
  void RunSync(SyncTrigger how);

  CardIndexLayer cardIndex;
  CalendarLayer calendar;
  CatalogueLayer catalogue;
  MailLayer mail;

 protected:
  // The tick's steps, each a call into its owner.
  virtual void ReminderCheck() { books_.SecondTick(*this); }
  virtual void TimedBackup() { TimedBackupStep(*this, backup_); }

 private:
  void RunDeferredDueWork();

  BookChain books_{cardIndex, calendar, catalogue, mail};
  std::unique_ptr<DeskWindow> window_;
  BackupSchedule backup_;
  BackupRun startCopies_;
  FileResult generationFailed_;  // the day's generation, at the start
  BookCheck startCheck_;
  bool repairPending_ = false;   // the books are repaired at the end
  std::string restorePending_;   // this generation is put back at the end
  NotesFile notes_;
  DeskSync sync_;
  bool syncAtStart_ = false;  // the run of "beim Start" waits for the first quiet tick
  bool busy_ = false;
  bool ticksHeld_ = false;
  bool timerToggle_ = false;
  bool closePending_ = false;
  bool dueWorkDeferred_ = false;
};

}  // namespace quend
