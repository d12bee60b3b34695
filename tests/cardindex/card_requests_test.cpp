// The requests of the mail log and the library for an address, through the exchange record on
// the desk timer's ticks, and the birthday notices to the calendar.
#include <gtest/gtest.h>

#include <string>

#include "card_window_fixture.h"

namespace quend {
namespace {

using test::CardWindowFixture;
using test::kSaveQuestion;
using test::MakeCard;
using test::ScriptedDialog;

// The usual course is to put a request into the exchange record with Post, script the answers that
// the list or question will get, and then call Tick. The answers have to be scripted before the
// Tick or button press that opens the dialog, since the dialog runs inside that call.
class CardRequestTest : public CardWindowFixture {
 protected:
  // The post and the private address have different streets, so that an answer built from the
  // wrong one shows.
  CardRecord Berg() {
    CardRecord c = MakeCard("Berg", "Anna", "Stadtwerke");
    c.anrede = "Frau";
    c.postStreet = "Postfach 1";
    c.privatStreet = "Hauptstr. 5";
    c.privatPlz = "53111";
    c.privatOrt = "Bonn";
    c.land = "Schweiz";
    return c;
  }
  const ExchangeRecord& record() { return app.exchange(); }
};

TEST_F(CardRequestTest, APickFromTheListAnswersWithThePrivateAddressAndOpensNoWindow) {
  StoreCards({MakeCard("Adam"), Berg()});
  Post(kExchangeMail, kRequestPickCard);
  // Lines count from 0 in sorted order, so 1 is Berg, after Adam.
  PickInList(1);
  Tick();
  EXPECT_FALSE(window().IsOpen());
  // The answer travels in the same record with the roles turned round: the requester is now the
  // addressee and the card index the sender.
  EXPECT_EQ(record().addressee, kExchangeMail);
  EXPECT_EQ(record().sender, kExchangeCardIndex);
  EXPECT_EQ(record().request, kRequestAddress);
  EXPECT_EQ(record().institution1, "Stadtwerke");
  EXPECT_EQ(record().anrede, "Frau");
  EXPECT_EQ(record().name, "Berg");
  EXPECT_EQ(record().vorname, "Anna");
  EXPECT_EQ(record().street, "Hauptstr. 5");
  EXPECT_EQ(record().plz, "53111");
  EXPECT_EQ(record().ort, "Bonn");
  EXPECT_EQ(record().land, "Schweiz");
  EXPECT_EQ(commands.requests().pendingRequester, 0);
}

TEST_F(CardRequestTest, AListLeftWithoutAChoiceEndsTheRequest) {
  StoreCards({MakeCard("Adam")});
  Post(kExchangeLibrary, kRequestPickCard);
  PressInList(kResultAbbruch);
  Tick();
  EXPECT_EQ(record().addressee, kExchangeNobody);
  EXPECT_EQ(commands.requests().pendingRequester, 0);
  EXPECT_EQ(platform.ModalsRun().size(), 1u);
}

TEST_F(CardRequestTest, NeuInTheListOfARequestStoresTheRequestersAddressAndSendsItBack) {
  StoreCards({MakeCard("Adam")});
  ExchangeRecord& r = app.exchange();
  r.name = "Post";
  r.vorname = "Paul";
  r.street = "Am Markt 1";
  r.plz = "10115";
  r.ort = "Berlin";
  Post(kExchangeMail, kRequestPickCard);
  PressInList(kResultNeu);
  Tick();
  ASSERT_TRUE(window().IsOpen());
  // Position 0 stands for a new card not yet in the file.
  EXPECT_EQ(window().ShownPosition(), 0);
  EXPECT_EQ(Page1().Text(kIdName), "Post");
  EXPECT_EQ(Page1().Text(kIdPrivatStreet), "Am Markt 1");
  EXPECT_EQ(Page1().Text(kIdPrivatOrt), "Berlin");
  EXPECT_EQ(Page1().Text(kIdLand), "");  // no country given: none, not "Germany"
  // The request waits in the record meanwhile; a second tick starts nothing.
  Tick();
  EXPECT_EQ(platform.ModalsRun().size(), 1u);

  // Typed in the window and absent from the request, so its return below shows that the answer is
  // taken from the saved card and not from what the requester sent.
  Page1().Fill(kIdAnrede, "Herr");
  Page1().Press(kIdCardSichern);
  EXPECT_FALSE(window().IsOpen());
  EXPECT_EQ(Names(), (std::vector<std::string>{"Adam", "Post"}));
  EXPECT_EQ(record().addressee, kExchangeMail);
  EXPECT_EQ(record().request, kRequestAddress);
  EXPECT_EQ(record().anrede, "Herr");
  EXPECT_EQ(record().street, "Am Markt 1");
  EXPECT_EQ(commands.requests().pendingRequester, 0);
}

// A pick request is listed over an open card window; "Neu" in its list finds the window open and
// must leave the note typed there to its own card.
TEST_F(CardRequestTest, NeuInAPickListOverTheWindowKeepsTheNoteTypedThere) {
  StoreCards({MakeCard("Adam"), Berg()});
  Browse();
  Page1().Press(kIdCardSeite2);
  TypeNote("kennt Berg");
  Post(kExchangeMail, kRequestPickCard);
  PressInList(kResultNeu);
  Tick();
  // Adam is still the shown card: a blank card opened here would have taken the note away from the
  // card it was typed for.
  ASSERT_EQ(window().ShownPosition(), 1);
  EXPECT_TRUE(Page2().Checked(kIdCardMarkierung));
  Page2().Press(kIdCardSeite1);
  Page1().Press(kIdCardSichern);
  CardRecord adam;
  ASSERT_EQ(cards_.ReadCard(1, adam), CardStatus::kFound);
  EXPECT_EQ(adam.name, "Adam");
  ASSERT_NE(adam.noteNumber, kNoteNumberPending) << "the mark of a new note reached the file";
  std::string note = "?";
  EXPECT_EQ(cards_.notes().ReadNote(adam.noteNumber, note), CardStatus::kFound);
  EXPECT_EQ(note, "kennt Berg");
}

// The unsaved Vorname makes the window ask before it gives way to the search. Cancel keeps it
// open, and the request stays pending: its requester is remembered while the record remains
// addressed to the card index.
TEST_F(CardRequestTest, ASearchRequestWaitsForAWindowThatStaysOpen) {
  StoreCards({MakeCard("Adam"), Berg()});
  Browse();
  Page1().Fill(kIdVorname, "Alf");
  Post(kExchangeMail, kRequestSearchCards);
  platform.Answer(kIdCancel);
  Tick();
  EXPECT_TRUE(Asked(kSaveQuestion));
  ASSERT_TRUE(window().IsOpen());
  EXPECT_EQ(commands.requests().pendingRequester, kExchangeMail);
  EXPECT_EQ(record().addressee, kExchangeCardIndex);

  // Closed by its close box, the window lets the request run again on a later tick.
  platform.Answer(kIdNo);
  Page1().Close();
  EXPECT_FALSE(window().IsOpen());
  // With the requester forgotten but the record untouched, the next tick can take the request up
  // afresh.
  EXPECT_EQ(commands.requests().pendingRequester, 0);
  EXPECT_EQ(record().addressee, kExchangeCardIndex);
  PressInList(kResultAbbruch);
  Tick();
  EXPECT_EQ(platform.ModalsRun().size(), 1u);
  EXPECT_EQ(record().addressee, kExchangeNobody);
}

TEST_F(CardRequestTest, SichernOfTheShownCardAnswersAPendingSearchAndAbbruchEndsOne) {
  StoreCards({MakeCard("Adam"), Berg()});
  Browse();
  Page1().Press(kIdCardVor);
  Page1().Fill(kIdVorname, "Anne");
  Post(kExchangeLibrary, kRequestSearchCards);
  platform.Answer(kIdCancel);
  Tick();
  // With a request pending, Sichern saves, answers with the card and closes the window; without
  // one the window stays open, as the birthday test relies on.
  Page1().Press(kIdCardSichern);
  EXPECT_FALSE(window().IsOpen());
  EXPECT_EQ(record().addressee, kExchangeLibrary);
  EXPECT_EQ(record().request, kRequestAddress);
  EXPECT_EQ(record().vorname, "Anne");

  // Abbruch ends a pending request for good.
  ClearExchange(app.exchange());
  Browse();
  Page1().Fill(kIdVorname, "Ann");
  Post(kExchangeLibrary, kRequestSearchCards);
  platform.Answer(kIdCancel);
  Tick();
  platform.Answer(kIdNo);
  Page1().Press(kIdCardAbbruch);
  EXPECT_FALSE(window().IsOpen());
  EXPECT_EQ(record().addressee, kExchangeNobody);
  EXPECT_EQ(commands.requests().pendingRequester, 0);
  // Unlike after the close box, the record is cleared too, so this tick finds nothing to run.
  Tick();
  EXPECT_TRUE(platform.ModalsRun().empty());
}

// A card with an institution alone gets no notice when its birth date is saved, and none is queued
// either. A card with a name posts one at once here because the exchange record is free.
TEST_F(CardRequestTest, ABirthDateSavedPostsTheBirthdayNoticeOnlyWithAName) {
  StoreCards({MakeCard("Berg"), MakeCard("", "", "Acme")});
  Browse();
  ASSERT_EQ(Page1().Text(kIdInstitution1), "Acme");
  Page1().Fill(kIdGeb, "01.02.70");
  Page1().Press(kIdCardSichern);
  EXPECT_EQ(record().addressee, kExchangeNobody);
  EXPECT_EQ(record().request, 0);
  EXPECT_EQ(commands.requests().WaitingNotices(), 0u);

  Page1().Press(kIdCardVor);
  ASSERT_EQ(Page1().Text(kIdName), "Berg");
  Page1().Fill(kIdGeb, "24.12.60");
  Page1().Press(kIdCardSichern);
  EXPECT_EQ(record().addressee, kExchangeCalendar);
  EXPECT_EQ(record().sender, kExchangeCardIndex);
  EXPECT_EQ(record().request, kRequestBirthday);
  EXPECT_EQ(record().name, "Berg");
  EXPECT_EQ(record().date, "24.12.60");
  const ExchangeBytes bytes = EncodeExchange(record());
  // The texts are stored with their length in front: 4 for "Berg", 8 for "24.12.60".
  EXPECT_EQ(bytes[exchange_layout::kName], 4);
  EXPECT_EQ(bytes[exchange_layout::kDate], 8);
}

// Saving has two things to send here, the answer and the notice, but the exchange record holds one
// post at a time. The answer takes it, and the notice is queued until a tick finds the record
// empty.
TEST_F(CardRequestTest, AnAnswerGoesFirstAndTheBirthdayNoticeFollowsOnALaterTick) {
  StoreCards({Berg()});
  Browse();
  Post(kExchangeMail, kRequestSearchCards);
  Page1().Fill(kIdVorname, "Anke");
  platform.Answer(kIdCancel);
  Tick();
  Page1().Fill(kIdGeb, "03.04.55");
  Page1().Press(kIdCardSichern);
  EXPECT_EQ(record().addressee, kExchangeMail);
  EXPECT_EQ(record().request, kRequestAddress);
  EXPECT_EQ(record().street, "Hauptstr. 5");
  EXPECT_EQ(commands.requests().WaitingNotices(), 1u);
  Tick();  // still the mail log's
  EXPECT_EQ(record().request, kRequestAddress);
  // The mail log takes its answer; the card index, last in the chain, sees the empty record.
  ClearExchange(app.exchange());
  Tick();
  EXPECT_EQ(record().addressee, kExchangeCalendar);
  EXPECT_EQ(record().request, kRequestBirthday);
  EXPECT_EQ(record().name, "Berg");
  EXPECT_EQ(record().vorname, "Anke");
  EXPECT_EQ(record().date, "03.04.55");
}

// Both cases clear the record, which would otherwise stay occupied and hold up later posts. The
// card index does not take a birthday notice as a request, and a request from nobody has no one to
// answer.
TEST_F(CardRequestTest, ARequestOfAnUnknownKindOrSenderIsDropped) {
  StoreCards({MakeCard("Adam")});
  Post(kExchangeMail, kRequestBirthday);
  Tick();
  EXPECT_EQ(record().addressee, kExchangeNobody);
  Post(kExchangeNobody, kRequestPickCard);
  Tick();
  EXPECT_EQ(record().addressee, kExchangeNobody);
  EXPECT_TRUE(platform.ModalsRun().empty());
}

TEST_F(CardRequestTest, ARequestWaitsWhileADialogOfTheWindowIsOpen) {
  StoreCards({MakeCard("Adam")});
  Browse();
  Page1().Press(kIdCardSeite2);
  // The script posts and ticks while the note dialog is still running, so the tick happens inside
  // the press of the button. It has to leave the request alone: no pending requester, and the
  // record unchanged.
  platform.OnModal("DLG_BEMERKUNG", [this](ScriptedDialog& d) {
    Post(kExchangeLibrary, kRequestPickCard);
    Tick();
    d.Press(kIdAbbruch);
  });
  Page2().Press(kIdCardBemerkung);
  EXPECT_EQ(commands.requests().pendingRequester, 0);
  EXPECT_EQ(record().addressee, kExchangeCardIndex);
  PressInList(kResultAbbruch);
  Tick();
  EXPECT_EQ(platform.ModalsRun(), (std::vector<std::string>{"DLG_BEMERKUNG", "DLG_CSEBOX"}));
}

TEST_F(CardRequestTest, OnlyTheRequestAnsweredOrEndedLeavesTheRecord) {
  StoreCards({Berg()});
  // The mail log asks while a card window without a request is open; before the request is
  // taken up the window is left with Abbruch: the request is not the window's to end.
  Browse();
  Post(kExchangeMail, kRequestPickCard);
  Page1().Press(kIdCardAbbruch);
  ASSERT_FALSE(window().IsOpen());
  EXPECT_EQ(record().addressee, kExchangeCardIndex);
  PickInList(0);
  Tick();
  EXPECT_EQ(record().addressee, kExchangeMail);
  EXPECT_EQ(record().name, "Berg");

  // An answer finding another post in the record waits behind it.
  ExchangeRecord& x = app.exchange();
  ClearExchange(x);
  x.name = "Kurz";
  PostExchange(x, kExchangeCalendar, kExchangeMail, kRequestReplyBy);
  CardRequests& requests = commands.requests();
  // Set by hand to reach SendAddress with the record already occupied, without going through the
  // windows.
  requests.pendingRequester = kExchangeLibrary;
  requests.SendAddress(x, Berg());
  EXPECT_EQ(x.addressee, kExchangeCalendar);
  EXPECT_EQ(x.name, "Kurz");
  // The requester is released at once although the answer is still waiting. The waiting answer
  // keeps its own addressee, so the library still gets it on the tick after the record is cleared.
  EXPECT_EQ(requests.pendingRequester, 0);
  ClearExchange(x);
  Tick();
  EXPECT_EQ(x.addressee, kExchangeLibrary);
  EXPECT_EQ(x.request, kRequestAddress);
  EXPECT_EQ(x.name, "Berg");
}

}  // namespace
}  // namespace quend
