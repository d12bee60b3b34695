#pragma once
// The statutory holidays of the sixteen German states, computed for any year from 1980 to 2079,
// and the state chosen in [Feiertage] of quend.ini.
#include <string>
#include <string_view>
#include <vector>

#include "holidays/holiday_buffers.h"
#include "shared/ini_file.h"

namespace quend {

// The state of a two-letter code in any case; nullptr for anything else.
const GermanState* FindGermanState(std::string_view code);

// The holidays of the state in the year, in date order, with their names. bavarianAssumption:
// Mariä Himmelfahrt counts in Bavaria. Empty for an unknown state or a year outside 1980–2079.
std::vector<StateHolidayList::Day> StateHolidays(std::string_view code, int year,
                                                 bool bavarianAssumption);

// [Feiertage] Bundesland, and as the Bavarian switch Mariae_Himmelfahrt_Status (default 1).
// An unknown code counts as none.
StateChoice ReadStateChoice(const IniFile& ini);
// Stores the state; an unknown code is stored as none. The switch is the dialog's box 409 and
// is stored with the others by GET_BUFFER. A choice that is already stored writes nothing.
FileResult StoreStateChoice(IniFile& ini, const StateChoice& choice);
// The list READ_LAND_FEIERTAGE fills: the state's days of the date's year, or no state.
StateHolidayList ReadStateHolidays(const IniFile& ini, std::string_view date);

}  // namespace quend
