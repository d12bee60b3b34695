// libFuzzer target: whatever a server answers goes through the XML reader and the client's
// readers of multistatus answers (discovery, collections, ETags, sync reports, multiget), and
// the sync shadow's reader gets the same bytes as a file. Nothing may crash, hang or leak.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "shared/dav_client.h"
#include "shared/sync_shadow.h"
#include "shared/xml_tree.h"

namespace {

class Answers : public quend::HttpClient {
 public:
  explicit Answers(std::string body) : body_(std::move(body)) {}
  quend::HttpResponse Send(const quend::HttpRequest&) override {
    quend::HttpResponse r;
    r.status = (++count_ % 5 == 0) ? 403 : 207;
    r.body = body_;
    r.headers = {{"Location", "/redirected/"}};
    return r;
  }

 private:
  std::string body_;
  int count_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  (void)quend::ReadXml(text);
  Answers http(text);
  quend::DavClient client(http, {"http://127.0.0.1:1/", "anna", "geheim"});
  quend::DavHomes homes;
  (void)client.Discover(homes);
  std::vector<quend::DavCollection> collections;
  (void)client.ListCollections("http://127.0.0.1:1/anna/", quend::DavKind::kCalendar, collections);
  std::vector<quend::DavTag> tags;
  (void)client.ListTags("http://127.0.0.1:1/anna/k/", tags);
  quend::DavChanges changes;
  (void)client.SyncCollection("http://127.0.0.1:1/anna/k/", "t", changes);
  std::vector<quend::DavObject> objects;
  (void)client.Multiget("http://127.0.0.1:1/anna/k/", quend::DavKind::kAddressBook, {"/anna/k/a.vcf"}, objects);
  std::string etag;
  (void)client.Put("/anna/k/a.ics", quend::DavKind::kCalendar, "x", "", etag);

  static const std::string path = [] {
    char tmpl[] = "/tmp/quend-shadow-fuzz-XXXXXX";
    const int fd = mkstemp(tmpl);
    if (fd >= 0) close(fd);
    return std::string(tmpl);
  }();
  if (FILE* f = std::fopen(path.c_str(), "wb")) {
    std::fwrite(data, 1, size, f);
    std::fclose(f);
    quend::SyncShadow shadow;
    (void)shadow.Load(path);
    (void)shadow.SettleRemap(quend::kCardShadowBook, "x");
  }
  return 0;
}
