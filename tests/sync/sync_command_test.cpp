// quend --abgleich against a real Radicale: the settings from quend.ini, the password from the
// secret store or asked, the summary, and the refusals with their exit codes.
#include "desk/sync_command.h"

#include <gtest/gtest.h>

#include <sstream>

#include "desk/desk_main.h"
#include "platform/system_services.h"
#include "shared/dav_client.h"
#include "shared/ini_file.h"
#include "support/radicale_server.h"
#include "support/temp_dir.h"
#include "sync/real_http.h"
#include "calendar/calendar_files.h"
#include "platform/codepage.h"
#include "shared/sync_shadow.h"

namespace quend {
namespace {

// Runs the sync command in-process against a real Radicale and checks its exit code, its two
// output streams and the files it leaves. SetUp() makes the collections, one secret and a calendar
// with a single entry, but no settings; Configure() writes those, so a test can also run before
// it. Run() passes both folders, the clock and the services to the command. The tests steer it
// between runs by changing secret_, services_ or the server, and such a change lasts until it is
// undone.
class FixedClock : public Clock {
 public:
  ClockTime Now() const override { return {2027, 1, 2, 10, 0, 0, 6}; }
};

// A store with a single entry. It tells apart having no store at all (answer is false) and a store
// without a matching entry; only the first makes the second test's command turn to askPassword.
class OneSecret : public SecretStore {
 public:
  SecretLookup Lookup(const std::string& server, const std::string& user, std::string& password) override {
    ++lookups;
    if (!answer) return SecretLookup::kNoStore;
    // The parameters hide the fields of the same name, hence this->.
    if (server != this->server || user != this->user) return SecretLookup::kNone;
    password = this->password;
    return SecretLookup::kFound;
  }
  bool Save(const std::string&, const std::string&, const std::string&) override { return false; }
  bool Forget(const std::string&, const std::string&) override { return false; }
  bool answer = true;
  std::string server, user, password;
  int lookups = 0;
};

class SyncCommandTest : public ::testing::Test {
 protected:
  // The one appointment is what the first sync has to send, which gives the "1 neu" on the server
  // in the summary.
  void SetUp() override {
    ASSERT_TRUE(server_.Start());
    DavClient dav(test::RealHttp(), {server_.Origin() + "/", "anna", "geheim"});
    ASSERT_TRUE(dav.MakeCollection(server_.Origin() + "/anna/", DavKind::kCalendar, "K", calendar_).ok());
    ASSERT_TRUE(dav.MakeCollection(server_.Origin() + "/anna/", DavKind::kAddressBook, "A", book_).ok());
    secret_.server = server_.Origin() + "/";
    secret_.user = "anna";
    secret_.password = "geheim";
    services_.http = &test::RealHttp();
    services_.secrets = &secret_;
    data_.Write(kKalendFile, "");
    CalendarFiles files(data_.path());
    files.LoadOrRebuildIndex();
    DayBuffer day;
    day.SetDate("05.01.27");
    ASSERT_TRUE(files.ReadDay(day).ok());
    day.slot(0).startTime = "09:00";
    day.slot(0).text = "Zahnarzt";
    ASSERT_TRUE(files.WriteDay(day).ok());
    (void)files.SaveIndex();
  }
  void Configure() {
    IniFile ini(settings_.File("quend.ini"));
    ASSERT_TRUE(ini.WriteString(kSyncSection, "Server", server_.Origin() + "/").ok());
    ASSERT_TRUE(ini.WriteString(kSyncSection, "Benutzer", "anna").ok());
    ASSERT_TRUE(ini.WriteString(kSyncSection, "Kalender", calendar_).ok());
    ASSERT_TRUE(ini.WriteString(kSyncSection, "Kartei", book_).ok());
    ASSERT_TRUE(ini.WriteString(kSyncSection, "Minuten", "0").ok());
  }
  int Run(std::vector<const char*> args = {}) {
    args.insert(args.begin(), {"quend", "--abgleich"});
    // Emptied before each run, so that a message found afterwards belongs to this run and not to
    // an earlier one.
    out_.str("");
    err_.str("");
    const CommandEnv env{data_.path(), settings_.path(), &clock_, &services_};
    return *RunCommandLine(static_cast<int>(args.size()), args.data(), out_, err_, env);
  }

  test::RadicaleServer server_;
  test::TempDir data_, settings_;
  FixedClock clock_;
  OneSecret secret_;
  SyncServices services_;
  std::string calendar_, book_;
  std::ostringstream out_, err_;
};

TEST_F(SyncCommandTest, SyncsWithTheStoredSettingsAndSaysWhatItDid) {
  Configure();
  ASSERT_EQ(Run(), kCommandDone) << err_.str();
  EXPECT_NE(out_.str().find("Kalender: hier 0 neu, 0 geändert, 0 gelöscht; auf dem Server 1 neu"),
            std::string::npos) << out_.str();
  EXPECT_NE(out_.str().find("Kartei: "), std::string::npos);
  EXPECT_TRUE(data_.Exists(kShadowFileName));
  // The report file is in Windows-1252 while the stream is UTF-8, so the output is converted
  // before the two are compared; "geändert" alone would make them differ.
  EXPECT_EQ(data_.Read(kSyncReportFile), Utf8ToCp1252(out_.str()));
  // The password is nowhere in what the program keeps.
  EXPECT_EQ(data_.Read(kShadowFileName).find("geheim"), std::string::npos);
  EXPECT_EQ(settings_.Read("quend.ini").find("geheim"), std::string::npos);
  // With the shadow saved and nothing changed since, a second run has nothing to send.
  server_.ResetCounts();
  ASSERT_EQ(Run(), kCommandDone) << err_.str();
  EXPECT_EQ(server_.Count("PUT"), 0);
}

TEST_F(SyncCommandTest, RefusalsAndFailuresHaveTheirExitCodes) {
  EXPECT_EQ(Run(), kCommandBadInput);  // not set up
  EXPECT_NE(err_.str().find("nicht eingerichtet"), std::string::npos);
  Configure();
  EXPECT_EQ(Run({"--nein"}), kCommandBadInput);

  // Server and user still match, so the store hands out this password and the refusal comes from
  // Radicale itself.
  secret_.password = "falsch";
  EXPECT_EQ(Run(), kCommandBadInput);
  EXPECT_NE(err_.str().find("Benutzer oder Kennwort abgelehnt"), std::string::npos) << err_.str();

  // No store: asked once, on the terminal.
  secret_.answer = false;
  int asked = 0;
  services_.askPassword = [&](const std::string&, std::string& password) {
    ++asked;
    password = "geheim";
    return true;
  };
  EXPECT_EQ(Run(), kCommandDone) << err_.str();
  EXPECT_EQ(asked, 1);
  // An empty function stands for a run without a terminal: no store and nobody to ask ends as bad
  // input.
  services_.askPassword = nullptr;
  EXPECT_EQ(Run(), kCommandBadInput);  // no one to ask

  // The test holds the lock in the settings folder as a running desk would. It must be released
  // before the last case, which would otherwise end in kCommandRefused.
  InstanceLock desk;
  ASSERT_EQ(desk.Acquire(settings_.File("quend.lock")), InstanceLockResult::kAcquired);
  EXPECT_EQ(Run(), kCommandRefused);
  EXPECT_NE(err_.str().find("läuft gerade"), std::string::npos);
  desk.Release();

  server_.Stop(true);
  // Store and password are put right again, so that the stopped server is the only reason left for
  // the failure.
  secret_.answer = true;
  secret_.password = "geheim";
  EXPECT_EQ(Run(), kCommandBadInput);
  EXPECT_NE(err_.str().find("nicht erreichbar"), std::string::npos) << err_.str();
}

}  // namespace
}  // namespace quend
