/*
 * Speaks CalDAV and CardDAV with one server: XML bodies go out over HTTP, and the answers come
 * back as a DavResult plus plain structures. Discover finds the home addresses that
 * ListCollections and MakeCollection take. A collection's address then goes to SyncCollection or
 * ListTags, whose paths feed Multiget, Put and Delete. Each exchange passes through Request, which
 * refuses an unencrypted remote origin and adds the credentials, and FromStatus sorts the outcome.
 * UrlOf and PathOf keep addresses from the server on the account's own origin. The methods leave
 * the account and origin unchanged, so sync tokens and entity tags are the caller's to keep.
 */
#include "shared/dav_client.h"

#include <algorithm>
#include <random>

#include "platform/ansi_text.h"
#include "shared/xml_tree.h"

namespace quend {
namespace {

// Namespace names for looking up elements in answers. The request bodies below spell the same
// names out in their own text, so a change here does not reach them.
constexpr const char* kDav = "DAV:";
constexpr const char* kCalDav = "urn:ietf:params:xml:ns:caldav";
constexpr const char* kCardDav = "urn:ietf:params:xml:ns:carddav";
constexpr int kMaxRedirects = 5;
// Paths asked for in one REPORT: 450 paths make three requests of 200, 200 and 50.
constexpr size_t kMultigetBatch = 200;

// Takes three bytes at a time as one 24-bit number and writes it as four 6-bit digits. "Man" is
// 0x4D616E, which splits into 19, 22, 5 and 46 and gives "TWFu". Bytes go through unsigned char,
// since a negative char would spread its sign bits over the whole number.
std::string Base64(const std::string& bytes) {
  static const char* kDigits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  size_t i = 0;
  for (; i + 2 < bytes.size(); i += 3) {
    const uint32_t v = (static_cast<unsigned char>(bytes[i]) << 16) |
                       (static_cast<unsigned char>(bytes[i + 1]) << 8) |
                       static_cast<unsigned char>(bytes[i + 2]);
    out += kDigits[v >> 18];
    out += kDigits[(v >> 12) & 63];
    out += kDigits[(v >> 6) & 63];
    out += kDigits[v & 63];
  }
  // One byte left over fills only two digits and two "=" make up the group of four: "M" gives
  // "TQ==". Two bytes left over give three digits and one "=": "Ma" gives "TWE=". An empty text
  // takes neither branch and stays empty.
  if (i + 1 == bytes.size()) {
    const uint32_t v = static_cast<unsigned char>(bytes[i]) << 16;
    out += kDigits[v >> 18];
    out += kDigits[(v >> 12) & 63];
    out += "==";
  } else if (i + 2 == bytes.size()) {
    const uint32_t v = (static_cast<unsigned char>(bytes[i]) << 16) |
                       (static_cast<unsigned char>(bytes[i + 1]) << 8);
    out += kDigits[v >> 18];
    out += kDigits[(v >> 12) & 63];
    out += kDigits[(v >> 6) & 63];
    out += '=';
  }
  return out;
}

// Percent escapes decoded, so that two spellings of one path compare equal.
std::string Unescaped(const std::string& path) {
  std::string out;
  for (size_t i = 0; i < path.size(); ++i) {
    // Both characters must be hexadecimal before std::stoi sees them, as it throws when it finds
    // no number. A "%" without a full pair behind it is copied as it stands.
    if (path[i] == '%' && i + 2 < path.size() && isxdigit(static_cast<unsigned char>(path[i + 1])) &&
        isxdigit(static_cast<unsigned char>(path[i + 2]))) {
      out += static_cast<char>(std::stoi(path.substr(i + 1, 2), nullptr, 16));
      // Together with the loop's own step this passes the whole escape, so decoded characters are
      // not decoded again: "%2541" becomes "%41", not "A".
      i += 2;
    } else {
      out += path[i];
    }
  }
  return out;
}

// Servers differ in escaping and in the slash at the end of a collection's path, so both are
// evened out first: "/cal/a%20b/" equals "/cal/a b". The root "/" keeps its only slash. Letter
// case still counts.
bool SamePath(const std::string& a, const std::string& b) {
  auto trimmed = [](std::string s) {
    s = Unescaped(s);
    while (s.size() > 1 && s.back() == '/') s.pop_back();
    return s;
  };
  return trimmed(a) == trimmed(b);
}

// An empty address becomes "/", which no full address can equal. Discover and ListCollections use
// this to recognise an href that UrlOf turned down.
std::string WithSlash(std::string url) {
  if (url.empty() || url.back() != '/') url += '/';
  return url;
}

// Sorts an HTTP outcome into the errors the callers act on. Codes in the 200s set no error.
// Redirects and codes without a branch of their own, such as 405 or 409, end as kAnswer. Whether
// the body is usable is for the caller to check.
DavResult FromStatus(const HttpResponse& response) {
  DavResult result;
  result.status = response.status;
  // Request's own refusal has to be tested before the general case of no answer, or it would be
  // reported as a network failure. The marker -1 goes no further than here: the result carries 0.
  if (!response.answered() && response.status == -1) {
    result.error = DavError::kInsecure;
    result.status = 0;
  } else if (!response.answered()) {
    result.error = DavError::kNetwork;
    result.failure = response.failure;
  } else if (response.status == 401) {
    result.error = DavError::kUnauthorized;
  } else if (response.status == 403) {
    result.error = DavError::kForbidden;
  } else if (response.status == 404 || response.status == 410) {
    // 410 means gone for good, and for the callers that is the same as not there.
    result.error = DavError::kNotFound;
  } else if (response.status == 412) {
    result.error = DavError::kPrecondition;
  } else if (response.status >= 500) {
    result.error = DavError::kServer;
  } else if (response.status < 200 || response.status >= 300) {
    result.error = DavError::kAnswer;
  }
  return result;
}

// For an answer whose code was a success but whose content does not fit the request. The code is
// kept because DavErrorText shows it.
DavResult Unusable(int status) {
  DavResult result;
  result.error = DavError::kAnswer;
  result.status = status;
  return result;
}

// The 200 propstat's prop of a response element; nullptr when none.
const XmlElement* OkProp(const XmlElement& response) {
  for (const XmlElement* propstat : response.Children(kDav, "propstat")) {
    const XmlElement* status = propstat->Child(kDav, "status");
    // A server may answer with one propstat for the properties it has and another, with 404, for
    // those it lacks. Skipping the latter keeps an empty getetag or resourcetype from passing for
    // a real one. A propstat without a status counts as good.
    if (status && status->text.find(" 200") == std::string::npos) continue;
    if (const XmlElement* prop = propstat->Child(kDav, "prop")) return prop;
  }
  return nullptr;
}

// Indented XML puts blanks and line ends around hrefs, tags and names. They must go before a
// comparison or before the text is sent back in a header.
std::string Trimmed(const std::string& text) {
  const size_t start = text.find_first_not_of(" \t\r\n");
  if (start == std::string::npos) return {};
  const size_t end = text.find_last_not_of(" \t\r\n");
  return text.substr(start, end - start + 1);
}

// Accepts nullptr and gives an empty text for a missing element as well as for a missing href, so
// lookup results can be passed in unchecked.
std::string HrefIn(const XmlElement* element) {
  if (!element) return {};
  const XmlElement* href = element->Child(kDav, "href");
  return href ? Trimmed(href->text) : std::string();
}

// A new collection's last path segment, with twelve random hexadecimal digits (48 bits). The
// user's title is not part of it, so the title may hold any characters and two collections may
// share one.
std::string CollectionSlug() {
  std::random_device random;
  static const char* kHex = "0123456789abcdef";
  std::string slug = "quendelhof-";
  for (int i = 0; i < 12; ++i) slug += kHex[random() & 15];
  return slug + "/";
}

}  // namespace

// The message for the user, empty on success. The switch has no default label, so a compiler can
// warn when a new DavError gets no text.
std::string DavErrorText(const DavResult& result) {
  switch (result.error) {
    case DavError::kNone:
      return {};
    case DavError::kNetwork:
      return HttpFailureText(result.failure);
    case DavError::kUnauthorized:
      return "Der Server hat Benutzer oder Kennwort abgelehnt."_ansi;
    case DavError::kForbidden:
      return "Der Server verweigert den Zugriff auf den Kalender oder die Kartei."_ansi;
    case DavError::kNotFound:
      return "Der Kalender oder die Kartei wurde auf dem Server nicht gefunden."_ansi;
    case DavError::kPrecondition:
      return "Der Eintrag wurde inzwischen auf dem Server geändert."_ansi;
    case DavError::kServer:
      return "Der Server meldet einen Fehler (" + std::to_string(result.status) +
             "). Bitte später noch einmal abgleichen."_ansi;
    case DavError::kAnswer:
      return "Der Server hat unerwartet geantwortet (" + std::to_string(result.status) + ")."_ansi;
    case DavError::kNoService:
      return "Unter dieser Adresse wurde kein Kalender- oder Adreßbuchdienst gefunden."_ansi;
    case DavError::kForeignHref:
      return "Der Server verweist auf einen anderen Rechner; dorthin wird nicht abgeglichen."_ansi;
    case DavError::kInsecure:
      return "Das Kennwort wird nur verschlüsselt gesendet: bitte die Adresse des Servers mit "
             "https:// angeben."_ansi;
  }
  return {};
}

// Scheme, host and port in lower case, or empty for anything that is not http or https. The port
// stays as written. Lower-casing keeps the length, so UrlOf and PathOf can cut the same number of
// characters off the original address.
std::string UrlOrigin(const std::string& url) {
  std::string lower = url;
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  size_t schemeEnd;
  if (lower.rfind("http://", 0) == 0) schemeEnd = 7;
  else if (lower.rfind("https://", 0) == 0) schemeEnd = 8;
  else return {};
  // Without a path, query or fragment this is npos, and substr then takes the whole address.
  const size_t hostEnd = lower.find_first_of("/?#", schemeEnd);
  std::string origin = lower.substr(0, hostEnd);
  // An address with no host, or with a user name before the host, is refused. An "@" further back
  // in the path does no harm, as the origin ends before it.
  if (origin.size() == schemeEnd || origin.find('@') != std::string::npos) return {};
  return origin;
}

// The origin is read from account_ because the parameter has been moved from by then. Members are
// initialised in the order the class declares them, so account_ must stand before origin_ there.
DavClient::DavClient(HttpClient& http, DavAccount account)
    : http_(http), account_(std::move(account)), origin_(UrlOrigin(account_.server)) {}

// Turns an href from the server into a full address on the account's origin. An href starting with
// "/" is appended to the origin, a full address must have the same origin, and anything else gives
// an empty text, which callers report as kForeignHref or skip.
std::string DavClient::UrlOf(const std::string& href) const {
  if (origin_.empty() || href.empty()) return {};
  if (href[0] == '/') return origin_ + href;
  // The origin is put in front in its lower-case form, while the path keeps its case, since paths
  // may depend on it.
  if (UrlOrigin(href) == origin_) return origin_ + href.substr(origin_.size());
  return {};
}

// The way back from UrlOf: lists and changes name objects by path alone, so a server may answer
// with paths or full addresses and the result is the same. A foreign address gives an empty text,
// the bare origin gives "/".
std::string DavClient::PathOf(const std::string& url) const {
  if (!url.empty() && url[0] == '/') return url;
  if (origin_.empty() || UrlOrigin(url) != origin_) return {};
  std::string path = url.substr(origin_.size());
  return path.empty() ? "/" : path;
}

namespace {

// Plain http only to this machine itself: anywhere else the password would travel readable.
bool SafeOrigin(const std::string& origin) {
  if (origin.rfind("https://", 0) == 0) return true;
  const std::string host = origin.substr(7);
  // The name must match whole or be followed by the colon of a port. A bare prefix test would also
  // accept a remote host whose name merely begins with "localhost".
  return host == "localhost" || host.rfind("localhost:", 0) == 0 || host == "127.0.0.1" ||
         host.rfind("127.0.0.1:", 0) == 0 || host == "[::1]" || host.rfind("[::1]:", 0) == 0;
}

}  // namespace

// The one way out to the network. The origin is checked before anything is built, so a refused
// request never reaches http_ and the password stays here.
HttpResponse DavClient::Request(const std::string& method, const std::string& url,
                                const std::string& body, HttpHeaders headers) {
  if (!SafeOrigin(origin_)) {
    HttpResponse refused;
    refused.failure = HttpFailure::kBadUrl;
    refused.status = -1;  // told apart from a bad address by FromStatus
    return refused;
  }
  HttpRequest request;
  request.method = method;
  request.url = url;
  request.body = body;
  request.headers = std::move(headers);
  // Credentials go to the server's own origin only.
  if (UrlOrigin(url) == origin_ && !origin_.empty()) {
    request.headers.emplace_back("Authorization",
                                 "Basic " + Base64(account_.user + ":" + account_.password));
  }
  // XML is the default for a body, while Put brings its own type. The name is compared exactly, so
  // callers must write it "Content-Type" or the header goes out twice.
  if (!body.empty() && std::none_of(request.headers.begin(), request.headers.end(),
                                    [](const auto& h) { return h.first == "Content-Type"; })) {
    request.headers.emplace_back("Content-Type", "application/xml; charset=utf-8");
  }
  return http_.Send(request);
}

// Sends a PROPFIND and follows redirects itself, so that each target passes UrlOf before
// credentials go there. On return url is the address that was asked last, which is why callers
// hand in a copy. Only 207 counts as success: a plain 200 may be an ordinary web page.
DavResult DavClient::Propfind(std::string& url, int depth, const std::string& body,
                              HttpResponse& response) {
  for (int hop = 0;; ++hop) {
    response = Request("PROPFIND", url, body, {{"Depth", std::to_string(depth)}});
    const bool redirect = response.answered() &&
                          (response.status == 301 || response.status == 302 ||
                           response.status == 307 || response.status == 308);
    if (!redirect) break;
    const std::string next = UrlOf(response.Header("Location"));
    // Five redirects are followed, so at most six requests are sent; a sixth redirect ends as
    // kAnswer. A missing or foreign Location ends as kForeignHref at once.
    if (hop >= kMaxRedirects || next.empty()) {
      DavResult result;
      result.error = next.empty() ? DavError::kForeignHref : DavError::kAnswer;
      result.status = response.status;
      return result;
    }
    url = next;
  }
  DavResult result = FromStatus(response);
  if (result.ok() && response.status != 207) return Unusable(response.status);
  return result;
}

// Works in two steps: the server names the principal of the logged-in user, and the principal
// names the homes for calendars and address books. One home is enough for success and the other
// then stays empty, so callers must check each before using it.
DavResult DavClient::Discover(DavHomes& homes) {
  homes = DavHomes{};
  if (origin_.empty()) {
    DavResult result;
    result.error = DavError::kNetwork;
    result.failure = HttpFailure::kBadUrl;
    return result;
  }
  const std::string body =
      "<?xml version=\"1.0\" encoding=\"utf-8\"?><d:propfind xmlns:d=\"DAV:\"><d:prop>"
      "<d:current-user-principal/></d:prop></d:propfind>";
  // The address as given first (it may name the service's own path), then the well-known ones.
  std::vector<std::string> candidates = {account_.server, origin_ + "/.well-known/caldav",
                                         origin_ + "/.well-known/carddav"};
  DavResult last;
  // The address is copied because Propfind overwrites it on a redirect.
  for (std::string url : candidates) {
    HttpResponse response;
    last = Propfind(url, 0, body, response);
    // A refused password or an unreachable server would meet the next candidates too, and trying
    // them would overwrite the reason. Other errors, such as 404, only mean that this address is
    // not the right one.
    if (last.error == DavError::kUnauthorized || last.error == DavError::kNetwork ||
        last.error == DavError::kForeignHref || last.error == DavError::kInsecure)
      return last;
    if (!last.ok()) continue;
    const XmlReadResult xml = ReadXml(response.body);
    if (!xml.root) continue;
    const XmlElement* principal = xml.root->Find(kDav, "current-user-principal");
    const std::string href = HrefIn(principal);
    if (href.empty()) continue;
    homes.principal = UrlOf(href);
    if (homes.principal.empty()) {
      last.error = DavError::kForeignHref;
      return last;
    }
    break;
  }
  // Here last tells how the final candidate ended. Success means it answered without naming a
  // principal, which like "not found" becomes kNoService. A 403 or a server error is passed on, as
  // it says more.
  if (homes.principal.empty()) {
    if (last.ok() || last.error == DavError::kNotFound || last.error == DavError::kAnswer)
      last.error = DavError::kNoService;
    return last;
  }
  const std::string homesBody =
      "<?xml version=\"1.0\" encoding=\"utf-8\"?><d:propfind xmlns:d=\"DAV:\" "
      "xmlns:c=\"urn:ietf:params:xml:ns:caldav\" xmlns:r=\"urn:ietf:params:xml:ns:carddav\">"
      "<d:prop><c:calendar-home-set/><r:addressbook-home-set/></d:prop></d:propfind>";
  std::string url = homes.principal;
  HttpResponse response;
  DavResult result = Propfind(url, 0, homesBody, response);
  if (!result.ok()) return result;
  const XmlReadResult xml = ReadXml(response.body);
  if (!xml.root) return Unusable(response.status);
  const std::string calendarHome = HrefIn(xml.root->Find(kCalDav, "calendar-home-set"));
  const std::string addressHome = HrefIn(xml.root->Find(kCardDav, "addressbook-home-set"));
  if (!calendarHome.empty()) homes.calendarHome = WithSlash(UrlOf(calendarHome));
  if (!addressHome.empty()) homes.addressbookHome = WithSlash(UrlOf(addressHome));
  // The home was named but UrlOf gave an empty text, which WithSlash made "/". That is a foreign
  // address, not a missing service, and has to be told apart before the test for two empty homes.
  if ((!calendarHome.empty() && homes.calendarHome == "/") ||
      (!addressHome.empty() && homes.addressbookHome == "/")) {
    result.error = DavError::kForeignHref;
    return result;
  }
  if (homes.calendarHome.empty() && homes.addressbookHome.empty()) result.error = DavError::kNoService;
  return result;
}

// Lists the collections of one kind directly below the home. Depth 1 also returns the home itself
// and other resources; the resourcetype sorts them out. A title may be missing and is then left
// empty, and the entry is still offered.
DavResult DavClient::ListCollections(const std::string& homeUrl, DavKind kind,
                                     std::vector<DavCollection>& out) {
  out.clear();
  const std::string body =
      "<?xml version=\"1.0\" encoding=\"utf-8\"?><d:propfind xmlns:d=\"DAV:\">"
      "<d:prop><d:resourcetype/><d:displayname/></d:prop></d:propfind>";
  std::string url = homeUrl;
  HttpResponse response;
  DavResult result = Propfind(url, 1, body, response);
  if (!result.ok()) return result;
  const XmlReadResult xml = ReadXml(response.body);
  if (!xml.root || !xml.root->Is(kDav, "multistatus")) return Unusable(response.status);
  for (const XmlElement* entry : xml.root->Children(kDav, "response")) {
    const XmlElement* prop = OkProp(*entry);
    const XmlElement* type = prop ? prop->Child(kDav, "resourcetype") : nullptr;
    if (!type) continue;
    const bool wanted = kind == DavKind::kCalendar ? type->Child(kCalDav, "calendar") != nullptr
                                                   : type->Child(kCardDav, "addressbook") != nullptr;
    if (!wanted) continue;
    DavCollection collection;
    collection.url = WithSlash(UrlOf(HrefIn(entry)));
    if (collection.url == "/") continue;  // foreign or empty: not offered
    if (const XmlElement* name = prop->Child(kDav, "displayname")) collection.displayName = Trimmed(name->text);
    collection.kind = kind;
    out.push_back(std::move(collection));
  }
  return result;
}

// The client picks the address, so url is known before the request. It is emptied again on
// failure, and a caller never keeps the address of a collection that was not made.
DavResult DavClient::MakeCollection(const std::string& homeUrl, DavKind kind,
                                    const std::string& displayName, std::string& url) {
  url = WithSlash(homeUrl) + CollectionSlug();
  std::string body;
  std::string method;
  // CalDAV has a method of its own for a new calendar, which is limited to events here. An address
  // book is made with the extended MKCOL, where the body has to name both resource types.
  if (kind == DavKind::kCalendar) {
    method = "MKCALENDAR";
    body = "<?xml version=\"1.0\" encoding=\"utf-8\"?><c:mkcalendar xmlns:d=\"DAV:\" "
           "xmlns:c=\"urn:ietf:params:xml:ns:caldav\"><d:set><d:prop><d:displayname>" +
           XmlEscape(displayName) +
           "</d:displayname><c:supported-calendar-component-set><c:comp name=\"VEVENT\"/>"
           "</c:supported-calendar-component-set></d:prop></d:set></c:mkcalendar>";
  } else {
    method = "MKCOL";
    body = "<?xml version=\"1.0\" encoding=\"utf-8\"?><d:mkcol xmlns:d=\"DAV:\" "
           "xmlns:r=\"urn:ietf:params:xml:ns:carddav\"><d:set><d:prop><d:resourcetype>"
           "<d:collection/><r:addressbook/></d:resourcetype><d:displayname>" +
           XmlEscape(displayName) + "</d:displayname></d:prop></d:set></d:mkcol>";
  }
  const HttpResponse response = Request(method, url, body, {});
  DavResult result = FromStatus(response);
  if (!result.ok()) url.clear();
  return result;
}

// The full listing of a collection: each object's path and entity tag, without its content.
// Comparing the tags with stored ones shows what changed, for servers that SyncCollection reports
// as refusing its request.
DavResult DavClient::ListTags(const std::string& collectionUrl, std::vector<DavTag>& out) {
  out.clear();
  const std::string body =
      "<?xml version=\"1.0\" encoding=\"utf-8\"?><d:propfind xmlns:d=\"DAV:\">"
      "<d:prop><d:resourcetype/><d:getetag/></d:prop></d:propfind>";
  std::string url = collectionUrl;
  HttpResponse response;
  DavResult result = Propfind(url, 1, body, response);
  if (!result.ok()) return result;
  const XmlReadResult xml = ReadXml(response.body);
  if (!xml.root || !xml.root->Is(kDav, "multistatus")) return Unusable(response.status);
  const std::string own = PathOf(collectionUrl);
  for (const XmlElement* entry : xml.root->Children(kDav, "response")) {
    const std::string href = HrefIn(entry);
    const XmlElement* prop = OkProp(*entry);
    // Depth 1 lists the collection itself among its members, and it must not be taken for an
    // object.
    if (href.empty() || !prop || SamePath(href, own)) continue;
    const XmlElement* type = prop->Child(kDav, "resourcetype");
    if (type && type->Child(kDav, "collection")) continue;
    const XmlElement* etag = prop->Child(kDav, "getetag");
    if (!etag) continue;
    const std::string path = PathOf(href);
    if (path.empty()) continue;
    out.push_back({path, Trimmed(etag->text)});
  }
  return result;
}

// Asks what changed since the token; an empty token asks for the whole content. When
// out.tokenRefused is set the result is still a success and the lists are empty, so callers must
// look at that flag before they take empty lists for "nothing changed".
DavResult DavClient::SyncCollection(const std::string& collectionUrl, const std::string& token,
                                    DavChanges& out) {
  out = DavChanges{};
  const std::string body =
      "<?xml version=\"1.0\" encoding=\"utf-8\"?><d:sync-collection xmlns:d=\"DAV:\">"
      "<d:sync-token>" + XmlEscape(token) + "</d:sync-token><d:sync-level>1</d:sync-level>"
      "<d:prop><d:getetag/></d:prop></d:sync-collection>";
  const HttpResponse response = Request("REPORT", collectionUrl, body, {{"Depth", "0"}});
  DavResult result = FromStatus(response);
  if (response.answered() && (response.status == 403 || response.status == 409)) {
    // valid-sync-token (RFC 6578): the token is too old; a server without the report at all
    // answers the same way for an empty token, and then lists are made with PROPFIND.
    const XmlReadResult xml = ReadXml(response.body);
    if (!token.empty() || (xml.root && xml.root->Find(kDav, "valid-sync-token"))) {
      out.tokenRefused = true;
      return DavResult{};
    }
  }
  // This has to come before the test of result, because FromStatus has already made errors of
  // these codes; 501 would otherwise appear as a server fault.
  if (response.answered() &&
      (response.status == 400 || response.status == 405 || response.status == 501)) {
    out.tokenRefused = true;  // no sync-collection on this server
    return DavResult{};
  }
  if (!result.ok()) return result;
  if (response.status != 207) return Unusable(response.status);
  const XmlReadResult xml = ReadXml(response.body);
  if (!xml.root || !xml.root->Is(kDav, "multistatus")) return Unusable(response.status);
  const std::string own = PathOf(collectionUrl);
  for (const XmlElement* entry : xml.root->Children(kDav, "response")) {
    const std::string href = HrefIn(entry);
    if (href.empty() || SamePath(href, own)) continue;
    const std::string path = PathOf(href);
    if (path.empty()) continue;
    const XmlElement* status = entry->Child(kDav, "status");
    // A removed object carries its 404 directly in the response and has no properties. It must be
    // caught before OkProp, or the removal would be lost as an entry without a tag.
    if (status && status->text.find(" 404") != std::string::npos) {
      out.removed.push_back(path);
      continue;
    }
    const XmlElement* prop = OkProp(*entry);
    const XmlElement* etag = prop ? prop->Child(kDav, "getetag") : nullptr;
    if (etag) out.changed.push_back({path, Trimmed(etag->text)});
  }
  // The token for the next call. It stays empty when the server sends none.
  if (const XmlElement* next = xml.root->Child(kDav, "sync-token")) out.token = Trimmed(next->text);
  return result;
}

// Fetches objects with their tags, batch by batch. No paths means no request and a success. When a
// batch fails, out still holds the objects of the batches before it.
DavResult DavClient::Multiget(const std::string& collectionUrl, DavKind kind,
                              const std::vector<std::string>& hrefs, std::vector<DavObject>& out) {
  out.clear();
  const bool calendar = kind == DavKind::kCalendar;
  const char* dataNs = calendar ? kCalDav : kCardDav;
  const char* dataName = calendar ? "calendar-data" : "address-data";
  for (size_t start = 0; start < hrefs.size(); start += kMultigetBatch) {
    std::string body = "<?xml version=\"1.0\" encoding=\"utf-8\"?>";
    body += calendar ? "<c:calendar-multiget xmlns:d=\"DAV:\" xmlns:c=\"urn:ietf:params:xml:ns:caldav\">"
                       "<d:prop><d:getetag/><c:calendar-data/></d:prop>"
                     : "<c:addressbook-multiget xmlns:d=\"DAV:\" xmlns:c=\"urn:ietf:params:xml:ns:carddav\">"
                       "<d:prop><d:getetag/><c:address-data/></d:prop>";
    for (size_t i = start; i < std::min(hrefs.size(), start + kMultigetBatch); ++i)
      body += "<d:href>" + XmlEscape(hrefs[i]) + "</d:href>";
    body += calendar ? "</c:calendar-multiget>" : "</c:addressbook-multiget>";
    const HttpResponse response = Request("REPORT", collectionUrl, body, {{"Depth", "1"}});
    DavResult result = FromStatus(response);
    if (!result.ok()) return result;
    if (response.status != 207) return Unusable(response.status);
    const XmlReadResult xml = ReadXml(response.body);
    if (!xml.root || !xml.root->Is(kDav, "multistatus")) return Unusable(response.status);
    for (const XmlElement* entry : xml.root->Children(kDav, "response")) {
      const XmlElement* prop = OkProp(*entry);
      const XmlElement* etag = prop ? prop->Child(kDav, "getetag") : nullptr;
      const XmlElement* data = prop ? prop->Child(dataNs, dataName) : nullptr;
      const std::string path = PathOf(HrefIn(entry));
      // An object deleted since the listing comes back without data and is left out. The result
      // can be shorter than hrefs, so objects are to be matched by path and not by position.
      if (!etag || !data || path.empty()) continue;
      // The data is not trimmed like the tag: blanks and line ends belong to the file format.
      out.push_back({path, Trimmed(etag->text), data->text});
    }
  }
  return DavResult{};
}

// Stores one object without overwriting a change made elsewhere. The caller passes the tag it last
// saw, or an empty one for a new object; etag returns the tag of what is stored now.
DavResult DavClient::Put(const std::string& href, DavKind kind, const std::string& data,
                         const std::string& ifMatch, std::string& etag) {
  etag.clear();
  const std::string url = UrlOf(href);
  if (url.empty()) {
    DavResult result;
    result.error = DavError::kForeignHref;
    return result;
  }
  HttpHeaders headers = {{"Content-Type", kind == DavKind::kCalendar
                                              ? "text/calendar; charset=utf-8"
                                              : "text/vcard; charset=utf-8"}};
  // "If-None-Match: *" lets the server store only when nothing is at that path yet, "If-Match"
  // only while the tag is still the same. Otherwise it answers 412, which becomes kPrecondition.
  if (ifMatch.empty()) headers.emplace_back("If-None-Match", "*");
  else headers.emplace_back("If-Match", ifMatch);
  const HttpResponse response = Request("PUT", url, data, std::move(headers));
  DavResult result = FromStatus(response);
  if (!result.ok()) return result;
  etag = response.Header("ETag");
  if (etag.empty()) {
    // The server may have changed what it stored; the tag is asked for separately.
    std::vector<DavTag> tags;
    std::string propUrl = url;
    HttpResponse tagResponse;
    const std::string body =
        "<?xml version=\"1.0\" encoding=\"utf-8\"?><d:propfind xmlns:d=\"DAV:\">"
        "<d:prop><d:getetag/></d:prop></d:propfind>";
    DavResult tagResult = Propfind(propUrl, 0, body, tagResponse);
    // The object is stored by now even though an error is returned; etag is still empty.
    if (!tagResult.ok()) return tagResult;
    const XmlReadResult xml = ReadXml(tagResponse.body);
    const XmlElement* found = xml.root ? xml.root->Find(kDav, "getetag") : nullptr;
    if (!found) return Unusable(tagResponse.status);
    etag = Trimmed(found->text);
  }
  return result;
}

DavResult DavClient::Delete(const std::string& href, const std::string& ifMatch) {
  const std::string url = UrlOf(href);
  if (url.empty()) {
    DavResult result;
    result.error = DavError::kForeignHref;
    return result;
  }
  HttpHeaders headers;
  // Without a tag the object is deleted whatever its state. With one, a copy changed in the
  // meantime stays and the result is kPrecondition.
  if (!ifMatch.empty()) headers.emplace_back("If-Match", ifMatch);
  const HttpResponse response = Request("DELETE", url, {}, std::move(headers));
  DavResult result = FromStatus(response);
  if (result.error == DavError::kNotFound) return DavResult{};  // gone already: what was wanted
  return result;
}

}  // namespace quend
