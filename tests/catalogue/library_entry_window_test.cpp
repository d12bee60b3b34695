/*
 * Drives the library's entry dialog from menu command to stored file, with scripted dialogs and
 * queued answers in place of a user. A test opens the dialog through a command, types into its
 * fields and presses a button or closes it. It then looks at four places for the outcome: the
 * records in bibo.dat, the messages the platform recorded, the exchange record shared with the
 * calendar and the card index, and whether the dialog is still open. List picks, correction
 * dialogs and answers have to be set up before the action that needs them, because they are used
 * up while that action runs.
 */
#include "catalogue/library_entry_window.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "catalogue_fixture.h"
#include "platform/ansi_text.h"
#include "shared/exchange_record.h"
#include "support/file_faults.h"
#include "support/file_size_limit.h"

namespace quend {
namespace {

using test::CatalogueFixture;
using test::MakeEntry;
using test::ScriptedDialog;

// Control ids inside DLG_DATKORREKTUR, the dialog that offers a corrected date: the button that
// accepts it and the field that holds the proposal.
constexpr int kCorrectionOk = 124;
constexpr int kCorrectionProposal = 102;
// Message texts are compared whole, leading carriage return included. The literals with umlauts
// carry _ansi so that they match the text the program passes to the platform.
const std::string kSaveQuestion = "\rÄnderungen wurden vorgenommen. Speichern ?"_ansi;
const std::string kMissingKeysText = "\rSignatur, Titel und Autor müssen eingetragen sein."_ansi;

class LibraryEntryWindowTest : public CatalogueFixture {
 protected:
  // The base class has already set the clock to 10 May 1996 and written an empty bibo.dat, so the
  // library starts on an existing file and "today" is 10.05.96 in these tests.
  LibraryEntryWindowTest() { Start(); }

  // The stored entries A7 (not lent) and B2 (lent to Berg), A7 opened from the title list.
  void OpenFaust() {
    BookRecord b2 = MakeEntry("B2", "Zauberberg", "Mann", "Berg");
    b2.lentFrom = "01.05.96";
    Store({MakeEntry("A7", "Faust", "Goethe"), b2});
    PickLine("DLG_CSEBOXBIBO", 0);
    Command(kLibraryByTitle);
    // A failed ASSERT leaves this helper but not the test that called it.
    ASSERT_TRUE(EntryDialogOpen());
  }
};

TEST_F(LibraryEntryWindowTest, TemplateHasEveryFieldWithItsLimitAndTheThreeButtons) {
  const DialogTemplate& t = LibraryEntryDialogTemplate();
  EXPECT_EQ(t.caption, "Quendelhof - Bibliothek");
  EXPECT_EQ(t.icon, "ICON_BIBO");
  // The limits count the characters (the resource's limits with their terminating zero, less
  // one); the dates take a four-digit year as typed.
  const struct {
    int id;
    int limit;
  } fields[] = {{300, 10}, {301, 100}, {302, 60}, {303, 70}, {304, 70}, {305, 30}, {306, 15},
                {307, 4},  {308, 4},   {320, 25}, {321, 20}, {322, 10}, {323, 10}};
  // Up to 321 the limits equal the room in the stored record: Signatur lies at offset 0 and Titel
  // at 11, which less the length byte gives 10 characters. The dates 322 and 323 differ: the
  // record holds 8 characters, while the dialog takes 10 so that 31.05.1996 can be typed.
  for (const auto& f : fields) {
    const ControlTemplate* c = t.Find(f.id);
    ASSERT_NE(c, nullptr) << f.id;
    EXPECT_EQ(c->kind, ControlKind::kEdit) << f.id;
    EXPECT_EQ(c->limit, f.limit) << f.id;
  }
  // The table that ties dialog fields to the record must agree with the template; a control
  // changed in one of them has to be changed in the other.
  EXPECT_TRUE(LibraryEntryFields().Mismatches(t).empty());
  for (auto [id, text] : {std::pair{122, "&Verleih"}, {116, "&Sichern"}, {111, "&Abbruch"}}) {
    const ControlTemplate* c = t.Find(id);
    ASSERT_NE(c, nullptr) << id;
    EXPECT_EQ(c->text, text);
  }
  EXPECT_TRUE(t.Find(116)->style & kDefaultButton);
}

TEST_F(LibraryEntryWindowTest, ANewEntryShowsTodayInVonAndAbbruchAtOnceAsksNothing) {
  Command(kLibraryNewEntry);
  ScriptedDialog d = EntryDialog();
  // The dialog fills in this date itself, so it must not count as a change. Otherwise Abbruch
  // below would raise the save question on an untouched entry.
  EXPECT_EQ(d.Text(kEntryVon), "10.05.96");
  EXPECT_EQ(d.Text(kEntrySignatur), "");
  EXPECT_EQ(d.Focused(), kEntrySignatur);
  d.Press(kEntryAbbruch);
  EXPECT_FALSE(EntryDialogOpen());
  EXPECT_TRUE(platform.Messages().empty());
  EXPECT_TRUE(Stored().empty());
}

TEST_F(LibraryEntryWindowTest, AnEntryWithoutBorrowerShowsTodayABorrowedOneItsOwnDate) {
  OpenFaust();
  // A7 is stored without a lending date; today is a suggestion for the next loan. The focus goes
  // to the borrower's name for an existing entry, but to Signatur for a new one.
  EXPECT_EQ(EntryDialog().Text(kEntryVon), "10.05.96");
  EXPECT_EQ(EntryDialog().Focused(), kEntryName);
  EntryDialog().Close();  // the default is no change
  EXPECT_FALSE(EntryDialogOpen());
  EXPECT_TRUE(platform.Messages().empty());

  PickLine("DLG_CSEBOXBIBO", 1);
  Command(kLibraryByTitle);
  EXPECT_EQ(EntryDialog().Text(kEntryName), "Berg");
  EXPECT_EQ(EntryDialog().Text(kEntryVon), "01.05.96");
}

TEST_F(LibraryEntryWindowTest, SichernChecksKeysBestandAndColonAndKeepsTheDialogOpen) {
  const std::string kKeys = "\rSignatur, Titel und Autor müssen eingetragen sein."_ansi;
  const std::string kBestand = "\rBestand muß eine Zahl sein."_ansi;
  const std::string kColon = "\rIn Signatur darf kein Doppelpunkt enthalten sein.";
  // Bestand is accepted from 1 to 8: 0 and 9 are the refused neighbours of that range. A leading
  // blank and plus sign pass (" +4"), but a trailing blank ("3 ") does not.
  const struct {
    const char *signatur, *titel, *autor, *bestand;
    std::string message;  // empty: saved
  } cases[] = {
      {"", "Faust", "Goethe", "1", kKeys},       {"A7", "", "Goethe", "1", kKeys},
      {"A7", "Faust", "", "1", kKeys},           {"A7", "Faust", "Goethe", "0", kBestand},
      {"A7", "Faust", "Goethe", "9", kBestand},  {"A7", "Faust", "Goethe", "abc", kBestand},
      {"A7", "Faust", "Goethe", "", kBestand},   {"A7", "Faust", "Goethe", "-1", kBestand},
      {"A7", "Faust", "Goethe", "3 ", kBestand}, {"A:1", "Faust", "Goethe", "1", kColon},
      {"A7", "Faust", "Goethe", "1", ""},        {"A7", "Faust", "Goethe", "8", ""},
      {"A7", "Faust", "Goethe", " +4", ""},
  };
  // Each case begins with an empty file and no messages, so the counts of one record or one
  // message below belong to this case alone.
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.signatur) + "/" + c.titel + "/" + c.autor + "/" + c.bestand);
    dir.Write("bibo.dat", "");
    platform.ClearMessages();
    Command(kLibraryNewEntry);
    FillKeys(EntryDialog(), c.signatur, c.titel, c.autor, c.bestand);
    EntryDialog().Press(kEntrySichern);
    if (c.message.empty()) {
      EXPECT_FALSE(EntryDialogOpen());
      EXPECT_TRUE(platform.Messages().empty());
      ASSERT_EQ(Stored().size(), 1u);
      // The text is stored as typed, not as the number read from it: " +4" comes back with its
      // blank and its sign.
      EXPECT_EQ(Stored()[0].bestand, c.bestand);
      continue;
    }
    ASSERT_EQ(platform.Messages().size(), 1u);
    EXPECT_EQ(platform.Messages()[0].text, c.message);
    EXPECT_EQ(platform.Messages()[0].caption, "Bibliothek");
    EXPECT_EQ(platform.Messages()[0].icon, MbIcon::kInformation);
    EXPECT_TRUE(Stored().empty());
    ASSERT_TRUE(EntryDialogOpen());
    EXPECT_EQ(EntryDialog().Text(kEntrySignatur), c.signatur);
    // The close box after a refused save still asks; No closes without saving.
    platform.Answer(kIdNo);
    EntryDialog().Close();
    EXPECT_EQ(platform.Messages().back().text, kSaveQuestion);
    // The dialog must be gone before the next round, because a new-entry command leaves an open
    // dialog and its contents as they are.
    EXPECT_FALSE(EntryDialogOpen());
  }
}

TEST_F(LibraryEntryWindowTest, ReturnNoticeWithBisAndNoneWithout) {
  OpenFaust();
  EntryDialog().Fill(kEntryName, "Berg");
  EntryDialog().Fill(kEntryVorname, "Anna");
  EntryDialog().Press(kEntrySichern);
  EXPECT_FALSE(EntryDialogOpen());
  // A loan without a date in Bis gives the calendar nothing to note, so no request is posted. Von
  // is stored with the suggested date although nobody typed it.
  EXPECT_EQ(app.exchange().addressee, kExchangeNobody);
  EXPECT_EQ(Stored()[0].name, "Berg");
  EXPECT_EQ(Stored()[0].lentFrom, "10.05.96");

  // The exchange record is reused between requests. This leftover shows that the save empties the
  // record before filling it; without that, "alt" would travel to the calendar with the return
  // date.
  app.exchange().institution1 = "alt";  // left by an earlier request
  PickLine("DLG_CSEBOXBIBO", 0);
  Command(kLibraryByTitle);
  EntryDialog().Fill(kEntryBis, "24.05.96");
  EntryDialog().Press(kEntrySichern);
  const ExchangeRecord& x = app.exchange();
  EXPECT_EQ(x.addressee, kExchangeCalendar);
  EXPECT_EQ(x.sender, kExchangeLibrary);
  EXPECT_EQ(x.request, kRequestReturnDate);
  EXPECT_EQ(x.name, "Berg");
  EXPECT_EQ(x.vorname, "Anna");
  EXPECT_EQ(x.date, "24.05.96");
  EXPECT_EQ(x.text, "A7");
  EXPECT_TRUE(x.institution1.empty());
  EXPECT_EQ(Stored()[0].lentUntil, "24.05.96");
}

TEST_F(LibraryEntryWindowTest, DatesGoThroughTheInputCorrection) {
  OpenFaust();
  EntryDialog().Fill(kEntryBis, "24.5");
  // The correction runs inside the save, so its script must be in place before Sichern is pressed.
  // Here 24.5 is completed to 24.05.96, and the accepted proposal is what gets stored and posted.
  platform.OnModal("DLG_DATKORREKTUR", [](ScriptedDialog& c) {
    EXPECT_EQ(c.Text(kCorrectionProposal), "24.05.96");
    c.Press(kCorrectionOk);
  });
  EntryDialog().Press(kEntrySichern);
  EXPECT_EQ(Stored()[0].lentUntil, "24.05.96");
  // No borrower was entered in this test: a date in Bis is enough for the return date to be
  // posted.
  EXPECT_EQ(app.exchange().date, "24.05.96");

  // A four-digit year reaches the correction whole and is stored with two digits.
  PickLine("DLG_CSEBOXBIBO", 0);
  Command(kLibraryByTitle);
  EntryDialog().Fill(kEntryBis, "31.05.1996");
  platform.OnModal("DLG_DATKORREKTUR", [](ScriptedDialog& c) {
    EXPECT_EQ(c.Text(kCorrectionProposal), "31.05.96");
    c.Press(kCorrectionOk);
  });
  EntryDialog().Press(kEntrySichern);
  EXPECT_EQ(Stored()[0].lentUntil, "31.05.96");

  // A cancelled correction saves nothing and keeps the dialog open with the typing.
  PickLine("DLG_CSEBOXBIBO", 0);
  Command(kLibraryByTitle);
  EntryDialog().Fill(kEntryVon, "x");
  platform.OnModal("DLG_DATKORREKTUR", [](ScriptedDialog& c) { c.Close(); });
  EntryDialog().Press(kEntrySichern);
  ASSERT_TRUE(EntryDialogOpen());
  EXPECT_EQ(EntryDialog().Text(kEntryVon), "x");
  // This date comes from the first save above, which stored the suggested Von even though the
  // entry has no borrower. The refused "x" has not replaced it.
  EXPECT_EQ(Stored()[0].lentFrom, "10.05.96");
}

TEST_F(LibraryEntryWindowTest, ChangeCheckAsksAndAnswersYesNoCancel) {
  OpenFaust();
  EntryDialog().Fill(kEntryTitel, "Faust I");
  // Abbruch and the close box lead to the same question. Cancel returns to the dialog with the
  // typing kept, Yes saves and closes, No closes and leaves the file alone.
  platform.Answer(kIdCancel);
  EntryDialog().Press(kEntryAbbruch);
  ASSERT_TRUE(EntryDialogOpen());
  ASSERT_EQ(platform.Messages().size(), 1u);
  EXPECT_EQ(platform.Messages()[0].text, kSaveQuestion);
  EXPECT_EQ(platform.Messages()[0].caption, "Bibliothek");
  EXPECT_EQ(platform.Messages()[0].buttons, MbButtons::kYesNoCancel);
  EXPECT_EQ(platform.Messages()[0].icon, MbIcon::kStop);

  platform.Answer(kIdYes);
  EntryDialog().Close();
  EXPECT_FALSE(EntryDialogOpen());
  EXPECT_EQ(Stored()[0].titel, "Faust I");

  PickLine("DLG_CSEBOXBIBO", 0);
  Command(kLibraryByTitle);
  EntryDialog().Fill(kEntryTitel, "Faust II");
  platform.Answer(kIdNo);
  EntryDialog().Press(kEntryAbbruch);
  EXPECT_FALSE(EntryDialogOpen());
  EXPECT_EQ(Stored()[0].titel, "Faust I");
}

TEST_F(LibraryEntryWindowTest, AChangedShelfMarkReplacesTheEntryInItsPlace) {
  OpenFaust();
  EntryDialog().Fill(kEntrySignatur, "A8");
  EntryDialog().Press(kEntrySichern);
  // The record is looked up under the mark it was opened with, A7, not under the typed A8. Looking
  // for A8 would find nothing and add a third record.
  EXPECT_EQ(StoredSignaturen(), (std::vector<std::string>{"A8", "B2"}));
}

// Picking another entry while a dialog is open changes nothing in that dialog: its save still
// goes to its own entry.
TEST_F(LibraryEntryWindowTest, APickWhileADialogIsOpenLeavesItsEntryAlone) {
  OpenFaust();
  EntryDialog().Fill(kEntryTitel, "Faust I");
  PickLine("DLG_CSEBOXBIBO", 1);
  Command(kLibraryByTitle);  // Zauberberg
  EXPECT_EQ(EntryDialog().Text(kEntrySignatur), "A7");
  // PreviousSignatur and Shown describe the entry as it was opened, not what has been typed since:
  // Shown still has Faust while the field reads Faust I. The save relies on this to reach its own
  // record.
  EXPECT_EQ(library.window()->PreviousSignatur(), "A7");
  EXPECT_EQ(library.window()->Shown().titel, "Faust");
  Command(kLibraryNewEntry);
  EXPECT_EQ(EntryDialog().Text(kEntryTitel), "Faust I");
  EntryDialog().Press(kEntrySichern);
  std::vector<BookRecord> entries = Stored();
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].titel, "Faust I");
  EXPECT_EQ(entries[1].titel, "Zauberberg");
}

TEST_F(LibraryEntryWindowTest, VerleihAsksTheCardIndexAndTakesItsAnswer) {
  OpenFaust();
  // With an empty name Verleih asks for a card to be picked; with text in the name field, as "Ber"
  // below, it asks for a search and passes that text along.
  EntryDialog().Press(kEntryVerleih);
  EXPECT_EQ(app.exchange().addressee, kExchangeCardIndex);
  EXPECT_EQ(app.exchange().sender, kExchangeLibrary);
  EXPECT_EQ(app.exchange().request, kRequestPickCard);

  EntryDialog().Fill(kEntryName, "Ber");
  EntryDialog().Press(kEntryVerleih);
  EXPECT_EQ(app.exchange().request, kRequestSearchCards);
  EXPECT_EQ(app.exchange().name, "Ber");

  // The card index answers with the picked card's address.
  EntryDialog().Fill(kEntryBis, "24.05.96");
  ExchangeRecord& x = app.exchange();
  // Clearing comes first, or "Ber" and other remains of the search request could be taken for part
  // of the answer. PostExchange then takes the addressee before the sender.
  ClearExchange(x);
  x.institution1 = "Stadtwerke";
  x.name = "Berg";
  x.vorname = "Anna";
  PostExchange(x, kExchangeLibrary, kExchangeCardIndex, kRequestAddress);
  library.HandleExchange(x, app);
  EXPECT_EQ(x.addressee, kExchangeNobody);
  EXPECT_TRUE(x.name.empty());
  EXPECT_EQ(EntryDialog().Text(kEntryName), "Berg");
  EXPECT_EQ(EntryDialog().Text(kEntryVorname), "Anna");
  // The answer fills in the borrower but must not reload the rest: the date typed while waiting
  // and the title stay.
  EXPECT_EQ(EntryDialog().Text(kEntryBis), "24.05.96");
  EXPECT_EQ(EntryDialog().Text(kEntryTitel), "Faust");
}

TEST_F(LibraryEntryWindowTest, ARecordForTheLibraryIsClearedOpenOrNotOthersAreLeft) {
  ExchangeRecord& x = app.exchange();
  x.name = "Berg";
  PostExchange(x, kExchangeLibrary, kExchangeCardIndex, kRequestAddress);
  library.HandleExchange(x, app);
  // The record is emptied even though no dialog is open to take the name, so an answer that comes
  // too late does not linger.
  EXPECT_EQ(x.addressee, kExchangeNobody);
  EXPECT_TRUE(x.name.empty());
  EXPECT_FALSE(EntryDialogOpen());

  x.name = "Berg";
  // Here the library is the sender, not the addressee. The record must survive untouched until the
  // calendar has read it.
  PostExchange(x, kExchangeCalendar, kExchangeLibrary, kRequestReturnDate);
  library.HandleExchange(x, app);
  EXPECT_EQ(x.addressee, kExchangeCalendar);
  EXPECT_EQ(x.name, "Berg");
}

TEST_F(LibraryEntryWindowTest, TheDesksCloseRequestRunsTheChangeCheck) {
  // The result 0 lets the desk close, -1 holds it back. With no dialog open there is nothing to
  // ask and the result is 0.
  EXPECT_EQ(Command(kCloseRequest), 0);
  OpenFaust();
  EXPECT_EQ(Command(kCloseRequest), 0);  // unchanged: closed without a question
  EXPECT_FALSE(EntryDialogOpen());
  EXPECT_TRUE(platform.Messages().empty());

  PickLine("DLG_CSEBOXBIBO", 0);
  Command(kLibraryByTitle);
  EntryDialog().Fill(kEntryTitel, "Faust I");
  platform.Answer(kIdCancel);
  EXPECT_EQ(Command(kCloseRequest), -1);
  EXPECT_TRUE(EntryDialogOpen());
  platform.Answer(kIdYes);
  EXPECT_EQ(Command(kCloseRequest), 0);
  EXPECT_EQ(Stored()[0].titel, "Faust I");
}

// While the program is being ended nothing asks: an entry that fails a check is not stored at all
// (its message answers itself), one that passes them is stored without the question.
TEST_F(LibraryEntryWindowTest, TerminationStoresWithoutAskingWhatNeedsNoAnswer) {
  OpenFaust();
  EntryDialog().Fill(kEntryTitel, "Faust II");
  EntryDialog().Fill(kEntryAutor, "");
  // Nothing here lowers the termination again, so the second close request runs under it too. The
  // first is refused with -1 because Autor is empty; the second stores the entry and returns 0.
  platform.RaiseTermination();
  EXPECT_EQ(Command(kCloseRequest), -1);
  EXPECT_EQ(Stored()[0].titel, "Faust");
  ASSERT_EQ(platform.Messages().size(), 1u);
  EXPECT_FALSE(platform.Messages()[0].shown);
  EXPECT_EQ(platform.Messages()[0].text, kMissingKeysText);

  EntryDialog().Fill(kEntryAutor, "Goethe");
  EXPECT_EQ(Command(kCloseRequest), 0);
  EXPECT_EQ(Stored()[0].titel, "Faust II");
  EXPECT_FALSE(EntryDialogOpen());
  // The one message is still the missing-keys text from the first attempt.
  EXPECT_EQ(platform.Messages().size(), 1u) << "no save question";
}

TEST_F(LibraryEntryWindowTest, AFailedWriteKeepsTheInputOnScreen) {
  OpenFaust();
  EntryDialog().Fill(kEntryTitel, "Faust I");
  const std::string before = dir.Read("bibo.dat");
  {
    // The limit holds for this block, so no byte can be written during the save, while the file
    // can be used normally again afterwards.
    test::FileSizeLimit full(0);
    EntryDialog().Press(kEntrySichern);
  }
  EXPECT_EQ(dir.Read("bibo.dat"), before);
  ASSERT_TRUE(EntryDialogOpen());
  EXPECT_EQ(EntryDialog().Text(kEntryTitel), "Faust I");
  ASSERT_EQ(platform.Messages().size(), 1u);
  EXPECT_EQ(platform.Messages()[0].caption, "Quendelhof - Fehler");
  EXPECT_NE(platform.Messages()[0].text.find("BIBO.DAT konnte nicht geschrieben werden."),
            std::string::npos);
  EXPECT_EQ(app.exchange().addressee, kExchangeNobody);
}

// A write that fails at its flush may be in the file all the same. The entry is taken back out
// of it; where even that fails, saving again after the disk is well writes the same record, so
// that the entry is never stored twice.
TEST_F(LibraryEntryWindowTest, AFailedSaveLeavesNoEntryBehindAndSavingAgainStoresItOnce) {
  const struct {
    bool newEntry;
    bool forGood;  // the take-back fails too
  } cases[] = {{true, false}, {true, true}, {false, false}, {false, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.newEntry ? "new entry" : "changed shelf mark") +
                 (c.forGood ? ", disk broken for good" : ", once"));
    // The file is written afresh for each case, since a case with a lasting fault may leave it in
    // either state.
    Store({MakeEntry("A7", "Faust", "Goethe"), MakeEntry("B2", "Zauberberg", "Mann")});
    platform.ClearMessages();
    if (c.newEntry) {
      Command(kLibraryNewEntry);
      FillKeys(EntryDialog(), "C3", "Ulysses", "Joyce");
    } else {
      PickLine("DLG_CSEBOXBIBO", 0);
      Command(kLibraryByTitle);
      EntryDialog().Fill(kEntrySignatur, "A8");
    }
    const std::string before = dir.Read("bibo.dat");
    {
      test::FileFaults faults;
      faults.FailAt(2, EIO, c.forGood);  // the flush after the write
      EntryDialog().Press(kEntrySichern);
      // Without this check the case could pass with no fault having struck, for instance if the
      // number of file calls in a save changed.
      ASSERT_TRUE(faults.Hit());
    }
    ASSERT_TRUE(EntryDialogOpen());
    ASSERT_EQ(platform.Messages().size(), 1u);
    EXPECT_EQ(platform.Messages()[0].caption, "Quendelhof - Fehler");
    // With a lasting fault the take-back fails as well and the new record may remain, so the
    // content is left unchecked at this point.
    if (!c.forGood) {
      EXPECT_TRUE(dir.Read("bibo.dat") == before) << "the file as it was";
    }

    // The faults ended with the block above. The retry must recognise a record that the failed
    // save left behind: adding blindly would give A7, B2, C3, C3 for the new entry, and searching
    // for A7 alone could miss a record that already reads A8.
    EntryDialog().Press(kEntrySichern);
    EXPECT_FALSE(EntryDialogOpen());
    EXPECT_EQ(StoredSignaturen(), c.newEntry ? (std::vector<std::string>{"A7", "B2", "C3"})
                                             : (std::vector<std::string>{"A8", "B2"}));
  }
}

// An entry without a shelf mark (from an older or foreign file) is found again by its place: it
// gets the mark typed for it instead of a second record.
TEST_F(LibraryEntryWindowTest, AnEntryWithoutShelfMarkIsSavedInItsPlace) {
  Store({MakeEntry("", "Faust", "Goethe"), MakeEntry("B2", "Zauberberg", "Mann")});
  PickLine("DLG_CSEBOXBIBO", 0);
  Command(kLibraryByTitle);
  // Makes sure the pick opened the record without a mark before anything is typed into it.
  ASSERT_EQ(EntryDialog().Text(kEntryTitel), "Faust");
  EntryDialog().Fill(kEntrySignatur, "A7");
  EntryDialog().Press(kEntrySichern);
  EXPECT_EQ(StoredSignaturen(), (std::vector<std::string>{"A7", "B2"}));

  // Now the entry has a mark, and a second round of opening and saving must still end with two
  // records, not three.
  PickLine("DLG_CSEBOXBIBO", 0);
  Command(kLibraryByTitle);
  EntryDialog().Fill(kEntryTitel, "Faust I");
  EntryDialog().Press(kEntrySichern);
  ASSERT_EQ(Stored().size(), 2u);
  EXPECT_EQ(Stored()[0].titel, "Faust I");
}

}  // namespace
}  // namespace quend
