#pragma once
// Free typing of dates and times turned into TT.MM.JJ and hh:mm, with a correction dialog when
// the typing needed more than a keyword.
#include "platform/clock.h"
#include "platform/dialog.h"
#include "platform/platform.h"
#include "shared/counted_string.h"

namespace quend {

// A date as typed: room for a four-digit year (01.05.1996). What is stored is the DateText.
inline constexpr int kDateInputChars = 10;
using DateInput = CountedString<kDateInputChars>;

// 0: the text needed no correction (or was a keyword, now its date); -1: it was corrected.
// A four-digit year is shortened to two digits first; the result has 8 characters.
int NormalizeDate(DateInput& text, const Clock& clock);
int NormalizeDate(DateText& text, const Clock& clock);
int NormalizeTime(TimeText& text, const Clock& clock);

// A valid date written with its century (05.01.1960) becomes its DateText (05.01.60) without
// a question; false, and the text unchanged, for any other text, also for one that needs more
// than the century dropped (1.5.1960, 31.02.1960).
bool TakeFourDigitYear(DateInput& text, const Clock& clock);

// result 0: valid (a keyword is replaced by its date); 1: the user accepted a correction (the
// text holds it); -1: the user cancelled (the text is as typed).
// The dialog's fields take 10 characters; the text that comes back has 8 (or is as typed).
void CheckDate(Platform& platform, Dialog* parent, DateInput& text, int& result);
void CheckDate(Platform& platform, Dialog* parent, DateText& text, int& result);
void CheckTime(Platform& platform, Dialog* parent, TimeText& text, int& result);

// Part of a dialog's set-up: places it over its parent, kept on the screen.
void CenterOverParent(Dialog& window);

const DialogTemplate& DateCorrectionTemplate();  // DLG_DATKORREKTUR
const DialogTemplate& TimeCorrectionTemplate();  // DLG_TIMEKORREKTUR

}  // namespace quend
