#include "calendar/calendar_layer.h"

namespace quend {

// The book's files, windows and requests arrive with the book itself; until then its command
// entry takes every code and does nothing.
void CalendarLayer::Start(Application& app) {
  holidays_.SetLibrary(app.ProgramDir() + kFeierLibrary);
  holidays_.StartUp(app.platform());
}

void CalendarLayer::End(Application&) {}

void CalendarLayer::Command(uint16_t code, int16_t& result, Application&) {
  if (code == kCloseRequest) result = 0;
}

void CalendarLayer::HandleExchange(ExchangeRecord&, Application&) {}

void CalendarLayer::ReminderCheck(Application&) {}

void CalendarLayer::HolidayDialog(Application& app) {
  holidays_.SetLibrary(app.ProgramDir() + kFeierLibrary);
  holidays_.RunDialog(app.platform());
}

}  // namespace quend
