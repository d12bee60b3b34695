// The card index synced with an address book of a real Radicale: cards both ways with the
// vCard mapping, what a card cannot hold kept on the server, and a defragmentation between two
// runs that renumbers the cards.
#include "cardindex/card_sync.h"

#include <gtest/gtest.h>

#include <optional>

#include "support/radicale_server.h"
#include "support/temp_dir.h"
#include "sync/real_http.h"

namespace quend {
namespace {

// Holds the time still, so that nothing written during a run depends on the real date.
class FixedClock : public Clock {
 public:
  ClockTime Now() const override { return {2027, 1, 2, 10, 0, 0, 6}; }
};

// Lets runs go through without a user: both versions are kept in a conflict, and deletions are
// confirmed whatever their number.
class NoQuestions : public SyncQuestions {
 public:
  ConflictChoice AskConflict(const std::string&, const std::string&, const std::string&) override {
    ++conflicts;
    return ConflictChoice::kKeepBoth;
  }
  bool ConfirmDeletions(const std::string&, int, int) override { return true; }
  int conflicts = 0;
};

// Fields not given stay empty, so a card with an institution and no person can be made as well.
CardRecord Card(const std::string& name, const std::string& vorname, const std::string& institution = "") {
  CardRecord card;
  card.name = name;
  card.vorname = vorname;
  card.institution1 = institution;
  return card;
}

// The card file in dir_ is one side and phone_, a second client on the same account, the other.
// Cards are addressed by position, which a defragmentation changes, so the tests look them up by
// name instead of remembering numbers.
class CardSyncTest : public ::testing::Test {
 protected:
  // url_ is filled by MakeCollection and used by each later call. The card file is created here
  // and not with the fixture's members, and is opened before any test stores a card.
  void SetUp() override {
    ASSERT_TRUE(server_.Start());
    account_ = {server_.Origin() + "/", "anna", "geheim"};
    phone_.emplace(test::RealHttp(), account_);
    ASSERT_TRUE(phone_->MakeCollection(server_.Origin() + "/anna/", DavKind::kAddressBook, "Kartei", url_).ok());
    cards_.emplace(dir_.path(), dir_.path());
    (void)cards_->OpenCardFile();
  }

  // Writes at position 0, which asks for a new card, and returns the position it was given. An
  // empty note is passed as no edit at all. The position holds until the next defragmentation.
  int Store(CardRecord card, const std::string& note = "") {
    NoteEdit edit;
    edit.text = note;
    edit.state = NoteState::kEdited;
    const CardResult result = cards_->WriteCard(0, card, note.empty() ? nullptr : &edit);
    EXPECT_EQ(result.status, CardStatus::kFound);
    return result.position;
  }
  // Walks the positions from 1 and skips those that cannot be read as a card, such as deleted
  // ones. 0 means not found, which cannot be confused with a card because counting starts at 1.
  // The first match wins, so names within a test should differ.
  int PositionOf(const std::string& name) {
    for (int p = 1; p <= cards_->EntryCount(); ++p) {
      CardRecord card;
      if (cards_->ReadCard(p, card) == CardStatus::kFound && card.name.str() == name) return p;
    }
    return 0;
  }
  // Starts each run from the shadow file and not from memory, so the link between a card and its
  // object has to survive on disk, also when the positions have changed in between.
  SyncReport Sync() {
    DavClient client(test::RealHttp(), account_);
    SyncEngine engine(client, questions_);
    SyncShadow shadow;
    EXPECT_TRUE(shadow.Load(dir_.File(kShadowFileName)).ok());
    CardSyncBook book(*cards_, clock_);
    SyncReport report;
    engine.Run(book, kCardShadowBook, url_, shadow, dir_.File(kShadowFileName), report);
    EXPECT_TRUE(report.ok()) << report.failure;
    return report;
  }
  // Lists the tags first because Multiget needs the hrefs. The map is keyed by href, so its size
  // is the number of objects in the collection.
  std::map<std::string, std::string> OnServer() {
    std::vector<DavTag> tags;
    EXPECT_TRUE(phone_->ListTags(url_, tags).ok());
    std::vector<std::string> hrefs;
    for (const DavTag& tag : tags) hrefs.push_back(tag.href);
    std::vector<DavObject> objects;
    EXPECT_TRUE(phone_->Multiget(url_, DavKind::kAddressBook, hrefs, objects).ok());
    std::map<std::string, std::string> texts;
    for (const DavObject& object : objects) texts[object.href] = object.data;
    return texts;
  }
  std::string ServerTextWith(const std::string& needle) {
    for (const auto& [href, text] : OnServer())
      if (text.find(needle) != std::string::npos) return text;
    return {};
  }
  // The counters are reset first, so the requests of earlier runs and of phone_ do not count.
  void ExpectQuietRun() {
    server_.ResetCounts();
    const SyncReport again = Sync();
    EXPECT_EQ(server_.Count("PUT"), 0);
    EXPECT_EQ(server_.Count("DELETE"), 0);
    EXPECT_EQ(again.addedHere + again.changedHere + again.deletedHere, 0);
  }

  test::RadicaleServer server_;
  // Declared before cards_, so the card file is destroyed before the directory is removed.
  test::TempDir dir_;
  DavAccount account_;
  std::optional<DavClient> phone_;
  std::optional<CardFile> cards_;
  FixedClock clock_;
  NoQuestions questions_;
  std::string url_;
};

TEST_F(CardSyncTest, CardsTravelBothWaysAndThePhonesExtrasStay) {
  Store(Card("Berg", "Anna"), "Geburtstag nicht vergessen");
  Store(Card("", "", "Stadtwerke Kassel"));
  ASSERT_TRUE(Sync().ok());
  ASSERT_EQ(OnServer().size(), 2u);
  EXPECT_NE(ServerTextWith("Berg").find("NOTE:Geburtstag nicht vergessen"), std::string::npos);
  // A card with an institution and no name becomes an organisation, not a person.
  EXPECT_NE(ServerTextWith("Stadtwerke").find("KIND:org"), std::string::npos);

  std::string etag;
  const std::string phoneCard =
      "BEGIN:VCARD\r\nVERSION:4.0\r\nUID:telefon-1\r\nFN:Carla Fink\r\nN:Fink;Carla;;;\r\n"
      "EMAIL:carla@example.org\r\nEMAIL:c.fink@example.net\r\nPHOTO:data:image/png;base64,iVBORw0KGgo=\r\n"
      "END:VCARD\r\n";
  ASSERT_TRUE(phone_->Put(phone_->PathOf(url_) + "telefon-1.vcf", DavKind::kAddressBook, phoneCard, "", etag).ok());
  const SyncReport pulled = Sync();
  EXPECT_EQ(pulled.addedHere, 1);
  const int fink = PositionOf("Fink");
  ASSERT_NE(fink, 0);
  CardRecord card;
  ASSERT_EQ(cards_->ReadCard(fink, card), CardStatus::kFound);
  // The phone's card has two addresses; the first one lands in the field and the second stays on
  // the server.
  EXPECT_EQ(card.email.str(), "carla@example.org");
  ExpectQuietRun();

  // A phone number added here: the photo and the second address stay on the server.
  card.mobil1 = "0171 555123";
  NoteEdit note;
  note.Show(card.noteNumber);
  ASSERT_EQ(cards_->WriteCard(fink, card, nullptr).status, CardStatus::kFound);
  const SyncReport pushed = Sync();
  EXPECT_EQ(pushed.changedThere, 1);
  const std::string text = ServerTextWith("Fink");
  EXPECT_NE(text.find("0171 555123"), std::string::npos) << text;
  EXPECT_NE(text.find("PHOTO"), std::string::npos) << text;
  EXPECT_NE(text.find("c.fink@example.net"), std::string::npos) << text;
  // The same UID shows that the phone's object was updated and not replaced by a new one.
  EXPECT_NE(text.find("UID:telefon-1"), std::string::npos) << text;
  ExpectQuietRun();
}

// After Adler goes, the others move to new positions while the shadow still stems from the run
// before. Matching by position alone would give a card's changes to its neighbour's object.
TEST_F(CardSyncTest, ADefragmentationBetweenRunsKeepsEachCardWithItsObject) {
  Store(Card("Adler", "Ada"));
  Store(Card("Berg", "Bert"));
  Store(Card("Chor", "Chris"));
  Store(Card("Dachs", "Dora"));
  ASSERT_TRUE(Sync().ok());
  ASSERT_EQ(OnServer().size(), 4u);

  // Adler deleted; the defragmentation renumbers the others; then Dachs is edited.
  ASSERT_EQ(cards_->DeleteCard(PositionOf("Adler")).status, CardStatus::kFound);
  ASSERT_TRUE(cards_->Defragment().done());
  CardRecord dachs;
  ASSERT_EQ(cards_->ReadCard(PositionOf("Dachs"), dachs), CardStatus::kFound);
  dachs.email = "dora@example.org";
  // The position is looked up again, since the numbers from before the defragmentation no longer
  // hold.
  ASSERT_EQ(cards_->WriteCard(PositionOf("Dachs"), dachs, nullptr).status, CardStatus::kFound);

  server_.ResetCounts();
  const SyncReport report = Sync();
  EXPECT_EQ(report.deletedThere, 1);
  EXPECT_EQ(report.changedThere, 1);
  // One PUT for Dachs and one DELETE for Adler. Berg and Chor have new numbers but the same
  // content, so they must cause no write.
  EXPECT_EQ(server_.Count("PUT"), 1);
  EXPECT_EQ(server_.Count("DELETE"), 1);
  const auto texts = OnServer();
  ASSERT_EQ(texts.size(), 3u);
  EXPECT_EQ(ServerTextWith("Adler"), "");
  EXPECT_NE(ServerTextWith("Dachs").find("dora@example.org"), std::string::npos);
  // The new address must not have slipped into another card's object. ServerTextWith gives an
  // empty text for a missing card, so these two checks rest on the count of three above.
  EXPECT_EQ(ServerTextWith("Berg").find("dora@example.org"), std::string::npos);
  EXPECT_EQ(ServerTextWith("Chor").find("dora@example.org"), std::string::npos);
  EXPECT_EQ(cards_->EntryCount(), 3);
  ExpectQuietRun();
}

}  // namespace
}  // namespace quend
