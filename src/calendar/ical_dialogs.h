#pragma once
// "Kalender exportieren…" and "Kalender importieren…" from the desk's menu and the calendar
// window's system menu: the file dialog, the preview, the messages; the work itself is the
// stores' (ical_exchange.h).
#include <array>
#include <cstdint>

#include "calendar/calendar_files.h"
#include "shared/application.h"

namespace quend {

// The entries of the calendar window's system menu.
constexpr int kSysCalendarExport = 240;
constexpr int kSysCalendarImport = 241;

// DLG_KALEXPORT: which days an export takes (both empty: the whole calendar).
enum CalendarExportControl : int {
  kExportFrom = 200,
  kExportTo = 201,
  kExportStart = 160,  // "&Exportieren"
  kExportAbbruch = 111,
};
const DialogTemplate& CalendarExportTemplate();

// Asks for the days (DLG_KALEXPORT) and a file, and writes those days of the calendar into it;
// tells what was written or what failed.
void RunCalendarExport(Application& app, CalendarFiles& files,
                       const std::array<uint32_t, 4>& leadTimes, Dialog* owner);
// Asks for a file, shows its preview and, with "Importieren", writes it into the calendar. The
// calendar window must be closed (its open day would overwrite what the import writes). True
// when days were written.
bool RunCalendarImport(Application& app, CalendarFiles& files,
                       const std::array<uint32_t, 4>& leadTimes, Dialog* owner);

}  // namespace quend
