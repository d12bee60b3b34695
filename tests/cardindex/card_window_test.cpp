// The card window through the scripted platform: its two pages, the save question, saving,
// browsing, the letters, the copy, the delete and the note.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "card_window_fixture.h"
#include "cardindex/address_text.h"
#include "cardindex/card_hits.h"
#include "shared/input_correction.h"

namespace quend {
namespace {

using test::CardWindowFixture;
using test::kSaveQuestion;
using test::MakeCard;
using test::ScriptedDialog;

// Checks the card window from the outside, by pressing its buttons and reading back its fields,
// the messages raised and the files written. A test stores some cards, opens the window by a
// command, then fills and presses controls on the two pages. Answers and dialog handlers are set
// before the press that needs them, because the question or dialog runs inside that press. What
// was saved is read back through cards_ and the files in dir, so that a right-looking window
// cannot hide a wrong record. Two plain tests at the start need no window: they check the page
// templates and the stepping through hits.
class CardWindowTest : public CardWindowFixture {};

TEST(CardPagesTest, TemplatesCarryEveryBoundFieldWithItsLength) {
  for (int page : {kCardPage1, kCardPage2}) {
    SCOPED_TRACE(page);
    // The field bindings and the dialog template are separate tables; an empty mismatch list means
    // that they agree on this page.
    EXPECT_TRUE(CardPageFields(page).Mismatches(CardPageTemplate(page)).empty());
  }
  struct Field {
    int id;
    ControlKind kind;
    int limit;
  };
  // The lengths are written out as literals, so a limit changed in both the template and the
  // binding still fails here.
  const Field page1[] = {{901, ControlKind::kEdit, 50},     {904, ControlKind::kComboBox, 10},
                         {905, ControlKind::kEdit, 25},     {906, ControlKind::kEdit, 20},
                         {907, ControlKind::kComboBox, 30}, {908, ControlKind::kEdit, 30},
                         {909, ControlKind::kEdit, 10},     {916, ControlKind::kEdit, 82},
                         {917, ControlKind::kEdit, 12},     {918, ControlKind::kEdit, 30},
                         {919, ControlKind::kComboBox, 25}};
  const Field page2[] = {{924, ControlKind::kComboBox, 10}, {927, ControlKind::kEdit, 30},
                         {929, ControlKind::kEdit, 10},     {931, ControlKind::kEdit, 12},
                         {935, ControlKind::kEdit, 20},     {940, ControlKind::kEdit, 42},
                         {942, ControlKind::kEdit, 80}};
  auto check = [](const DialogTemplate& t, const Field& f) {
    const ControlTemplate* c = t.Find(f.id);
    // An ASSERT leaves just the lambda, so a missing control ends its own check and the loops go
    // on with the next field.
    ASSERT_NE(c, nullptr) << f.id;
    EXPECT_EQ(c->kind, f.kind) << f.id;
    EXPECT_EQ(c->limit, f.limit) << f.id;
  };
  for (const Field& f : page1) check(CardPageTemplate(kCardPage1), f);
  for (const Field& f : page2) check(CardPageTemplate(kCardPage2), f);

  const DialogTemplate& p1 = CardPageTemplate(kCardPage1);
  EXPECT_EQ(p1.name, "DLG_KARTEI1");
  EXPECT_EQ(p1.caption, "Quendelhof Kartei - Seite 1");
  // The letter buttons are numbered from 300 in alphabetical order: A is 300, M is 300 + 12 = 312,
  // N is 313, Y is 324. The last one, 325, is labelled Z- instead of a plain letter.
  EXPECT_EQ(p1.Find(300)->text, "A");
  EXPECT_EQ(p1.Find(324)->text, "Y");
  EXPECT_EQ(p1.Find(325)->text, "Z-");
  // A-M at the left edge, N-Z- at the right one.
  EXPECT_LT(p1.Find(312)->x, p1.Find(901)->x);
  EXPECT_GT(p1.Find(313)->x, p1.Find(901)->x + p1.Find(901)->width);
  const DialogTemplate& p2 = CardPageTemplate(kCardPage2);
  EXPECT_EQ(p2.caption, "Quendelhof Kartei - Seite 2");
  // The mark shows whether the card has a note. It is disabled so that the user cannot tick it by
  // hand and make it disagree with the note.
  EXPECT_TRUE(p2.Find(kIdCardMarkierung)->style & kDisabled);
  // The pages take each other's place on the screen, so both need the same size.
  EXPECT_EQ(p2.width, p1.width);
  EXPECT_EQ(p2.height, p1.height);
}

TEST(CardHitsTest, NextHitStaysOnTheHitsAndAtTheirEnds) {
  CardHits hits;
  // The first argument is the position a plain step would reach, so the card shown is that
  // position minus the step. Without hits the position comes back unchanged.
  EXPECT_EQ(hits.NextHit(4, +1), 4);  // no hit mode
  hits.Start({2, 5, 9});
  EXPECT_EQ(hits.NextHit(3, +1), 5);   // shown 2
  EXPECT_EQ(hits.NextHit(10, +1), 9);  // shown 9, the last hit: the same again
  EXPECT_EQ(hits.NextHit(1, -1), 2);   // shown 2, the first hit
  EXPECT_EQ(hits.NextHit(8, -1), 5);   // shown 9
  EXPECT_EQ(hits.NextHit(4, -1), 2);   // shown 5
  // A card shown that is no hit has no neighbour in the list, so the result is the card itself, 7
  // - 1 = 6, and not the 7 passed in.
  EXPECT_EQ(hits.NextHit(7, +1), 6);   // shown 6 is no hit
}

TEST_F(CardWindowTest, BrowsingOpensOnTheFirstCardInUseWithCounterAndSortedPickLists) {
  ASSERT_TRUE(ini.WriteString("Anrede", "An1", "Herr"));
  ASSERT_TRUE(ini.WriteString("Anrede", "An2", "Frau"));
  // The repeated Herr checks that the pick list drops duplicates as well as sorting.
  ASSERT_TRUE(ini.WriteString("Anrede", "An3", "Herr"));
  StoreCards({MakeCard("Adam"), MakeCard("Berg")});
  ASSERT_EQ(cards_.DeleteCard(1).status, CardStatus::kFound);
  Browse();
  EXPECT_EQ(Page1().Text(kIdName), "Berg");
  // Both numbers count the deleted card: Berg keeps position 2, and the total stays at 2 although
  // one card is in use.
  EXPECT_EQ(Counter(), "0002 / 0002");
  EXPECT_EQ(Page1().dialog().ListItems(kIdAnrede), (std::vector<std::string>{"Frau", "Herr"}));
  EXPECT_EQ(Page1().Text(kIdLand), "Germany");

  // A second open brings the window to the front without showing the card.
  EXPECT_EQ(window().OpenCardWindow(0, MakeCard("Zorn")), kCardWindowOpen);
  EXPECT_EQ(Page1().Text(kIdName), "Berg");
}

TEST_F(CardWindowTest, NoCardToBrowse) {
  StoreCards({});
  // Command is called directly because Browse asserts that the window has opened.
  Command(kCardBrowse);
  EXPECT_FALSE(window().IsOpen());
  EXPECT_EQ(MessageTexts(), std::vector<std::string>{"Keine Einträge vorhanden."_ansi});
}

TEST_F(CardWindowTest, PageTwoCarriesTheSharedFieldsBothWaysAndKeepsItsOwn) {
  CardRecord c = MakeCard("Adam", "Anna");
  c.telefon1Dienst = "123";
  StoreCards({c});
  Browse();
  Page1().Fill(kIdVorname, "Anne");
  Page1().Press(kIdCardSeite2);
  ASSERT_EQ(window().ShownPage(), kCardPage2);
  EXPECT_FALSE(Page1().Shown());
  // A field shared by both pages has its page 1 id plus kIdCardPage2Offset on page 2. Fields that
  // page 2 alone has, such as kIdTelefon1Dienst, are used without the offset.
  EXPECT_EQ(Page2().Text(kIdVorname + kIdCardPage2Offset), "Anne");
  EXPECT_EQ(Page2().Text(kIdTelefon1Dienst), "123");
  Page2().Fill(kIdName + kIdCardPage2Offset, "Adams");
  Page2().Fill(kIdEmail, "a@b.de");
  Page2().Press(kIdCardSeite1);
  // Page 2 is closed and not just hidden, so the e-mail typed there has to be kept outside its
  // controls until the page opens again.
  EXPECT_EQ(window().State(kCardPage2), kPageClosed);
  EXPECT_TRUE(Page1().Shown());
  EXPECT_EQ(Page1().Text(kIdName), "Adams");

  // Closing page 2 by its close box returns to page 1 as well, and its fields stay.
  Page1().Press(kIdCardSeite2);
  EXPECT_EQ(Page2().Text(kIdEmail), "a@b.de");
  Page2().Close();
  EXPECT_EQ(window().ShownPage(), kCardPage1);
  // Saving from page 1 must also store what was typed on page 2, and must leave a page 2 field
  // nobody touched as it was.
  Page1().Press(kIdCardSichern);
  CardRecord stored;
  cards_.ReadCard(1, stored);
  EXPECT_EQ(stored.name, "Adams");
  EXPECT_EQ(stored.vorname, "Anne");
  EXPECT_EQ(stored.email, "a@b.de");
  EXPECT_EQ(stored.telefon1Dienst, "123");
}

TEST_F(CardWindowTest, ANewCardSavedShowsTheCardAtPositionOne) {
  StoreCards({MakeCard("Adam")});
  Command(kCardNew);
  ASSERT_TRUE(window().IsOpen());
  // Position 0 stands for a card that is not in the file yet, so the total is still 1.
  EXPECT_EQ(Counter(), "0000 / 0001");
  EXPECT_EQ(Page1().Focused(), kIdInstitution1);
  Page1().Fill(kIdName, "Zorn");
  Page1().Press(kIdCardSichern);
  // After Sichern on a new card the window goes to position 1, here Adam, although Zorn was stored
  // at position 2. The save made by the close test behaves differently and stays on the new card.
  EXPECT_EQ(Page1().Text(kIdName), "Adam");
  EXPECT_EQ(Counter(), "0001 / 0002");
  EXPECT_EQ(Names(), (std::vector<std::string>{"Adam", "Zorn"}));
  EXPECT_TRUE(platform.Messages().empty());
}

TEST_F(CardWindowTest, ARefusedSaveKeepsTheEditsForTheSaveQuestion) {
  StoreCards({MakeCard("Adam"), MakeCard("Berg")});
  Browse();
  Page1().Fill(kIdName, "");
  Page1().Fill(kIdPostOrt, "Bonn");
  platform.Answer(kIdOk);
  Page1().Press(kIdCardSichern);
  EXPECT_TRUE(Asked("Institut bzw. Name ist mindestens erforderlich"));
  // ShownCard holds the card as last loaded or stored, not the typed fields. Were it overwritten
  // by the refused save, the edits would no longer count as changes and leaving would not ask.
  EXPECT_EQ(window().ShownCard().name, "Adam");
  // Leaving asks; Cancel keeps the window, Yes refuses once more for want of a name.
  platform.Answer(kIdCancel);
  Page1().Press(kIdCardAbbruch);
  EXPECT_TRUE(Asked(kSaveQuestion));
  EXPECT_TRUE(window().IsOpen());
  platform.ClearMessages();
  platform.Answer(kIdYes);
  Page1().Press(kIdCardVor);
  // Saving by way of the question words its refusal differently from the Sichern button, so the
  // two texts must not be merged in this check.
  EXPECT_TRUE(Asked("Ein Eintrag für Institut oder Name ist mindestens erforderlich."_ansi));
  EXPECT_EQ(Page1().Text(kIdPostOrt), "Bonn");
  EXPECT_EQ(Names(), (std::vector<std::string>{"Adam", "Berg"}));
}

TEST_F(CardWindowTest, BirthDateIsCheckedAndAFourDigitYearIsStoredShort) {
  StoreCards({MakeCard("Berg")});
  Browse();
  // A valid date written with its century is taken without a question, with two digits.
  Page1().Fill(kIdGeb, "05.01.1960");
  Page1().Press(kIdCardSichern);
  // No dialog may have run: a date that just needs its century cut is not a case for the
  // correction.
  EXPECT_TRUE(platform.ModalsRun().empty());
  EXPECT_TRUE(platform.Messages().empty());
  CardRecord stored;
  cards_.ReadCard(1, stored);
  EXPECT_EQ(stored.geb, "05.01.60");
  EXPECT_EQ(Page1().Text(kIdGeb), "05.01.60");
  // A short form with its century reaches the correction whole, which offers two digits.
  Page1().Fill(kIdGeb, "1.2.1960");
  // The offered text is checked inside the handler because the dialog exists only while it runs.
  // 1.2.1960 gets its leading zeros and loses its century, giving 01.02.60.
  platform.OnModal("DLG_DATKORREKTUR", [](ScriptedDialog& d) {
    EXPECT_EQ(d.Text(102), "01.02.60");
    d.Press(124);
  });
  Page1().Press(kIdCardSichern);
  cards_.ReadCard(1, stored);
  EXPECT_EQ(stored.geb, "01.02.60");
  EXPECT_EQ(Page1().Text(kIdGeb), "01.02.60");

  // A date the user will not have corrected stores nothing.
  Page1().Fill(kIdGeb, "x");
  Page1().Fill(kIdVorname, "Bert");
  platform.OnModal("DLG_DATKORREKTUR", [](ScriptedDialog& d) { d.Press(kIdAbbruch); });
  Page1().Press(kIdCardSichern);
  cards_.ReadCard(1, stored);
  // The whole save is dropped, not just the date: the Vorname typed along with it is not stored
  // either.
  EXPECT_EQ(stored.vorname, "");
  EXPECT_EQ(Page1().Text(kIdGeb), "x");
  // Typing a keyword shows its date.
  Page1().Fill(kIdGeb, "heute");
  Page1().Press(kIdCardSichern);
  cards_.ReadCard(1, stored);
  // The keyword means today, so the expected date rests on the test's fixed day and not on the
  // real clock.
  EXPECT_EQ(stored.geb, "10.05.96");
  // Bert was typed before the refused save and is not typed again here, so this also shows that
  // the refusal left the other edits in the window.
  EXPECT_EQ(stored.vorname, "Bert");
}

TEST_F(CardWindowTest, LetterButtonsFindTheFirstCardOfTheLetterAndPassDeletedCards) {
  StoreCards({MakeCard("Bauer"), MakeCard("Cramer")});
  Browse();
  struct Case {
    int button;
    const char* name;
  };
  // Button 300 (A) finds no such card and goes on to Bauer. 312 (M) and 325 (Z-) lie past the last
  // name and stay on Cramer. The final 301 (B) goes backwards, which shows that the search starts
  // from the letter and not from the card shown.
  for (Case c : {Case{300, "Bauer"}, Case{302, "Cramer"}, Case{312, "Cramer"}, Case{325, "Cramer"},
                 Case{301, "Bauer"}}) {
    Page1().Press(c.button);
    EXPECT_EQ(Page1().Text(kIdName), c.name) << c.button;
  }
  // With the last card deleted a letter past it lands on the card before.
  ASSERT_EQ(cards_.DeleteCard(2).status, CardStatus::kFound);
  Page1().Press(312);
  EXPECT_EQ(Page1().Text(kIdName), "Bauer");
  EXPECT_EQ(window().ShownPosition(), 1);
}

TEST_F(CardWindowTest, VorAndZurueckPassDeletedCardsAndBeepAtTheEnds) {
  StoreCards({MakeCard("Adam"), MakeCard("Berg"), MakeCard("Cramer")});
  ASSERT_EQ(cards_.DeleteCard(2).status, CardStatus::kFound);
  Browse();
  Page1().Press(kIdCardVor);
  // Position 2 is deleted, so one step leads from 1 to 3.
  EXPECT_EQ(Page1().Text(kIdName), "Cramer");
  Page1().Press(kIdCardVor);
  EXPECT_EQ(platform.beeps, 1);
  EXPECT_EQ(Page1().Text(kIdName), "Cramer");
  Page1().Press(kIdCardZurueck);
  EXPECT_EQ(Page1().Text(kIdName), "Adam");
  Page1().Press(kIdCardNeu);
  Page1().Press(kIdCardZurueck);
  // A blank card has position 0 and nothing before it, so Zurueck beeps and stays. Being
  // untouched, it raises no save question on the way.
  EXPECT_EQ(platform.beeps, 2);
  EXPECT_EQ(window().ShownPosition(), 0);
  EXPECT_TRUE(platform.Messages().empty());
}

TEST_F(CardWindowTest, BrowsingOnWithChangesAsksAndSavesOrDiscards) {
  StoreCards({MakeCard("Adam"), MakeCard("Berg")});
  Browse();
  Page1().Fill(kIdVorname, "Anna");
  platform.Answer(kIdCancel);
  // Cancel stops the move as well as the save: position and typed text both stay.
  Page1().Press(kIdCardVor);
  EXPECT_EQ(window().ShownPosition(), 1);
  EXPECT_EQ(Page1().Text(kIdVorname), "Anna");
  platform.Answer(kIdNo);
  Page1().Press(kIdCardVor);
  EXPECT_EQ(Page1().Text(kIdName), "Berg");
  Page1().Fill(kIdName, "Aaron");
  platform.Answer(kIdYes);
  Page1().Press(kIdCardZurueck);
  // Renamed to Aaron, the card from position 2 sorts before Adam. Position 1, shown after the step
  // back, therefore holds the card just saved, and Adam has moved to 2.
  EXPECT_EQ(Names(), (std::vector<std::string>{"Aaron", "Adam"}));
  EXPECT_EQ(Page1().Text(kIdName), "Aaron");
  // One question for each of the three moves, none asked twice.
  EXPECT_EQ(platform.Messages().size(), 3u);
}

TEST_F(CardWindowTest, ANoteOnlyChangeAsksTheSaveQuestion) {
  StoreCards({MakeCard("Adam"), MakeCard("Berg")});
  Browse();
  Page1().Press(kIdCardSeite2);
  EXPECT_FALSE(Page2().Checked(kIdCardMarkierung));
  TypeNote("kennt Berg");
  EXPECT_TRUE(Page2().Checked(kIdCardMarkierung));
  Page2().Press(kIdCardSeite1);
  platform.Answer(kIdYes);
  // No field of the card differs here, only the note, so comparing the records alone would miss
  // the change.
  Page1().Press(kIdCardVor);
  EXPECT_TRUE(Asked(kSaveQuestion));
  CardRecord adam;
  cards_.ReadCard(1, adam);
  // A noteNumber of 0 means no note. The text itself is kept in the note file and read by this
  // number.
  ASSERT_NE(adam.noteNumber, 0);
  std::string note;
  cards_.notes().ReadNote(adam.noteNumber, note);
  EXPECT_EQ(note, "kennt Berg");
  EXPECT_EQ(Page1().Text(kIdName), "Berg");
}

// The desk asks the window and then the card index when it ends: the second question finds the
// card and its note stored and writes nothing more.
TEST_F(CardWindowTest, ANoteStoredWithItsCardIsNotStoredAgainWhenAskedOnceMore) {
  StoreCards({MakeCard("Adam")});
  Browse();
  Page1().Press(kIdCardSeite2);
  TypeNote("kennt Berg");
  platform.Answer(kIdYes);
  ASSERT_EQ(window().ConfirmChanges(), ConfirmResult::kSaved);
  const std::string notes = dir.Read("bemerk.dat");
  // A short note fills exactly one chunk. Storing it a second time could show up as a longer or
  // changed file, which is why the content is kept for comparison.
  EXPECT_EQ(notes.size(), kNoteChunkSize);
  platform.ClearMessages();
  // With nothing left to save the result is kNotSaved, and no answer is prepared because no
  // question may come.
  EXPECT_EQ(window().ConfirmChanges(), ConfirmResult::kNotSaved);
  EXPECT_TRUE(platform.Messages().empty());
  EXPECT_EQ(dir.Read("bemerk.dat"), notes);
  CardRecord adam;
  ASSERT_EQ(cards_.ReadCard(1, adam), CardStatus::kFound);
  std::string note;
  EXPECT_EQ(cards_.notes().ReadNote(adam.noteNumber, note), CardStatus::kFound);
  EXPECT_EQ(note, "kennt Berg");
}

// The window's note belongs to the card it shows: a blank card after a note left unsaved starts
// without one.
TEST_F(CardWindowTest, ABlankCardStartsWithoutTheNoteOfTheCardBefore) {
  StoreCards({MakeCard("Adam")});
  Browse();
  Page1().Press(kIdCardSeite2);
  TypeNote("kennt Berg");
  Page2().Press(kIdCardSeite1);
  platform.Answer(kIdNo);
  Page1().Press(kIdCardNeu);
  ASSERT_EQ(window().ShownPosition(), 0);
  Page1().Press(kIdCardSeite2);
  EXPECT_FALSE(Page2().Checked(kIdCardMarkierung));
  // Starting from a question mark proves that the handler ran: an empty text afterwards can only
  // come from the dialog.
  std::string shown = "?";
  platform.OnModal("DLG_BEMERKUNG", [&](ScriptedDialog& d) {
    shown = d.Text(101);
    d.Press(111);
  });
  Page2().Press(kIdCardBemerkung);
  EXPECT_EQ(shown, "");
  // A note reaches the disk with its card. This one was declined, so the file was not even
  // created.
  EXPECT_FALSE(dir.Exists("bemerk.dat"));
}

TEST_F(CardWindowTest, NewPickValuesReachQuendIniSortedAndOnce) {
  ASSERT_TRUE(ini.WriteString("Titel", "Ti1", "Prof."));
  StoreCards({MakeCard("Adam"), MakeCard("Berg")});
  Browse();
  Page1().Fill(kIdTitel, "Dr.");
  Page1().Fill(kIdLand, "Germany");
  Page1().Press(kIdCardSichern);
  // Dr. sorts before the Prof. already there, so the keys are numbered anew: Ti1 becomes Dr. and
  // Prof. moves to Ti2.
  EXPECT_EQ(ini.ReadString("Titel", "Ti1", "", 30), "Dr.");
  EXPECT_EQ(ini.ReadString("Titel", "Ti2", "", 30), "Prof.");
  EXPECT_EQ(ini.ReadString("Land", "La1", "", 30), "Germany");
  Page1().Press(kIdCardVor);
  Page1().Fill(kIdTitel, "Dr.");
  Page1().Press(kIdCardSichern);
  // Getting the fallback back means that Ti3 does not exist: the second Dr. was recognised as
  // known.
  EXPECT_EQ(ini.ReadString("Titel", "Ti3", "default", 30), "default");
  EXPECT_EQ(Page1().dialog().ListItems(kIdTitel), (std::vector<std::string>{"Dr.", "Prof."}));
}

// A Titel with a character the DOS code page of quend.ini lacks: the card keeps it as typed, the
// list offers it as quend.ini keeps it, and saving it again writes the list no more.
TEST_F(CardWindowTest, APickValueTheDosPageLacksIsListedOnceAndTheCardKeepsItsOwn) {
  // The hex escape ends at the I, which is no hex digit. A letter from A to F in that place would
  // be read as part of the escape.
  const std::string typed = "Dipl.\x96Ing.";  // with an en dash
  StoreCards({MakeCard("Adam"), MakeCard("Berg")});
  Browse();
  Page1().Fill(kIdTitel, typed);
  Page1().Press(kIdCardSichern);
  CardRecord stored;
  cards_.ReadCard(1, stored);
  EXPECT_EQ(stored.titel, typed);
  EXPECT_EQ(Page1().Text(kIdTitel), typed);
  // The list shows the plain hyphen that quend.ini can hold, while the edit part of the same
  // control still shows the dash.
  EXPECT_EQ(Page1().dialog().ListItems(kIdTitel), std::vector<std::string>{"Dipl.-Ing."});
  const std::string written = dir.Read("quend.ini");
  EXPECT_EQ(ini.ReadString("Titel", "Ti1", "", 30), "Dipl.-Ing.");
  EXPECT_EQ(ini.ReadString("Titel", "Ti2", "default", 30), "default");

  Page1().Press(kIdCardVor);
  Page1().Fill(kIdTitel, typed);
  Page1().Press(kIdCardSichern);
  // A typed value has to be compared in the form quend.ini keeps. Compared as typed, the dash
  // would differ from the stored hyphen and the value would count as new at each save.
  EXPECT_EQ(dir.Read("quend.ini"), written);
  EXPECT_EQ(Page1().dialog().ListItems(kIdTitel), std::vector<std::string>{"Dipl.-Ing."});
}

TEST_F(CardWindowTest, ACopySavedIsASecondCardWithoutTheNote) {
  StoreCards({MakeCard("Adam", "Anna", "Stadtwerke")});
  Browse();
  Page1().Press(kIdCardSeite2);
  TypeNote("Notiz");
  Page2().Press(kIdCardSeite1);
  // The note must be stored first, so that the original has a note number which the copy could
  // wrongly take over.
  Page1().Press(kIdCardSichern);
  CardRecord original;
  cards_.ReadCard(1, original);
  ASSERT_NE(original.noteNumber, 0);

  Page1().Press(kIdCardKopie);
  EXPECT_TRUE(Asked("\rEintrag wurde kopiert.\rSie sehen die Kopie."));
  EXPECT_EQ(window().ShownPosition(), 0);
  EXPECT_EQ(Counter(), "0001 / 0001");  // not refreshed
  Page1().Press(kIdCardSeite2);
  EXPECT_FALSE(Page2().Checked(kIdCardMarkierung));
  Page2().Press(kIdCardSeite1);
  Page1().Press(kIdCardSichern);
  ASSERT_EQ(cards_.EntryCount(), 2);
  CardRecord a, b;
  cards_.ReadCard(1, a);
  cards_.ReadCard(2, b);
  EXPECT_EQ(a.name, "Adam");
  EXPECT_EQ(b.name, "Adam");
  EXPECT_EQ(b.institution1, "Stadtwerke");
  // Both cards have the same name, so the test does not rely on which comes first. It asks that
  // exactly one has a note and, below, that one equals the original unchanged.
  EXPECT_NE(a.noteNumber == 0, b.noteNumber == 0);  // exactly one keeps the note
  EXPECT_TRUE(a == original || b == original);
}

TEST_F(CardWindowTest, DeletingShowsTheNextCardAndTheOnlyCardLeavesABlankOne) {
  StoreCards({MakeCard("Adam"), MakeCard("Berg")});
  Browse();
  platform.Answer(kIdNo);
  Page1().Press(kIdCardLoeschen);
  CardRecord kept;
  EXPECT_EQ(cards_.ReadCard(1, kept), CardStatus::kFound);
  // No is the default button, so a hasty Enter does not delete.
  EXPECT_EQ(platform.Messages()[0].defaultButton, kIdNo);
  platform.Answer(kIdYes);
  Page1().Press(kIdCardLoeschen);
  EXPECT_EQ(Page1().Text(kIdName), "Berg");
  platform.Answer(kIdYes);
  Page1().Press(kIdCardLoeschen);
  EXPECT_EQ(Page1().Text(kIdName), "");
  EXPECT_EQ(Page1().Text(kIdLand), "Germany");
  // Both deleted cards still count in the total, while the blank card shown has position 0.
  EXPECT_EQ(Counter(), "0000 / 0002");
}

TEST_F(CardWindowTest, DeletingTheOnlyCard) {
  StoreCards({MakeCard("Adam")});
  Browse();
  Page1().Fill(kIdVorname, "verworfen");
  platform.Answer(kIdYes);
  Page1().Press(kIdCardLoeschen);
  EXPECT_EQ(Counter(), "0000 / 0001");
  EXPECT_EQ(window().ShownPosition(), 0);
  EXPECT_EQ(Page1().Text(kIdVorname), "");
  // The single message is the delete question. Asking to save edits of a card about to be deleted
  // would make no sense, so they are dropped.
  EXPECT_EQ(platform.Messages().size(), 1u);  // no save question
}

TEST_F(CardWindowTest, DeletingAHitEndsTheHitMode) {
  StoreCards({MakeCard("Adam"), MakeCard("Berg"), MakeCard("Cramer")});
  CardRecord c;
  cards_.ReadCard(3, c);
  window().OpenCardWindow(3, c);
  window().hits().Start({1, 3});
  platform.Answer(kIdYes);
  Page1().Press(kIdCardLoeschen);
  EXPECT_FALSE(window().hits().hitMode);
  // Nothing follows card 3, so the window falls back to the card before it, Berg, and not to the
  // remaining hit Adam.
  EXPECT_EQ(Page1().Text(kIdName), "Berg");
  Page1().Press(kIdCardVor);
  // The beep shows that plain browsing is back, since the hit mode stays silent at its ends.
  EXPECT_EQ(platform.beeps, 1);
  Page1().Press(kIdCardZurueck);
  EXPECT_EQ(Page1().Text(kIdName), "Adam");
}

TEST_F(CardWindowTest, InTheHitModeVorStepsThroughTheHits) {
  StoreCards({MakeCard("Adam"), MakeCard("Berg"), MakeCard("Cramer")});
  CardRecord c;
  cards_.ReadCard(1, c);
  window().OpenCardWindow(1, c);
  window().hits().Start({1, 3});
  Page1().Press(kIdCardVor);
  // Berg at position 2 is no hit and is passed over: the step goes from 1 to 3.
  EXPECT_EQ(Page1().Text(kIdName), "Cramer");
  Page1().Press(kIdCardVor);
  EXPECT_EQ(Page1().Text(kIdName), "Cramer");
  EXPECT_EQ(platform.beeps, 0);
  Page1().Press(kIdCardKopie);
  EXPECT_FALSE(window().hits().hitMode);
}

TEST_F(CardWindowTest, ClosingAsksOnceAndTheDeskStaysOnCancel) {
  StoreCards({MakeCard("Adam")});
  Browse();
  Page1().Press(kIdCardSeite2);
  Page2().Fill(kIdMobil1, "0170");
  platform.Answer(kIdCancel);
  // The result -1 tells the desk that the window refuses to close; 0 lets it go on.
  EXPECT_EQ(Command(kCloseRequest), -1);
  EXPECT_TRUE(Asked(kSaveQuestion));
  EXPECT_EQ(window().ShownPage(), kCardPage1);
  // Page 2 is closed even though the user cancelled. The number typed there is kept all the same,
  // as the question asked by the next command shows.
  EXPECT_EQ(window().State(kCardPage2), kPageClosed);
  // A desk command asks again, and is dropped while the window stays.
  platform.ClearMessages();
  platform.Answer(kIdCancel);
  Command(kCardNew);
  EXPECT_TRUE(Asked(kSaveQuestion));
  EXPECT_EQ(Page1().Text(kIdName), "Adam");
  Page1().Fill(kIdVorname, "Anna");
  platform.Answer(kIdNo);
  EXPECT_EQ(Command(kCloseRequest), 0);
  EXPECT_FALSE(window().IsOpen());
  CardRecord stored;
  cards_.ReadCard(1, stored);
  EXPECT_EQ(stored.mobil1, "");
}

// The desk asks the window's own close test before the card index: a new card stored then is
// the window's card from then on, and a change made while another book keeps the program
// running is saved into that card, not into a second new one.
TEST_F(CardWindowTest, ACardSavedByTheCloseTestIsTheWindowsCard) {
  StoreCards({MakeCard("Adam")});
  Command(kCardNew);
  Page1().Fill(kIdName, "Zorn");
  Page1().Fill(kIdGeb, "05.01.1960");
  platform.Answer(kIdYes);
  // CanClose does more than test: it asks the question and stores the card before it answers.
  EXPECT_TRUE(window().Page(kCardPage1).CanClose());
  EXPECT_EQ(cards_.EntryCount(), 2);
  EXPECT_EQ(Page1().Text(kIdGeb), "05.01.60") << "the field shows what is stored";
  // The window has taken over the position of the stored card. Left at 0, the next save would add
  // a second Zorn.
  EXPECT_EQ(Counter(), "0002 / 0002");

  Page1().Fill(kIdVorname, "Zora");
  platform.ClearMessages();
  platform.Answer(kIdYes);
  EXPECT_EQ(Command(kCloseRequest), 0);
  // Just the one question for the Vorname: the date, already shown in its stored form, does not
  // count as a change.
  EXPECT_EQ(MessageTexts(), std::vector<std::string>{kSaveQuestion});
  EXPECT_EQ(Names(), (std::vector<std::string>{"Adam", "Zorn"}));
  CardRecord stored;
  cards_.ReadCard(2, stored);
  EXPECT_EQ(stored.vorname, "Zora");
  EXPECT_EQ(stored.geb, "05.01.60");
}

// Nobody answers while the program is being ended: the typed card is stored without the
// question, and a card that needs an answer to be stored is not written half.
TEST_F(CardWindowTest, WhileTheProgramIsEndedTheCardIsStoredWithoutTheQuestion) {
  StoreCards({MakeCard("Adam")});
  Browse();
  Page1().Fill(kIdName, "");
  platform.RaiseTermination();
  // The result is not checked here. The window stays open with its text, which the next steps rely
  // on.
  Command(kCloseRequest);
  CardRecord stored;
  cards_.ReadCard(1, stored);
  EXPECT_EQ(stored.name, "Adam") << "without a name nothing is stored";

  Page1().Fill(kIdName, "Adam");
  Page1().Fill(kIdVorname, "Anna");
  EXPECT_EQ(Command(kCloseRequest), 0);
  EXPECT_FALSE(window().IsOpen());
  cards_.ReadCard(1, stored);
  EXPECT_EQ(stored.vorname, "Anna");
  for (const auto& m : platform.Messages()) EXPECT_NE(m.text, kSaveQuestion);
}

TEST_F(CardWindowTest, TheListOfAllCardsOpensTheCardChosen) {
  StoreCards(
      {MakeCard("Meier", "Anna", "Stadtwerke"), MakeCard("", "", "Acme GmbH"), MakeCard("Berg")});
  ASSERT_EQ(cards_.DeleteCard(2).status, CardStatus::kFound);
  std::vector<std::string> shown;
  platform.OnModal("DLG_CSEBOX", [&shown](ScriptedDialog& d) {
    shown = d.dialog().ListItems(kResultListBox);
    d.Select(kResultListBox, 1);
    d.Press(kResultOk);
  });
  Command(kCardOverview);
  // A card without a name is listed by its institution, which therefore appears twice in its line.
  EXPECT_EQ(shown,
            (std::vector<std::string>{"Acme GmbH [ Acme GmbH ]", "Meier, Anna [ Stadtwerke ]"}));
  ASSERT_TRUE(window().IsOpen());
  EXPECT_EQ(Page1().Text(kIdName), "Meier");
  EXPECT_EQ(window().ShownPosition(), 3);

  // An empty file asks for a new card.
  Command(kCloseRequest);
  StoreCards({});
  platform.Answer(kIdYes);
  Command(kCardOverview);
  EXPECT_TRUE(window().IsOpen());
  EXPECT_EQ(window().ShownPosition(), 0);
}

TEST_F(CardWindowTest, AdresseAndDruckenTakeTheCardAsItStandsInTheWindow) {
  CardRecord c = MakeCard("Meier", "Hans");
  c.postStreet = "Hauptstr. 5";
  c.postPlz = "12345";
  c.postOrt = "Musterstadt";
  StoreCards({c});
  Browse();
  EXPECT_TRUE(window().Page(kCardPage1).Enabled(kIdCardAdresse));
  EXPECT_TRUE(window().Page(kCardPage1).Enabled(kIdCardDrucken));
  Page1().Fill(kIdTitel, "Dr.");  // not saved
  std::string text;
  Dialog* page1 = &window().Page(kCardPage1);
  platform.OnModal("DLG_ADRESSEN", [&text, page1](ScriptedDialog& d) {
    // The dialog must belong to the page it was opened from.
    EXPECT_EQ(d.dialog().Parent(), page1);
    text = d.Text(kAddressText);
    d.Press(kAddressCopy);
    d.Press(kResultAbbruch);
  });
  Page1().Press(kIdCardAdresse);
  EXPECT_EQ(
      text,
      "\r\n\r\n\r\nDr. Hans Meier\r\nHauptstr. 5\r\n\r\n12345 Musterstadt\r\n\r\n\r\n\r\n\r\n");
  // The clipboard gets the text without its final line break, which is the two characters cut off
  // here.
  EXPECT_EQ(platform.clipboard, text.substr(0, text.size() - 2));

  app.CreatePrinter();
  platform.Answer(kIdNo);  // the note is not printed
  Page1().Press(kIdCardDrucken);
  ASSERT_EQ(platform.printed.size(), 1u);
  const std::vector<std::string> lines = platform.printed[0].Lines(0);
  // The Titel comes from the window, as it has not been saved. Printing from the stored card would
  // leave out the Dr.
  EXPECT_EQ(lines.at(1), "Meier, Dr. Hans");
  EXPECT_EQ(lines.back(), "nicht mitgedruckt");
  // The temporary print file must be gone once the job is done.
  EXPECT_FALSE(dir.Exists("print.tmp"));
  // Neither stored anything: leaving the card still asks about the Titel.
  platform.Answer(kIdNo);
  Command(kCloseRequest);
  EXPECT_TRUE(Asked(kSaveQuestion));
}

}  // namespace
}  // namespace quend
