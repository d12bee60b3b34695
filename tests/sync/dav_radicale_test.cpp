// The server client against a real Radicale on a loopback port, through Qt Network: discovery,
// collections made and listed, objects written with their ETags, sync tokens, and failures.
#include <gtest/gtest.h>

#include <algorithm>

#include "shared/dav_client.h"
#include "support/radicale_server.h"
#include "sync/real_http.h"

namespace quend {
namespace {

// UID and summary go in as they are, unescaped. The times are fixed, so two events made here
// differ only in those two values.
std::string Event(const std::string& uid, const std::string& summary) {
  return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//test//EN\r\nBEGIN:VEVENT\r\nUID:" + uid +
         "\r\nDTSTAMP:20270101T000000Z\r\nDTSTART:20270105T090000\r\nSUMMARY:" + summary +
         "\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n";
}

// gtest builds a new fixture for each test, so each one starts its own server and the exact counts
// of collections and requests below are its own.
class DavRadicale : public ::testing::Test {
 protected:
  // A fatal failure in SetUp makes gtest skip the test body, so no test runs against a server that
  // did not start.
  void SetUp() override { ASSERT_TRUE(server_.Start()); }

  DavClient Client(const std::string& password = "geheim") {
    return DavClient(test::RealHttp(), {server_.Origin() + "/", "anna", password});
  }

  test::RadicaleServer server_;
};

TEST_F(DavRadicale, DiscoversHomesMakesAndListsCollections) {
  DavClient client = Client();
  DavHomes homes;
  ASSERT_TRUE(client.Discover(homes).ok());
  // Principal and both homes are one URL here. The calendar and the address book therefore lie
  // side by side, and the lists of one entry each show that ListCollections filters by kind.
  EXPECT_EQ(homes.principal, server_.Origin() + "/anna/");
  EXPECT_EQ(homes.calendarHome, server_.Origin() + "/anna/");
  EXPECT_EQ(homes.addressbookHome, server_.Origin() + "/anna/");

  std::string calendar, book;
  ASSERT_TRUE(client.MakeCollection(homes.calendarHome, DavKind::kCalendar, "Termine & mehr", calendar).ok());
  ASSERT_TRUE(client.MakeCollection(homes.addressbookHome, DavKind::kAddressBook, "Kartei", book).ok());
  std::vector<DavCollection> calendars, books;
  ASSERT_TRUE(client.ListCollections(homes.calendarHome, DavKind::kCalendar, calendars).ok());
  ASSERT_TRUE(client.ListCollections(homes.addressbookHome, DavKind::kAddressBook, books).ok());
  ASSERT_EQ(calendars.size(), 1u);
  EXPECT_EQ(calendars[0].url, calendar);
  EXPECT_EQ(calendars[0].displayName, "Termine & mehr");
  ASSERT_EQ(books.size(), 1u);
  EXPECT_EQ(books[0].url, book);
}

TEST_F(DavRadicale, WritesWithEtagsAndFollowsChangesBySyncToken) {
  DavClient client = Client();
  std::string calendar;
  ASSERT_TRUE(client.MakeCollection(server_.Origin() + "/anna/", DavKind::kCalendar, "K", calendar).ok());
  // Put, Delete and Multiget are given paths, SyncCollection and ListTags the collection's URL.
  // Changes come back with paths as href.
  const std::string path = client.PathOf(calendar);

  DavChanges start;
  // An empty token asks for the first sync. The collection is still empty, but the token it
  // returns is the baseline for the later call.
  ASSERT_TRUE(client.SyncCollection(calendar, "", start).ok());
  EXPECT_TRUE(start.changed.empty());
  ASSERT_FALSE(start.token.empty());

  std::string etagA, etagB, again;
  ASSERT_TRUE(client.Put(path + "a.ics", DavKind::kCalendar, Event("a", "Zahnarzt"), "", etagA).ok());
  ASSERT_TRUE(client.Put(path + "b.ics", DavKind::kCalendar, Event("b", "Kino"), "", etagB).ok());
  EXPECT_FALSE(etagA.empty());
  // Create where one exists, update with a stale tag: both 412, nothing changed.
  EXPECT_EQ(client.Put(path + "a.ics", DavKind::kCalendar, Event("a", "X"), "", again).error,
            DavError::kPrecondition);
  EXPECT_EQ(client.Put(path + "a.ics", DavKind::kCalendar, Event("a", "X"), "\"stale\"", again).error,
            DavError::kPrecondition);
  EXPECT_EQ(client.Delete(path + "b.ics", "\"stale\"").error, DavError::kPrecondition);

  std::vector<DavTag> tags;
  ASSERT_TRUE(client.ListTags(calendar, tags).ok());
  ASSERT_EQ(tags.size(), 2u);

  std::string etagA2;
  // etagA still fits because the refused writes left the object alone.
  ASSERT_TRUE(client.Put(path + "a.ics", DavKind::kCalendar, Event("a", "Zahnarzt 10 Uhr"), etagA, etagA2).ok());
  EXPECT_NE(etagA2, etagA);
  ASSERT_TRUE(client.Delete(path + "b.ics", etagB).ok());

  DavChanges changes;
  // Since the start token, a was created and updated, b created and deleted. So a appears once
  // with its last tag, and b counts as removed although the start state never held it.
  ASSERT_TRUE(client.SyncCollection(calendar, start.token, changes).ok());
  ASSERT_EQ(changes.changed.size(), 1u);
  EXPECT_EQ(changes.changed[0].href, path + "a.ics");
  EXPECT_EQ(changes.changed[0].etag, etagA2);
  EXPECT_EQ(changes.removed, std::vector<std::string>{path + "b.ics"});

  std::vector<DavObject> objects;
  ASSERT_TRUE(client.Multiget(calendar, DavKind::kCalendar, {path + "a.ics", path + "b.ics"}, objects).ok());
  ASSERT_EQ(objects.size(), 1u);  // b is gone
  EXPECT_EQ(objects[0].etag, etagA2);
  EXPECT_NE(objects[0].data.find("SUMMARY:Zahnarzt 10 Uhr"), std::string::npos);

  DavChanges refused;
  // A refused token is no error: the result is ok() and only tokenRefused tells, so a caller has
  // to look at both.
  ASSERT_TRUE(client.SyncCollection(calendar, "http://radicale.org/ns/sync/nonsense", refused).ok());
  EXPECT_TRUE(refused.tokenRefused);
  // Refused requests count too: two creates, two refused writes and one update make 5 PUTs, the
  // stale and the good one 2 DELETEs.
  EXPECT_EQ(server_.Count("PUT"), 5);
  EXPECT_EQ(server_.Count("DELETE"), 2);
}

TEST_F(DavRadicale, WrongPasswordAndAStoppedServerAreFailures) {
  DavHomes homes;
  EXPECT_EQ(Client("falsch").Discover(homes).error, DavError::kUnauthorized);
  server_.Stop(true);
  const DavResult result = Client().Discover(homes);
  // The DAV error gives the broad kind, failure the reason from the HTTP layer beneath it.
  EXPECT_EQ(result.error, DavError::kNetwork);
  EXPECT_EQ(result.failure, HttpFailure::kUnreachable);
}

}  // namespace
}  // namespace quend
