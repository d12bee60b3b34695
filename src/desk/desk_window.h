#pragma once
// The desk: the program's main window in one of three outfits.
#include "desk/desk_templates.h"
#include "platform/dialog.h"

namespace quend {

class DeskApplication;

constexpr int kDeskTimer = 1;
constexpr int kDeskTimerPeriodMs = 500;

class DeskWindow : public Dialog {
 public:
  DeskWindow(DeskApplication& app, DeskOutfit outfit);
  DeskOutfit outfit() const { return outfit_; }

  bool CanClose() override;

 protected:
  void SetupWindow() override;
  void Destroying() override;

 private:
  void PlaceWindow();
  void ToggleInFront();
  void ShowAbout();

  DeskApplication& app_;
  DeskOutfit outfit_;
};

// Where the desk goes: the stored position with its corrections for the screen.
struct DeskPosition {
  int left = 0, top = 0;
};
DeskPosition CorrectDeskPosition(uint16_t left, uint16_t top, Size screen);

}  // namespace quend
