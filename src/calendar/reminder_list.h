#pragma once
// The extra lines of today, shown once after the start: DLG_TERMINEPLUS.
#include <array>
#include <functional>
#include <string_view>

#include "calendar/calendar_files.h"
#include "calendar/calendar_records.h"
#include "platform/dialog.h"
#include "platform/platform.h"
#include "shared/field_binding.h"

namespace quend {

enum ReminderControl : int {
  kReminderFirstLine = 101,  // 101..108
  kReminderOk = 124,
};

using ReminderLines = std::array<ExtraLine, kLinesPerDay>;

const DialogTemplate& ReminderListTemplate();
const FieldBindings<ReminderLines>& ReminderListFields();

// Shows today's lines modally when today has a first extra line; false when there is nothing to
// show. shown runs with true before the list opens and with false after it closed.
bool ShowReminderList(Platform& platform, CalendarFiles& files, std::string_view today,
                      Dialog* owner, const std::function<void(bool)>& shown = {});

}  // namespace quend
