/*
 * Builds one list of dialog templates from the result lists' set plus four single dialogs, anew on
 * each call.
 */
#include "shared/shared_template_list.h"

#include "shared/card_overview.h"
#include "shared/import_preview_dialog.h"
#include "shared/input_correction.h"
#include "shared/result_list.h"

namespace quend {

std::vector<DialogTemplate> SharedTemplates() {
  // Starts as the caller's own vector, so the appends below change no shared list.
  std::vector<DialogTemplate> all = AllResultListTemplates();
  all.push_back(DateCorrectionTemplate());
  all.push_back(TimeCorrectionTemplate());
  all.push_back(CardOverviewTemplate());
  all.push_back(ImportPreviewTemplate());
  return all;
}

}  // namespace quend
