// The calendar synced with a calendar of a real Radicale: appointments and extra lines both
// ways through the iCalendar mapping, a long summary kept whole on the server, properties the
// calendar has no field for kept through a local change, and a full day reported.
#include "calendar/calendar_sync.h"

#include <gtest/gtest.h>

#include <optional>

#include "platform/ansi_text.h"
#include "support/radicale_server.h"
#include "support/temp_dir.h"
#include "sync/real_http.h"

namespace quend {
namespace {

// Pins the time to 10:00 on 2 January 2027, so a run gives the same result whenever the tests are
// executed. The days used below, 5 to 7 January 2027, all lie shortly after it.
class FixedClock : public Clock {
 public:
  ClockTime Now() const override { return {2027, 1, 2, 10, 0, 0, 6}; }
};

// Stands in for the user: a conflict keeps both versions and any number of deletions is confirmed,
// so no run waits for an answer.
class KeepBoth : public SyncQuestions {
 public:
  ConflictChoice AskConflict(const std::string&, const std::string&, const std::string&) override {
    return ConflictChoice::kKeepBoth;
  }
  bool ConfirmDeletions(const std::string&, int, int) override { return true; }
};

Appointment Make(const std::string& start, const std::string& text, const std::string& end = "") {
  Appointment a;
  a.startTime = start;
  a.text = text;
  a.endTime = end;
  return a;
}

// Plays two devices on one account. The calendar under test lives in dir_ and reaches the server
// through Sync(); phone_ is a second client that writes to the same collection directly, as
// another device would. What one run passes on to the next lies in the files of dir_ and on the
// server.
class CalendarSyncTest : public ::testing::Test {
 protected:
  // The order matters: the server has to run before its origin can be asked for, MakeCollection
  // fills url_ for all later calls, and the calendar file has to exist before the index is built.
  // A failed ASSERT here keeps the test body from running.
  void SetUp() override {
    ASSERT_TRUE(server_.Start());
    account_ = {server_.Origin() + "/", "anna", "geheim"};
    phone_.emplace(test::RealHttp(), account_);
    ASSERT_TRUE(phone_->MakeCollection(server_.Origin() + "/anna/", DavKind::kCalendar, "Kalender", url_).ok());
    dir_.Write(kKalendFile, "");
    files_.LoadOrRebuildIndex();
  }

  // Reads the day first and then overwrites slots and lines from index 0, so entries beyond the
  // given ones stay. A note goes under number 1 and hangs on slot 0, so a second day with a note
  // in the same test would reuse that number.
  void Day(const std::string& date, std::vector<Appointment> appointments,
           std::vector<std::string> lines = {}, const std::string& firstNote = "") {
    DayBuffer day;
    day.SetDate(date);
    ASSERT_TRUE(files_.ReadDay(day).ok());
    for (size_t k = 0; k < appointments.size(); ++k) day.slot(static_cast<int>(k)) = appointments[k];
    if (!firstNote.empty()) {
      ASSERT_TRUE(files_.notes().Store(1, firstNote).ok());
      day.slot(0).noteNumber = 1;
    }
    for (size_t k = 0; k < lines.size(); ++k) day.lines[k] = lines[k];
    ASSERT_TRUE(files_.WriteDay(day).ok());
  }
  DayBuffer Read(const std::string& date) {
    DayBuffer day;
    day.SetDate(date);
    EXPECT_TRUE(files_.ReadDay(day).ok());
    return day;
  }
  // Builds client, engine, shadow and book anew, as a fresh program start would. The shadow is
  // loaded from its file and the same path is given to Run, so a test also checks that the state
  // survives on disk. The first run of a test starts without that file, and Load must accept this.
  SyncReport Sync() {
    DavClient client(test::RealHttp(), account_);
    SyncEngine engine(client, questions_);
    SyncShadow shadow;
    EXPECT_TRUE(shadow.Load(dir_.File(kShadowFileName)).ok());
    CalendarSyncBook book(files_, IcalSettings{{30, 240, 1440, 2880}, "salz", {}}, clock_);
    SyncReport report;
    engine.Run(book, kCalendarShadowBook, url_, shadow, dir_.File(kShadowFileName), report);
    EXPECT_TRUE(report.ok()) << report.failure;
    return report;
  }
  std::map<std::string, std::string> OnServer() {
    std::vector<DavTag> tags;
    EXPECT_TRUE(phone_->ListTags(url_, tags).ok());
    std::vector<std::string> hrefs;
    for (const DavTag& tag : tags) hrefs.push_back(tag.href);
    std::vector<DavObject> objects;
    EXPECT_TRUE(phone_->Multiget(url_, DavKind::kCalendar, hrefs, objects).ok());
    std::map<std::string, std::string> texts;
    for (const DavObject& object : objects) texts[object.href] = object.data;
    return texts;
  }
  // Gives the first match in href order, or an empty text. A find() on that empty text yields
  // npos, so a missing object fails the checks that expect a property.
  std::string ServerTextWith(const std::string& needle) {
    for (const auto& [href, text] : OnServer())
      if (text.find(needle) != std::string::npos) return text;
    return {};
  }
  // Proves that both sides have settled: a further run must neither write to the server nor change
  // anything here. It is a real run, so a change still waiting would be carried out and make it
  // fail.
  void ExpectQuietRun() {
    server_.ResetCounts();
    const SyncReport again = Sync();
    EXPECT_EQ(server_.Count("PUT"), 0);
    EXPECT_EQ(server_.Count("DELETE"), 0);
    EXPECT_EQ(again.addedHere + again.changedHere + again.deletedHere, 0);
  }
  // Puts an object into the collection as the other device. The event must bring its own
  // BEGIN:VEVENT, END:VEVENT and line ends; the empty tag asks for a new object, not a
  // replacement.
  std::string PhonePut(const std::string& name, const std::string& event) {
    std::string etag;
    EXPECT_TRUE(phone_->Put(phone_->PathOf(url_) + name, DavKind::kCalendar,
                            "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Telefon//DE\r\n" + event +
                                "END:VCALENDAR\r\n", "", etag).ok());
    return etag;
  }

  test::RadicaleServer server_;
  test::TempDir dir_;
  // Declared after dir_ because its initializer needs the path.
  CalendarFiles files_{dir_.path()};
  DavAccount account_;
  std::optional<DavClient> phone_;
  FixedClock clock_;
  KeepBoth questions_;
  std::string url_;
};

TEST_F(CalendarSyncTest, AppointmentsAndLinesTravelBothWays) {
  Day("05.01.27", {Make("09:00", "Zahnarzt", "10:00"), Make("14:00", "Kino")}, {"Müllabfuhr"_ansi},
      "Karte mitnehmen");
  Day("06.01.27", {Make("08:00", "Bahn nach Köln"_ansi)});
  const SyncReport first = Sync();
  // Two appointments and one extra line on the 5th plus one appointment on the 6th: 2 + 1 + 1 = 4
  // objects.
  EXPECT_EQ(first.addedThere, 4);
  ASSERT_EQ(OnServer().size(), 4u);
  const std::string dentist = ServerTextWith("SUMMARY:Zahnarzt");
  EXPECT_NE(dentist.find("DTSTART:20270105T090000"), std::string::npos) << dentist;
  EXPECT_NE(dentist.find("DESCRIPTION:Karte mitnehmen"), std::string::npos) << dentist;
  // An extra line has no time, so it travels as an all-day event with a plain date.
  EXPECT_NE(ServerTextWith("Müllabfuhr").find("VALUE=DATE:20270105"), std::string::npos);
  EXPECT_NE(ServerTextWith("Bahn nach Köln"), "");
  ExpectQuietRun();

  const std::string longText = "Jahreshauptversammlung des Heimatvereins im Gasthaus zur Post";
  PhonePut("telefon-1.ics", "BEGIN:VEVENT\r\nUID:telefon-1\r\nDTSTAMP:20270101T000000Z\r\n"
                            "DTSTART:20270107T190000\r\nSUMMARY:" + longText +
                                "\r\nLOCATION:Gasthaus zur Post\r\nEND:VEVENT\r\n");
  const SyncReport pulled = Sync();
  EXPECT_EQ(pulled.addedHere, 1);
  EXPECT_FALSE(pulled.lost.empty());  // the cut summary is reported
  DayBuffer day = Read("07.01.27");
  EXPECT_EQ(day.slot(0).startTime.str(), "19:00");
  // The summary has 61 characters; the first 40 are "Jahreshauptversammlung des Heimatvereins".
  EXPECT_EQ(day.slot(0).text.str(), longText.substr(0, 40));
  ExpectQuietRun();  // stored as 40 characters is no change of ours

  // A later start here: the server keeps the whole summary and the location.
  day.slot(0).startTime = "19:30";
  ASSERT_TRUE(files_.WriteDay(day).ok());
  const SyncReport pushed = Sync();
  EXPECT_EQ(pushed.changedThere, 1);
  const std::string text = ServerTextWith("LOCATION:Gasthaus zur Post");
  EXPECT_NE(text.find("DTSTART:20270107T193000"), std::string::npos) << text;
  // 60 characters reach well past the 40 held here, so this fails if the cut text was sent back.
  EXPECT_NE(text.find(longText.substr(0, 60)), std::string::npos) << text;
  ExpectQuietRun();
}

TEST_F(CalendarSyncTest, AFullDayIsReportedAndNothingIsLost) {
  std::vector<Appointment> eight;
  // Fills the slots with T0 at 01:00 up to T7 at 08:00.
  for (int k = 0; k < kSlotsPerDay; ++k) eight.push_back(Make("0" + std::to_string(k + 1) + ":00", "T" + std::to_string(k)));
  Day("05.01.27", eight);
  ASSERT_TRUE(Sync().ok());
  PhonePut("telefon-9.ics", "BEGIN:VEVENT\r\nUID:telefon-9\r\nDTSTAMP:20270101T000000Z\r\n"
                            "DTSTART:20270105T200000\r\nSUMMARY:Neunter\r\nEND:VEVENT\r\n");
  const SyncReport report = Sync();
  EXPECT_EQ(report.addedHere, 0);
  ASSERT_FALSE(report.lost.empty());
  EXPECT_NE(report.lost.back().find("Neunter"), std::string::npos);
  EXPECT_NE(ServerTextWith("Neunter"), "");  // still on the server
  EXPECT_EQ(OnServer().size(), 9u);
}

TEST_F(CalendarSyncTest, EqualEntriesOfADayAreObjectsOfTheirOwn) {
  // Date, start and text are equal, so content alone cannot tell the two apart; the quiet run
  // shows that each finds its own object again.
  Day("05.01.27", {Make("09:00", "Sprechstunde"), Make("09:00", "Sprechstunde")});
  const SyncReport first = Sync();
  EXPECT_EQ(first.addedThere, 2);
  EXPECT_EQ(OnServer().size(), 2u);
  ExpectQuietRun();
}

TEST_F(CalendarSyncTest, DeletionsTravelBothWays) {
  Day("05.01.27", {Make("09:00", "Zahnarzt"), Make("14:00", "Kino")}, {"Zeile"});
  ASSERT_TRUE(Sync().ok());
  DayBuffer day = Read("05.01.27");
  day.slot(1).Clear();  // Kino deleted here
  ASSERT_TRUE(files_.WriteDay(day).ok());
  // OnServer() returns a finished copy, so deleting inside the loop does not disturb it.
  for (const auto& [href, text] : OnServer()) {
    if (text.find("SUMMARY:Zeile") != std::string::npos) {
      ASSERT_TRUE(phone_->Delete(href, "").ok());
    }
  }
  const SyncReport report = Sync();
  EXPECT_EQ(report.deletedThere, 1);
  EXPECT_EQ(report.deletedHere, 1);
  ASSERT_EQ(OnServer().size(), 1u);
  day = Read("05.01.27");
  EXPECT_EQ(day.slot(0).text.str(), "Zahnarzt");
  EXPECT_FALSE(day.slot(1).Filled());
  EXPECT_TRUE(day.lines[0].empty());
  ExpectQuietRun();
}

}  // namespace
}  // namespace quend
