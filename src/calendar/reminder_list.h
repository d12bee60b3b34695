#pragma once
// The extra lines of today, shown once after the start: DLG_TERMINEPLUS.
#include <array>
#include <functional>
#include <string>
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
  kReminderOverdue = 109,  // our own line under the eight: what is overdue, when asked for
};

using ReminderLines = std::array<ExtraLine, kLinesPerDay>;

const DialogTemplate& ReminderListTemplate();
const FieldBindings<ReminderLines>& ReminderListFields();

// The list with a line under the eight for the text of what is overdue.
DialogTemplate ReminderListWithOverdueTemplate(std::string overdue);

// Shows today's lines modally when today has a first extra line, or when overdue is not empty:
// then that line stands under the eight. False when there is nothing to show. shown runs with
// true before the list opens and with false after it closed.
bool ShowReminderList(Platform& platform, CalendarFiles& files, std::string_view today,
                      Dialog* owner, const std::function<void(bool)>& shown = {},
                      const std::string& overdue = {});

}  // namespace quend
