// The sync inside the running desk on the scripted platform: the dialog "Abgleich mit einem
// Server", the runs at start, on the timer and on "jetzt abgleichen", against a real Radicale
// or a scripted server.
#include "desk/desk_sync.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <map>

#include "calendar/calendar_layer.h"
#include "desk/desk_fixture.h"
#include "desk/desk_templates.h"
#include "desk/general_settings.h"
#include "desk/sync_command.h"
#include "desk/sync_dialog.h"
#include "platform/codepage.h"
#include "shared/dav_client.h"
#include "support/radicale_server.h"
#include "cardindex/card_commands.h"
#include "cardindex/card_pages.h"
#include "shared/save_file.h"
#include "shared/sync_questions.h"
#include "support/scripted_http.h"
#include "sync/real_http.h"

namespace quend {
namespace {

using test::ScriptedDialog;

// Stands in for the desktop's key store and is keyed by "server|user". Setting present to false
// plays a desktop that has none; tests fill and read kept directly.
class MemorySecrets : public SecretStore {
 public:
  // The password is written only on kFound. A store that is not present answers kNoStore even when
  // kept has a matching entry.
  SecretLookup Lookup(const std::string& server, const std::string& user,
                      std::string& password) override {
    if (!present) return SecretLookup::kNoStore;
    auto it = kept.find(server + "|" + user);
    if (it == kept.end()) return SecretLookup::kNone;
    password = it->second;
    return SecretLookup::kFound;
  }
  bool Save(const std::string& server, const std::string& user,
            const std::string& password) override {
    if (!present) return false;
    kept[server + "|" + user] = password;
    return true;
  }
  bool Forget(const std::string& server, const std::string& user) override {
    return kept.erase(server + "|" + user) != 0;
  }
  bool present = true;
  std::map<std::string, std::string> kept;
};

// Binary mode keeps line ends and code page bytes as they are on disk. A file that cannot be
// opened reads as an empty string.
std::string FileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class DeskSyncTest : public test::DeskFixture {
 protected:
  DeskSyncTest() {
    splashWait = false;
    clearStartMessages = true;
  }
  // The settings dialog through the general settings, with the script.
  void InDialog(const std::function<void(ScriptedDialog&)>& script) {
    // This only registers the scripts. The dialogs open inside Run(), when the test picks
    // kCmAllgemein: the general settings come first, and their script presses the button that
    // leads to the sync dialog. So InDialog has to be called before Run().
    platform.OnModal("DLG_EINSTELL", [](ScriptedDialog& g) { g.Press(kIdAbgleich); });
    platform.OnModal(kSyncDialogName, script);
  }
  // Writes the settings straight to the ini, past the dialog and its checks. The defaults leave
  // both the timer and the run at start off. The password is not part of it: it has to come from
  // secrets or be typed in the dialog.
  void Configure(const std::string& server, const std::string& calendar,
                 const std::string& book, const char* minutes = "0", const char* atStart = "0") {
    Store("Abgleich", "Server", server.c_str());
    Store("Abgleich", "Benutzer", "anna");
    Store("Abgleich", "Kalender", calendar.c_str());
    Store("Abgleich", "Kartei", book.c_str());
    Store("Abgleich", "Minuten", minutes);
    Store("Abgleich", "BeimStart", atStart);
  }
  // The platform has an entry only for windows whose caption was set while running; for others the
  // template's caption still holds.
  std::string Caption(test::WatchedDesk& d) {
    auto it = platform.captions.find(d.window());
    return it == platform.captions.end() ? d.window()->Template().caption : it->second;
  }
  // Belongs to the fixture and not to the desk, so a test can look into it after Run() has
  // returned.
  MemorySecrets secrets;
};

class DeskRadicaleTest : public DeskSyncTest {
 protected:
  // The collections are made by a client of the test's own, not through the desk. calendar and
  // book then hold the URLs to configure and to compare with.
  void SetUp() override {
    ASSERT_TRUE(server.Start());
    origin = server.Origin() + "/";
    DavClient dav(test::RealHttp(), {origin, "anna", "geheim"});
    ASSERT_TRUE(dav.MakeCollection(origin + "anna/", DavKind::kCalendar, "Termine", calendar).ok());
    ASSERT_TRUE(dav.MakeCollection(origin + "anna/", DavKind::kAddressBook, "Adressen", book).ok());
  }
  test::RadicaleServer server;
  std::string origin, calendar, book;
};

TEST_F(DeskRadicaleTest, DialogListsTheCollectionsAndStoresKeysAndPasswordApart) {
  std::vector<std::string> listed;
  InDialog([&](ScriptedDialog& s) {
    s.Fill(kIdAbgServer, origin);
    s.Fill(kIdAbgBenutzer, "anna");
    s.Fill(kIdAbgKennwort, "geheim");
    s.Press(kIdAbgPruefen);
    // The two fields have to be read after the check button, since it is the server's answer that
    // puts the names and addresses there.
    listed = {s.Text(kIdAbgKalender), s.Text(kIdAbgKartei)};
    s.Check(kIdAbgStart);
    s.Fill(kIdAbgMinuten, "15");
    s.Press(kIdSyncSichern);
  });
  Run([&](test::WatchedDesk& d, ScriptedDialog& w) {
    // The services have to be in place before the menu opens the dialog, because its check button
    // already sends requests.
    d.sync().SetServices(&test::RealHttp(), &secrets);
    w.Menu(kCmAllgemein);
  });
  // The server's names with their addresses; the chosen ones stored as bare URLs.
  EXPECT_EQ(listed[0], "Termine <" + calendar + ">");
  EXPECT_EQ(listed[1], "Adressen <" + book + ">");
  EXPECT_EQ(Read("Abgleich", "Server"), origin);
  EXPECT_EQ(Read("Abgleich", "Benutzer"), "anna");
  EXPECT_EQ(Read("Abgleich", "Kalender"), calendar);
  EXPECT_EQ(Read("Abgleich", "Kartei"), book);
  EXPECT_EQ(Read("Abgleich", "Minuten"), "15");
  EXPECT_EQ(Read("Abgleich", "BeimStart"), "1");
  // The key is the server as typed, with its final slash, then "|" and the user. The password may
  // turn up here and nowhere in the ini.
  EXPECT_EQ(secrets.kept[origin + "|anna"], "geheim");
  EXPECT_EQ(FileText(Ini()).find("geheim"), std::string::npos);
  // "Die Verbindung steht" only.
  ASSERT_EQ(platform.Messages().size(), 1u);
}

TEST_F(DeskSyncTest, BadInputIsToldOnceAndChangesNothing) {
  struct Case {
    const char* what;
    const char* server;
    const char* user;
    const char* calendar;
    const char* minutes;
    int focus;
  };
  // Each case breaks one rule and keeps the other fields valid, so the focus shows which rule
  // spoke. In the first, the calendar lies on the same ftp server, so that only the scheme is
  // wrong and not the place of the collection.
  const Case cases[] = {
      {"no web address", "ftp://dav.example.org/", "anna", "ftp://dav.example.org/k/", "0",
       kIdAbgServer},
      {"no user", "https://dav.example.org/", "", "https://dav.example.org/k/", "0",
       kIdAbgBenutzer},
      {"no collection", "https://dav.example.org/", "anna", "", "0", kIdAbgKalender},
      {"a collection elsewhere", "https://dav.example.org/", "anna",
       "https://other.example.org/k/", "0", kIdAbgKalender},
      {"minutes no number", "https://dav.example.org/", "anna", "https://dav.example.org/k/",
       "zehn", kIdAbgMinuten},
      {"minutes too many", "https://dav.example.org/", "anna", "https://dav.example.org/k/",
       "5000", kIdAbgMinuten},
  };
  // Shared by all cases, so the check after the loop covers every one: bad input is caught before
  // a single request goes out.
  test::ScriptedHttp http;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The platform outlives each Run(), so the message of the case before would otherwise be
    // counted again.
    platform.ClearMessages();
    int focused = 0;
    bool open = false;
    InDialog([&](ScriptedDialog& s) {
      s.Fill(kIdAbgServer, c.server);
      s.Fill(kIdAbgBenutzer, c.user);
      s.Fill(kIdAbgKennwort, "geheim");
      s.Fill(kIdAbgKalender, c.calendar);
      s.Fill(kIdAbgMinuten, c.minutes);
      s.Press(kIdSyncSichern);
      // Focus and open state are taken inside the script, right after the button, while the dialog
      // is still there to be asked.
      focused = s.Focused();
      open = !s.Ended();
    });
    Run([&](test::WatchedDesk& d, ScriptedDialog& w) {
      d.sync().SetServices(&http, &secrets);
      w.Menu(kCmAllgemein);
    });
    EXPECT_TRUE(open);
    EXPECT_EQ(focused, c.focus);
    ASSERT_EQ(platform.Messages().size(), 1u);
    // No case stores anything, so the key is still missing in each pass, not only in the first.
    EXPECT_EQ(Read("Abgleich", "Server"), "<fehlt>");
    EXPECT_TRUE(secrets.kept.empty());
  }
  EXPECT_TRUE(http.requests().empty());
}

TEST_F(DeskRadicaleTest, AServerChangeArrivesInTheOpenCalendarOnSyncNow) {
  Configure(origin, calendar, book);
  // No secret store on this desktop: the password typed lives for this run only.
  secrets.present = false;
  std::string hint;
  InDialog([&](ScriptedDialog& s) {
    hint = s.Text(kIdAbgHinweis);
    s.Fill(kIdAbgKennwort, "geheim");
    s.Press(kIdAbgJetzt);
  });
  // The event is put on the scripted clock's today, the day the calendar window shows. The buffer
  // takes eight digits and the final zero, such as 20270105 for 5 January 2027.
  const ClockTime now = platform.scriptedClock().Now();
  char date[9];
  std::snprintf(date, sizeof date, "%04d%02d%02d", now.year, now.month, now.day);
  const std::string event = std::string("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Test//DE\r\n") +
                            "BEGIN:VEVENT\r\nUID:telefon-1\r\nDTSTAMP:20270102T090000Z\r\n" +
                            "DTSTART:" + date + "T100000\r\nDTEND:" + date + "T110000\r\n" +
                            "SUMMARY:Vom Telefon\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n";
  std::string shown;
  Run([&](test::WatchedDesk& d, ScriptedDialog& w) {
    d.sync().SetServices(&test::RealHttp(), &secrets);
    // The window is opened before the event reaches the server. The appointment can then only
    // appear if the sync refreshes a window that is already open.
    d.BookCommand(Book::kCalendar, kCalendarShow);
    ASSERT_TRUE(d.calendar.window() && d.calendar.window()->IsOpen());
    DavClient dav(test::RealHttp(), {origin, "anna", "geheim"});
    std::string etag;
    ASSERT_TRUE(dav.Put(dav.PathOf(calendar) + "telefon-1.ics", DavKind::kCalendar, event, "", etag).ok());
    w.Menu(kCmAllgemein);
    // Slots without text are skipped and the rest are joined, so a doubled or foreign appointment
    // would make the string differ as well.
    for (const Appointment& a : d.calendar.window()->Day().record.appointments)
      if (!a.text.empty()) shown += a.startTime.str() + " " + a.text.str() + ";";
  });
  // \xFC is the single byte for ü in the desk's code page, not UTF-8.
  EXPECT_NE(hint.find("Schl\xFC" "sselbund"), std::string::npos) << hint;
  EXPECT_EQ(shown, "10:00 Vom Telefon;");
  EXPECT_TRUE(secrets.kept.empty());
  EXPECT_EQ(FileText(Ini()).find("geheim"), std::string::npos);
  // The summary once, and the report kept for later.
  ASSERT_EQ(platform.Messages().size(), 1u);
  EXPECT_NE(platform.Messages()[0].text.find("abgeschlossen"), std::string::npos);
  EXPECT_NE(FileText(programDir.File(kSyncReportFile)).find("hier 1 neu"), std::string::npos);
}

TEST_F(DeskSyncTest, AFailureIsToldOnceOnRequestAndQuietlyOtherwise) {
  const std::string server = "https://dav.example.org/";
  // The runs at start and on the timer have no dialog to type into, so the password has to lie in
  // the store beforehand.
  secrets.kept[server + "|anna"] = "geheim";
  struct Case {
    const char* what;
    const char* minutes;
    const char* atStart;
    bool now;
    size_t messages;
  };
  // The same failure on three ways in: only the run the user asked for may open a message, the
  // other two report through the window's caption.
  const Case cases[] = {
      {"jetzt abgleichen", "0", "0", true, 1},
      {"at the start", "0", "1", false, 0},
      {"on the timer", "1", "0", false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Configure(server, server + "k/", server + "a/", c.minutes, c.atStart);
    // Made afresh for each case, so its requests belong to that case alone. It is declared ahead
    // of Run() because the desk gets a pointer to it.
    test::ScriptedHttp http;  // answers nothing: the server is unreachable
    if (c.now) InDialog([](ScriptedDialog& s) { s.Press(kIdAbgJetzt); });
    std::string caption;
    Run([&](test::WatchedDesk& d, ScriptedDialog& w) {
      d.sync().SetServices(&http, &secrets);
      platform.TickTimers();  // the due work of a start without the picture
      platform.ClearMessages();
      if (c.now) w.Menu(kCmAllgemein);
      for (int i = 0; i < 130; ++i) platform.TickTimers();  // a minute and more
      caption = Caption(d);
    });
    // Without this, a run that never started would pass as a quiet one.
    EXPECT_FALSE(http.requests().empty());
    ASSERT_EQ(platform.Messages().size(), c.messages);
    if (c.now) {
      EXPECT_NE(platform.Messages()[0].text.find("Kalender"), std::string::npos);
    } else {
      EXPECT_NE(caption.find("Abgleich fehlgeschlagen"), std::string::npos) << caption;
    }
  }
}

}  // namespace
}  // namespace quend

namespace quend {
namespace {

TEST_F(DeskRadicaleTest, AWindowWithUnsavedInputIsLeftForTheNextRun) {
  // One minute on the timer and no run at start, so the sync under test is the one that falls due
  // while the card is open.
  Configure(origin, calendar, book, "1");
  secrets.kept[origin + "|anna"] = "geheim";
  std::string caption;
  Run([&](test::WatchedDesk& d, ScriptedDialog&) {
    d.sync().SetServices(&test::RealHttp(), &secrets);
    platform.TickTimers();  // the due work
    d.BookCommand(Book::kCardIndex, kCardNew);
    // Fills the page of the open card window directly and does not save, which leaves the window
    // with unsaved input.
    ScriptedDialog card(d.cardIndex.commands()->window().Page(kCardPage1));
    card.Fill(kIdName, "Halbfertig");
    // Clears the requests made so far, so that the count at the end shows the timer's run did
    // reach the server.
    server.ResetCounts();
    // 121 ticks carry the scripted time past the one minute configured above.
    for (int i = 0; i < 121; ++i) platform.TickTimers();
    caption = Caption(d);
    // The card as typed is still there to be saved.
    EXPECT_EQ(card.Text(kIdName), "Halbfertig");
  });
  EXPECT_NE(caption.find("Kartei nicht abgeglichen"), std::string::npos) << caption;
  // Only the card index is passed over. The calendar is synced in the same run and has its line
  // with 0 new, while the card index has no line of results at all.
  const std::string report = FileText(programDir.File(kSyncReportFile));
  EXPECT_NE(report.find("Kalender: hier 0 neu"), std::string::npos) << report;
  EXPECT_EQ(report.find("Kartei: hier"), std::string::npos) << report;
  // Which of the two methods a run uses is left open; it matters only that the server was asked.
  EXPECT_GT(server.Count("PROPFIND") + server.Count("REPORT"), 0);
  // Only the card's own save question as the desk closes; nothing of the sync's.
  for (const auto& m : platform.Messages()) EXPECT_NE(m.caption, kSyncCaption) << m.text;
}

TEST_F(DeskSyncTest, TheReportOfTheLastRunIsShownOnRequest) {
  // The report is written by hand before the desk starts, and no server is configured: showing it
  // needs only the file, not a run.
  ASSERT_TRUE(ReplaceFile(programDir.File(kSyncReportFile),
                          "Kalender: hier 2 neu\n  12.03.27: ein neunter Termin passt nicht\n")
                  .ok());
  std::string shown;
  platform.OnModal(kSyncReportName, [&](ScriptedDialog& r) { shown = r.Text(kIdAbgBerichtText); });
  InDialog([](ScriptedDialog& s) { s.Press(kIdAbgBericht); });
  Run([&](test::WatchedDesk&, ScriptedDialog& w) { w.Menu(kCmAllgemein); });
  // The file has bare line feeds, while the text field needs a carriage return before each, so
  // "neu\n" is shown as "neu\r\n".
  EXPECT_EQ(shown, "Kalender: hier 2 neu\r\n  12.03.27: ein neunter Termin passt nicht\r\n");
}

}  // namespace
}  // namespace quend
