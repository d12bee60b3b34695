#pragma once
// The application object: the chain of layers shared services, card index, calendar, library,
// mail log and desk, built in that order and ended in the desk's order.
#include <memory>

#include "calendar/calendar_layer.h"
#include "cardindex/card_index_layer.h"
#include "catalogue/catalogue_layer.h"
#include "mail/mail_layer.h"
#include "shared/application.h"
#include "shared/backup.h"

namespace quend {

class DeskWindow;

// The books the desk reaches through their command entries.
enum class Book { kCardIndex, kCalendar, kCatalogue, kMail };

class DeskApplication : public Application {
 public:
  DeskApplication(Platform& platform, IniFile& ini, GeneralSettings& settings);
  ~DeskApplication() override;

  // Builds the chain. False when another instance is running: it was told so, and no book
  // file has been opened.
  bool Construct();
  // Ends the chain: the exit backup first, then the layers, innermost first.
  void Destruct();

  // One tick of timer 1 (every 500 ms).
  void Tick();
  // A book's command entry; the result of every code but the close request is ignored.
  virtual int16_t BookCommand(Book book, uint16_t code);
  // Runs the start action chosen for a desk button (200, 202, 203, 204, 205).
  void RunButton(int buttonId);
  // Asks the calendar, the card index and the mail log to close their windows.
  bool BooksMayClose();
  void DeliverExchange();

  DeskWindow* window() const { return window_.get(); }
  bool TimerToggle() const { return timerToggle_; }
  bool Busy() const { return busy_; }
  // A close request that came while the program was starting or a modal dialog was open: it is
  // carried out by the next timer tick that finds neither.
  void CloseLater() { closePending_ = true; }
  bool ClosePending() const { return closePending_; }
  BackupSchedule& backupSchedule() { return backup_; }

  CardIndexLayer cardIndex;
  CalendarLayer calendar;
  CatalogueLayer catalogue;
  MailLayer mail;

 protected:
  // The tick's steps, each a call into its owner.
  virtual void ReminderCheck() { calendar.ReminderCheck(*this); }
  virtual void TimedBackup() { TimedBackupStep(*this, backup_); }

 private:
  std::unique_ptr<DeskWindow> window_;
  BackupSchedule backup_;
  bool busy_ = false;
  bool timerToggle_ = false;
  bool closePending_ = false;
};

}  // namespace quend
