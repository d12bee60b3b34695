// The sync at full size against a Radicale on a loopback port: 5000 days of eight appointments
// (with notes) and eight extra lines, and 5000 cards with notes. The first sync sends every
// object; a second sync with nothing changed must stay within a second.
//
// QUEND_SYNC_BENCH_DAYS=n and QUEND_SYNC_BENCH_CARDS=n take the first n days or cards only
// (the first sync of the full calendar sends 80000 objects and takes minutes).
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <cstdlib>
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
    DavClient dav(http, Account());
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
    DavClient dav(http, {"https://dav.example.org/", "anna", "geheim"});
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
  delete quend::setup;
  return 0;
}
