#include "shared/application.h"

namespace quend {

// The holiday settings follow with their own dialog; the desk already routes its command here.
void RunHolidayDialog(Application&) {}

}  // namespace quend
