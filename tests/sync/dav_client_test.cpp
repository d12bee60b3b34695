// The server client against scripted answers: where credentials go, how answers and failures
// become results, and the sync-token fallback.
#include "shared/dav_client.h"

#include <gtest/gtest.h>

#include "shared/sync_engine.h"
#include "support/scripted_http.h"
#include "support/temp_dir.h"
#include "sync/memory_book.h"

namespace quend {
namespace {

using test::Multistatus;
using test::ScriptedHttp;

// Compares the name exactly, in the spelling the client uses for its own header.
bool HasAuthorization(const HttpRequest& request) {
  for (const auto& [name, value] : request.headers)
    if (name == "Authorization") return true;
  return false;
}

// Follows the credentials through three ways out of the origin: a redirect during discovery, an
// absolute href in an answer, and a direct Put to a foreign address. Each must be refused before
// anything is sent there.
TEST(DavClient, CredentialsNeverLeaveTheServersOrigin) {
  ScriptedHttp http;
  DavClient client(http, {"https://dav.example.org/", "anna", "geheim"});
  // A well-known address that redirects to another host is not followed.
  http.Answer(404);
  http.Answer(301, "", {{"Location", "https://evil.example.net/dav/"}});
  DavHomes homes;
  const DavResult result = client.Discover(homes);
  EXPECT_EQ(result.error, DavError::kForeignHref);
  // Covers both requests, including the one answered with the redirect: they went to the
  // configured origin and carried the login.
  for (const HttpRequest& request : http.requests()) {
    EXPECT_EQ(UrlOrigin(request.url), "https://dav.example.org") << request.url;
    EXPECT_TRUE(HasAuthorization(request));
  }
  // A href of another origin in an answer gives no URL to send to.
  EXPECT_EQ(client.UrlOf("https://evil.example.net/x.ics"), "");
  // The foreign host merely begins with the server's name, so comparing the start of the text
  // would let it through.
  EXPECT_EQ(client.UrlOf("https://dav.example.org.evil.net/x.ics"), "");
  // Host names ignore case, so this is the same origin; the result comes back in lower case.
  EXPECT_EQ(client.UrlOf("https://DAV.example.org/x.ics"), "https://dav.example.org/x.ics");
  std::string etag;
  EXPECT_EQ(client.Put("https://evil.example.net/x.ics", DavKind::kCalendar, "x", "", etag).error,
            DavError::kForeignHref);
  // Still the two requests of Discover, so the refused Put sent nothing.
  EXPECT_EQ(http.requests().size(), 2u);
  EXPECT_EQ(UrlOrigin("https://user:pw@host/"), "");  // credentials in the address: refused
}

// The login may go over plain http to the loopback names and addresses, but not to a private
// network address such as 192.168.1.5. A host like 127.0.0.1.example.org is an ordinary name that
// only starts like the loopback address.
TEST(DavClient, PlainHttpOnlyToThisMachine) {
  struct Case {
    const char* server;
    bool sent;
  } cases[] = {{"http://dav.example.org/", false}, {"http://192.168.1.5:5232/", false},
               {"http://127.0.0.1.example.org/", false}, {"http://localhost:5232/", true},
               {"http://127.0.0.1:5232/", true}, {"http://[::1]:5232/", true},
               {"https://dav.example.org/", true}};
  for (const Case& c : cases) {
    ScriptedHttp http;
    DavClient client(http, {c.server, "anna", "geheim"});
    // Queued for the cases that may send; a refused case leaves them untouched. What discovery
    // makes of the 404s is not checked, just whether a request went out.
    http.Answer(404);
    http.Answer(404);
    http.Answer(404);
    DavHomes homes;
    const DavResult result = client.Discover(homes);
    EXPECT_EQ(!http.requests().empty(), c.sent) << c.server;
    if (!c.sent) {
      EXPECT_EQ(result.error, DavError::kInsecure) << c.server;
      EXPECT_NE(DavErrorText(result).find("https://"), std::string::npos);
    }
  }
}

// A row describes either an HTTP answer, with failure kNone, or a connection that gave no answer,
// with status 0. The 302 row shows that a redirect of a Put counts as an unusable answer.
TEST(DavClient, StatusesAndFailuresBecomeOneResultEach) {
  struct Case {
    int status;
    HttpFailure failure;
    DavError error;
  } cases[] = {
      {401, HttpFailure::kNone, DavError::kUnauthorized},
      {403, HttpFailure::kNone, DavError::kForbidden},
      {404, HttpFailure::kNone, DavError::kNotFound},
      {412, HttpFailure::kNone, DavError::kPrecondition},
      {500, HttpFailure::kNone, DavError::kServer},
      {503, HttpFailure::kNone, DavError::kServer},
      {302, HttpFailure::kNone, DavError::kAnswer},
      {0, HttpFailure::kTimeout, DavError::kNetwork},
      {0, HttpFailure::kDropped, DavError::kNetwork},
      {0, HttpFailure::kTls, DavError::kNetwork},
      {0, HttpFailure::kUnreachable, DavError::kNetwork},
  };
  for (const Case& c : cases) {
    ScriptedHttp http;
    DavClient client(http, {"http://127.0.0.1:1/", "anna", "geheim"});
    if (c.failure != HttpFailure::kNone) http.Fail(c.failure);
    else http.Answer(c.status);
    std::string etag;
    // A tag is given, so this is the replacement of a known object; 412 is the server's reply when
    // that tag no longer fits.
    const DavResult result = client.Put("/cal/a.ics", DavKind::kCalendar, "x", "\"1\"", etag);
    EXPECT_EQ(result.error, c.error) << c.status;
    // The four connection failures share kNetwork, so the failure kept beside the error is what
    // tells a timeout from a TLS problem.
    EXPECT_EQ(result.failure, c.failure) << c.status;
    const std::string text = DavErrorText(result);
    EXPECT_FALSE(text.empty()) << c.status;
    // The password must not turn up in a text shown to the user.
    EXPECT_EQ(text.find("geheim"), std::string::npos);
  }
}

// A 207 status alone is not enough. The bodies are an empty one, a well-formed page that is not
// DAV, and a multistatus that is never closed. Taken for an empty list, any of them would look
// like a collection without objects.
TEST(DavClient, AnswersThatAreNotMultistatusAreRefused) {
  const char* bodies[] = {"", "<html>proxy error</html>", "<d:multistatus xmlns:d=\"DAV:\">"};
  for (const char* body : bodies) {
    ScriptedHttp http;
    DavClient client(http, {"http://127.0.0.1:1/", "anna", "geheim"});
    http.Answer(207, body);
    std::vector<DavTag> tags;
    EXPECT_EQ(client.ListTags("http://127.0.0.1:1/anna/cal/", tags).error, DavError::kAnswer) << body;
  }
}

TEST(DavClient, PutCreatesOnlyWhenAbsentAndAsksForATagTheServerDidNotGive) {
  ScriptedHttp http;
  DavClient client(http, {"http://127.0.0.1:1/", "anna", "geheim"});
  http.Answer(201);  // no ETag header
  // Answers the follow-up question for the tag, which the client needs for its next conditional
  // write.
  http.Answer(207, Multistatus("<d:response><d:href>/cal/a.ics</d:href><d:propstat><d:prop>"
                               "<d:getetag>\"7\"</d:getetag></d:prop><d:status>HTTP/1.1 200 OK"
                               "</d:status></d:propstat></d:response>"));
  std::string etag;
  ASSERT_TRUE(client.Put("/cal/a.ics", DavKind::kCalendar, "BEGIN:VCALENDAR", "", etag).ok());
  EXPECT_EQ(etag, "\"7\"");
  // An ASSERT, because the lines below index into the requests.
  ASSERT_EQ(http.requests().size(), 2u);
  const HttpRequest& put = http.requests()[0];
  EXPECT_EQ(put.method, "PUT");
  EXPECT_EQ(put.url, "http://127.0.0.1:1/cal/a.ics");
  bool create = false;
  // && binds before |=, so the flag is set once a header has both this name and this value,
  // wherever it stands in the list.
  for (const auto& [name, value] : put.headers) create |= name == "If-None-Match" && value == "*";
  EXPECT_TRUE(create);
  EXPECT_EQ(http.requests()[1].method, "PROPFIND");
}

TEST(DavClient, SyncReportListsChangesAndFallsBackOnARefusedToken) {
  ScriptedHttp http;
  DavClient client(http, {"http://127.0.0.1:1/", "anna", "geheim"});
  // Three responses with three meanings: the collection itself, which must not be listed as an
  // object, a.ics with a tag as changed, and b.ics with a 404 of its own as removed.
  http.Answer(207, Multistatus(
                       "<d:response><d:href>/anna/cal/</d:href><d:propstat><d:prop><d:getetag>"
                       "\"c\"</d:getetag></d:prop><d:status>HTTP/1.1 200 OK</d:status>"
                       "</d:propstat></d:response>"
                       "<d:response><d:href>/anna/cal/a.ics</d:href><d:propstat><d:prop>"
                       "<d:getetag>\"1\"</d:getetag></d:prop><d:status>HTTP/1.1 200 OK"
                       "</d:status></d:propstat></d:response>"
                       "<d:response><d:href>/anna/cal/b.ics</d:href><d:status>HTTP/1.1 404 Not "
                       "Found</d:status></d:response><d:sync-token>tok-2</d:sync-token>"));
  DavChanges changes;
  ASSERT_TRUE(client.SyncCollection("http://127.0.0.1:1/anna/cal/", "tok-1", changes).ok());
  ASSERT_EQ(changes.changed.size(), 1u);
  EXPECT_EQ(changes.changed[0].href, "/anna/cal/a.ics");
  EXPECT_EQ(changes.changed[0].etag, "\"1\"");
  EXPECT_EQ(changes.removed, std::vector<std::string>{"/anna/cal/b.ics"});
  EXPECT_EQ(changes.token, "tok-2");
  EXPECT_FALSE(changes.tokenRefused);

  http.Answer(403, "<d:error xmlns:d=\"DAV:\"><d:valid-sync-token/></d:error>");
  // A refused token is no error: the call succeeds and sets tokenRefused, so the caller can tell
  // it from a real failure. The body of the 403 names the reason.
  ASSERT_TRUE(client.SyncCollection("http://127.0.0.1:1/anna/cal/", "old", changes).ok());
  EXPECT_TRUE(changes.tokenRefused);
  // Without a token a plain 403 is a refusal of access, not of the token.
  http.Answer(403, "");
  EXPECT_EQ(client.SyncCollection("http://127.0.0.1:1/anna/cal/", "", changes).error,
            DavError::kForbidden);
}

}  // namespace
}  // namespace quend

namespace quend {
namespace {

using test::Multistatus;
using test::ScriptedHttp;

// Confirms deletions on purpose of the run: a record wrongly taken for deleted would really go and
// show up in the counts, instead of being held back by the question.
class NoQuestions : public SyncQuestions {
 public:
  ConflictChoice AskConflict(const std::string&, const std::string&, const std::string&) override {
    return ConflictChoice::kKeepBoth;
  }
  bool ConfirmDeletions(const std::string&, int, int) override { return true; }
};

// A server that lists a change but leaves the object out of the fetch: nothing here is taken
// for deleted, and the token stays so that the next run asks again.
TEST(SyncEngineScripted, AnObjectListedButNotFetchedIsLeftAsItIs) {
  test::TempDir dir;
  test::MemoryBook book;
  // The key returned here links the local record to its shadow entry below.
  const std::string key = book.Insert(test::MemoryRecord("20270105", "0900", "Zahnarzt"));
  SyncShadow shadow;
  // A reference into shadow, so the token and entry set here are what Run finds.
  ShadowCollection& collection = shadow.For(kCalendarShadowBook, "http://127.0.0.1:1/k/");
  collection.token = "t1";
  // The remembered record equals the one in the book, so there is no local change; the server's
  // tag was "1" at the last run.
  collection.entries.push_back({"/k/a.ics", "\"1\"", "a", "BEGIN:VCALENDAR", book.records[key], key});
  ScriptedHttp http;
  // Lists a.ics with tag "2", which differs from the remembered "1" and makes the engine fetch it,
  // and offers the new token t2.
  http.Answer(207, Multistatus("<d:response><d:href>/k/a.ics</d:href><d:propstat><d:prop>"
                               "<d:getetag>\"2\"</d:getetag></d:prop><d:status>HTTP/1.1 200 OK"
                               "</d:status></d:propstat></d:response><d:sync-token>t2</d:sync-token>"));
  // The answer to that fetch is a valid multistatus without any object.
  http.Answer(207, Multistatus(""));
  DavClient client(http, {"http://127.0.0.1:1/", "anna", "geheim"});
  NoQuestions questions;
  SyncEngine engine(client, questions);
  SyncReport report;
  engine.Run(book, kCalendarShadowBook, "http://127.0.0.1:1/k/", shadow, dir.File(kShadowFileName), report);
  ASSERT_TRUE(report.ok()) << report.failure;
  EXPECT_EQ(book.records.size(), 1u);
  EXPECT_EQ(report.deletedHere, 0);
  // With t2 stored, the server would count the change as already delivered and not list it again;
  // t1 makes the next run see it once more.
  EXPECT_EQ(shadow.collections().at(kCalendarShadowBook).token, "t1");
  // The object must not be overwritten or removed on the server either.
  EXPECT_EQ(http.Count("PUT") + http.Count("DELETE"), 0);
}

}  // namespace
}  // namespace quend
