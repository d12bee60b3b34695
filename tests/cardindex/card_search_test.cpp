// The card search: the matcher over the cards in the index pass and the card pass, the search
// form, the hits in the list or the overview, and the hit mode of the card window.
#include "cardindex/card_search.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "card_window_fixture.h"
#include "shared/card_overview.h"

namespace quend {
namespace {

using namespace quend::literals;
using test::CardWindowFixture;
using test::MakeCard;
using test::ScriptedDialog;
using NameList = std::vector<std::string>;

// Takes the card by value and returns it, so a card can be built and given its Ort inside one
// StoreCards list.
CardRecord WithOrt(CardRecord c, const std::string& ort) {
  c.privatOrt = ort;
  return c;
}

class CardSearchTest : public CardWindowFixture {
 protected:
  // The NameList (or the sort names) of the hits, in hit order.
  NameList Search(CardSearchKind kind, const CardRecord& criteria) {
    CardSearchHits hits;
    EXPECT_TRUE(SearchCards(cards_, kind, criteria, hits).ok());
    EXPECT_EQ(hits.positions.size(), hits.lines.size());
    NameList names;
    for (int p : hits.positions) {
      CardRecord summary;
      cards_.ReadCardSummary(p, summary);
      names.push_back(summary.name.str());
    }
    return names;
  }
  static CardRecord Criteria(const std::string& name, const std::string& vorname = "") {
    CardRecord c;
    c.name = name;
    c.vorname = vorname;
    return c;
  }
  ScriptedDialog Form(int page = kCardPage1) { return ScriptedDialog(window().form().Page(page)); }
  // The search form opened, the Name filled and a button pressed.
  void SearchByName(const std::string& name, int button = kIdSearchSuchen) {
    Command(kCardSearch);
    ASSERT_TRUE(window().SearchMode());
    Form().Fill(kIdName, name);
    Form().Press(button);
  }
  // The list answers with the line chosen (0-based) and Ok, and tells the lines it showed.
  void PickIn(const std::string& list, int line, std::vector<std::string>* shown = nullptr) {
    platform.OnModal(list, [line, shown](ScriptedDialog& d) {
      if (shown) *shown = d.dialog().ListItems(kResultListBox);
      d.Select(kResultListBox, line);
      d.Press(kResultOk);
    });
  }
};

TEST(CardSearchFormTest, TheFormPagesCarryTheCardFieldsAndOnlyTheSearchButtons) {
  const DialogTemplate& p1 = CardPageTemplate(kCardPage1, CardPageKind::kSearch);
  const DialogTemplate& p2 = CardPageTemplate(kCardPage2, CardPageKind::kSearch);
  EXPECT_EQ(p1.name, "DLG_KARTEI1SUCHEN");
  EXPECT_EQ(p1.caption, "Quendelhof Karteisuche - Seite 1");
  EXPECT_EQ(p2.name, "DLG_KARTEI2SUCHEN");
  EXPECT_EQ(p2.caption, "Quendelhof Karteisuche - Seite 2");
  for (int page : {kCardPage1, kCardPage2}) {
    const DialogTemplate& t = CardPageTemplate(page, CardPageKind::kSearch);
    EXPECT_TRUE(CardPageFields(page, nullptr, CardPageKind::kSearch).Mismatches(t).empty());
    // The same fields with the same lengths as the card window's.
    for (const ControlTemplate& c : CardPageTemplate(page).controls)
      if (c.id >= 800 && c.id != kIdCardMarkierung) {
        const ControlTemplate* f = t.Find(c.id);
        ASSERT_NE(f, nullptr) << c.id;
        EXPECT_EQ(f->kind, c.kind) << c.id;
        EXPECT_EQ(f->limit, c.limit) << c.id;
      }
  }
  EXPECT_EQ(p1.Find(kIdSearchSuchen)->text, "&Suchen");
  EXPECT_TRUE(p1.Find(kIdSearchSuchen)->style & kDefaultButton);
  EXPECT_EQ(p1.Find(kIdSearchVergleich)->text, "&Vergleich");
  EXPECT_EQ(p1.Find(kIdSearchAehnlich)->text, "Ä&hnlich"_ansi);
  EXPECT_EQ(p1.Find(kIdCardAbbruch)->text, "&Abbruch");
  EXPECT_EQ(p1.Find(kIdCardSeite2)->text, "Seite &2");
  EXPECT_EQ(p2.Find(kIdCardSeite1)->text, "Seite &1");
  for (int id :
       {kIdCardSichern, kIdCardVor, kIdCardZurueck, kIdCardNeu, kIdCardKopie, kIdCardLoeschen,
        kIdCardAdresse, kIdCardDrucken, kIdCardFirstLetter, kIdCardLastLetter})
    EXPECT_EQ(p1.Find(id), nullptr) << id;
  EXPECT_EQ(p2.Find(kIdCardBemerkung), nullptr);
  EXPECT_EQ(p2.Find(kIdCardMarkierung), nullptr);
}

TEST_F(CardSearchTest, WildcardsAndSimilarityOverTheNames) {
  StoreCards({MakeCard("M\xFC"
                       "ller"),  // Müller
              MakeCard("M\xDCHLE"), MakeCard("Meier"), MakeCard("Maier"), MakeCard("Mayer"),
              MakeCard("Ma er"), MakeCard("Schmidt")});
  // The names are compared in order too: hits come in index order, where the blank puts "Ma er"
  // first.
  struct Case {
    CardSearchKind kind;
    const char* name;
    NameList found;
  };
  const Case cases[] = {
      {CardSearchKind::kSuchen, "m\xFC*", {"M\xFCller"}},  // ü is no Ü
      {CardSearchKind::kSuchen, "m*r", {"Ma er", "Maier", "Mayer", "Meier", "M\xFCller"}},
      {CardSearchKind::kSuchen, "Ma?er", {"Maier", "Mayer"}},  // a blank is no match for "?"
      {CardSearchKind::kSuchen, "meier", {"Meier"}},           // no wildcard: the whole name
      {CardSearchKind::kVergleich, "Meier", {"Maier", "Meier"}},
      {CardSearchKind::kSuchen,
       "",
       {"Ma er", "Maier", "Mayer", "Meier", "M\xDCHLE", "M\xFCller", "Schmidt"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Case is ignored for plain letters, so "meier" finds Meier, but not for umlauts. Vergleich
    // takes Maier for Meier but not Mayer.
    EXPECT_EQ(Search(c.kind, Criteria(c.name)), c.found);
    // The card pass (a further criterion that every card meets) finds the same.
    CardRecord withLand = Criteria(c.name);
    // The index entry holds no country, so this criterion forces the pass over the cards
    // themselves.
    withLand.land = "Germany";
    EXPECT_EQ(Search(c.kind, withLand), c.found);
  }
}

// "Ähnlich": Name and Vorname by their folded spelling or their sound, every other field by its
// folded spelling; the lines and their order are those of the other modes.
TEST_F(CardSearchTest, AehnlichFindsOtherSpellingsOfANameInBothPasses) {
  StoreCards({WithOrt(MakeCard("M\xFC"
                               "ller",
                               "J\xFCrgen"),
                      "K\xF6ln"),  // Müller, Jürgen, Köln
              WithOrt(MakeCard("Mueller", "Juergen"), "Koeln"), MakeCard("M\xF6ller", "Jens"),
              MakeCard("M\xDCHLE"), MakeCard("Meier", "Hans"), MakeCard("Mayer", "Hanns"),
              MakeCard("Meyr"), MakeCard("Maier"), MakeCard("Schmidt", "Hans")});
  struct Case {
    const char* name;
    const char* vorname;
    NameList found;
  };
  const Case cases[] = {
      {"M\xFCller", "", {"Mueller", "M\xF6ller", "M\xFCller"}},
      {"mueller", "", {"Mueller", "M\xF6ller", "M\xFCller"}},
      {"Meier", "", {"Maier", "Mayer", "Meier", "Meyr"}},
      {"Meier", "Hans", {"Mayer", "Meier"}},
      {"", "j\xFCrgen", {"Mueller", "M\xFCller"}},
      // With wildcards the spelling alone: mü* finds MÜHLE now, but not Möller.
      {"m\xFC*", "", {"Mueller", "M\xDCHLE", "M\xFCller"}},
      {"M?ller", "", {"M\xF6ller", "M\xFCller"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " " + c.vorname);
    EXPECT_EQ(Search(CardSearchKind::kAehnlich, Criteria(c.name, c.vorname)), c.found);
    CardRecord withLand = Criteria(c.name, c.vorname);
    withLand.land = "GERMANY";  // the card pass, and the land folded too
    EXPECT_EQ(Search(CardSearchKind::kAehnlich, withLand), c.found);
  }
  // The town is no name: folded, not by its sound.
  CardRecord inKoeln;
  inKoeln.privatOrt = "K\xD6LN";
  EXPECT_EQ(Search(CardSearchKind::kAehnlich, inKoeln), (NameList{"Mueller", "M\xFCller"}));
  inKoeln.privatOrt = "Kollen";
  EXPECT_TRUE(Search(CardSearchKind::kAehnlich, inKoeln).empty());

  // The form's third button runs it; the hit opens as with the other buttons.
  std::vector<std::string> shown;
  PickIn("DLG_CSEBOX", 1, &shown);
  SearchByName("Mayr", kIdSearchAehnlich);
  EXPECT_EQ(shown, (std::vector<std::string>{"Maier", "Mayer, Hanns", "Meier, Hans", "Meyr"}));
  EXPECT_FALSE(window().SearchMode());
  EXPECT_EQ(Page1().Text(kIdName), "Mayer");
  EXPECT_TRUE(window().hits().hitMode);
}

TEST_F(CardSearchTest, TheIndexPassFindsAnInstitutionByItsSortNameTheCardPassDoesNot) {
  // The first card has no Name, so its index entry carries the institution as sort name.
  StoreCards({MakeCard("", "", "Acme GmbH"), MakeCard("Berg", "Anna"),
              WithOrt(MakeCard("Cramer", "Anna"), "Bonn")});
  EXPECT_TRUE(IndexPassSuffices(Criteria("Acme*", "")));
  EXPECT_EQ(Search(CardSearchKind::kSuchen, Criteria("Acme*")), NameList{"Acme GmbH"});
  CardRecord inBonn = Criteria("Acme*");
  // An Ort criterion, even a bare "*", rules the index pass out. The card pass compares the Name
  // itself, which is empty on the Acme card, so the earlier hit is lost.
  inBonn.privatOrt = "*";
  EXPECT_FALSE(IndexPassSuffices(inBonn));
  EXPECT_TRUE(Search(CardSearchKind::kSuchen, inBonn).empty());

  // Vorname alone: the index; with the Ort: every field of the cards.
  EXPECT_EQ(Search(CardSearchKind::kSuchen, Criteria("", "anna")), (NameList{"Berg", "Cramer"}));
  CardRecord annaInBonn = Criteria("", "anna");
  annaInBonn.privatOrt = "bonn";
  // Berg has the Vorname but no Ort and drops out; "bonn" meets "Bonn" because case is ignored.
  EXPECT_EQ(Search(CardSearchKind::kSuchen, annaInBonn), NameList{"Cramer"});
  // The library searches the index only, whatever else the record holds.
  EXPECT_EQ(Search(CardSearchKind::kLibrary, annaInBonn), (NameList{"Berg", "Cramer"}));
}

// Makes one plain function for each member pointer. All of them have the type Setter whatever the
// type of the member, so a single constexpr table can hold them.
template <auto Member>
void Set(CardRecord& c, std::string_view text) {
  c.*Member = text;
}
using Setter = void (*)(CardRecord&, std::string_view);
// The index in this table gives each field its test text. The Name stands at index 4, which the
// test below skips by number, so a field put in before it has to move that number too.
constexpr Setter kEveryField[] = {
    Set<&CardRecord::institution1>,
    Set<&CardRecord::institution2>,
    Set<&CardRecord::institution3>,
    Set<&CardRecord::anrede>,
    Set<&CardRecord::name>,
    Set<&CardRecord::vorname>,
    Set<&CardRecord::titel>,
    Set<&CardRecord::amtsbezeichnung>,
    Set<&CardRecord::geb>,
    Set<&CardRecord::postStreet>,
    Set<&CardRecord::postPlz>,
    Set<&CardRecord::postOrt>,
    Set<&CardRecord::hausStreet>,
    Set<&CardRecord::hausPlz>,
    Set<&CardRecord::hausOrt>,
    Set<&CardRecord::privatStreet>,
    Set<&CardRecord::privatPlz>,
    Set<&CardRecord::privatOrt>,
    Set<&CardRecord::land>,
    Set<&CardRecord::vorwahlDienst>,
    Set<&CardRecord::telefon1Dienst>,
    Set<&CardRecord::telefon2Dienst>,
    Set<&CardRecord::zentrale>,
    Set<&CardRecord::faxDienst>,
    Set<&CardRecord::vorwahlPrivat>,
    Set<&CardRecord::telefon1Privat>,
    Set<&CardRecord::telefon2Privat>,
    Set<&CardRecord::faxPrivat>,
    Set<&CardRecord::mobil1>,
    Set<&CardRecord::mobil2>,
    Set<&CardRecord::email>,
};

TEST_F(CardSearchTest, EachOfThe31FieldsIsACriterionOfItsOwnField) {
  // Every field holds its own text, so that a field read at the wrong place fails.
  CardRecord full;
  // Field i gets "v" and its index: institution1 holds "v0", land "v18", email "v30". The Name is
  // then overwritten, as the result is recognised by it.
  for (size_t i = 0; i < std::size(kEveryField); ++i) kEveryField[i](full, "v" + std::to_string(i));
  full.name = "Voll";
  StoreCards({full, MakeCard("Leer")});
  for (size_t i = 0; i < std::size(kEveryField); ++i) {
    SCOPED_TRACE(i);
    if (i == 4) continue;  // the Name, which the cards need apart
    CardRecord criteria;
    // The capital V also shows that the card pass ignores case.
    kEveryField[i](criteria, "V" + std::to_string(i));
    EXPECT_EQ(Search(CardSearchKind::kSuchen, criteria), NameList{"Voll"});
    // "?" stands for exactly one character, so "v1?" does not match the "v1" of its own field. It
    // would match the "v10" to "v19" of others, so a mixed-up field would show here.
    kEveryField[i](criteria, "v" + std::to_string(i) + "?");
    EXPECT_TRUE(Search(CardSearchKind::kSuchen, criteria).empty());
  }
}

TEST_F(CardSearchTest, TheCardPassTestsEveryFieldAndPassesDeletedCards) {
  CardRecord a = MakeCard("Adam", "", "", "24.12.1960");
  a.email = "adam@example.de";
  a.mobil2 = "0170 1";
  CardRecord b = MakeCard("Berg");
  b.email = "berg@example.de";
  CardRecord c = MakeCard("Cramer");
  c.email = "cramer@example.de";
  StoreCards({a, b, c});
  ASSERT_EQ(cards_.DeleteCard(2).status, CardStatus::kFound);
  CardRecord mail;
  mail.email = "*@example.de";
  EXPECT_EQ(Search(CardSearchKind::kSuchen, mail), (NameList{"Adam", "Cramer"}));
  CardRecord mobile;
  mobile.mobil2 = "0170*";
  EXPECT_EQ(Search(CardSearchKind::kSuchen, mobile), NameList{"Adam"});
  // The birth date as the card holds it, two-digit year.
  CardRecord born;
  born.geb = "24.12.60";
  EXPECT_EQ(Search(CardSearchKind::kSuchen, born), NameList{"Adam"});
  // Vergleich: an empty field matches no criterion.
  CardRecord similar;
  similar.mobil2 = "0170 2";
  EXPECT_EQ(Search(CardSearchKind::kVergleich, similar), NameList{"Adam"});

  // A card file that cannot be read is a failure, not an empty result.
  std::filesystem::remove(dir.File("kartei.dat"));
  CardSearchHits hits;
  EXPECT_FALSE(SearchCards(cards_, CardSearchKind::kSuchen, mail, hits).ok());
  EXPECT_TRUE(hits.positions.empty());
}

TEST_F(CardSearchTest, TheMailSearchUsesTheAddressAsThePrivateAddress) {
  ExchangeRecord r;
  r.institution1 = "Stadtwerke";
  r.name = "Berg";
  r.street = "Hauptstr. 5";
  r.plz = "53111";
  r.ort = "Bonn";
  r.land = "Schweiz";
  // This text must reach no criterion, since a condition the user never set could exclude the
  // right card.
  r.extra1 = "nicht gesucht";
  const CardRecord c = MailSearchCriteria(r);
  EXPECT_EQ(c.institution1, "Stadtwerke");
  EXPECT_EQ(c.privatStreet, "Hauptstr. 5");
  EXPECT_EQ(c.privatPlz, "53111");
  EXPECT_EQ(c.privatOrt, "Bonn");
  EXPECT_EQ(c.land, "Schweiz");
  EXPECT_EQ(c.postOrt, "");
  EXPECT_EQ(c.vorwahlDienst, "");
  // From the same record the library takes the Name but not the institution.
  const CardRecord l = LibrarySearchCriteria(r);
  EXPECT_EQ(l.name, "Berg");
  EXPECT_EQ(l.institution1, "");
}

// The form stands where the card window stands: centred on the screen, at its left or top edge
// when the screen is smaller than the page.
TEST_F(CardSearchTest, TheWindowAndTheFormStandCentredOnTheScreen) {
  StoreCards({MakeCard("Adam")});
  const struct {
    uint16_t code;
    Size screen;
  } cases[] = {{kCardNew, {1024, 768}},
               {kCardSearch, {1024, 768}},
               {kCardNew, {100, 80}},
               {kCardSearch, {100, 80}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.code) + " on " + std::to_string(c.screen.width));
    platform.screen = c.screen;
    Command(c.code);
    Dialog& page =
        c.code == kCardSearch ? window().form().Page(kCardPage1) : window().Page(kCardPage1);
    const Rect at = page.NormalPlacement();
    const int width = at.right - at.left, height = at.bottom - at.top;
    ASSERT_GT(width, 0);
    EXPECT_EQ(at.left, std::max(0, (c.screen.width - width) / 2));
    EXPECT_EQ(at.top, std::max(0, (c.screen.height - height) / 2));
    ASSERT_TRUE(window().CloseRequest());
  }
}

TEST_F(CardSearchTest, TheFormStartsWithoutACountryAndSearchesWhatItsPagesHold) {
  CardRecord berg = WithOrt(MakeCard("Berg", "Anna"), "Bonn");
  berg.email = "anna@berg.de";
  StoreCards({MakeCard("Adam"), berg, WithOrt(MakeCard("Cramer", "Anna"), "Bonn")});
  Command(kCardSearch);
  ASSERT_TRUE(window().SearchMode());
  // This wrapper belongs to page 1 and is used again after the detour over page 2.
  ScriptedDialog form = Form();
  EXPECT_EQ(form.Name(), "DLG_KARTEI1SUCHEN");
  EXPECT_EQ(form.Text(kIdLand), "");
  EXPECT_EQ(form.Focused(), kIdName);
  // No card is shown, hence 0000, while the second number counts the three stored cards.
  EXPECT_EQ(form.Text(kIdCardCounter), "0000 / 0003");
  // The criteria of both pages: the Vorname typed on page 2, the e-mail there too.
  form.Fill(kIdPrivatOrt, "Bonn");
  form.Press(kIdCardSeite2);
  ASSERT_EQ(window().form().ShownPage(), kCardPage2);
  EXPECT_EQ(Form(kCardPage2).Name(), "DLG_KARTEI2SUCHEN");
  // The Vorname lies on both pages, and its control on page 2 has the page 1 id plus an offset.
  // Going back must carry the text over to page 1, which is checked after the switch.
  Form(kCardPage2).Fill(kIdVorname + kIdCardPage2Offset, "Anna");
  Form(kCardPage2).Fill(kIdEmail, "*@berg.de");
  Form(kCardPage2).Press(kIdCardSeite1);
  EXPECT_EQ(form.Text(kIdVorname), "Anna");
  std::vector<std::string> shown;
  PickIn("DLG_CSEBOX", 0, &shown);
  form.Press(kIdSearchSuchen);
  // Cramer meets Ort and Vorname but has no e-mail, so the criteria of both pages were joined.
  // Even a single hit goes through the list.
  EXPECT_EQ(shown, std::vector<std::string>{"Berg, Anna"});
  EXPECT_FALSE(window().SearchMode());
  ASSERT_TRUE(window().IsOpen());
  EXPECT_EQ(Page1().Text(kIdName), "Berg");
  EXPECT_EQ(Page1().Name(), "DLG_KARTEI1");
  EXPECT_TRUE(platform.Messages().empty());  // no save question on leaving the form

  // "Abbruch" of the form searches nothing.
  Command(kCloseRequest);
  Command(kCardSearch);
  // "*" would find cards if the search ran, so the unchanged count of one modal proves that
  // Abbruch started none.
  Form().Fill(kIdName, "*");
  Form().Press(kIdCardAbbruch);
  EXPECT_FALSE(window().IsOpen());
  EXPECT_EQ(platform.ModalsRun().size(), 1u);
}

TEST_F(CardSearchTest, TheHitsSteerVorAndZurueckUpToTheirEnds) {
  StoreCards({MakeCard("Maier"), MakeCard("Mayer"), MakeCard("Meier"), MakeCard("Moser"),
              MakeCard("Mueller"), MakeCard("Munk"), MakeCard("Ott")});
  // The hits: positions 1 to 5.
  PickIn("DLG_CSEBOX", 2);
  SearchByName("M*er");
  ASSERT_TRUE(window().IsOpen());
  EXPECT_EQ(Page1().Text(kIdName), "Meier");
  EXPECT_TRUE(window().hits().hitMode);
  Page1().Press(kIdCardVor);
  EXPECT_EQ(Page1().Text(kIdName), "Moser");
  Page1().Press(kIdCardVor);
  EXPECT_EQ(Page1().Text(kIdName), "Mueller");
  Page1().Press(kIdCardVor);  // the last hit again, not Munk
  EXPECT_EQ(Page1().Text(kIdName), "Mueller");
  for (int i = 0; i < 5; ++i) Page1().Press(kIdCardZurueck);
  EXPECT_EQ(Page1().Text(kIdName), "Maier");
  EXPECT_EQ(platform.beeps, 0);

  // A hit deleted behind the window's back is passed; at the end the shown card stays.
  ASSERT_EQ(cards_.DeleteCard(2).status, CardStatus::kFound);
  Page1().Press(kIdCardVor);
  EXPECT_EQ(Page1().Text(kIdName), "Meier");
  ASSERT_EQ(cards_.DeleteCard(4).status, CardStatus::kFound);
  ASSERT_EQ(cards_.DeleteCard(5).status, CardStatus::kFound);
  Page1().Press(kIdCardVor);
  EXPECT_EQ(Page1().Text(kIdName), "Meier");
  EXPECT_EQ(platform.beeps, 1);
  // A new card in the hit mode has no hit before or after it.
  Page1().Press(kIdCardNeu);
  Page1().Press(kIdCardZurueck);
  Page1().Press(kIdCardVor);
  EXPECT_EQ(window().ShownPosition(), 0);
  EXPECT_EQ(platform.beeps, 3);
  // Closing ends the hit mode.
  Command(kCloseRequest);
  EXPECT_FALSE(window().hits().hitMode);
}

TEST_F(CardSearchTest, SixteenHitsGoToTheOverviewFifteenToTheList) {
  std::vector<CardRecord> cards;
  for (char c = 'A'; c < 'A' + 16; ++c) cards.push_back(MakeCard(std::string(1, c) + "er"));
  cards.push_back(MakeCard("Zorn"));
  StoreCards(cards);
  std::vector<std::string> shown;
  platform.OnModal("DLG_KARTEIUEBERSICHT", [&shown](ScriptedDialog& d) {
    d.Press(kOverviewLetterA + 2);  // "C"
    shown = d.dialog().ListItems(kResultListBox);
    d.Select(kResultListBox, 0);
    d.Press(kResultOk);
  });
  SearchByName("*er");
  EXPECT_EQ(shown, std::vector<std::string>{"Cer"});
  ASSERT_TRUE(window().IsOpen());
  EXPECT_EQ(Page1().Text(kIdName), "Cer");
  EXPECT_EQ(window().ShownPosition(), 3);
  Page1().Press(kIdCardVor);
  EXPECT_EQ(Page1().Text(kIdName), "Der");

  Command(kCloseRequest);
  PickIn("DLG_CSEBOX", 14);
  SearchByName("?er");  // 16 hits again
  EXPECT_EQ(platform.ModalsRun().back(), "DLG_KARTEIUEBERSICHT");
  ASSERT_EQ(cards_.DeleteCard(1).status, CardStatus::kFound);
  Command(kCloseRequest);
  SearchByName("?er");  // 15 hits
  EXPECT_EQ(platform.ModalsRun().back(), "DLG_CSEBOX");
  EXPECT_EQ(Page1().Text(kIdName), "Per");
}

TEST_F(CardSearchTest, NoHitAsksForANewCardAndVergleichFindsSimilarNames) {
  StoreCards({MakeCard("Maier")});
  platform.Answer(kIdYes);
  SearchByName("Schmidt");
  EXPECT_EQ(platform.Messages().at(0).text,
            "Es wurden keine Einträge gefunden.\rNeuen Eintrag anlegen ?"_ansi);
  ASSERT_TRUE(window().IsOpen());
  EXPECT_EQ(window().ShownPosition(), 0);
  // An empty result must not leave the window in the hit mode, where the new card would have no
  // neighbours to step to.
  EXPECT_FALSE(window().hits().hitMode);
  EXPECT_EQ(Page1().Text(kIdLand), "Germany");  // a new card's country

  Command(kCloseRequest);
  PickIn("DLG_CSEBOX", 0);
  // "Meier" has no wildcard, so Suchen would need the whole name; the Vergleich button finds Maier
  // by similarity.
  SearchByName("Meier", kIdSearchVergleich);
  EXPECT_EQ(Page1().Text(kIdName), "Maier");
  // A search through the window leaves the list order empty behind it.
  EXPECT_EQ(app.lists().ListOrder, "");
}

TEST_F(CardSearchTest, ASearchRequestOfTheMailLogFindsTheCardByItsAddress) {
  // Name and Vorname are the same on both cards, so only the Ort of the request can tell them
  // apart.
  StoreCards(
      {WithOrt(MakeCard("Berg", "Anna"), "Bonn"), WithOrt(MakeCard("Berg", "Anna"), "Köln"_ansi)});
  ExchangeRecord& r = app.exchange();
  r.name = "Berg";
  r.ort = "bonn";
  Post(kExchangeMail, kRequestSearchCards);
  std::vector<std::string> shown;
  PickIn("DLG_CSEBOX", 0, &shown);
  Tick();
  EXPECT_EQ(shown.size(), 1u);
  ASSERT_TRUE(window().IsOpen());
  EXPECT_EQ(Page1().Text(kIdPrivatOrt), "Bonn");
  // Nothing was changed on the card, yet Sichern still answers the request and closes the window.
  Page1().Press(kIdCardSichern);
  EXPECT_FALSE(window().IsOpen());
  EXPECT_EQ(app.exchange().addressee, kExchangeMail);
  EXPECT_EQ(app.exchange().request, kRequestAddress);
  // The card's own spelling goes back, not the "bonn" of the request.
  EXPECT_EQ(app.exchange().ort, "Bonn");

  // A search left without a choice ends the request.
  ClearExchange(app.exchange());
  app.exchange().name = "Niemand";
  Post(kExchangeLibrary, kRequestSearchCards);
  // No card fits "Niemand", so the question about a new entry appears, and No to it releases the
  // record.
  platform.Answer(kIdNo);
  Tick();
  EXPECT_EQ(app.exchange().addressee, kExchangeNobody);
  EXPECT_EQ(commands.requests().pendingRequester, 0);
}

TEST_F(CardSearchTest, TheListOfAllCardsGoesToTheOverviewFromSixteenCards) {
  std::vector<CardRecord> cards;
  // Numbers from 10 to 25 keep two digits, so the order of the names is the order of the numbers.
  for (int i = 0; i < 16; ++i) cards.push_back(MakeCard("Name" + std::to_string(10 + i)));
  StoreCards(cards);
  PickIn("DLG_KARTEIUEBERSICHT", 15);
  Command(kCardOverview);
  ASSERT_TRUE(window().IsOpen());
  EXPECT_EQ(Page1().Text(kIdName), "Name25");
  Command(kCloseRequest);

  // The pick list of a request alike.
  Post(kExchangeMail, kRequestPickCard);
  PickIn("DLG_KARTEIUEBERSICHT", 1);
  Tick();
  EXPECT_EQ(app.exchange().request, kRequestAddress);
  EXPECT_EQ(app.exchange().name, "Name11");
}

}  // namespace
}  // namespace quend

namespace quend {
namespace {

// Ctrl+L in the card window prints the address list: of the hits while the window steps
// through them, in the index's order, else of every card.
TEST_F(CardSearchTest, TheAddressListIsOfTheHitsOrOfTheWholeIndex) {
  app.CreatePrinter();
  StoreCards({MakeCard("Meier", "Hans"), MakeCard("Schmidt", "Eva"), MakeCard("Maier", "Anna")});
  auto names = [](const test::PrintedDocument& doc) {
    NameList found;
    for (const auto& page : doc.pages)
      for (const test::CanvasOp& op : page)
        if (op.kind == test::CanvasOp::Kind::kText && op.font.weight == 700 &&
            op.text.find(", ") != std::string::npos)
          found.push_back(op.text);
    return found;
  };
  PickIn("DLG_CSEBOX", 0);
  SearchByName("M?ier", kIdSearchAehnlich);
  ASSERT_TRUE(window().hits().hitMode);
  EXPECT_TRUE(Page1().Key('L', kModControl));
  ASSERT_EQ(platform.printed.size(), 1u);
  EXPECT_EQ(platform.printed[0].title, "Adressliste - Suchergebnis");
  EXPECT_EQ(names(platform.printed[0]), (NameList{"Maier, Anna", "Meier, Hans"}));

  window().hits().End();
  EXPECT_TRUE(Page1().Key('L', kModControl));
  ASSERT_EQ(platform.printed.size(), 2u);
  EXPECT_EQ(platform.printed[1].title, "Adressliste");
  EXPECT_EQ(names(platform.printed[1]), (NameList{"Maier, Anna", "Meier, Hans", "Schmidt, Eva"}));
}

}  // namespace
}  // namespace quend
