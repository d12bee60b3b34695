#pragma once
// The desk: the program's main window in one of three outfits.
#include <cstdint>

#include "desk/book_chain.h"
#include "desk/desk_templates.h"
#include "platform/dialog.h"
#include "shared/application.h"

namespace quend {

// What the desk window asks of the program that owns it: the window knows its menu, buttons
// and timer, and hands every action on through this.
class DeskActions {
 public:
  // A book's command entry; the result of every code but the close request is ignored.
  virtual int16_t BookCommand(Book book, uint16_t code) = 0;
  // The start action chosen for a desk button.
  virtual void RunButton(int buttonId) = 0;
  virtual void OpenNotes() = 0;
  virtual void OpenGeneralSettings() = 0;
  virtual void OpenStartButtons() = 0;
  virtual void OpenHolidays() = 0;
  // The check of the books, and the restore of a backup generation.
  virtual void OpenBookCheck() {}
  virtual void OpenRestore() {}
  // One tick of the desk's timer.
  virtual void Tick() = 0;
  // While the program is starting or ending: a close request then waits for CloseLater's tick.
  virtual bool Busy() const = 0;
  virtual void CloseLater() = 0;
  // The books' answers to the close request; true when all closed.
  virtual bool BooksMayClose() = 0;

 protected:
  ~DeskActions() = default;
};

constexpr int kDeskTimer = 1;
constexpr int kDeskTimerPeriodMs = 500;

class DeskWindow : public Dialog {
 public:
  DeskWindow(Application& app, DeskActions& actions, DeskOutfit outfit);
  DeskOutfit outfit() const { return outfit_; }

  bool CanClose() override;

 protected:
  void SetupWindow() override;
  void Destroying() override;

 private:
  void PlaceWindow();
  void ToggleInFront();
  void ShowAbout();

  Application& app_;
  DeskActions& actions_;
  DeskOutfit outfit_;
};

// Where the desk goes: the stored position with its corrections for the screen.
struct DeskPosition {
  int left = 0, top = 0;
};
DeskPosition CorrectDeskPosition(uint16_t left, uint16_t top, Size screen);

}  // namespace quend
