/*
 * Drives the library's menu commands against a catalogue that the test has stored, and checks the
 * lists, the entry dialog, the messages and the printouts that come of them. A test scripts the
 * dialogs and answers first and issues the command after that, because the command runs those
 * dialogs before it returns. What was chosen stays readable in app.lists(), while messages and
 * printouts collect in the scripted platform. The last two tests call the functions behind the
 * printed catalogue directly.
 */
#include "catalogue/library_lists.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "catalogue_fixture.h"
#include "platform/ansi_text.h"
#include "shared/card_overview.h"

namespace quend {
namespace {

using test::CatalogueFixture;
using test::MakeEntry;
using test::ScriptedDialog;
using Lines = std::vector<std::string>;

// Controls of the search form DLG_SUCHNAME: the field for the name and the two buttons that
// SearchName can press. Suchen takes the name exactly, Aehnlich also finds names spelt differently
// or sounding alike.
constexpr int kSearchText = 101;
constexpr int kSuchen = 150;
constexpr int kAehnlich = 153;

class LibraryListsTest : public CatalogueFixture {
 protected:
  LibraryListsTest() { Start(); }

  // The lines of the next list of that resource, closed with the button.
  Lines ListOf(const std::string& resource, uint16_t code, int button = kResultAbbruch) {
    Lines shown;
    // Capturing by reference works because Command() below runs the dialog while shown still
    // exists. If no dialog of that resource opens, shown stays empty, so comparing the lines also
    // proves that the expected dialog came up.
    platform.OnModal(resource, [&](ScriptedDialog& d) {
      shown = d.dialog().ListItems(kResultListBox);
      d.Press(button);
    });
    Command(code);
    return shown;
  }
  void SearchName(const std::string& name, int button = kSuchen) {
    // Only scripts the form; the test must issue the command afterwards. Name and button are
    // captured by value, since this method has returned by the time the dialog runs.
    platform.OnModal("DLG_SUCHNAME", [name, button](ScriptedDialog& d) {
      d.Fill(kSearchText, name);
      d.Press(button);
    });
  }
};

TEST_F(LibraryListsTest, TwoEntriesByAuthorAndByTitle) {
  Store({MakeEntry("B2", "Zauberberg", "Mann"), MakeEntry("A7", "Faust", "Goethe")});
  EXPECT_EQ(ListOf("DLG_CSEBOXBIBO", kLibraryByAuthor),
            (Lines{"Goethe / Faust :A7", "Mann / Zauberberg :B2"}));
  EXPECT_EQ(ListOf("DLG_CSEBOXBIBO", kLibraryByTitle),
            (Lines{"Faust / Goethe :A7", "Zauberberg / Mann :B2"}));
  EXPECT_EQ(app.lists().ListKind, "Bibo");
  EXPECT_EQ(app.lists().ListOrder, "string");
  EXPECT_FALSE(EntryDialogOpen());
}

TEST_F(LibraryListsTest, TheShelfMarkIsTheTextAfterTheLastColon) {
  // With a colon in the title the line reads "Goethe / Faust: Teil 1 :A7". Cutting at the first
  // colon would give "Teil 1 :A7" instead of A7.
  Store({MakeEntry("B2", "Zauberberg", "Mann"), MakeEntry("A7", "Faust: Teil 1", "Goethe")});
  PickLine("DLG_CSEBOXBIBO", 0);
  Command(kLibraryByAuthor);
  EXPECT_EQ(app.lists().SelectedLine, "Goethe / Faust: Teil 1 :A7");
  EXPECT_EQ(EntryDialog().Text(kEntrySignatur), "A7");
  EXPECT_EQ(EntryDialog().Text(kEntryTitel), "Faust: Teil 1");
  EntryDialog().Close();

  // The borrower's list too opens the entry whose line was chosen, colon in the title or not.
  Store({MakeEntry("A7", "Faust: Teil 1", "Goethe", "Berg")});
  // Here the shelf mark stands in front, so the rule turns round: the text after the last colon
  // would be "Teil 1 / Goethe".
  SearchName("Berg");
  PickLine("DLG_CSEBOXBIBO2", 0);
  Command(kLibraryBorrower);
  EXPECT_EQ(app.lists().SelectedLine, "A7 : Faust: Teil 1 / Goethe");
  EXPECT_EQ(EntryDialog().Text(kEntrySignatur), "A7");
}

// The dialog refuses a colon in a shelf mark, but a file written elsewhere may hold one: the
// chosen line still opens, lends and deletes its own entry.
TEST_F(LibraryListsTest, AShelfMarkWithAColonFromTheFileIsTakenWhole) {
  // The title list shows "Faust / Goethe :X:1", where the text after the last colon is only "1";
  // the borrower's list shows "X:1 : Faust / Goethe", where the text before the first colon is
  // only "X". Neither cut alone finds the entry.
  Store({MakeEntry("X:1", "Faust", "Goethe", "Berg"), MakeEntry("B :2", "Zauberberg", "Mann")});
  PickLine("DLG_CSEBOXBIBO", 0);
  Command(kLibraryByTitle);
  EXPECT_EQ(EntryDialog().Text(kEntrySignatur), "X:1");
  EntryDialog().Close();

  SearchName("Berg");
  PickLine("DLG_CSEBOXBIBO2", 0);
  Command(kLibraryBorrower);
  EXPECT_EQ(EntryDialog().Text(kEntrySignatur), "X:1");
  EntryDialog().Close();

  PickLine("DLG_CSEBOXBIBO", 1);
  platform.Answer(kIdYes);
  Command(kLibraryDelete);
  EXPECT_EQ(StoredSignaturen(), Lines{"X:1"});
  EXPECT_EQ(platform.Messages().size(), 1u) << "the question only";
}

TEST_F(LibraryListsTest, AnEmptyCatalogueSaysSo) {
  for (uint16_t code : {kLibraryByAuthor, kLibraryByTitle, kLibraryDelete}) {
    platform.ClearMessages();
    Command(code);
    ASSERT_EQ(platform.Messages().size(), 1u);
    EXPECT_EQ(platform.Messages()[0].text, "Es wurden keine Einträge gefunden."_ansi);
    EXPECT_EQ(platform.Messages()[0].caption, "Bibliothek");
    EXPECT_EQ(platform.Messages()[0].icon, MbIcon::kInformation);
  }
  EXPECT_TRUE(platform.ModalsRun().empty());
  EXPECT_FALSE(EntryDialogOpen());
}

TEST_F(LibraryListsTest, AnEntryNoLongerInTheFileIsNotOpened) {
  Store({MakeEntry("A7", "Faust", "Goethe")});
  // The list was built while A7 was stored; the handler swaps the catalogue before OK is pressed.
  // The command therefore has to look the mark up again in the file and report A7 as gone.
  platform.OnModal("DLG_CSEBOXBIBO", [this](ScriptedDialog& d) {
    Store({MakeEntry("B2", "Zauberberg", "Mann")});  // changed meanwhile
    d.Press(kResultOk);
  });
  Command(kLibraryByTitle);
  EXPECT_FALSE(EntryDialogOpen());
  ASSERT_EQ(platform.Messages().size(), 1u);
  EXPECT_EQ(platform.Messages()[0].text,
            "\rDas Buch mit der Signatur A7\rist nicht mehr vorhanden.");
}

TEST_F(LibraryListsTest, MoreThanTenLinesGoToTheOverviewWhoseNeuOpensANewEntryInEveryList) {
  std::vector<BookRecord> entries;
  // Eleven entries are one more than the plain list takes. They get the titles A-Titel to K-Titel
  // and the marks S0 to S10, so each title letter has a group of one line.
  for (int i = 0; i < 11; ++i)
    entries.push_back(MakeEntry("S" + std::to_string(i), std::string(1, char('A' + i)) + "-Titel",
                                "Autor " + std::to_string(i)));
  Store(entries);
  Lines shown = ListOf("DLG_KARTEIUEBERSICHT", kLibraryByTitle);
  EXPECT_EQ(shown, Lines{"A-Titel / Autor 0 :S0"});  // the first letter's group

  platform.OnModal("DLG_KARTEIUEBERSICHT", [](ScriptedDialog& d) {
    d.Press(kOverviewLetterA + 2);  // "C"
    d.Press(kResultOk);
  });
  Command(kLibraryByTitle);
  // The index counts through the whole sorted list, not within the letter's group: A-Titel is 0,
  // B-Titel 1, C-Titel 2, although it is the first line shown under "C".
  EXPECT_EQ(app.lists().SelectedIndex, 2);
  EXPECT_EQ(EntryDialog().Text(kEntrySignatur), "S2");
  EntryDialog().Close();

  // The list for deleting offers Neu too; it deletes nothing then.
  for (uint16_t code : {kLibraryByTitle, kLibraryByAuthor, kLibraryDelete}) {
    SCOPED_TRACE(code);
    ListOf("DLG_KARTEIUEBERSICHT", code, kResultNeu);
    ASSERT_TRUE(EntryDialogOpen());
    EXPECT_EQ(EntryDialog().Text(kEntrySignatur), "");
    EXPECT_EQ(EntryDialog().Focused(), kEntrySignatur);
    EntryDialog().Close();
  }
  // The last round ran kLibraryDelete: no entry is gone, and the next check shows that no question
  // was asked.
  EXPECT_EQ(Stored().size(), 11u);
  EXPECT_TRUE(platform.Messages().empty());
}

TEST_F(LibraryListsTest, DeleteAsksAndRemovesEveryEntryOfTheShelfMark) {
  Store({MakeEntry("X1", "Faust", "Goethe"), MakeEntry("B2", "Zauberberg", "Mann"),
         MakeEntry("X1", "Faust II", "Goethe")});
  // Yes comes last because it is the one answer that changes the file: three entries remain after
  // No and after Cancel, one after Yes.
  for (int answer : {kIdNo, kIdCancel, kIdYes}) {
    platform.ClearMessages();
    // The chosen line stands for one of the X1 entries, yet deleting goes by the shelf mark and
    // takes both.
    PickLine("DLG_CSEBOXBIBO", 0);
    platform.Answer(answer);
    Command(kLibraryDelete);
    ASSERT_EQ(platform.Messages().size(), 1u);
    EXPECT_EQ(platform.Messages()[0].text, "\rDas Buch wirklich löschen ?"_ansi);
    EXPECT_EQ(platform.Messages()[0].caption, "Quend - Bibliothek");
    EXPECT_EQ(platform.Messages()[0].buttons, MbButtons::kYesNoCancel);
    EXPECT_EQ(platform.Messages()[0].icon, MbIcon::kStop);
    EXPECT_EQ(StoredSignaturen().size(), answer == kIdYes ? 1u : 3u);
  }
  EXPECT_EQ(StoredSignaturen(), Lines{"B2"});
  EXPECT_FALSE(EntryDialogOpen());
}

TEST_F(LibraryListsTest, EntriesLentToAPersonByTheirExactName) {
  Store({MakeEntry("A7", "Faust", "Goethe", "Berg"), MakeEntry("B2", "Zauberberg", "Mann", "berg"),
         MakeEntry("C3", "Ulysses", "Joyce", "Berg")});
  SearchName("Berg");
  // B2 is left out because its borrower is written "berg": Suchen heeds upper and lower case.
  EXPECT_EQ(ListOf("DLG_CSEBOXBIBO2", kLibraryBorrower),
            (Lines{"A7 : Faust / Goethe", "C3 : Ulysses / Joyce"}));
  EXPECT_EQ(app.lists().ListKind, "BiboNut");

  SearchName("Berg");
  PickLine("DLG_CSEBOXBIBO2", 1);
  Command(kLibraryBorrower);
  EXPECT_EQ(EntryDialog().Text(kEntrySignatur), "C3");
  EntryDialog().Close();

  platform.ClearMessages();
  SearchName("Niemand");
  Command(kLibraryBorrower);
  ASSERT_EQ(platform.Messages().size(), 1u);
  EXPECT_EQ(platform.Messages()[0].text, "Der Name wurde nicht gefunden.");
  EXPECT_EQ(platform.Messages()[0].caption, "Bibliothek");

  // Abbruch of the search form ends the action.
  platform.ClearMessages();
  platform.OnModal("DLG_SUCHNAME", [](ScriptedDialog& d) { d.Press(kResultAbbruch); });
  Command(kLibraryBorrower);
  EXPECT_TRUE(platform.Messages().empty());
  EXPECT_EQ(platform.ModalsRun().back(), "DLG_SUCHNAME");
}

TEST_F(LibraryListsTest, AehnlichFindsTheBorrowerSpeltOrSoundingAlike) {
  // The bytes \xFC and \xF6 are ü and ö in the Windows code page. No borrower is stored as
  // "Mueller", so the exact search below must fail.
  Store({MakeEntry("A7", "Faust", "Goethe", "M\xFCller"),
         MakeEntry("B2", "Zauberberg", "Mann", "MUELLER"),
         MakeEntry("C3", "Ulysses", "Joyce", "M\xF6ller"),
         MakeEntry("D4", "Effi Briest", "Fontane", "Meier")});
  const Lines all3{"A7 : Faust / Goethe", "B2 : Zauberberg / Mann", "C3 : Ulysses / Joyce"};
  SearchName("Mueller");  // Suchen: exactly
  Command(kLibraryBorrower);
  ASSERT_EQ(platform.Messages().size(), 1u);
  EXPECT_EQ(platform.Messages()[0].text, "Der Name wurde nicht gefunden.");
  // The same name now finds Müller and MUELLER in spite of their spelling, and Möller too; Meier
  // is too far off.
  SearchName("Mueller", kAehnlich);
  EXPECT_EQ(ListOf("DLG_CSEBOXBIBO2", kLibraryBorrower), all3);
  // With a star only the beginning is given: Müller and MUELLER start like it, Möller does not.
  SearchName("m\xFC*", kAehnlich);
  EXPECT_EQ(ListOf("DLG_CSEBOXBIBO2", kLibraryBorrower),
            (Lines{"A7 : Faust / Goethe", "B2 : Zauberberg / Mann"}));
  SearchName("Mayr", kAehnlich);
  EXPECT_EQ(ListOf("DLG_CSEBOXBIBO2", kLibraryBorrower), Lines{"D4 : Effi Briest / Fontane"});
  // The printout names the person as searched.
  SearchName("Moeller", kAehnlich);
  ListOf("DLG_CSEBOXBIBO2", kLibraryBorrower, kResultDrucken);
  ASSERT_EQ(platform.printed.size(), 1u);
  EXPECT_EQ(platform.printed[0].Lines(0)[0], "Moeller");
}

TEST_F(LibraryListsTest, DruckenPrintsTheBorrowersList) {
  Store({MakeEntry("A7", "Faust", "Goethe", "Berg"), MakeEntry("C3", "Ulysses", "Joyce", "Berg")});
  SearchName("Berg");
  ListOf("DLG_CSEBOXBIBO2", kLibraryBorrower, kResultDrucken);
  ASSERT_EQ(platform.printed.size(), 1u);
  EXPECT_EQ(platform.printed[0].title, "Bücherliste"_ansi);
  EXPECT_EQ(platform.printed[0].Lines(0), (Lines{"Berg", "hat folgende Literatur ausgeliehen:", "",
                                                 "A7 : Faust / Goethe", "C3 : Ulysses / Joyce"}));
}

TEST_F(LibraryListsTest, ElevenBorrowedEntriesGoToTheOverviewWithoutDrucken) {
  std::vector<BookRecord> entries;
  for (int i = 0; i < 11; ++i)
    entries.push_back(MakeEntry("S" + std::to_string(i), "Titel", "Autor", "Berg"));
  Store(entries);
  SearchName("Berg");
  Lines shown = ListOf("DLG_KARTEIUEBERSICHT", kLibraryBorrower);
  EXPECT_EQ(shown.size(), 11u);  // all start with "S"
  EXPECT_EQ(CardOverviewTemplate().Find(kResultDrucken), nullptr);
  EXPECT_TRUE(platform.printed.empty());
}

TEST_F(LibraryListsTest, ThePrintedCatalogueOfTwoEntries) {
  Store({MakeEntry("B2", "Zauberberg", "Mann"), MakeEntry("A7", "Faust", "Goethe")});
  Command(kLibraryPrint);
  ASSERT_EQ(platform.printed.size(), 1u);
  EXPECT_EQ(platform.printed[0].title, "print.tmp");
  EXPECT_EQ(platform.printed[0].Lines(0),
            (Lines{"Quendelhof - Bücherliste          Stand:10.05.96"_ansi, "", "Signatur: A7",
                   "   Titel: Faust", "   Autor: Goethe", "", "Signatur: B2",
                   "   Titel: Zauberberg", "   Autor: Mann", ""}));  // 2 + 2 x 4 lines
  EXPECT_FALSE(dir.Exists("print.tmp"));
}

// A hard link standing at print.tmp is removed: the file it shares its data with is not
// written through it.
TEST_F(LibraryListsTest, ThePrintedCatalogueWritesNoFileThroughALink) {
  Store({MakeEntry("A7", "Faust", "Goethe")});
  dir.Write("fremd.txt", "nicht von uns");
  // Both names now lead to the same data, so opening print.tmp and writing into it would overwrite
  // fremd.txt as well.
  ASSERT_EQ(link(dir.File("fremd.txt").c_str(), dir.File("print.tmp").c_str()), 0);
  Command(kLibraryPrint);
  ASSERT_EQ(platform.printed.size(), 1u);
  EXPECT_EQ(platform.printed[0].Lines(0).size(), 6u);
  EXPECT_EQ(dir.Read("fremd.txt"), "nicht von uns");
  EXPECT_FALSE(dir.Exists("print.tmp"));
}

TEST(CatalogueTextTest, ByTitleBytesWithEqualTitlesInFileOrder) {
  // Comparing bytes puts "Faust" before the longer "Faust II", and "faust" last because small
  // letters come after capitals. The two equal titles keep their order in the file, 2 before 4.
  std::vector<BookRecord> entries{MakeEntry("1", "Faust II", "a"), MakeEntry("2", "Faust", "b"),
                                  MakeEntry("3", "faust", "c"), MakeEntry("4", "Faust", "d")};
  Lines text = CatalogueText(entries, "10.05.96");
  ASSERT_EQ(text.size(), 2u + 4 * 4);
  Lines order;
  // Entries begin at index 2 after the heading and take four lines each, so indexes 2, 6, 10 and
  // 14 hold the shelf marks.
  for (size_t i = 2; i < text.size(); i += 4) order.push_back(text[i]);
  EXPECT_EQ(order, (Lines{"Signatur: 2", "Signatur: 4", "Signatur: 1", "Signatur: 3"}));
}

TEST(CatalogueTextTest, ThePrintFileIsAWayStationOnly) {
  test::TempDir dir;
  const Lines text{"eins", "", "drei"};
  auto Collect = [](const TextLines& lines) {
    Lines out;
    // "<leer>" marks a null line, which must not pass for the empty string that text holds on
    // purpose.
    for (int i = 0; i < lines.Count(); ++i) out.push_back(lines.At(i) ? *lines.At(i) : "<leer>");
    return out;
  };
  EXPECT_EQ(Collect(ThroughPrintFile(dir.File("print.tmp"), text)), text);
  EXPECT_FALSE(dir.Exists("print.tmp"));
  // A file that cannot be written (in a folder that does not exist) still gives the lines.
  EXPECT_EQ(Collect(ThroughPrintFile(dir.path() + "fehlt/print.tmp", text)), text);
}

}  // namespace
}  // namespace quend
