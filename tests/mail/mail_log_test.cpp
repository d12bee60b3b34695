/*
 * Drives the mail log as a user would: a menu command opens a dialog, Open() fetches the current
 * one, and fields are filled and buttons pressed. Results are read from the dialog, the stored
 * letters, the recorded messages and the exchange record shared with the other books. Message
 * answers and handlers for modal dialogs have to be set up before the press that needs them,
 * because the question is asked and answered within that press.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "mail_fixture.h"
#include "shared/exchange_record.h"
#include "shared/result_list.h"
#include "support/file_faults.h"

namespace quend::test {
namespace {

class MailLogTest : public MailFixture {
 protected:
  // 47 incoming letters, the last one shown.
  void ShowLastOf47() {
    std::vector<MailRecord> letters(47, MakeMail("Meier"));
    StoreIncoming(letters);
    mail.Command(kMailBrowseIncoming);
    // Browsing starts at letter 1, so 46 steps lead to letter 47.
    for (int i = 1; i < 47; ++i) Open().Press(kIdMailVor);
    ASSERT_EQ(Header(), "0047 / 0047");
  }
  const ExchangeRecord& X() { return app.exchange(); }
};

TEST_F(MailLogTest, NeuOnTheLastRecordShowsTheNextNumberAndSichernAppendsIt) {
  ShowLastOf47();
  Open().Press(kIdMailNeu);
  // The first number is the letter shown, the second the count in the file; 48 of 47 means that
  // nothing is stored until Sichern.
  EXPECT_EQ(Header(), "0048 / 0047");
  EXPECT_EQ(Open().Text(kIdEingang), "01.03.96");
  EXPECT_EQ(Open().Text(kIdName), "");
  EXPECT_TRUE(platform.Messages().empty()) << "nothing was changed";
  Open().Fill(kIdName, "Berg");
  Open().Press(kIdMailSichern);
  EXPECT_EQ(Header(), "0048 / 0048");
  EXPECT_EQ(Stored(kMailIncoming, 48).name, "Berg");
  EXPECT_EQ(Stored(kMailIncoming, 48).eingang, "01.03.96");
  ASSERT_NE(mail.OpenDialog(), nullptr) << "the dialog stays open after Sichern";
  EXPECT_EQ(Open().Name(), "DLG_POSTEIN");
}

TEST_F(MailLogTest, TheChangeCheckAsksBeforeVorAndCancelKeepsTheInput) {
  StoreIncoming({MakeMail("Meier"), MakeMail("Berg")});
  mail.Command(kMailBrowseIncoming);
  Open().Fill(kIdVermerk, "dringend");
  // Cancel has to stop both the saving and the step to the next letter.
  platform.Answer(kIdCancel);
  Open().Press(kIdMailVor);
  ASSERT_EQ(platform.Messages().size(), 1u);
  const RecordedMessage& q = platform.Messages()[0];
  EXPECT_EQ(q.text, "\xC4nderungen wurden vorgenommen. Speichern ?");
  EXPECT_EQ(q.caption, "Kartei");
  EXPECT_EQ(q.buttons, MbButtons::kYesNoCancel);
  EXPECT_EQ(q.icon, MbIcon::kStop);
  EXPECT_EQ(Header(), "0001 / 0002");
  EXPECT_EQ(Open().Text(kIdVermerk), "dringend");

  platform.Answer(kIdNo);  // not saved, on to the next letter
  Open().Press(kIdMailVor);
  EXPECT_EQ(Open().Text(kIdName), "Berg");
  // The answer No dropped "dringend" for good: the stored letter is as it was before.
  EXPECT_EQ(Stored(kMailIncoming, 1).vermerk, "");

  Open().Fill(kIdVermerk, "erledigt");
  platform.Answer(kIdYes);  // saved, then back
  Open().Press(kIdMailZurueck);
  EXPECT_EQ(Open().Text(kIdName), "Meier");
  EXPECT_EQ(Stored(kMailIncoming, 2).vermerk, "erledigt");
}

TEST_F(MailLogTest, VorAndZurueckBeyondTheEndsOnlyBeep) {
  StoreIncoming({MakeMail("Meier"), MakeMail("Berg")});
  mail.Command(kMailBrowseIncoming);
  // Nothing was changed, so the first letter has no step back and nothing to ask about.
  Open().Press(kIdMailZurueck);
  EXPECT_EQ(platform.beeps, 1);
  Open().Press(kIdMailVor);
  Open().Fill(kIdBetreff, "ungesichert");
  // Even with No as the answer the typed text must stay, because there is no next letter to
  // replace it with.
  platform.Answer(kIdNo);
  Open().Press(kIdMailVor);
  EXPECT_EQ(platform.beeps, 2);
  EXPECT_EQ(Header(), "0002 / 0002");
  EXPECT_EQ(Open().Text(kIdBetreff), "ungesichert");
}

TEST_F(MailLogTest, SavingPostsTheCalendarNoticeOfItsKindWithOrWithoutADate) {
  // The kind of letter decides the request: outgoing letters await a reply, incoming ones have to
  // be answered. The date has no say in it, so an empty one still posts the notice.
  struct Case {
    uint16_t command;
    const char* antwort;
    uint16_t request;
  } cases[] = {
      {kMailNewOutgoing, "15.01.96", kRequestReplyAwaited},
      {kMailNewOutgoing, "", kRequestReplyAwaited},
      {kMailNewIncoming, "heute", kRequestReplyBy},  // a keyword becomes its date
  };
  StoreIncoming({});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.antwort);
    mail.Command(c.command);
    Open().Fill(kIdName, "Meier");
    Open().Fill(kIdVorname, "Anna");
    Open().Fill(kIdInstitution1, "Stadtwerke");
    Open().Fill(kIdInstitution2, "Abt. 3");
    Open().Fill(kIdAntwort, c.antwort);
    Open().Press(kIdMailSichern);
    EXPECT_EQ(X().addressee, kExchangeCalendar);
    EXPECT_EQ(X().sender, kExchangeMail);
    EXPECT_EQ(X().request, c.request);
    EXPECT_EQ(X().name, "Meier");
    EXPECT_EQ(X().vorname, "Anna");
    EXPECT_EQ(X().institution1, "Stadtwerke");
    EXPECT_EQ(X().institution2, "Abt. 3");
    // The keyword arrives as the clock's day, the other dates just as they were typed.
    EXPECT_EQ(X().date, std::string(c.antwort) == "heute" ? "01.03.96" : c.antwort);
    EXPECT_TRUE(X().street.empty());
    // The dialog is closed and the record emptied, so the next case can't pass on what this one
    // left behind.
    mail.Command(kCloseRequest);
    ClearExchange(app.exchange());
  }
  EXPECT_EQ(mail.files().Count(kMailOutgoing), 2u);
  EXPECT_TRUE(platform.ModalsRun().empty()) << "no date needed a correction";
}

TEST_F(MailLogTest, DatesAreCheckedAndACancelledCorrectionSavesNothing) {
  StoreIncoming({});
  mail.Command(kMailNewIncoming);
  Open().Fill(kIdSchreiben, "1.5.1996");  // ten characters fit
  EXPECT_EQ(Open().Text(kIdSchreiben), "1.5.1996");
  // The year is missing, so this date needs the correction dialog; "x" below is no date at all.
  Open().Fill(kIdSchreiben, "28.2");
  Open().Fill(kIdAntwort, "x");
  // The first date is corrected at once; the second correction is cancelled.
  platform.OnModal("DLG_DATKORREKTUR", [](ScriptedDialog& d) { d.Press(124); });
  platform.OnModal("DLG_DATKORREKTUR", [](ScriptedDialog& d) { d.Press(111); });
  Open().Press(kIdMailSichern);
  // One cancelled correction stops the whole save: no letter is stored, no notice is posted, and
  // the dialog keeps the input.
  EXPECT_EQ(mail.files().Count(kMailIncoming), 0u);
  EXPECT_EQ(X().addressee, kExchangeNobody);
  EXPECT_EQ(Open().Text(kIdAntwort), "x");

  // An empty date passes, which leaves only Schreiben to be corrected and one handler to set up.
  Open().Fill(kIdAntwort, "");
  platform.OnModal("DLG_DATKORREKTUR", [](ScriptedDialog& d) { d.Press(124); });
  Open().Press(kIdMailSichern);
  EXPECT_EQ(Stored(kMailIncoming, 1).schreiben, "28.02.96");
  EXPECT_EQ(Open().Text(kIdSchreiben), "28.02.96") << "the letter is shown as saved";

  // A four-digit year reaches the correction whole and is stored with two digits.
  mail.Command(kMailNewIncoming);
  Open().Fill(kIdSchreiben, "01.05.1996");
  std::string proposed;
  // The handler runs inside the press below, so the proposal is filled in by the time it is
  // compared.
  platform.OnModal("DLG_DATKORREKTUR", [&](ScriptedDialog& d) {
    proposed = d.Text(102);  // the proposal
    d.Press(124);
  });
  Open().Press(kIdMailSichern);
  EXPECT_EQ(proposed, "01.05.96");
  EXPECT_EQ(Stored(kMailIncoming, 2).schreiben, "01.05.96");
}

TEST_F(MailLogTest, AbsenderAndEmpfaengerAskTheCardIndexAndItsAnswerFillsTheAddress) {
  StoreIncoming({});
  mail.Command(kMailNewOutgoing);
  // With no address to search for, the card index is asked to let the user pick a card; once a
  // name or town is filled in, the same button asks for a search.
  Open().Press(kIdEmpfaenger);
  EXPECT_EQ(X().addressee, kExchangeCardIndex);
  EXPECT_EQ(X().sender, kExchangeMail);
  EXPECT_EQ(X().request, kRequestPickCard) << "all address fields empty";

  Open().Fill(kIdName, "Meier");
  Open().Fill(kIdPostOrt, "Kiel");
  Open().Fill(kIdBetreff, "Angebot");
  Open().Press(kIdEmpfaenger);
  EXPECT_EQ(X().request, kRequestSearchCards);
  EXPECT_EQ(X().name, "Meier");
  EXPECT_EQ(X().ort, "Kiel");

  // The card index answers with the picked card's address.
  ExchangeRecord& x = app.exchange();
  // The record still holds the search just posted. It is emptied first, so that none of its texts
  // pass for part of the answer.
  ClearExchange(x);
  x.name = "Meyer";
  x.vorname = "Jan";
  x.institution1 = "Werft";
  x.street = "Kai 1";
  x.plz = "24103";
  x.ort = "Kiel";
  x.land = "Germany";
  x.anrede = "Herrn";
  PostExchange(x, kExchangeMail, kExchangeCardIndex, kRequestAddress);
  // Typed after the answer was posted but before it is handled: only the address fields may be
  // overwritten, so this has to survive.
  Open().Fill(kIdVermerk, "getippt");
  mail.HandleExchange(x);
  EXPECT_EQ(x.addressee, kExchangeNobody);
  EXPECT_EQ(Open().Text(kIdName), "Meyer");
  EXPECT_EQ(Open().Text(kIdVorname), "Jan");
  EXPECT_EQ(Open().Text(kIdAnrede), "Herrn");
  EXPECT_EQ(Open().Text(kIdPostStreet), "Kai 1");
  EXPECT_EQ(Open().Text(kIdLand), "Germany");
  EXPECT_EQ(Open().Text(kIdBetreff), "Angebot");
  EXPECT_EQ(Open().Text(kIdVermerk), "getippt");
  EXPECT_EQ(Open().dialog().Template().name, "DLG_POSTAUS");
}

TEST_F(MailLogTest, EveryRecordAddressedToTheMailLogIsCleared) {
  StoreIncoming({});
  ExchangeRecord& x = app.exchange();
  // No dialog is open, and the requests are an address, one meant for the card index and an
  // unknown number. Each has to be cleared all the same, or the record would stay addressed to the
  // mail log.
  for (uint16_t request : {uint16_t{kRequestAddress}, uint16_t{kRequestPickCard}, uint16_t{99}}) {
    x.name = "Meier";
    PostExchange(x, kExchangeMail, kExchangeCardIndex, request);
    mail.HandleExchange(x);
    EXPECT_EQ(x.addressee, kExchangeNobody) << request;
    EXPECT_TRUE(x.name.empty());
  }
  PostExchange(x, kExchangeCalendar, kExchangeMail, kRequestReplyBy);
  mail.HandleExchange(x);
  EXPECT_EQ(x.addressee, kExchangeCalendar) << "another book's post stays";
}

TEST_F(MailLogTest, CloseRequestAsksAboutChangesAndCancelKeepsTheDialog) {
  StoreIncoming({MakeMail("Meier")});
  // 0 lets the close go ahead, -1 further down refuses it because the user cancelled.
  EXPECT_EQ(mail.Command(kCloseRequest), 0) << "nothing open";
  mail.Command(kMailBrowseIncoming);
  EXPECT_EQ(mail.Command(kCloseRequest), 0);
  EXPECT_EQ(mail.OpenDialog(), nullptr);

  mail.Command(kMailBrowseIncoming);
  Open().Fill(kIdName, "Maier");
  platform.Answer(kIdCancel);
  EXPECT_EQ(mail.Command(kCloseRequest), -1);
  // A new entry first has to close the open dialog, which asks again and therefore needs an answer
  // of its own.
  platform.Answer(kIdCancel);
  mail.Command(kMailNewOutgoing);  // dropped: the dialog stays
  EXPECT_EQ(Open().Name(), "DLG_POSTEIN");
  EXPECT_EQ(Open().Text(kIdName), "Maier");
  platform.Answer(kIdNo);
  Open().Close();
  EXPECT_EQ(mail.OpenDialog(), nullptr);
  EXPECT_EQ(Stored(kMailIncoming, 1).name, "Meier");
}

// While the program is being ended nothing asks: a letter whose date would need the correction
// is not stored at all, one that passes its checks is stored without the question.
TEST_F(MailLogTest, TerminationStoresWithoutAskingWhatNeedsNoAnswer) {
  StoreIncoming({MakeMail("Meier")});
  mail.Command(kMailBrowseIncoming);
  Open().Fill(kIdName, "Maier");
  Open().Fill(kIdSchreiben, "28.2");
  platform.RaiseTermination();
  // The incomplete date would need the correction, which can't be asked for now, so the close is
  // refused and the old letter stays in the file.
  EXPECT_EQ(mail.Command(kCloseRequest), -1);
  EXPECT_EQ(Stored(kMailIncoming, 1).name, "Meier");
  EXPECT_TRUE(platform.ModalsRun().empty()) << "the correction is not shown";

  // A complete date needs no correction, so the same close now stores the changed name without
  // asking.
  Open().Fill(kIdSchreiben, "28.02.96");
  EXPECT_EQ(mail.Command(kCloseRequest), 0);
  EXPECT_EQ(Stored(kMailIncoming, 1).name, "Maier");
  EXPECT_EQ(mail.OpenDialog(), nullptr);
  EXPECT_TRUE(platform.Messages().empty()) << "no save question";
}

TEST_F(MailLogTest, BrowsingAnEmptyFileOpensANewEntry) {
  StoreOutgoing({});
  mail.Command(kMailBrowseOutgoing);
  EXPECT_EQ(Open().Name(), "DLG_POSTAUS");
  // Letter 1 of 0: the entry to be written would be the first in the file.
  EXPECT_EQ(Header(), "0001 / 0000");
  EXPECT_EQ(Open().Focused(), kIdName);
  // The date of receipt can't be filled in for an outgoing letter.
  EXPECT_FALSE(Open().dialog().Enabled(kIdEingang));
}

// A write that fails at its flush may be in the file all the same: a letter reported as not
// saved, new or changed, is taken back, and saving it again stores it once.
TEST_F(MailLogTest, ALetterNotSavedIsNotLeftInTheFile) {
  StoreIncoming({MakeMail("Meier")});
  // The order matters: the first case appends letter 2, the second changes letter 1 and relies on
  // both being there when it counts two letters.
  const struct {
    uint16_t command;
    const char* name;
    int32_t stored;  // where Sichern puts it in the end
  } cases[] = {{kMailNewIncoming, "Berg", 2}, {kMailBrowseIncoming, "Maier", 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    platform.ClearMessages();
    mail.Command(c.command);
    Open().Fill(kIdName, c.name);
    // Taken after the dialog is filled and before the save, so it is the state the failed save has
    // to restore.
    const std::string before = dir.Read("poe1996.dat");
    {
      // The fault lasts only for this block; the second Sichern below writes undisturbed.
      FileFaults faults;
      faults.FailAt(2, EIO, false);  // the flush after the write
      Open().Press(kIdMailSichern);
      // Without this check a fault that never struck would make the test prove nothing.
      ASSERT_TRUE(faults.Hit());
    }
    EXPECT_TRUE(dir.Read("poe1996.dat") == before) << "the file as it was";
    ASSERT_EQ(platform.Messages().size(), 1u);
    EXPECT_EQ(platform.Messages()[0].caption, "Quendelhof - Fehler");
    EXPECT_EQ(X().addressee, kExchangeNobody) << "no notice for a letter not saved";
    EXPECT_EQ(Open().Text(kIdName), c.name);

    // The input is still in the dialog, so pressing again is enough. A remnant of the failed
    // append would show here as a third letter.
    Open().Press(kIdMailSichern);
    EXPECT_EQ(mail.files().Count(kMailIncoming), 2u);
    EXPECT_EQ(Stored(kMailIncoming, c.stored).name, c.name);
    ClearExchange(app.exchange());
  }
  EXPECT_EQ(Stored(kMailIncoming, 2).name, "Berg");
}

// Four digits are a minimum width, not a limit: 12 is filled up to 0012, while 10000 keeps its
// five.
TEST(MailHeaderTest, NumbersAreFilledToFourDigitsAndLongerOnesKeepEveryDigit) {
  EXPECT_EQ(MailHeader(12, 47), "0012 / 0047");
  EXPECT_EQ(MailHeader(10000, 9999), "10000 / 9999");
}

// The search form, the result list and the choice of the year's files.
class MailSearchTest : public MailLogTest {
 protected:
  // The letters are, in order, Meier in Kiel, Berg, müller with a first name and an institution,
  // and Schmidt with the same institution. The searches below name their hits by these numbers.
  void SetUp() override {
    MailRecord a = MakeMail("Meier"), b = MakeMail("Berg"), c = MakeMail("m\xFCller", "Hans"),
               d = MakeMail("Schmidt", "", "Stadtwerke");
    c.institution1 = "Stadtwerke";
    // One letter off "Rechnung" on purpose, so that an exact search would miss it.
    b.betreff = "Rechnunq";
    a.ort = "Kiel";
    StoreIncoming({a, b, c, d});
  }
  // Runs the search form with the patterns given and returns the lines of the list shown.
  std::vector<std::string> Hits(const std::vector<std::pair<int, std::string>>& patterns,
                                int button = kIdMailSuchen) {
    std::vector<std::string> shown;
    // The list box opens while the search button is being handled, so its handler is registered
    // first. If no list comes up, the result stays empty.
    platform.OnModal("DLG_CSEBOX", [&shown](ScriptedDialog& d) {
      shown = d.dialog().ListItems(kResultListBox);
      d.Press(kResultAbbruch);
    });
    mail.Command(kMailSearchIncoming);
    EXPECT_EQ(Open().Name(), "DLG_POSTSUCHEIN");
    EXPECT_EQ(Open().Text(kIdMailHeader), "   Suchen   ");
    // Unlike a new entry, the search form doesn't start with today's date, which would narrow
    // every search to that day.
    EXPECT_EQ(Open().Text(kIdEingang), "");
    for (const auto& [id, text] : patterns) Open().Fill(id, text);
    Open().Press(button);
    EXPECT_EQ(mail.OpenDialog(), nullptr);
    return shown;
  }
};

TEST_F(MailSearchTest, TheFormsFieldsDecideAndTheLinesKeepTheOrderOfTheFile) {
  using Lines = std::vector<std::string>;
  // Case is ignored, so "M*" finds "müller" too. A line holds the number, the name, and then the
  // first name and the institution in brackets where the letter has them.
  EXPECT_EQ(Hits({{kIdName, "M*"}}), (Lines{"0001:Meier", "0003:m\xFCller, Hans [ Stadtwerke ]"}));
  // Every filled field has to match: the town leaves Meier alone of the two hits above.
  EXPECT_EQ(Hits({{kIdName, "M*"}, {kIdPostOrt, "K*"}}), Lines{"0001:Meier"});
  EXPECT_EQ(Hits({{kIdInstitution1, "stadt*"}}),
            (Lines{"0003:m\xFCller, Hans [ Stadtwerke ]", "0004:Schmidt [ Stadtwerke ]"}));
  // An empty field doesn't restrict the search, and Anrede is ignored although no letter has one,
  // so all four letters come up.
  EXPECT_EQ(Hits({{kIdEingang, ""}, {kIdAnrede, "Frau"}}).size(), 4u) << "Anrede takes no part";
  // Vergleich tolerates a small difference: "Rechnung" finds the stored "Rechnunq".
  EXPECT_EQ(Hits({{kIdBetreff, "Rechnung"}}, kIdMailVergleich), Lines{"0002:Berg"});
  EXPECT_EQ(app.lists().ListOrder, "") << "no search runs any more";
}

TEST_F(MailSearchTest, AehnlichFindsTheNamesBySpellingOrSoundAndTheOtherFieldsFolded) {
  using Lines = std::vector<std::string>;
  const std::string muellerLine = "0003:m\xFCller, Hans [ Stadtwerke ]";
  EXPECT_EQ(Hits({{kIdName, "M\xDCLLER"}}, kIdMailAehnlich), Lines{muellerLine});
  // "Moeller" finds "müller" although the vowel is spelled differently, and "Hanns" doesn't stand
  // in the way of "Hans".
  EXPECT_EQ(Hits({{kIdName, "Moeller"}, {kIdVorname, "Hanns"}}, kIdMailAehnlich),
            Lines{muellerLine});
  // "Mayr" is found by its sound, the town only because case is folded.
  EXPECT_EQ(Hits({{kIdName, "Mayr"}, {kIdPostOrt, "KIEL"}}, kIdMailAehnlich), Lines{"0001:Meier"});
  EXPECT_EQ(Hits({{kIdInstitution1, "STADTWERKE"}}, kIdMailAehnlich),
            (Lines{muellerLine, "0004:Schmidt [ Stadtwerke ]"}));
  EXPECT_EQ(app.lists().ListOrder, "");
}

TEST_F(MailSearchTest, OkOpensTheChosenLetterAndNoHitOffersANewOne) {
  platform.OnModal("DLG_CSEBOX", [](ScriptedDialog& d) { d.DoubleClick(kResultListBox, 1); });
  mail.Command(kMailSearchIncoming);
  Open().Fill(kIdName, "M*");
  Open().Press(kIdMailSuchen);
  EXPECT_EQ(Open().Name(), "DLG_POSTEIN");
  EXPECT_EQ(Header(), "0003 / 0004");
  EXPECT_EQ(Open().Text(kIdVorname), "Hans");
  mail.Command(kCloseRequest);

  // The outgoing file is empty, so this search can't find anything and leads to the question
  // answered here.
  platform.Answer(kIdYes);
  mail.Command(kMailSearchOutgoing);
  Open().Fill(kIdName, "Niemand");
  Open().Press(kIdMailSuchen);
  ASSERT_EQ(platform.Messages().size(), 1u);
  EXPECT_EQ(platform.Messages()[0].text,
            "Es wurden keine Eintr\xE4ge gefunden.\rNeuen Eintrag anlegen ?");
  EXPECT_EQ(platform.Messages()[0].caption, "Quendelhof - Kartei");
  EXPECT_EQ(Open().Name(), "DLG_POSTAUS");
  EXPECT_EQ(Header(), "0001 / 0000");
  // The name searched for is not carried over into the new letter.
  EXPECT_EQ(Open().Text(kIdName), "");
}

TEST_F(MailSearchTest, ChoosingAYearsFilesLastsUntilTheNextNewEntry) {
  // Only the incoming file of 1997 exists; choosing the year has to create the outgoing one.
  dir.Write("poe1997.dat", MailBytes({MakeMail("Siebenundneunzig")}));
  std::vector<std::string> offered;
  platform.OnModal("DLG_CSEBOXPOST", [&offered](ScriptedDialog& d) {
    offered = d.dialog().ListItems(kResultListBox);
    d.Select(kResultListBox, 1);
    d.Press(kResultOk);
  });
  mail.Command(kMailChooseYear);
  EXPECT_EQ(offered, (std::vector<std::string>{"1996", "1997"}));
  EXPECT_TRUE(dir.Exists("poa1997.dat"));
  mail.Command(kMailBrowseIncoming);
  EXPECT_EQ(Open().Text(kIdName), "Siebenundneunzig");
  EXPECT_EQ(Header(), "0001 / 0001");
  mail.Command(kMailNewIncoming);  // closes the browsing first
  // The count of 4 comes from the 1996 letters of SetUp; in the 1997 file the header would read
  // 0002 / 0001.
  EXPECT_EQ(Header(), "0005 / 0004") << "back in the file of the settings";
  EXPECT_EQ(Ini("Postein_File"), "poe1996.dat");
}

TEST_F(MailSearchTest, WithoutAnyMailFileTheChoiceChangesNothing) {
  // The program directory holds no mail file any more.
  std::filesystem::remove(dir.File("poe1996.dat"));
  std::filesystem::remove(dir.File("poa1996.dat"));
  // Whichever way the message is answered, the current name stays and no dialog opens.
  for (int answer : {kIdYes, kIdNo}) {
    platform.ClearMessages();
    platform.Answer(answer);
    mail.Command(kMailChooseYear);
    ASSERT_EQ(platform.Messages().size(), 1u);
    EXPECT_EQ(platform.Messages()[0].caption, "Quendelhof");
    EXPECT_EQ(mail.files().Name(kMailIncoming), "poe1996.dat");
    EXPECT_EQ(mail.OpenDialog(), nullptr);
  }
}

}  // namespace
}  // namespace quend::test
