#pragma once
// The holiday settings dialog DLG_FEIERTAGE: its template, the way its controls map onto the
// library's HolidayBuffer, and one run of it against a loaded holiday library.
#include <string>
#include <string_view>
#include <vector>

#include "holidays/holiday_buffers.h"
#include "platform/dialog.h"
#include "platform/system_services.h"
#include "shared/field_binding.h"

namespace quend {

enum HolidayControl : int {
  kHolidayFirstDate = 211,  // 211..225 the standard holidays, 226 Buß- und Bettag
  kHolidayBussDate = 226,
  kHolidayFirstName = 300,      // 300..313 names of the user dates
  kHolidayFirstUserDate = 350,  // 350..363 their dates
  kHolidayFirstBox = 400,       // 400..429 the check boxes
  kHolidayStateLabel = 430,     // "Bundesland:" and its drop-down list 431, outside the buffer
  kHolidayState = 431,
  kHolidaySichern = 116,
  kHolidayAbbruch = 111,
};

// The controls are created in the order of the HolidayBuffer, so that the transfer buffer and
// the library's buffer line up value for value.
const DialogTemplate& HolidayDialogTemplate();
// The dialog's fields over the library's buffer; a check box is checked for the state 1.
const FieldBindings<HolidayBuffer>& HolidayDialogFields();

// The items of the state list: "keines", then the sixteen states; and the code of an item
// (empty for "keines" or any other text).
const std::vector<std::string>& StateItems();
std::string StateCodeOf(std::string_view item);

// A date typed with a one-digit day or month ("1.5.XX") in the TT.MM.JJ form ("01.05.XX"), so
// that it matches the calendar's dates; any other text stays as typed.
std::string PadDayMonth(std::string_view typed);

// Fills the dialog through the library's Init_Buffer and shows it modally; "&Sichern" hands the
// values to Get_Buffer and the state to Get_Land, and a store that quend.ini does not show
// afterwards is told and keeps the dialog open with the input. False when Init_Buffer is missing
// and the dialog was not shown.
bool RunHolidaySettings(Platform& platform, const DynamicLibrary& library);

}  // namespace quend
