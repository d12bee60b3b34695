#pragma once
// The check of a day before it is written: blank appointments emptied, times valid, appointments in
// order of their start, every end after its start, no two appointments overlapping, the extra
// lines packed. Where the user must decide, DLG_KALDAUER and DLG_KALKORR show the appointments.
#include <functional>

#include "calendar/calendar_notes.h"
#include "calendar/calendar_records.h"
#include "platform/dialog.h"
#include "platform/platform.h"

namespace quend {

enum DayCheckControl : int {
  kCheckDate = 199,       // DLG_KALKORR: the day's date
  kCheckFirstRow = 200,   // start, text, end of the first (or only) appointment shown
  kCheckSecondRow = 203,  // DLG_KALKORR: the later appointment
  kCheckOtherRows = 210,  // DLG_KALKORR: rows 3 to 8, three fields each
  kCheckSichern = 116,
  kCheckAbbruch = 111,
};

const DialogTemplate& DurationDialogTemplate();  // DLG_KALDAUER
const DialogTemplate& OverlapDialogTemplate();   // DLG_KALKORR

// The transfer data of the two dialogs, in control order.
TransferBuffer DurationTransfer(const Appointment& a);
TransferBuffer OverlapTransfer(const DayBuffer& day,
                               int earlier);  // appointments earlier, earlier + 1

// 0: the day may be written; 1: a correction was cancelled and the day must not be written
// yet (the buffer keeps the corrections made so far). While the program is being ended
// (Platform::TerminationRequested) it asks nothing and answers 0: the day as typed, its blank
// appointments emptied, sorted, its extra lines packed. The check touches no file: the notes
// of the appointments it empties go when the day is written. refreshFields runs when a
// cancelled end time was cleared.
int CheckDay(Platform& platform, Dialog* owner, DayBuffer& day,
             const std::function<void()>& refreshFields = {});

}  // namespace quend
