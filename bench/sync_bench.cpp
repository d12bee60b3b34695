// The sync at full size against a Radicale on a loopback port: 5000 days of eight appointments
// (with notes) and eight extra lines, and 5000 cards with notes. The first sync sends every
// object; a second sync with nothing changed must stay within a second.
//
// QUEND_SYNC_BENCH_DAYS=n and QUEND_SYNC_BENCH_CARDS=n take the first n days or cards only
// (the first sync of the full calendar sends 80000 objects: at Radicale's pace of some ten
// objects a second that is over an hour).
//
// BM_SyncFirstFullSizePaired and BM_SyncNothingChangedFullSize take the whole books, always,
// against a Radicale that already holds every object: the first run pairs them by content and
// should write nothing; its "writes" counter is what reached Radicale as PUT or DELETE.
//   sync_bench --benchmark_filter=FullSize
#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QCoreApplication>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "calendar/calendar_sync.h"
#include "cardindex/card_sync.h"
#include "full_size_data.h"
#include "platform/qt/network_services.h"
#include "support/radicale_server.h"
#include "support/scripted_http.h"

namespace quend {
namespace {

class KeepBoth : public SyncQuestions {
 public:
  ConflictChoice AskConflict(const std::string&, const std::string&, const std::string&) override {
    return ConflictChoice::kKeepBoth;
  }
  bool ConfirmDeletions(const std::string&, int, int) override { return true; }
};

// One run of both books over the files in folder, as the program runs them, with the shadow
// beside them; the counts of both runs in one report.
SyncReport RunBothBooks(HttpClient& http, const DavAccount& account, SyncQuestions& questions,
                        const std::string& folder, const std::string& calendarUrl,
                        const std::string& bookUrl, const Clock& clock) {
  DavClient dav(http, account);
  SyncEngine engine(dav, questions);
  SyncShadow shadow;
  bench::Require(shadow.Load(folder + kShadowFileName));
  CalendarFiles files(folder);
  (void)files.LoadOrRebuildIndex();
  CalendarSyncBook calendar(files, IcalSettings{{30, 240, 1440, 2880}, "salz", clock.Now()}, clock);
  CardFile cardFile(folder, folder);
  (void)cardFile.OpenCardFile();
  CardSyncBook cards(cardFile, clock);
  SyncReport report;
  engine.Run(calendar, kCalendarShadowBook, calendarUrl, shadow, folder + kShadowFileName, report);
  engine.Run(cards, kCardShadowBook, bookUrl, shadow, folder + kShadowFileName, report);
  cardFile.CloseCardFile();
  (void)files.SaveIndex();
  return report;
}

struct Setup {
  test::RadicaleServer server;
  std::string folder = bench::BenchFolder("quend-sync-bench");
  std::string calendarUrl, bookUrl;
  std::unique_ptr<HttpClient> httpClient = MakeHttpClient();
  HttpClient& http = *httpClient;
  SystemClock clock;
  KeepBoth questions;
  bool ready = false;

  Setup() {
    if (!server.Start()) return;
    bench::CalendarData calendar = bench::FullSizeCalendar(DateText("01.01.27"), false);
    size_t days = calendar.dates.size();
    if (const char* limit = std::getenv("QUEND_SYNC_BENCH_DAYS")) days = std::min(days, size_t(std::atoi(limit)));
    // The first days of the files in date order: their records lie at the front.
    calendar.days.resize(days * DayRecord::kBytes);
    calendar.more.resize(days * MoreRecord::kBytes);
    std::ofstream(folder + kKalendFile, std::ios::binary) << calendar.days;
    std::ofstream(folder + kMoreFile, std::ios::binary) << calendar.more;
    std::ofstream(folder + kNoteFile, std::ios::binary) << calendar.notes;
    bench::CardData cards = bench::FullSizeCards();
    if (const char* limit = std::getenv("QUEND_SYNC_BENCH_CARDS"))
      cards.records.resize(std::min(cards.records.size(), size_t(std::atoi(limit)) * kCardRecordSize));
    std::ofstream(folder + "kartei.dat", std::ios::binary) << cards.records;
    std::ofstream(folder + "bemerk.dat", std::ios::binary) << cards.notes;
    DavClient dav(http, Account());
    ready = dav.MakeCollection(server.Origin() + "/anna/", DavKind::kCalendar, "K", calendarUrl).ok() &&
            dav.MakeCollection(server.Origin() + "/anna/", DavKind::kAddressBook, "A", bookUrl).ok();
  }
  DavAccount Account() const { return {server.Origin() + "/", "anna", "geheim"}; }

  SyncReport Run() {
    return RunBothBooks(http, Account(), questions, folder, calendarUrl, bookUrl, clock);
  }
};

Setup* setup = nullptr;
Setup& TheSetup() {
  if (!setup) setup = new Setup();
  return *setup;
}

void BM_SyncFirst(benchmark::State& state) {
  Setup& s = TheSetup();
  if (!s.ready) {
    state.SkipWithError("Radicale did not start");
    return;
  }
  for (auto _ : state) {
    const SyncReport r = s.Run();
    if (!r.ok()) state.SkipWithError(r.failure.c_str());
    state.counters["sent"] = r.addedThere;
  }
}
BENCHMARK(BM_SyncFirst)->Iterations(1)->Unit(benchmark::kSecond);

void BM_SyncNothingChanged(benchmark::State& state) {
  Setup& s = TheSetup();
  if (!s.ready) {
    state.SkipWithError("Radicale did not start");
    return;
  }
  for (auto _ : state) {
    s.server.ResetCounts();
    const SyncReport r = s.Run();
    if (!r.ok()) state.SkipWithError(r.failure.c_str());
    state.counters["writes"] = s.server.Count("PUT") + s.server.Count("DELETE");
  }
}
BENCHMARK(BM_SyncNothingChanged)->Iterations(3)->Unit(benchmark::kMillisecond);

// The books written at full size into folder.
void WriteFullSizeBooks(const std::string& folder) {
  const bench::CalendarData calendar = bench::FullSizeCalendar(DateText("01.01.27"), false);
  std::ofstream(folder + kKalendFile, std::ios::binary) << calendar.days;
  std::ofstream(folder + kMoreFile, std::ios::binary) << calendar.more;
  std::ofstream(folder + kNoteFile, std::ios::binary) << calendar.notes;
  const bench::CardData cards = bench::FullSizeCards();
  std::ofstream(folder + "kartei.dat", std::ios::binary) << cards.records;
  std::ofstream(folder + "bemerk.dat", std::ios::binary) << cards.notes;
}

// The full books against a Radicale that holds the same objects already: each record of the
// books as the sync would have sent it (the book's own Encode, under a UID of the sync's own
// kind), one file per object named by its UID in the collection's folder, as Radicale keeps
// what it was sent. Sending them would take over an hour; Radicale reads its folder anew.
struct FullSizeRadicale {
  test::RadicaleServer server;
  std::string folder = bench::BenchFolder("quend-sync-full");
  std::string calendarUrl, bookUrl;
  std::unique_ptr<HttpClient> httpClient = MakeHttpClient();
  SystemClock clock;
  KeepBoth questions;
  int objects = 0;
  bool ready = false;

  FullSizeRadicale() {
    WriteFullSizeBooks(folder);
    if (!server.Start()) return;
    {
      DavClient dav(*httpClient, Account());
      if (!dav.MakeCollection(server.Origin() + "/anna/", DavKind::kCalendar, "K", calendarUrl).ok() ||
          !dav.MakeCollection(server.Origin() + "/anna/", DavKind::kAddressBook, "A", bookUrl).ok())
        return;
    }
    server.Stop();
    CalendarFiles files(folder);
    (void)files.LoadOrRebuildIndex();
    CalendarSyncBook calendarBook(files, Settings(), clock);
    CardFile cardFile(folder, folder);
    (void)cardFile.OpenCardFile();
    CardSyncBook cardBook(cardFile, clock);
    const bool filled = Fill(calendarBook, calendarUrl, ".ics") && Fill(cardBook, bookUrl, ".vcf");
    cardFile.CloseCardFile();
    (void)files.SaveIndex();
    ready = filled && server.Start() && Warm(calendarUrl) && Warm(bookUrl);
  }

  // Radicale reads an object it has not been sent into its cache the first time it is asked for
  // it (some milliseconds each), as it does at a PUT. One listing with time enough does that
  // for all, so the runs meet the server a sync's PUTs would have left, whose every answer
  // comes within the client's half minute.
  bool Warm(const std::string& url) {
    HttpRequest request;
    request.method = "REPORT";
    request.url = url;
    request.headers = {{"Depth", "1"},
                       {"Content-Type", "application/xml; charset=utf-8"},
                       {"Authorization", "Basic " + QByteArray("anna:geheim").toBase64().toStdString()}};
    // A listing of the changes since no token, not a PROPFIND: Radicale checks each name of a
    // PROPFIND against a fresh listing of the folder, which takes half an hour at this size.
    request.body = "<?xml version=\"1.0\" encoding=\"utf-8\"?><d:sync-collection xmlns:d=\"DAV:\">"
                   "<d:sync-token/><d:sync-level>1</d:sync-level><d:prop><d:getetag/></d:prop>"
                   "</d:sync-collection>";
    request.timeoutMs = 30 * 60 * 1000;
    const HttpResponse response = httpClient->Send(request);
    return response.answered() && response.status == 207;
  }
  DavAccount Account() const { return {server.Origin() + "/", "anna", "geheim"}; }
  IcalSettings Settings() const { return {{30, 240, 1440, 2880}, "salz", clock.Now()}; }

  // The collection's folder in Radicale's storage: the path of its URL under collection-root.
  bool Fill(SyncBook& book, const std::string& url, const char* extension) {
    const std::string path = url.substr(server.Origin().size());
    const std::filesystem::path dir =
        std::filesystem::path(server.folder()) / "collections" / "collection-root" / path.substr(1);
    if (!std::filesystem::is_directory(dir)) return false;
    std::vector<LocalItem> items;
    bench::Require(book.List(items));
    for (const LocalItem& item : items) {
      const std::string uid = NewSyncUid();
      std::ofstream out(dir / (uid + extension), std::ios::binary);
      out << book.Encode(item.record, uid);
      if (!out) return false;
      ++objects;
    }
    return true;
  }

  SyncReport Run() {
    return RunBothBooks(*httpClient, Account(), questions, folder, calendarUrl, bookUrl, clock);
  }

  // What the last run changed on either side, and what reached Radicale as a write.
  void Count(benchmark::State& state, const SyncReport& r) {
    if (!r.ok()) state.SkipWithError(r.failure.c_str());
    state.counters["objects"] = objects;
    state.counters["writes"] = server.Count("PUT") + server.Count("DELETE");
    state.counters["changedThere"] = r.addedThere + r.changedThere + r.deletedThere;
    state.counters["changedHere"] = r.addedHere + r.changedHere + r.deletedHere;
    state.counters["lost"] = static_cast<double>(r.lost.size());
  }
};

FullSizeRadicale* full = nullptr;
FullSizeRadicale& TheFull() {
  if (!full) full = new FullSizeRadicale();
  return *full;
}

void BM_SyncFirstFullSizePaired(benchmark::State& state) {
  FullSizeRadicale& s = TheFull();
  if (!s.ready) {
    state.SkipWithError("Radicale did not start or its folder could not be filled");
    return;
  }
  for (auto _ : state) {
    s.server.ResetCounts();
    const SyncReport r = s.Run();
    s.Count(state, r);
  }
}
BENCHMARK(BM_SyncFirstFullSizePaired)->Iterations(1)->Unit(benchmark::kSecond);

void BM_SyncNothingChangedFullSize(benchmark::State& state) {
  FullSizeRadicale& s = TheFull();
  if (!s.ready) {
    state.SkipWithError("Radicale did not start or its folder could not be filled");
    return;
  }
  for (auto _ : state) {
    s.server.ResetCounts();
    const SyncReport r = s.Run();
    s.Count(state, r);
  }
}
BENCHMARK(BM_SyncNothingChangedFullSize)->Iterations(3)->Unit(benchmark::kMillisecond);

// The no-change run at full size, always: 5000 days and 5000 cards against a server that says
// nothing changed since the token (scripted, so that only this program's part is timed: the
// books read, the shadow read and compared). The shadow is the one a first run would leave.
struct FullSizeLocal {
  std::string folder = bench::BenchFolder("quend-sync-local");
  SystemClock clock;
  KeepBoth questions;
  test::ScriptedHttp http;
  const std::string calendarUrl = "https://dav.example.org/anna/k/";
  const std::string bookUrl = "https://dav.example.org/anna/a/";

  FullSizeLocal() {
    bench::CalendarData calendar = bench::FullSizeCalendar(DateText("01.01.27"), false);
    std::ofstream(folder + kKalendFile, std::ios::binary) << calendar.days;
    std::ofstream(folder + kMoreFile, std::ios::binary) << calendar.more;
    std::ofstream(folder + kNoteFile, std::ios::binary) << calendar.notes;
    const bench::CardData cards = bench::FullSizeCards();
    std::ofstream(folder + "kartei.dat", std::ios::binary) << cards.records;
    std::ofstream(folder + "bemerk.dat", std::ios::binary) << cards.notes;
    // The shadow of a first run: every record paired with an object of the server.
    SyncShadow shadow;
    CalendarFiles files(folder);
    (void)files.LoadOrRebuildIndex();
    CalendarSyncBook calendarBook(files, IcalSettings{{30, 240, 1440, 2880}, "salz", clock.Now()}, clock);
    CardFile cardFile(folder, folder);
    (void)cardFile.OpenCardFile();
    CardSyncBook cardBook(cardFile, clock);
    auto fill = [&](SyncBook& book, const char* name, const std::string& url) {
      ShadowCollection& c = shadow.For(name, url);
      c.token = "t1";
      std::vector<LocalItem> items;
      bench::Require(book.List(items));
      int n = 0;
      for (const LocalItem& item : items) {
        const std::string uid = "u" + std::to_string(++n);
        c.entries.push_back({url.substr(std::string("https://dav.example.org").size()) + uid + ".ics",
                             "\"1\"", uid, book.Encode(item.record, uid), item.record, item.key});
      }
    };
    fill(calendarBook, kCalendarShadowBook, calendarUrl);
    fill(cardBook, kCardShadowBook, bookUrl);
    cardFile.CloseCardFile();
    bench::Require(shadow.Save(folder + kShadowFileName));
    http.SetHandler([](const HttpRequest&) {
      HttpResponse r;
      r.status = 207;
      r.body = test::Multistatus("<d:sync-token>t1</d:sync-token>");
      return r;
    });
  }

  SyncReport Run() {
    return RunBothBooks(http, {"https://dav.example.org/", "anna", "geheim"}, questions, folder,
                        calendarUrl, bookUrl, clock);
  }
};

FullSizeLocal* local = nullptr;

void BM_SyncNothingChangedFullSizeLocal(benchmark::State& state) {
  if (!local) local = new FullSizeLocal();
  for (auto _ : state) {
    const SyncReport r = local->Run();
    if (!r.ok()) state.SkipWithError(r.failure.c_str());
    const int writes = local->http.Count("PUT") + local->http.Count("DELETE");
    state.counters["writes"] = writes;
    state.counters["changedHere"] = r.changedHere + r.addedHere + r.deletedHere;
  }
}
BENCHMARK(BM_SyncNothingChangedFullSizeLocal)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quend

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  // The folders of the benchmark's own go; the Radicale ends with its setup.
  if (quend::setup) std::filesystem::remove_all(quend::setup->folder);
  if (quend::local) std::filesystem::remove_all(quend::local->folder);
  if (quend::full) std::filesystem::remove_all(quend::full->folder);
  delete quend::setup;
  delete quend::full;
  return 0;
}
