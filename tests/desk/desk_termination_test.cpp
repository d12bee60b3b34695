// A termination signal (logout, shutdown) never waits for an answer: a correction of the day that
// stands open ends with its cancel answer and never comes back, the calendar stores the day as
// typed, nothing asked afterwards waits, and the desk ends once and in its order.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <ostream>
#include <string>
#include <vector>

#include "calendar/calendar_files.h"
#include "calendar/calendar_pages.h"
#include "calendar/calendar_window.h"
#include "desk/desk_fixture.h"

namespace quend {
namespace {

using test::CommandCall;
using test::ScriptedDialog;
using test::WatchedDesk;

struct Row {
  const char* start;
  const char* text;
  const char* end;
};

struct Case {
  const char* name;
  std::vector<Row> typed;
  // The correction open when the signal comes; nullptr: none, the calendar stands open as typed.
  const char* openCorrection;
  std::vector<Row> stored;  // the day as the files keep it
};

void PrintTo(const Case& c, std::ostream* os) {
  *os << c.name;
}

const Case kCases[] = {
    {"overlap correction",
     {{"09:30", "Post", ""}, {"09:00", "Zahnarzt", "10:00"}},
     "DLG_KALKORR",
     {{"09:00", "Zahnarzt", "10:00"}, {"09:30", "Post", ""}}},
    {"duration correction",
     {{"10:00", "Zahnarzt", "09:00"}},
     "DLG_KALDAUER",
     {{"10:00", "Zahnarzt", "09:00"}}},
    {"time correction", {{"930", "Bahn", ""}}, "DLG_TIMEKORREKTUR", {{"930", "Bahn", ""}}},
    {"no correction, a text without a time",
     {{"", "Anruf Berg", ""}, {"11:00", "Post", "10:00"}},
     nullptr,
     {{"11:00", "Post", "10:00"}, {"", "Anruf Berg", ""}}},
};

class DeskTerminationTest : public test::DeskFixture, public ::testing::WithParamInterface<Case> {};

TEST_P(DeskTerminationTest, TheDayIsStoredAsTypedAndTheDeskEndsOnceInOrder) {
  const Case& c = GetParam();
  size_t messagesBefore = 0;
  std::string date;
  std::vector<CommandCall> closeRound;
  const int exitCode = Run([&](WatchedDesk& app, ScriptedDialog&) {
    app.BookCommand(Book::kCalendar, 5400);
    CalendarWindow* calendar = app.calendar.window();
    ASSERT_TRUE(calendar && calendar->IsOpen());
    date = calendar->Day().date().str();
    ScriptedDialog page(calendar->Page(kPageTermine));
    for (size_t k = 0; k < c.typed.size(); ++k) {
      const int first = kFirstAppointmentField + 3 * static_cast<int>(k);
      page.Fill(first, c.typed[k].start);
      page.Fill(first + 1, c.typed[k].text);
      page.Fill(first + 2, c.typed[k].end);
    }
    app.calls.clear();
    messagesBefore = platform.Messages().size();
    if (c.openCorrection) {
      platform.OnModal(c.openCorrection, [&](ScriptedDialog&) { platform.RaiseTermination(); });
      page.Close();  // the user leaves the day: its check opens the correction
      EXPECT_EQ(platform.terminationCloses, 0) << "the close waits for the loop's return";
      platform.TickTimers();  // the message loop delivers the close request
    } else {
      platform.RaiseTermination();
    }
    EXPECT_EQ(platform.MainWindow(), nullptr) << "the desk has ended";
    closeRound = app.calls;
  });
  EXPECT_EQ(exitCode, 0);
  EXPECT_EQ(platform.terminationCloses, 1);

  const auto& modals = platform.ModalsRun();
  if (c.openCorrection) {
    EXPECT_EQ(std::count(modals.begin(), modals.end(), c.openCorrection), 1)
        << "the correction never comes back";
  }
  for (size_t i = messagesBefore; i < platform.Messages().size(); ++i)
    EXPECT_FALSE(platform.Messages()[i].shown) << platform.Messages()[i].text;

  const std::vector<CommandCall> asked = {{Book::kCalendar, kCloseRequest},
                                          {Book::kCardIndex, kCloseRequest},
                                          {Book::kMail, kCloseRequest},
                                          {Book::kCatalogue, kCloseRequest}};
  EXPECT_EQ(closeRound, asked);
  // Ended in order: the desk stored its placement, the calendar its index.
  EXPECT_NE(Read("Quend-Position", "Left"), "<fehlt>");
  EXPECT_TRUE(programDir.Exists(kIndexFile));

  CalendarFiles files(programDir.path());
  files.LoadOrRebuildIndex();
  DayBuffer day;
  day.SetDate(date);
  ASSERT_TRUE(files.ReadDay(day).ok());
  for (size_t k = 0; k < kSlotsPerDay; ++k) {
    const Appointment& a = day.record.appointments[k];
    const Row want = k < c.stored.size() ? c.stored[k] : Row{"", "", ""};
    EXPECT_EQ(a.startTime.str(), want.start) << "row " << k + 1;
    EXPECT_EQ(a.text.str(), want.text) << "row " << k + 1;
    EXPECT_EQ(a.endTime.str(), want.end) << "row " << k + 1;
  }
}

INSTANTIATE_TEST_SUITE_P(Corrections, DeskTerminationTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) {
                           std::string name;
                           for (const char* p = info.param.name; *p; ++p)
                             if (std::isalnum(static_cast<unsigned char>(*p))) name += *p;
                           return name;
                         });

}  // namespace
}  // namespace quend
