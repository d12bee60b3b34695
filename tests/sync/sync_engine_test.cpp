// The two-way sync of a book with a real Radicale, the "phone" being a second client writing
// to the same collection: first runs, changes and deletions on either side, conflicts, the
// deletion guard, what does not fit, and runs cut off by a stopped server or a crash.
#include "shared/sync_engine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>

#include "support/radicale_server.h"
#include "support/temp_dir.h"
#include "sync/memory_book.h"
#include "sync/real_http.h"

namespace quend {
namespace {

using test::Crash;
using test::MemoryBook;
using test::MemoryRecord;
using test::PhoneEvent;

// Drives the sync engine with an in-memory book on one side and a real Radicale on the other, and
// compares the sorted records of both after each run. The engine's requests pass through http_,
// which can cut a run off or slip in a write; the phone's go straight to the real client and are
// never cut. What a run remembers lies in the shadow file in dir_, since Sync() builds everything
// else anew. Most scenarios end with ExpectQuietRun(), which proves that both sides have settled.
// Answers replies to the engine's questions and records them.
class Answers : public SyncQuestions {
 public:
  ConflictChoice AskConflict(const std::string&, const std::string& mine,
                             const std::string& server) override {
    conflicts.push_back(mine + " / " + server);
    return choice;
  }
  bool ConfirmDeletions(const std::string&, int here, int there) override {
    asked.push_back({here, there});
    return allowDeletions;
  }
  ConflictChoice choice = ConflictChoice::kKeepBoth;
  bool allowDeletions = true;
  std::vector<std::string> conflicts;
  std::vector<std::pair<int, int>> asked;
};

// Requests passed on to the real client; after a given number the server is stopped or the
// process "crashes" (a thrown Crash), as between two requests of a run.
class CutHttp : public HttpClient {
 public:
  explicit CutHttp(test::RadicaleServer& server) : server_(server) {}
  HttpResponse Send(const HttpRequest& request) override {
    // With cutAfter 2 the first two requests pass (sent is 0, then 1) and the third finds sent at
    // 2. A crash throws before that request goes out. A stopped server lets it go out all the
    // same, so that the engine meets a genuine connection failure. A negative value never cuts.
    if (cutAfter >= 0 && sent >= cutAfter) {
      if (crash) throw Crash{};
      server_.Stop(true);
    }
    if (beforePut && request.method == "PUT") {
      // Taken out and cleared before it is called, so it runs once. A moved-from function is not
      // certain to be empty, hence the explicit nullptr.
      auto hook = std::move(beforePut);
      beforePut = nullptr;
      hook();
    }
    ++sent;
    return test::RealHttp().Send(request);
  }
  int sent = 0;
  int cutAfter = -1;
  bool crash = false;
  std::function<void()> beforePut;  // once, before the next PUT goes out

 private:
  test::RadicaleServer& server_;
};

class SyncEngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(server_.Start());
    account_ = {server_.Origin() + "/", "anna", "geheim"};
    phone_.emplace(test::RealHttp(), account_);
    ASSERT_TRUE(Phone().MakeCollection(server_.Origin() + "/anna/", DavKind::kCalendar, "Kalender", url_).ok());
    // The path part of the collection's URL. Hrefs in the listings begin with it, so path_ plus a
    // name gives an object's href, and cutting off path_.size() characters gives the name back.
    path_ = phone_->PathOf(url_);
  }

  DavClient& Phone() { return *phone_; }

  // One whole run, as a fresh start of the program would do it. Loading must also succeed when
  // there is no shadow file yet, as before the first run. A thrown Crash passes through here; then
  // only book_, the server and the file on disk carry over to the next run.
  SyncReport Sync() {
    DavClient client(http_, account_);
    SyncEngine engine(client, answers_);
    SyncShadow shadow;
    EXPECT_TRUE(shadow.Load(dir_.File(kShadowFileName)).ok());
    SyncReport report;
    engine.Run(book_, "kalender", url_, shadow, dir_.File(kShadowFileName), report);
    return report;
  }

  // What the server holds, as texts by href.
  std::map<std::string, std::string> OnServer() {
    std::vector<DavTag> tags;
    EXPECT_TRUE(phone_->ListTags(url_, tags).ok());
    std::vector<std::string> hrefs;
    for (const DavTag& tag : tags) hrefs.push_back(tag.href);
    std::vector<DavObject> objects;
    // An empty collection gives an empty list of hrefs, and that must succeed too, since the
    // clean-up loops call this on a fresh server.
    EXPECT_TRUE(phone_->Multiget(url_, DavKind::kCalendar, hrefs, objects).ok());
    std::map<std::string, std::string> texts;
    for (const DavObject& object : objects) texts[object.href] = object.data;
    return texts;
  }
  // Decodes the objects with the book's own codec, so both sides compare as records. The map is
  // ordered by href, hence the sorting; a list to compare with must be sorted as well.
  std::vector<std::string> ServerRecords() {
    std::vector<std::string> records;
    for (const auto& [href, text] : OnServer()) {
      std::string record;
      std::vector<std::string> lost;
      EXPECT_TRUE(book_.Decode(text, record, lost));
      records.push_back(record);
    }
    std::sort(records.begin(), records.end());
    return records;
  }
  // New objects are put without an etag. Whoever replaces one passes the etag of the current
  // version, which makes the write conditional on it.
  std::string PhonePut(const std::string& name, const std::string& text, const std::string& etag = "") {
    std::string newTag;
    EXPECT_TRUE(phone_->Put(path_ + name, DavKind::kCalendar, text, etag, newTag).ok());
    return newTag;
  }
  std::string EtagOf(const std::string& href) {
    std::vector<DavTag> tags;
    EXPECT_TRUE(phone_->ListTags(url_, tags).ok());
    for (const DavTag& tag : tags)
      if (tag.href == href) return tag.etag;
    return {};
  }
  // Gives the first match, so the needle must occur in one object only; without a match the result
  // is empty.
  std::string HrefOf(const std::string& needle) {
    for (const auto& [href, text] : OnServer())
      if (text.find(needle) != std::string::npos) return href;
    return {};
  }
  // Checks that a further run finds nothing to do, by the server's count of requests and by the
  // engine's own report. It catches an engine that takes its own last write for a new change. The
  // counts are reset first, because they still include earlier runs.
  void ExpectQuietRun() {
    server_.ResetCounts();
    const SyncReport again = Sync();
    EXPECT_TRUE(again.ok()) << again.failure;
    EXPECT_EQ(server_.Count("PUT"), 0);
    EXPECT_EQ(server_.Count("DELETE"), 0);
    EXPECT_EQ(again.addedHere + again.changedHere + again.deletedHere + again.addedThere +
                  again.changedThere + again.deletedThere, 0);
  }

  test::RadicaleServer server_;
  DavAccount account_;
  std::optional<DavClient> phone_;
  // Holds a reference to server_, so it must be declared after it.
  CutHttp http_{server_};
  test::TempDir dir_;
  MemoryBook book_;
  Answers answers_;
  std::string url_, path_;
};

TEST_F(SyncEngineTest, FirstRunCarriesBothWaysAndASecondRunSendsNothing) {
  book_.Insert(MemoryRecord("20270105", "0900", "Zahnarzt", "Karte mitnehmen"));
  book_.Insert(MemoryRecord("20270105", "1400", "Kino"));
  book_.Insert(MemoryRecord("20270106", "0800", "Bahn"));
  PhonePut("p1.ics", PhoneEvent("p1", "20270107", "1000", "Friseur", "LOCATION:Marktplatz 3\r\n"));
  // The same appointment on both sides already: paired, not doubled.
  PhonePut("p2.ics", PhoneEvent("p2", "20270106", "0800", "Bahn"));

  server_.ResetCounts();
  const SyncReport first = Sync();
  ASSERT_TRUE(first.ok()) << first.failure;
  // Three records here and two there, with Bahn on both sides: 3 - 1 = 2 go out, 2 - 1 = 1 comes
  // in, and each side ends with 4.
  EXPECT_EQ(first.addedThere, 2);
  EXPECT_EQ(first.addedHere, 1);
  EXPECT_EQ(server_.Count("PUT"), 2);
  EXPECT_EQ(book_.Records(), ServerRecords());
  EXPECT_EQ(book_.Records().size(), 4u);
  ExpectQuietRun();
}

TEST_F(SyncEngineTest, ChangesTravelAndKeepWhatTheRecordCannotHold) {
  const std::string longText = "Jahreshauptversammlung des Heimatvereins im Gasthaus Post";
  ASSERT_GT(longText.size(), MemoryBook::kTextCapacity);
  PhonePut("p1.ics", PhoneEvent("p1", "20270107", "1000", longText, "LOCATION:Gasthaus Post\r\n"));
  const SyncReport first = Sync();
  ASSERT_TRUE(first.ok()) << first.failure;
  ASSERT_EQ(first.lost.size(), 1u);  // the cut text is reported, not dropped silently
  ASSERT_EQ(book_.records.size(), 1u);
  // Stored cut, it is no change of ours: nothing goes back.
  ExpectQuietRun();

  // A note added here: the server keeps its location and the whole text.
  const std::string key = book_.records.begin()->first;
  // The first 40 characters are exactly what the book stored, "Jahreshauptversammlung des
  // Heimatvereins". The summary therefore counts as unchanged and only the note as new, so the
  // full 57 characters must survive on the server.
  book_.Edit(key, MemoryRecord("20270107", "1000", longText.substr(0, 40), "Kuchen backen"));
  ASSERT_TRUE(Sync().ok());
  const std::string text = OnServer().begin()->second;
  EXPECT_NE(text.find("SUMMARY:" + longText), std::string::npos) << text;
  EXPECT_NE(text.find("LOCATION:Gasthaus Post"), std::string::npos);
  EXPECT_NE(text.find("DESCRIPTION:Kuchen backen"), std::string::npos);

  // Changed on the phone: arrives here.
  const std::string href = OnServer().begin()->first;
  PhonePut("p1.ics", PhoneEvent("p1", "20270107", "1100", "Versammlung"), EtagOf(href));
  const SyncReport pulled = Sync();
  EXPECT_EQ(pulled.changedHere, 1);
  // Found under the old key: the change must replace the record, not add another. The note is gone
  // because the phone's event came without a DESCRIPTION.
  EXPECT_EQ(book_.records[key], MemoryRecord("20270107", "1100", "Versammlung"));
  ExpectQuietRun();
}

TEST_F(SyncEngineTest, ConflictsEndAsAnswered) {
  struct Case {
    ConflictChoice choice;
    std::vector<std::string> expected;
  } cases[] = {
      {ConflictChoice::kKeepBoth,
       {MemoryRecord("20270105", "0900", "Zahnarzt", "dort"), MemoryRecord("20270105", "0900", "Zahnarzt", "hier")}},
      {ConflictChoice::kKeepServer, {MemoryRecord("20270105", "0900", "Zahnarzt", "dort")}},
      {ConflictChoice::kKeepMine, {MemoryRecord("20270105", "0900", "Zahnarzt", "hier")}},
  };
  for (const Case& c : cases) {
    // Book, server and shadow are emptied together. A shadow left over would make the missing
    // records look like deletions.
    book_.records.clear();
    for (const auto& [href, text] : OnServer()) ASSERT_TRUE(phone_->Delete(href, "").ok());
    std::remove(dir_.File(kShadowFileName).c_str());
    const std::string key = book_.Insert(MemoryRecord("20270105", "0900", "Zahnarzt"));
    ASSERT_TRUE(Sync().ok());
    const std::string href = OnServer().begin()->first;
    const std::string name = href.substr(href.rfind('/') + 1);
    std::string text = OnServer().begin()->second;
    // The line goes inside the event and leaves its UID alone, so the server holds a changed
    // version of the same event. With the edit below, both sides differ from the last synced
    // state, and that makes the conflict.
    text.insert(text.find("END:VEVENT"), "DESCRIPTION:dort\r\n");
    PhonePut(name, text, EtagOf(href));
    book_.Edit(key, MemoryRecord("20270105", "0900", "Zahnarzt", "hier"));

    answers_.choice = c.choice;
    // answers_ lasts through all cases, so the old entries must go before the count of one can
    // hold.
    answers_.conflicts.clear();
    const SyncReport report = Sync();
    ASSERT_TRUE(report.ok()) << report.failure;
    EXPECT_EQ(answers_.conflicts.size(), 1u);
    EXPECT_EQ(book_.Records(), c.expected) << static_cast<int>(c.choice);
    EXPECT_EQ(ServerRecords(), c.expected) << static_cast<int>(c.choice);
    ExpectQuietRun();
  }
}

TEST_F(SyncEngineTest, DeletionsTravelAndAChangeBeatsADeletion) {
  const std::string a = book_.Insert(MemoryRecord("20270105", "0900", "A"));
  const std::string b = book_.Insert(MemoryRecord("20270105", "1000", "B"));
  const std::string c = book_.Insert(MemoryRecord("20270105", "1100", "C"));
  const std::string d = book_.Insert(MemoryRecord("20270105", "1200", "D"));
  answers_.allowDeletions = true;
  ASSERT_TRUE(Sync().ok());
  // Looked up while both events are still on the server; after the deletion there would be nothing
  // to find.
  const std::string hrefB = HrefOf("SUMMARY:B"), hrefD = HrefOf("SUMMARY:D");

  book_.Erase(a);                                               // deleted here
  ASSERT_TRUE(phone_->Delete(hrefB, "").ok());                   // deleted there
  book_.Erase(c);                                               // deleted here, changed there
  std::string text = OnServer()[HrefOf("SUMMARY:C")];
  text.insert(text.find("END:VEVENT"), "DESCRIPTION:neu\r\n");
  PhonePut(HrefOf("SUMMARY:C").substr(path_.size()), text, EtagOf(HrefOf("SUMMARY:C")));
  book_.Edit(d, MemoryRecord("20270105", "1200", "D", "geändert"));  // changed here, deleted there
  ASSERT_TRUE(phone_->Delete(hrefD, "").ok());

  const SyncReport report = Sync();
  ASSERT_TRUE(report.ok()) << report.failure;
  const std::vector<std::string> expected = {MemoryRecord("20270105", "1100", "C", "neu"),
                                             MemoryRecord("20270105", "1200", "D", "geändert")};
  EXPECT_EQ(book_.Records(), expected);
  EXPECT_EQ(ServerRecords(), expected);
  // Only B is deleted here and only A there. C and D do not count, since in both the change wins:
  // C comes back into the book, D goes back to the server.
  EXPECT_EQ(report.deletedHere, 1);
  EXPECT_EQ(report.deletedThere, 1);
  EXPECT_FALSE(book_.records.count(b));
  ExpectQuietRun();
}

TEST_F(SyncEngineTest, ManyDeletionsAskFirst) {
  std::vector<std::string> keys;
  // One record a day, from 20270101 to 20270124, stays within the four a day the book takes. The
  // zero is added up to i = 8, which is day 09.
  for (int i = 0; i < 24; ++i)
    keys.push_back(book_.Insert(MemoryRecord("202701" + std::string(i < 9 ? "0" : "") + std::to_string(i + 1), "0900", "T")));
  const SyncReport first = Sync();
  ASSERT_TRUE(first.ok()) << first.failure;
  for (int i = 0; i < 2; ++i) book_.Erase(keys[i]);
  ASSERT_TRUE(Sync().ok());
  EXPECT_TRUE(answers_.asked.empty());  // 2 of 24 needs no question
  EXPECT_EQ(OnServer().size(), 22u);

  for (int i = 2; i < 8; ++i) book_.Erase(keys[i]);  // 6 of 22: more than a tenth
  answers_.allowDeletions = false;
  server_.ResetCounts();
  const SyncReport held = Sync();
  ASSERT_EQ(answers_.asked.size(), 1u);
  // The pair is (here, there): nothing would go from the book, six objects from the server.
  EXPECT_EQ(answers_.asked[0], std::make_pair(0, 6));
  EXPECT_EQ(held.deletionsHeld, 6);
  EXPECT_EQ(server_.Count("DELETE"), 0);
  EXPECT_EQ(OnServer().size(), 22u);
  answers_.allowDeletions = true;
  // The held deletions are not forgotten: the same six come up again, and 22 - 6 = 16 objects
  // remain.
  ASSERT_TRUE(Sync().ok());  // asked again, allowed now
  EXPECT_EQ(answers_.asked.size(), 2u);
  EXPECT_EQ(OnServer().size(), 16u);
}

TEST_F(SyncEngineTest, ARefusedWriteGoesBackToTheCompare) {
  const std::string key = book_.Insert(MemoryRecord("20270105", "0900", "Zahnarzt"));
  ASSERT_TRUE(Sync().ok());
  const std::string href = OnServer().begin()->first;
  book_.Edit(key, MemoryRecord("20270105", "0900", "Zahnarzt", "hier"));
  // The phone writes between our listing and our write: our PUT gets a 412.
  http_.beforePut = [&] {
    // The hook works through phone_, not http_, so its requests are neither counted nor able to
    // set it off again.
    std::string text = OnServer()[href];
    text.insert(text.find("END:VEVENT"), "DESCRIPTION:dort\r\n");
    PhonePut(href.substr(path_.size()), text, EtagOf(href));
  };
  const SyncReport report = Sync();
  ASSERT_TRUE(report.ok()) << report.failure;
  // The edit here was the only change when the run began, so the conflict can only come from
  // looking at the server again after the refused write.
  EXPECT_EQ(answers_.conflicts.size(), 1u);
  const std::vector<std::string> both = {MemoryRecord("20270105", "0900", "Zahnarzt", "dort"),
                                         MemoryRecord("20270105", "0900", "Zahnarzt", "hier")};
  EXPECT_EQ(book_.Records(), both);
  EXPECT_EQ(ServerRecords(), both);
  ExpectQuietRun();
}

TEST_F(SyncEngineTest, FailuresGiveOneMessageAndChangeNothingHere) {
  book_.Insert(MemoryRecord("20270105", "0900", "Zahnarzt"));
  DavAccount wrong = account_;
  wrong.password = "falsch";
  DavClient client(http_, wrong);
  SyncEngine engine(client, answers_);
  // Left empty on purpose of the case: no run has happened yet, so there is no file to load.
  SyncShadow shadow;
  SyncReport report;
  engine.Run(book_, "kalender", url_, shadow, dir_.File(kShadowFileName), report);
  EXPECT_EQ(report.failure, "Der Server hat Benutzer oder Kennwort abgelehnt.");
  EXPECT_EQ(book_.records.size(), 1u);
}

// A run cut off after every number of requests, by a stopped server or by a crash of the
// program; then a whole run: no duplicates, nothing lost, and a third run sends nothing.
TEST_F(SyncEngineTest, ARunCutOffAnywhereConvergesOnTheNextRun) {
  for (bool crash : {false, true}) {
    // Each pass cuts one request later, starting with 0, where not even the first one gets
    // through.
    for (int cut = 0; cut < 9; ++cut) {
      SCOPED_TRACE((crash ? "crash after " : "server stopped after ") + std::to_string(cut));
      ASSERT_TRUE(server_.Start());
      for (const auto& [href, text] : OnServer()) ASSERT_TRUE(phone_->Delete(href, "").ok());
      std::remove(dir_.File(kShadowFileName).c_str());
      book_.records.clear();
      book_.Insert(MemoryRecord("20270105", "0900", "A"));
      book_.Insert(MemoryRecord("20270105", "1000", "B"));
      PhonePut("p1.ics", PhoneEvent("p1", "20270106", "0800", "C"));
      ASSERT_TRUE(Sync().ok());  // a synced start: then changes on both sides
      const std::string a = book_.records.begin()->first;
      book_.Edit(a, MemoryRecord("20270105", "0900", "A", "neu"));
      book_.Insert(MemoryRecord("20270107", "0900", "D"));
      PhonePut("p2.ics", PhoneEvent("p2", "20270108", "0800", "E"));
      PhonePut("p1.ics", PhoneEvent("p1", "20270106", "0800", "C", "DESCRIPTION:x\r\n"), EtagOf(path_ + "p1.ics"));
      const std::vector<std::string> expected = {
          MemoryRecord("20270105", "0900", "A", "neu"), MemoryRecord("20270105", "1000", "B"),
          MemoryRecord("20270106", "0800", "C", "x"), MemoryRecord("20270107", "0900", "D"),
          MemoryRecord("20270108", "0800", "E")};

      // The run that made the synced start also went through http_. Without the reset its requests
      // would count and the cut would come too early.
      http_.sent = 0;
      http_.cutAfter = cut;
      http_.crash = crash;
      try {
        // The report is not looked at: a run on a stopped server may fail, while one with a late
        // cut may still finish.
        Sync();
      } catch (const Crash&) {
      }
      // Switched off before the next run, or http_ would cut that one as well.
      http_.cutAfter = -1;
      // The server must come back at the same address with its data, since url_ and account_ are
      // not renewed and the expected list includes what the phone put there before the cut.
      ASSERT_TRUE(server_.Start());
      const SyncReport after = Sync();
      ASSERT_TRUE(after.ok()) << after.failure;
      // The two sides changed different records. A question here would mean that a half-finished
      // change of our own was taken for one made by the phone.
      EXPECT_TRUE(answers_.conflicts.empty());
      EXPECT_EQ(book_.Records(), expected);
      EXPECT_EQ(ServerRecords(), expected);
      ExpectQuietRun();
    }
  }
}

// A crash right after each local write, before its shadow is saved.
TEST_F(SyncEngineTest, ACrashAfterALocalWriteConverges) {
  for (int cut = 0; cut < 3; ++cut) {
    SCOPED_TRACE("crash after local write " + std::to_string(cut));
    for (const auto& [href, text] : OnServer()) ASSERT_TRUE(phone_->Delete(href, "").ok());
    std::remove(dir_.File(kShadowFileName).c_str());
    book_.records.clear();
    PhonePut("p1.ics", PhoneEvent("p1", "20270106", "0800", "C"));
    PhonePut("p2.ics", PhoneEvent("p2", "20270107", "0800", "D"));
    PhonePut("p3.ics", PhoneEvent("p3", "20270108", "0800", "E"));
    // The book counts writes across passes, so the count starts again for each.
    book_.writes = 0;
    book_.crashAfterWrites = cut;
    // Three new events mean three local writes, so each cut from 0 to 2 has one to fall on; a pass
    // without a crash fails here instead of proving nothing.
    EXPECT_THROW(Sync(), Crash);
    book_.crashAfterWrites = -1;
    ASSERT_TRUE(Sync().ok());
    // The record written just before the crash is in the book but not in the shadow. The next run
    // must pair it with its event on the server; adding it again would give 4.
    EXPECT_EQ(book_.Records().size(), 3u);
    EXPECT_EQ(book_.Records(), ServerRecords());
    ExpectQuietRun();
  }
}

}  // namespace
}  // namespace quend
