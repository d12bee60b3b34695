/*
 * Drives the library's book dialog as a user would and checks what it leaves behind: the records
 * in bibo.dat, the messages and the exchange record through which the library talks to the
 * calendar and the card index. A test stores books, picks a line of the title list and opens the
 * dialog by command, then fills fields and presses buttons. Answers to questions and handlers for
 * modal dialogs must be set up before the action that raises them. File, messages and exchange
 * record carry over from step to step within a test, so loops reset what they check.
 */
#include "catalogue/book_window.h"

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
using test::MakeBook;
using test::ScriptedDialog;

// Control numbers in the date correction dialog, DLG_DATKORREKTUR.
constexpr int kCorrectionOk = 124;
constexpr int kCorrectionProposal = 102;
// Messages are compared whole, so the leading CR belongs to the text, and the umlauts go through
// _ansi to match the program's character set.
const std::string kSaveQuestion = "\rÄnderungen wurden vorgenommen. Speichern ?"_ansi;
const std::string kMissingKeysText = "\rSignatur, Titel und Autor müssen eingetragen sein."_ansi;

// Googletest builds a new object for each test, so Start has run before the test body gives its
// first command.
class BookWindowTest : public CatalogueFixture {
 protected:
  BookWindowTest() { Start(); }

  // The stored books A7 (not lent) and B2 (lent to Berg), A7 opened from the title list.
  void OpenFaust() {
    BookRecord b2 = MakeBook("B2", "Zauberberg", "Mann", "Berg");
    b2.lentFrom = "01.05.96";
    Store({MakeBook("A7", "Faust", "Goethe"), b2});
    PickLine("DLG_CSEBOXBIBO", 0);
    Command(kLibraryByTitle);
    // In a helper a failed ASSERT leaves only the helper; the calling test would go on without an
    // open dialog.
    ASSERT_TRUE(BookOpen());
  }
};

TEST_F(BookWindowTest, TemplateHasEveryFieldWithItsLimitAndTheThreeButtons) {
  const DialogTemplate& t = BookDialogTemplate();
  EXPECT_EQ(t.caption, "Quendelhof - Bibliothek");
  EXPECT_EQ(t.icon, "ICON_BIBO");
  // The limits count the characters (the resource's limits with their terminating zero, less
  // one); the dates take a four-digit year as typed.
  const struct {
    int id;
    int limit;
  } fields[] = {{300, 10}, {301, 100}, {302, 60}, {303, 70}, {304, 70}, {305, 30}, {306, 15},
                {307, 4},  {308, 4},   {320, 25}, {321, 20}, {322, 10}, {323, 10}};
  for (const auto& f : fields) {
    const ControlTemplate* c = t.Find(f.id);
    ASSERT_NE(c, nullptr) << f.id;
    EXPECT_EQ(c->kind, ControlKind::kEdit) << f.id;
    EXPECT_EQ(c->limit, f.limit) << f.id;
  }
  // The field table that moves data between record and dialog must agree with the template, or a
  // value would go to a control that does not fit it.
  EXPECT_TRUE(BookFields().Mismatches(t).empty());
  for (auto [id, text] : {std::pair{122, "&Verleih"}, {116, "&Sichern"}, {111, "&Abbruch"}}) {
    const ControlTemplate* c = t.Find(id);
    ASSERT_NE(c, nullptr) << id;
    EXPECT_EQ(c->text, text);
  }
  // The loop above has already ended the test if 116 is missing, so the pointer can be used here.
  EXPECT_TRUE(t.Find(116)->style & kDefaultButton);
}

// The date in Von is filled in by the dialog, not typed, so it must not count as a change: Abbruch
// closes without a question and nothing is stored.
TEST_F(BookWindowTest, ANewBookShowsTodayInVonAndAbbruchAtOnceAsksNothing) {
  Command(kLibraryNewBook);
  ScriptedDialog d = Book();
  EXPECT_EQ(d.Text(kBookVon), "10.05.96");
  EXPECT_EQ(d.Text(kBookSignatur), "");
  EXPECT_EQ(d.Focused(), kBookSignatur);
  d.Press(kBookAbbruch);
  EXPECT_FALSE(BookOpen());
  EXPECT_TRUE(platform.Messages().empty());
  EXPECT_TRUE(Stored().empty());
}

TEST_F(BookWindowTest, ABookWithoutBorrowerShowsTodayABorrowedOneItsOwnDate) {
  OpenFaust();
  EXPECT_EQ(Book().Text(kBookVon), "10.05.96");
  // An existing book starts at the borrower's name, a new one at the shelf mark.
  EXPECT_EQ(Book().Focused(), kBookName);
  Book().Close();  // the default is no change
  EXPECT_FALSE(BookOpen());
  EXPECT_TRUE(platform.Messages().empty());

  PickLine("DLG_CSEBOXBIBO", 1);
  Command(kLibraryByTitle);
  EXPECT_EQ(Book().Text(kBookName), "Berg");
  EXPECT_EQ(Book().Text(kBookVon), "01.05.96");
}

// A refused save shows one message, stores nothing and keeps the typing.
TEST_F(BookWindowTest, SichernChecksKeysBestandAndColonAndKeepsTheDialogOpen) {
  const std::string kKeys = "\rSignatur, Titel und Autor müssen eingetragen sein."_ansi;
  const std::string kBestand = "\rBestand muß eine Zahl sein."_ansi;
  const std::string kColon = "\rIn Signatur darf kein Doppelpunkt enthalten sein.";
  // Bestand is accepted from 1 to 8, with 0 and 9 as the nearest refused values. A blank after the
  // number is refused, while " +4" passes and is stored just as typed.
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
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.signatur) + "/" + c.titel + "/" + c.autor + "/" + c.bestand);
    // Without the empty file and message list, a book or message from the round before would be
    // counted in this one.
    dir.Write("bibo.dat", "");
    platform.ClearMessages();
    Command(kLibraryNewBook);
    FillKeys(Book(), c.signatur, c.titel, c.autor, c.bestand);
    Book().Press(kBookSichern);
    if (c.message.empty()) {
      EXPECT_FALSE(BookOpen());
      EXPECT_TRUE(platform.Messages().empty());
      ASSERT_EQ(Stored().size(), 1u);
      EXPECT_EQ(Stored()[0].bestand, c.bestand);
      continue;
    }
    ASSERT_EQ(platform.Messages().size(), 1u);
    EXPECT_EQ(platform.Messages()[0].text, c.message);
    EXPECT_EQ(platform.Messages()[0].caption, "Bibliothek");
    EXPECT_EQ(platform.Messages()[0].icon, MbIcon::kInformation);
    EXPECT_TRUE(Stored().empty());
    ASSERT_TRUE(BookOpen());
    EXPECT_EQ(Book().Text(kBookSignatur), c.signatur);
    // The close box after a refused save still asks; No closes without saving.
    platform.Answer(kIdNo);
    Book().Close();
    EXPECT_EQ(platform.Messages().back().text, kSaveQuestion);
    EXPECT_FALSE(BookOpen());
  }
}

// Saving posts a return date to the calendar only when Bis is filled in. The first save leaves the
// exchange record without an addressee, the second fills it from the book.
TEST_F(BookWindowTest, ReturnNoticeWithBisAndNoneWithout) {
  OpenFaust();
  Book().Fill(kBookName, "Berg");
  Book().Fill(kBookVorname, "Anna");
  Book().Press(kBookSichern);
  EXPECT_FALSE(BookOpen());
  EXPECT_EQ(app.exchange().addressee, kExchangeNobody);
  EXPECT_EQ(Stored()[0].name, "Berg");
  // Nobody typed this date: it is the one the dialog had filled into Von.
  EXPECT_EQ(Stored()[0].lentFrom, "10.05.96");

  app.exchange().institution1 = "alt";  // left by an earlier request
  PickLine("DLG_CSEBOXBIBO", 0);
  Command(kLibraryByTitle);
  Book().Fill(kBookBis, "24.05.96");
  Book().Press(kBookSichern);
  const ExchangeRecord& x = app.exchange();
  EXPECT_EQ(x.addressee, kExchangeCalendar);
  EXPECT_EQ(x.sender, kExchangeLibrary);
  EXPECT_EQ(x.request, kRequestReturnDate);
  EXPECT_EQ(x.name, "Berg");
  EXPECT_EQ(x.vorname, "Anna");
  EXPECT_EQ(x.date, "24.05.96");
  EXPECT_EQ(x.text, "A7");
  // The record is shared, so it must be emptied before it is filled, or the calendar would get the
  // old institution with the new borrower.
  EXPECT_TRUE(x.institution1.empty());
  EXPECT_EQ(Stored()[0].lentUntil, "24.05.96");
}

TEST_F(BookWindowTest, DatesGoThroughTheInputCorrection) {
  OpenFaust();
  Book().Fill(kBookBis, "24.5");
  // The correction dialog runs inside Press, so its handler has to be in place before. The missing
  // year is taken as 96, the year of the test's today.
  platform.OnModal("DLG_DATKORREKTUR", [](ScriptedDialog& c) {
    EXPECT_EQ(c.Text(kCorrectionProposal), "24.05.96");
    c.Press(kCorrectionOk);
  });
  Book().Press(kBookSichern);
  EXPECT_EQ(Stored()[0].lentUntil, "24.05.96");
  // The calendar must get the corrected date, not the typing.
  EXPECT_EQ(app.exchange().date, "24.05.96");

  // A four-digit year reaches the correction whole and is stored with two digits.
  PickLine("DLG_CSEBOXBIBO", 0);
  Command(kLibraryByTitle);
  // These are ten characters, just the limit of the field; a shorter one would cut the year before
  // the correction sees it.
  Book().Fill(kBookBis, "31.05.1996");
  platform.OnModal("DLG_DATKORREKTUR", [](ScriptedDialog& c) {
    EXPECT_EQ(c.Text(kCorrectionProposal), "31.05.96");
    c.Press(kCorrectionOk);
  });
  Book().Press(kBookSichern);
  EXPECT_EQ(Stored()[0].lentUntil, "31.05.96");

  // A cancelled correction saves nothing and keeps the dialog open with the typing.
  PickLine("DLG_CSEBOXBIBO", 0);
  Command(kLibraryByTitle);
  Book().Fill(kBookVon, "x");
  platform.OnModal("DLG_DATKORREKTUR", [](ScriptedDialog& c) { c.Close(); });
  Book().Press(kBookSichern);
  ASSERT_TRUE(BookOpen());
  EXPECT_EQ(Book().Text(kBookVon), "x");
  // The stored date is still the one from the first save above.
  EXPECT_EQ(Stored()[0].lentFrom, "10.05.96");
}

// Cancel returns to the dialog, Yes saves and closes, No closes and drops the typing. Abbruch and
// the close box go through the same check.
TEST_F(BookWindowTest, ChangeCheckAsksAndAnswersYesNoCancel) {
  OpenFaust();
  Book().Fill(kBookTitel, "Faust I");
  platform.Answer(kIdCancel);
  Book().Press(kBookAbbruch);
  ASSERT_TRUE(BookOpen());
  ASSERT_EQ(platform.Messages().size(), 1u);
  EXPECT_EQ(platform.Messages()[0].text, kSaveQuestion);
  EXPECT_EQ(platform.Messages()[0].caption, "Bibliothek");
  EXPECT_EQ(platform.Messages()[0].buttons, MbButtons::kYesNoCancel);
  EXPECT_EQ(platform.Messages()[0].icon, MbIcon::kStop);

  platform.Answer(kIdYes);
  Book().Close();
  EXPECT_FALSE(BookOpen());
  EXPECT_EQ(Stored()[0].titel, "Faust I");

  PickLine("DLG_CSEBOXBIBO", 0);
  Command(kLibraryByTitle);
  Book().Fill(kBookTitel, "Faust II");
  platform.Answer(kIdNo);
  Book().Press(kBookAbbruch);
  EXPECT_FALSE(BookOpen());
  EXPECT_EQ(Stored()[0].titel, "Faust I");
}

// The save looks for the book under the mark it was opened with. Looking for the new one would
// find nothing and add a second record.
TEST_F(BookWindowTest, AChangedShelfMarkReplacesTheBookInItsPlace) {
  OpenFaust();
  Book().Fill(kBookSignatur, "A8");
  Book().Press(kBookSichern);
  EXPECT_EQ(StoredSignaturen(), (std::vector<std::string>{"A8", "B2"}));
}

// Picking another book while a dialog is open changes nothing in that dialog: its save still
// goes to its own book.
TEST_F(BookWindowTest, APickWhileADialogIsOpenLeavesItsBookAlone) {
  OpenFaust();
  Book().Fill(kBookTitel, "Faust I");
  PickLine("DLG_CSEBOXBIBO", 1);
  Command(kLibraryByTitle);  // Zauberberg
  EXPECT_EQ(Book().Text(kBookSignatur), "A7");
  // The mark and the loaded record belong to the open dialog: the record still says "Faust" while
  // the field already holds "Faust I". The change check and the save depend on both staying with
  // A7.
  EXPECT_EQ(library.window()->PreviousSignatur(), "A7");
  EXPECT_EQ(library.window()->Shown().titel, "Faust");
  // The command for a new book does not empty an open dialog either.
  Command(kLibraryNewBook);
  EXPECT_EQ(Book().Text(kBookTitel), "Faust I");
  Book().Press(kBookSichern);
  std::vector<BookRecord> books = Stored();
  ASSERT_EQ(books.size(), 2u);
  EXPECT_EQ(books[0].titel, "Faust I");
  EXPECT_EQ(books[1].titel, "Zauberberg");
}

// Without a name Verleih asks for a card to be picked; with part of one it asks for a search and
// sends that part along.
TEST_F(BookWindowTest, VerleihAsksTheCardIndexAndTakesItsAnswer) {
  OpenFaust();
  Book().Press(kBookVerleih);
  EXPECT_EQ(app.exchange().addressee, kExchangeCardIndex);
  EXPECT_EQ(app.exchange().sender, kExchangeLibrary);
  EXPECT_EQ(app.exchange().request, kRequestPickCard);

  Book().Fill(kBookName, "Ber");
  Book().Press(kBookVerleih);
  EXPECT_EQ(app.exchange().request, kRequestSearchCards);
  EXPECT_EQ(app.exchange().name, "Ber");

  // The card index answers with the picked card's address.
  Book().Fill(kBookBis, "24.05.96");
  ExchangeRecord& x = app.exchange();
  ClearExchange(x);
  x.institution1 = "Stadtwerke";
  x.name = "Berg";
  x.vorname = "Anna";
  // The addressee comes before the sender, so this is the card index writing to the library.
  PostExchange(x, kExchangeLibrary, kExchangeCardIndex, kRequestAddress);
  library.HandleExchange(x, app);
  EXPECT_EQ(x.addressee, kExchangeNobody);
  EXPECT_TRUE(x.name.empty());
  EXPECT_EQ(Book().Text(kBookName), "Berg");
  EXPECT_EQ(Book().Text(kBookVorname), "Anna");
  // The answer fills the borrower's fields and must leave alone what was typed or loaded elsewhere
  // in the dialog.
  EXPECT_EQ(Book().Text(kBookBis), "24.05.96");
  EXPECT_EQ(Book().Text(kBookTitel), "Faust");
}

// The library takes a record addressed to it even when no dialog is open, and opens none for it.
// One for the calendar must pass through untouched, or the return date would be lost.
TEST_F(BookWindowTest, ARecordForTheLibraryIsClearedOpenOrNotOthersAreLeft) {
  ExchangeRecord& x = app.exchange();
  x.name = "Berg";
  PostExchange(x, kExchangeLibrary, kExchangeCardIndex, kRequestAddress);
  library.HandleExchange(x, app);
  EXPECT_EQ(x.addressee, kExchangeNobody);
  EXPECT_TRUE(x.name.empty());
  EXPECT_FALSE(BookOpen());

  x.name = "Berg";
  PostExchange(x, kExchangeCalendar, kExchangeLibrary, kRequestReturnDate);
  library.HandleExchange(x, app);
  EXPECT_EQ(x.addressee, kExchangeCalendar);
  EXPECT_EQ(x.name, "Berg");
}

// The result tells the desk whether it may go on closing: 0 when no dialog is left open, -1 when
// the user chose Cancel.
TEST_F(BookWindowTest, TheDesksCloseRequestRunsTheChangeCheck) {
  EXPECT_EQ(Command(kCloseRequest), 0);
  OpenFaust();
  EXPECT_EQ(Command(kCloseRequest), 0);  // unchanged: closed without a question
  EXPECT_FALSE(BookOpen());
  EXPECT_TRUE(platform.Messages().empty());

  PickLine("DLG_CSEBOXBIBO", 0);
  Command(kLibraryByTitle);
  Book().Fill(kBookTitel, "Faust I");
  platform.Answer(kIdCancel);
  EXPECT_EQ(Command(kCloseRequest), -1);
  EXPECT_TRUE(BookOpen());
  platform.Answer(kIdYes);
  EXPECT_EQ(Command(kCloseRequest), 0);
  EXPECT_EQ(Stored()[0].titel, "Faust I");
}

// While the program is being ended nothing asks: a book that fails a check is not stored at all
// (its message answers itself), one that passes them is stored without the question.
TEST_F(BookWindowTest, TerminationStoresWithoutAskingWhatNeedsNoAnswer) {
  OpenFaust();
  Book().Fill(kBookTitel, "Faust II");
  Book().Fill(kBookAutor, "");
  platform.RaiseTermination();
  // The empty author fails the check, so the close is refused and the changed title is not stored
  // either. The message is recorded but not shown.
  EXPECT_EQ(Command(kCloseRequest), -1);
  EXPECT_EQ(Stored()[0].titel, "Faust");
  ASSERT_EQ(platform.Messages().size(), 1u);
  EXPECT_FALSE(platform.Messages()[0].shown);
  EXPECT_EQ(platform.Messages()[0].text, kMissingKeysText);

  Book().Fill(kBookAutor, "Goethe");
  EXPECT_EQ(Command(kCloseRequest), 0);
  EXPECT_EQ(Stored()[0].titel, "Faust II");
  EXPECT_FALSE(BookOpen());
  // The count is still the one message from the refused attempt, so this save raised none.
  EXPECT_EQ(platform.Messages().size(), 1u) << "no save question";
}

TEST_F(BookWindowTest, AFailedWriteKeepsTheInputOnScreen) {
  OpenFaust();
  Book().Fill(kBookTitel, "Faust I");
  const std::string before = dir.Read("bibo.dat");
  {
    // The block ends the limit before the file is read and the dialog is checked.
    test::FileSizeLimit full(0);
    Book().Press(kBookSichern);
  }
  EXPECT_EQ(dir.Read("bibo.dat"), before);
  ASSERT_TRUE(BookOpen());
  EXPECT_EQ(Book().Text(kBookTitel), "Faust I");
  ASSERT_EQ(platform.Messages().size(), 1u);
  EXPECT_EQ(platform.Messages()[0].caption, "Quendelhof - Fehler");
  EXPECT_NE(platform.Messages()[0].text.find("BIBO.DAT konnte nicht geschrieben werden."),
            std::string::npos);
  EXPECT_EQ(app.exchange().addressee, kExchangeNobody);
}

// A write that fails at its flush may be in the file all the same. The book is taken back out
// of it; where even that fails, saving again after the disk is well writes the same record, so
// that the book is never stored twice.
TEST_F(BookWindowTest, AFailedSaveLeavesNoBookBehindAndSavingAgainStoresItOnce) {
  const struct {
    bool newBook;
    bool forGood;  // the take-back fails too
  } cases[] = {{true, false}, {true, true}, {false, false}, {false, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.newBook ? "new book" : "changed shelf mark") +
                 (c.forGood ? ", disk broken for good" : ", once"));
    // Each round starts from the same two books, because the save of the round before has changed
    // the file.
    Store({MakeBook("A7", "Faust", "Goethe"), MakeBook("B2", "Zauberberg", "Mann")});
    platform.ClearMessages();
    if (c.newBook) {
      Command(kLibraryNewBook);
      FillKeys(Book(), "C3", "Ulysses", "Joyce");
    } else {
      PickLine("DLG_CSEBOXBIBO", 0);
      Command(kLibraryByTitle);
      Book().Fill(kBookSignatur, "A8");
    }
    const std::string before = dir.Read("bibo.dat");
    {
      test::FileFaults faults;
      // With forGood the later file calls fail as well, including those that would take the book
      // back out.
      faults.FailAt(2, EIO, c.forGood);  // the flush after the write
      Book().Press(kBookSichern);
      // If the fault was never reached, the save would have succeeded and the round would prove
      // nothing.
      ASSERT_TRUE(faults.Hit());
    }
    ASSERT_TRUE(BookOpen());
    ASSERT_EQ(platform.Messages().size(), 1u);
    EXPECT_EQ(platform.Messages()[0].caption, "Quendelhof - Fehler");
    // When the take-back fails too, the file may already hold the new record, so its content is
    // not compared.
    if (!c.forGood) {
      EXPECT_TRUE(dir.Read("bibo.dat") == before) << "the file as it was";
    }

    // The faults have ended with their block. The file may hold A8 in place of A7, or C3 already,
    // and the second save must recognise that record as its own.
    Book().Press(kBookSichern);
    EXPECT_FALSE(BookOpen());
    // The whole list is compared, so a doubled book or one in the wrong place fails here.
    EXPECT_EQ(StoredSignaturen(), c.newBook ? (std::vector<std::string>{"A7", "B2", "C3"})
                                            : (std::vector<std::string>{"A8", "B2"}));
  }
}

// A book without a shelf mark (from an older or foreign file) is found again by its place: it
// gets the mark typed for it instead of a second record.
TEST_F(BookWindowTest, ABookWithoutShelfMarkIsSavedInItsPlace) {
  Store({MakeBook("", "Faust", "Goethe"), MakeBook("B2", "Zauberberg", "Mann")});
  PickLine("DLG_CSEBOXBIBO", 0);
  Command(kLibraryByTitle);
  ASSERT_EQ(Book().Text(kBookTitel), "Faust");
  Book().Fill(kBookSignatur, "A7");
  Book().Press(kBookSichern);
  EXPECT_EQ(StoredSignaturen(), (std::vector<std::string>{"A7", "B2"}));

  // The book now has a mark, and a further save must still change this record and add none.
  PickLine("DLG_CSEBOXBIBO", 0);
  Command(kLibraryByTitle);
  Book().Fill(kBookTitel, "Faust I");
  Book().Press(kBookSichern);
  ASSERT_EQ(Stored().size(), 2u);
  EXPECT_EQ(Stored()[0].titel, "Faust I");
}

}  // namespace
}  // namespace quend
