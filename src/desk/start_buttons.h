#pragma once
// The start buttons dialog DLG_STARTBUTTON: which of three actions each desk button starts.
#include "platform/dialog_template.h"
#include "shared/application.h"

namespace quend {

// Radio button of a start-matrix flag: 307 + 3 * (group - 1) + (choice - 1).
constexpr int kIdFirstStartChoice = 307;
constexpr int StartChoiceId(int group, int choice) {
  return kIdFirstStartChoice + 3 * (group - 1) + (choice - 1);
}

const DialogTemplate& StartButtonsTemplate();

// Runs the dialog; "Sichern" stores the choices, which act at the next click of a desk button.
void RunStartButtonsDialog(Application& app);

}  // namespace quend
