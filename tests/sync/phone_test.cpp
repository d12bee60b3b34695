// The phone: an independent client (vdirsyncer into folders, read and written with khal and
// khard) on the same Radicale account. What this program sends, the phone shows with the right
// fields; what the phone makes, this program takes in.
#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>
#include <fstream>
#include <optional>
#include <sstream>

#include "calendar/calendar_sync.h"
#include "cardindex/card_sync.h"
#include "platform/ansi_text.h"
#include "support/radicale_server.h"
#include "support/temp_dir.h"
#include "sync/real_http.h"

// Fills the program's calendar and card files, syncs them with a Radicale account, and reads the
// result back through separate command-line programs. dir_ holds the program's data and its
// shadow, home_ the phone's settings and folders, and the server lies between them. Sync() moves
// entries between dir_ and the server, PhoneSync() between the server and home_. So a change
// crosses only when both have run, starting with the side where it was made: Sync() then
// PhoneSync() outward, PhoneSync() then Sync() for what the phone makes.
extern char** environ;

namespace quend {
namespace {

class FixedClock : public Clock {
 public:
  ClockTime Now() const override { return {2027, 1, 2, 10, 0, 0, 6}; }
};

// Answers at once, so that no run waits for a person. Keeping both sides of a conflict loses
// neither version.
class KeepBoth : public SyncQuestions {
 public:
  ConflictChoice AskConflict(const std::string&, const std::string&, const std::string&) override {
    return ConflictChoice::kKeepBoth;
  }
  bool ConfirmDeletions(const std::string&, int, int) override { return true; }
};

// Runs a program without a shell; its standard output, and whether it ended with 0.
bool RunProgram(const std::vector<std::string>& args, std::string& out, const std::string& input = "") {
  // The child's three streams are files in a folder of its own rather than pipes: it can write any
  // amount without blocking, and the parent reads only after it has ended.
  test::TempDir io;
  io.Write("in", input);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, io.File("in").c_str(), O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, io.File("out").c_str(), O_WRONLY | O_CREAT, 0600);
  posix_spawn_file_actions_addopen(&actions, 2, io.File("err").c_str(), O_WRONLY | O_CREAT, 0600);
  std::vector<char*> argv;
  // The pointers lead into the strings of args, which outlive the call. The cast only meets the
  // signature of posix_spawnp, which does not change the strings, and the list must end with a
  // null pointer.
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = -1;
  // A name without a slash is looked up in PATH. The error comes back as the result, not in errno;
  // then there is no child to wait for, and out stays as it was.
  const int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return false;
  int status = 0;
  waitpid(pid, &status, 0);
  out = io.Read("out");
  // WEXITSTATUS means something only after WIFEXITED, so a child ended by a signal counts as
  // failed too.
  if (!(WIFEXITED(status) && WEXITSTATUS(status) == 0))
    ADD_FAILURE() << args[0] << " " << (args.size() > 1 ? args[1] : "") << ":\n" << out << io.Read("err");
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

class PhoneTest : public ::testing::Test {
 protected:
  // The order is fixed: the server must run before its origin can be asked for, and the
  // collections must exist before the settings, because their URLs are written into them.
  void SetUp() override {
    ASSERT_TRUE(server_.Start());
    account_ = {server_.Origin() + "/", "anna", "geheim"};
    phone_.emplace(test::RealHttp(), account_);
    ASSERT_TRUE(phone_->MakeCollection(server_.Origin() + "/anna/", DavKind::kCalendar, "Kalender", calendarUrl_).ok());
    ASSERT_TRUE(phone_->MakeCollection(server_.Origin() + "/anna/", DavKind::kAddressBook, "Kartei", bookUrl_).ok());
    // Each pair joins a local folder (a) with a server collection (b), and in a conflict the
    // server's version wins. The paths and URLs are those of this one test.
    home_.Write("vdirsyncer.conf",
                "[general]\nstatus_path = \"" + home_.File("status/") + "\"\n"
                "[pair kalender]\na = \"kalender_hier\"\nb = \"kalender_server\"\ncollections = null\n"
                "conflict_resolution = \"b wins\"\n"
                "[storage kalender_hier]\ntype = \"filesystem\"\npath = \"" + home_.File("kalender/") +
                "\"\nfileext = \".ics\"\n"
                "[storage kalender_server]\ntype = \"caldav\"\nurl = \"" + calendarUrl_ +
                "\"\nusername = \"anna\"\npassword = \"geheim\"\n"
                "[pair kartei]\na = \"kartei_hier\"\nb = \"kartei_server\"\ncollections = null\n"
                "conflict_resolution = \"b wins\"\n"
                "[storage kartei_hier]\ntype = \"filesystem\"\npath = \"" + home_.File("kartei/") +
                "\"\nfileext = \".vcf\"\n"
                "[storage kartei_server]\ntype = \"carddav\"\nurl = \"" + bookUrl_ +
                "\"\nusername = \"anna\"\npassword = \"geheim\"\n");
    // khal reads the very folder vdirsyncer fills. The date and time formats must match the
    // arguments and the expected strings of the test, such as 05.01.2027 09:00.
    home_.Write("khal.conf",
                "[calendars]\n[[privat]]\npath = " + home_.File("kalender/") +
                "\n[locale]\ntimeformat = %H:%M\ndateformat = %d.%m.%Y\nlongdateformat = %d.%m.%Y\n"
                "datetimeformat = %d.%m.%Y %H:%M\nlongdatetimeformat = %d.%m.%Y %H:%M\n"
                "[default]\ndefault_calendar = privat\n[sqlite]\npath = " + home_.File("khal.db") + "\n");
    // An editor that fails at once keeps khard from waiting for input should it ever want to open
    // one.
    home_.Write("khard.conf", "[addressbooks]\n[[privat]]\npath = " + home_.File("kartei/") +
                                  "\n[general]\ndefault_action = list\neditor = /bin/false\n"
                                  "merge_editor = /bin/false\n");
    dir_.Write(kKalendFile, "");
    calendar_.LoadOrRebuildIndex();
    (void)cards_.OpenCardFile();
  }

  // vdirsyncer will not sync a pair before it has been discovered. The two lines of input are a
  // yes for each pair, for the question whether a missing folder is to be created.
  void PhoneSync() {
    std::string out;
    ASSERT_TRUE(RunProgram({"vdirsyncer", "-c", home_.File("vdirsyncer.conf"), "discover"}, out, "y\ny\n"));
    ASSERT_TRUE(RunProgram({"vdirsyncer", "-c", home_.File("vdirsyncer.conf"), "sync"}, out));
  }
  // The program name and its settings go in front, so {"list"} runs as khal -c khal.conf list.
  // EXPECT rather than ASSERT, because a fatal assertion cannot leave a function that returns a
  // value.
  std::string Khal(std::vector<std::string> args) {
    args.insert(args.begin(), {"khal", "-c", home_.File("khal.conf")});
    std::string out;
    EXPECT_TRUE(RunProgram(args, out));
    return out;
  }
  std::string Khard(std::vector<std::string> args) {
    args.insert(args.begin(), {"khard", "-c", home_.File("khard.conf")});
    std::string out;
    EXPECT_TRUE(RunProgram(args, out));
    return out;
  }
  // Builds client, engine and shadow anew each time, as a fresh start of the program would; what
  // one run knows of the last comes from the shadow file. Both books share that file under
  // different names, and one report, so a failure of either shows at the end.
  void Sync() {
    DavClient client(test::RealHttp(), account_);
    SyncEngine engine(client, questions_);
    SyncShadow shadow;
    ASSERT_TRUE(shadow.Load(dir_.File(kShadowFileName)).ok());
    CalendarSyncBook calendar(calendar_, IcalSettings{{30, 240, 1440, 2880}, "salz", {}}, clock_);
    CardSyncBook cards(cards_, clock_);
    SyncReport report;
    engine.Run(calendar, kCalendarShadowBook, calendarUrl_, shadow, dir_.File(kShadowFileName), report);
    engine.Run(cards, kCardShadowBook, bookUrl_, shadow, dir_.File(kShadowFileName), report);
    ASSERT_TRUE(report.ok()) << report.failure;
  }

  test::RadicaleServer server_;
  // Must stand before calendar_ and cards_: members are built in the order of declaration, and
  // both take their path from dir_.
  test::TempDir dir_, home_;
  CalendarFiles calendar_{dir_.path()};
  CardFile cards_{dir_.path(), dir_.path()};
  DavAccount account_;
  std::optional<DavClient> phone_;
  FixedClock clock_;
  KeepBoth questions_;
  std::string calendarUrl_, bookUrl_;
};

TEST_F(PhoneTest, WhatIsSentShowsOnThePhoneAndWhatThePhoneMakesArrives) {
  DayBuffer day;
  day.SetDate("05.01.27");
  ASSERT_TRUE(calendar_.ReadDay(day).ok());
  day.slot(0).startTime = "09:00";
  day.slot(0).endTime = "10:00";
  day.slot(0).text = "Zahnarzt";
  day.slot(1).startTime = "14:00";
  day.slot(1).text = "Kino";
  // The umlaut goes in through _ansi, while the agenda is later searched for the plain literal, so
  // the conversion of the text on its way out is tested as well.
  day.lines[0] = "Müllabfuhr"_ansi;
  ASSERT_TRUE(calendar_.WriteDay(day).ok());
  day = DayBuffer();
  day.SetDate("06.01.27");
  ASSERT_TRUE(calendar_.ReadDay(day).ok());
  day.slot(0).startTime = "08:15";
  day.slot(0).text = "Bahn nach Köln"_ansi;
  ASSERT_TRUE(calendar_.WriteDay(day).ok());
  CardRecord berg;
  berg.name = "Berg";
  berg.vorname = "Anna";
  berg.email = "anna.berg@example.org";
  // Both cards are written with 0 and both must exist afterwards, so here 0 adds a card instead of
  // naming one.
  ASSERT_EQ(cards_.WriteCard(0, berg).status, CardStatus::kFound);
  CardRecord works;
  works.institution1 = "Stadtwerke Kassel";
  works.telefon1Dienst = "7070";
  works.vorwahlDienst = "0561";
  ASSERT_EQ(cards_.WriteCard(0, works).status, CardStatus::kFound);

  Sync();
  std::vector<DavTag> events, vcards;
  ASSERT_TRUE(phone_->ListTags(calendarUrl_, events).ok());
  ASSERT_TRUE(phone_->ListTags(bookUrl_, vcards).ok());
  // Three entries on the 5th and one on the 6th make four events; with the two cards that is 6.
  EXPECT_EQ(events.size() + vcards.size(), 6u);

  PhoneSync();
  const std::string agenda = Khal({"list", "--format", "{start} {end} {title}", "01.01.2027", "10.01.2027"});
  EXPECT_NE(agenda.find("05.01.2027 09:00 05.01.2027 10:00 Zahnarzt"), std::string::npos) << agenda;
  // Kino was given no end time, so only its start is compared.
  EXPECT_NE(agenda.find("05.01.2027 14:00"), std::string::npos) << agenda;
  EXPECT_NE(agenda.find("Kino"), std::string::npos) << agenda;
  EXPECT_NE(agenda.find("Müllabfuhr"), std::string::npos) << agenda;
  EXPECT_NE(agenda.find("06.01.2027 08:15"), std::string::npos) << agenda;
  EXPECT_NE(agenda.find("Bahn nach Köln"), std::string::npos) << agenda;
  const std::string contacts = Khard({"list"});
  EXPECT_NE(contacts.find("Anna Berg"), std::string::npos) << contacts;
  // This card has no person's name, so the phone must show the institution in its place.
  EXPECT_NE(contacts.find("Stadtwerke Kassel"), std::string::npos) << contacts;
  const std::string anna = Khard({"show", "Berg"});
  EXPECT_NE(anna.find("anna.berg@example.org"), std::string::npos) << anna;

  // Made on the phone: an event and a card.
  Khal({"new", "08.01.2027", "10:00", "11:00", "Elternabend"});
  // Written straight into the folder vdirsyncer watches, which exists since the first PhoneSync().
  home_.Write("kartei/telefon-karte.vcf",
              "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:telefon-karte\r\nFN:Carla Fink\r\nN:Fink;Carla;;;\r\n"
              "TEL;TYPE=CELL:0171 555123\r\nEND:VCARD\r\n");
  PhoneSync();
  Sync();
  day = DayBuffer();
  day.SetDate("08.01.27");
  ASSERT_TRUE(calendar_.ReadDay(day).ok());
  EXPECT_EQ(day.slot(0).startTime.str(), "10:00");
  EXPECT_EQ(day.slot(0).endTime.str(), "11:00");
  EXPECT_EQ(day.slot(0).text.str(), "Elternabend");
  // Where the new card lands is not assumed: all positions, counted from 1, are searched. Without
  // the flag a missing card would pass, since the checks inside the loop would simply not run.
  bool found = false;
  for (int p = 1; p <= cards_.EntryCount(); ++p) {
    CardRecord card;
    if (cards_.ReadCard(p, card) != CardStatus::kFound || card.name.str() != "Fink") continue;
    found = true;
    EXPECT_EQ(card.vorname.str(), "Carla");
    EXPECT_EQ(card.mobil1.str(), "0171 555123");
  }
  EXPECT_TRUE(found);
}

}  // namespace
}  // namespace quend
