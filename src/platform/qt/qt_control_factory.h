#pragma once
// The widgets of a dialog's controls, one kind at a time, built from the template and wired
// to the Dialog's handlers.
#include "platform/dialog_template.h"
#include "platform/qt/qt_controls.h"

class QWidget;

namespace quend {

class DialogWindow;

// What every control needs from the window it goes into.
struct ControlContext {
  DialogWindow* window = nullptr;
  QWidget* client = nullptr;  // the parent of the controls
  DialogUnits units;
  bool pixels = false;  // the template's geometry is in pixels, not dialog units
};

// The widget of one control, placed in the client and with its focus policy set.
QWidget* MakeControl(const ControlContext& context, const ControlTemplate& control);

}  // namespace quend
