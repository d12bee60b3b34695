/*
 * Turns the result of a day's write into a message, trying the causes in order: full calendar,
 * file failure, leftover note.
 */
#include "calendar/day_failure.h"

#include "platform/ansi_text.h"
#include "shared/file_messages.h"

namespace quend {

void ShowDayFailure(Platform& platform, const DayResult& result) {
  if (result.full) {
    platform.MessageBox(
        "\rDer Kalender ist voll: er fasst höchstens 5000 Tage.\rDieser Tag wurde nicht "
        "gespeichert.\r\rLöschen Sie die Termine nicht mehr benötigter Tage, um Platz zu "
        "schaffen.\rTage, die älter als ein Jahr sind, entfernt die Defragmentierung\rbeim "
        "Programmstart."_ansi,
        "Terminkalender", MbIcon::kStop);
    return;
  }
  // The order matters: a true return ends here, so the leftover note is considered only when this
  // call returns false.
  if (ShowFileFailure(platform, FileTask::kSaveDay, result.file)) return;
  ShowFileFailure(platform, FileTask::kDayNoteLeftOver, result.leftOver);
}

}  // namespace quend
