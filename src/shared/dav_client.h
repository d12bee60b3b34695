#pragma once
// The calendar and address-book server as the sync sees it (WebDAV with CalDAV and CardDAV):
// finding the user's collections, listing and fetching objects, writing them with their ETags.
// One object per resource. Requests go through the platform's HttpClient; credentials travel
// only to the server's own origin and are never part of a result or a message.
#include <string>
#include <vector>

#include "platform/http_client.h"

namespace quend {

struct DavAccount {
  std::string server;    // the address the user gave, http:// or https://
  std::string user;      // UTF-8
  std::string password;  // UTF-8
};

enum class DavKind { kCalendar, kAddressBook };

enum class DavError {
  kNone,
  kNetwork,       // no answer: see failure
  kUnauthorized,  // 401
  kForbidden,     // 403
  kNotFound,      // 404 or 410
  kPrecondition,  // 412: the ETag no longer matches, or the object exists already
  kServer,        // 5xx
  kAnswer,        // an answer the client cannot use (unexpected status, unreadable XML)
  kNoService,     // discovery found no principal or no home
  kForeignHref,   // the server named a resource on another host
  kInsecure,      // http:// to another machine: the password would travel readable
};

struct DavResult {
  DavError error = DavError::kNone;
  HttpFailure failure = HttpFailure::kNone;
  int status = 0;
  bool ok() const { return error == DavError::kNone; }
};

// One German message for the user (Windows-1252).
std::string DavErrorText(const DavResult& result);

struct DavHomes {
  std::string principal;      // absolute URLs
  std::string calendarHome;   // "" when the server has no calendars
  std::string addressbookHome;
};

struct DavCollection {
  std::string url;          // absolute, with a trailing "/"
  std::string displayName;  // UTF-8; may be ""
  DavKind kind = DavKind::kCalendar;
};

struct DavTag {
  std::string href;  // the path as the server names it
  std::string etag;
};

struct DavObject {
  std::string href;
  std::string etag;
  std::string data;  // the iCalendar or vCard text, UTF-8
};

struct DavChanges {
  std::vector<DavTag> changed;       // new or changed since the token
  std::vector<std::string> removed;  // hrefs
  std::string token;                 // the token for the next run
  bool tokenRefused = false;         // the old token is no longer valid: list everything
};

class DavClient {
 public:
  DavClient(HttpClient& http, DavAccount account);

  DavResult Discover(DavHomes& homes);
  DavResult ListCollections(const std::string& homeUrl, DavKind kind,
                            std::vector<DavCollection>& out);
  // A new collection below homeUrl (MKCALENDAR, or extended MKCOL for an address book).
  DavResult MakeCollection(const std::string& homeUrl, DavKind kind,
                           const std::string& displayName, std::string& url);
  // Every object of the collection with its ETag (PROPFIND, depth 1).
  DavResult ListTags(const std::string& collectionUrl, std::vector<DavTag>& out);
  // The changes since token ("" for all), by REPORT sync-collection. A refused token is no
  // error: tokenRefused is set.
  DavResult SyncCollection(const std::string& collectionUrl, const std::string& token,
                           DavChanges& out);
  // The objects named, fetched whole (calendar-multiget / addressbook-multiget). A href the
  // server no longer has is left out.
  DavResult Multiget(const std::string& collectionUrl, DavKind kind,
                     const std::vector<std::string>& hrefs, std::vector<DavObject>& out);
  // Creates (ifMatch "") with If-None-Match: *, else updates with If-Match. etag is the new one.
  DavResult Put(const std::string& href, DavKind kind, const std::string& data,
                const std::string& ifMatch, std::string& etag);
  DavResult Delete(const std::string& href, const std::string& ifMatch);

  // The absolute URL of a href of this server; "" when it points to another origin.
  std::string UrlOf(const std::string& href) const;
  // The path of an absolute URL of this server ("" when foreign): the form hrefs are kept in.
  std::string PathOf(const std::string& url) const;

 private:
  HttpResponse Request(const std::string& method, const std::string& url,
                       const std::string& body, HttpHeaders headers);
  // PROPFIND that follows redirects within the origin.
  DavResult Propfind(std::string& url, int depth, const std::string& body, HttpResponse& response);

  HttpClient& http_;
  DavAccount account_;
  std::string origin_;  // scheme://host[:port], lower case
};

// A base URL's origin ("scheme://host[:port]"), "" when not http or https.
std::string UrlOrigin(const std::string& url);

}  // namespace quend
