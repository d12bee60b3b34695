/*
 * Collects the templates of the desk's three outfits and of its dialogs into one new vector of
 * copies, as plain data, so a caller can go through them without opening a window.
 */
#include "desk/desk_template_list.h"

#include "desk/backup_dialogs.h"
#include "desk/desk_lists.h"
#include "desk/desk_templates.h"
#include "desk/general_settings.h"
#include "desk/start_buttons.h"
#include "desk/sync_dialog.h"

namespace quend {

std::vector<DialogTemplate> DeskTemplates() {
  return {DeskTemplate(DeskOutfit::kNormal), DeskTemplate(DeskOutfit::kMedium),
          DeskTemplate(DeskOutfit::kSmall),  AboutTemplate(),
          GeneralSettingsTemplate(),         StartButtonsTemplate(),
          RestoreTemplate(),
          OverdueListTemplate(),
          SyncDialogTemplate(),              SyncReportTemplate()};
}

}  // namespace quend
