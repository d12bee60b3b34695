#include "cardindex/card_printout.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "card_fixture.h"
#include "platform/ansi_text.h"
#include "platform/codepage.h"

namespace quend {
namespace {

using test::CardFixture;
using Lines = std::vector<std::string>;
using namespace quend::literals;

// The expected printouts: UTF-8, one printed line per text line, blanks as printed.
Lines Golden(const std::string& name) {
  const auto path = std::filesystem::path(__FILE__).parent_path() / "golden" / name;
  std::ifstream in(path);
  EXPECT_TRUE(in) << path;
  Lines lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Dr. Hans Meier with every field of the printout filled.
CardRecord FullCard() {
  CardRecord c;
  c.name = "Meier";
  c.titel = "Dr.";
  c.vorname = "Hans";
  c.anrede = "Herrn";
  c.amtsbezeichnung = "Bürgermeister"_ansi;
  c.geb = "24.12.60";
  c.institution1 = "Stadt Musterstadt";
  c.institution2 = "Bürgermeisteramt"_ansi;
  c.postStreet = "Hauptstr. 5, Hinterhaus";
  c.postPlz = "12345";
  c.postOrt = "Musterstadt";
  c.hausStreet = "Rathausplatz 1";
  c.hausPlz = "12345";
  c.hausOrt = "Musterstadt";
  c.privatStreet = "Am Hang 3,Dachgeschoss";
  c.privatPlz = "54321";
  c.privatOrt = "Dorf";
  c.land = "Germany";
  c.vorwahlDienst = "0221";
  c.telefon1Dienst = "123456";
  c.telefon2Dienst = "123457";
  c.faxDienst = "123458";
  c.zentrale = "1230";
  c.vorwahlPrivat = "02232";
  c.telefon1Privat = "9876";
  c.faxPrivat = "9877";
  c.mobil1 = "0171 1234567";
  c.mobil2 = "0172 7654321";
  c.email = "hans.meier.buergermeister@rathaus.stadtverwaltung-musterstadt.example.orgxy";
  return c;
}

class CardPrintoutTest : public CardFixture {
 protected:
  CardPrintoutTest() { app.CreatePrinter(); }

  // Prints with the answer to the note question; the lines of the one page printed, in UTF-8.
  Lines Print(const CardRecord& card, int answer) {
    platform.Answer(answer);
    result = PrintCard(app, nullptr, card, cards_.notes(), note, dir.path());
    EXPECT_FALSE(dir.Exists("print.tmp"));
    if (result != PrintResult::kPrinted) return {};
    EXPECT_EQ(platform.printed.back().pages.size(), 1u);
    Lines lines;
    for (const std::string& line : platform.printed.back().Lines(0))
      lines.push_back(Cp1252ToUtf8(line));
    return lines;
  }
  // What follows "Bemerkung:".
  Lines NotePart(const Lines& printed) {
    for (size_t i = 0; i < printed.size(); ++i)
      if (printed[i] == "Bemerkung:") return Lines(printed.begin() + i + 1, printed.end());
    ADD_FAILURE() << "no Bemerkung line";
    return {};
  }
  void StoreNote(uint16_t number, const std::string& text) {
    NoteChunk chunk;
    chunk.number = number;
    chunk.text = text;
    std::string bytes(kNoteChunkSize, '\0');
    EncodeChunk(chunk, reinterpret_cast<uint8_t*>(bytes.data()));
    dir.Write("bemerk.dat", bytes);
  }

  PrintResult result = PrintResult::kFailed;
  NoteEdit note;  // the card window's note of the card
};

TEST_F(CardPrintoutTest, AFullCardWithItsNotePrintsAsTheGoldenText) {
  // 120 characters without blanks or line breaks: lines of 60, 60 and 0.
  note.state = NoteState::kEdited;
  note.text.clear();
  for (int i = 0; i < 12; ++i) note.text += "0123456789";
  note.number = kNoteNumberPending;

  EXPECT_EQ(Print(FullCard(), kIdYes), Golden("card_full.txt"));
  EXPECT_EQ(result, PrintResult::kPrinted);
  ASSERT_EQ(platform.Messages().size(), 1u);
  const auto& question = platform.Messages()[0];
  EXPECT_EQ(question.text, "Bemerkung mitdrucken ? Seitengröße wird eventuell überschritten."_ansi);
  EXPECT_EQ(question.caption, "Bemerkung - Drucken");
  EXPECT_EQ(question.icon, MbIcon::kQuestion);
  EXPECT_EQ(question.buttons, MbButtons::kYesNoCancel);
  EXPECT_EQ(platform.printed.back().title, "print.tmp");
  // The edited note is printed as it stands, not read from the file.
  EXPECT_EQ(note.state, NoteState::kEdited);
}

TEST_F(CardPrintoutTest, ACardWithoutNameGoesFromTheDateToTheInstitutions) {
  CardRecord card;
  card.institution1 = "Stadtwerke";
  card.institution2 = "Abt. 3";
  card.land = "Schweiz";
  // The page ends with the last line drawn; the golden text ends with "nicht mitgedruckt".
  EXPECT_EQ(Print(card, kIdNo), Golden("card_institution.txt"));
}

TEST_F(CardPrintoutTest, TheNoteAsTheQuestionAndTheNoteFileAnswer) {
  CardRecord card = FullCard();

  // A stored note is read, and stays loaded for the card window.
  StoreNote(3, "Rückruf erbeten\r\nbis Freitag"_ansi);
  note.number = 3;
  note.state = NoteState::kUntouched;
  EXPECT_EQ(NotePart(Print(card, kIdYes)), (Lines{"Rückruf erbeten bis Freitag", ""}));
  EXPECT_EQ(note.state, NoteState::kLoaded);

  // A number without chunks.
  note.number = 4;
  note.state = NoteState::kUntouched;
  EXPECT_EQ(NotePart(Print(card, kIdYes)), (Lines{"nicht angelegt"}));

  // No note file at all.
  std::filesystem::remove(dir.File("bemerk.dat"));
  note.number = 3;
  EXPECT_EQ(NotePart(Print(card, kIdYes)), (Lines{"nicht angelegt"}));

  // A card without a note: one empty note line.
  note.number = 0;
  note.state = NoteState::kUntouched;
  EXPECT_EQ(NotePart(Print(card, kIdYes)), (Lines{""}));
  EXPECT_EQ(platform.printed.size(), 4u);
}

TEST_F(CardPrintoutTest, CancelAtTheNoteQuestionPrintsNothing) {
  Print(FullCard(), kIdCancel);
  EXPECT_EQ(result, PrintResult::kCancelled);
  EXPECT_TRUE(platform.printed.empty());
}

TEST_F(CardPrintoutTest, APrintFileThatCannotBeWrittenIsToldAndNothingPrinted) {
  platform.Answer(kIdNo);
  EXPECT_EQ(PrintCard(app, nullptr, FullCard(), cards_.notes(), note, dir.File("fehlt/")),
            PrintResult::kFailed);
  EXPECT_TRUE(platform.printed.empty());
  ASSERT_EQ(platform.Messages().size(), 2u);
  EXPECT_NE(platform.Messages()[1].text.find("PRINT.TMP"), std::string::npos);
  EXPECT_EQ(platform.Messages()[1].icon, MbIcon::kStop);
}

// A link standing at print.tmp (to quend.ini, say) is removed, and the file it names is left
// alone.
TEST_F(CardPrintoutTest, ALinkAtThePrintFilesNameIsNotFollowed) {
  const std::string settings = "[Quend]\r\nEXE-Pfad=/opt/quend/\r\n";
  dir.Write("quend.ini", settings);
  ASSERT_EQ(symlink(dir.File("quend.ini").c_str(), dir.File("print.tmp").c_str()), 0);
  CardRecord card;
  card.institution1 = "Stadtwerke";
  card.institution2 = "Abt. 3";
  card.land = "Schweiz";
  EXPECT_EQ(Print(card, kIdNo), Golden("card_institution.txt"));
  EXPECT_EQ(dir.Read("quend.ini"), settings);
}

TEST_F(CardPrintoutTest, ThePrintDialogCancelledLeavesNoPrintFile) {
  platform.printing.confirm = false;
  Print(FullCard(), kIdNo);
  EXPECT_EQ(result, PrintResult::kCancelled);
  EXPECT_EQ(platform.printed.size(), 1u);
}

TEST(NoteLines, CutAt50To60CharactersAndEndWithOneEmptyLine) {
  const std::string a49(49, 'a');
  std::string words;
  for (int i = 0; i < 200; ++i) words += "wort ";  // 1000 characters
  struct Case {
    const char* what;
    std::string text;
    Lines lines;
  };
  const Case cases[] = {
      {"empty note", "", {""}},
      {"50 characters", std::string(50, 'x'), {std::string(50, 'x'), ""}},
      {"120 without blanks",
       std::string(120, 'x'),
       {std::string(60, 'x'), std::string(60, 'x'), ""}},
      {"the line ends after the first blank past 50",
       a49 + " bbbbb cccc",
       {a49 + " bbbbb ", "cccc", ""}},
      {"a line break is one blank", "abc\r\ndef", {"abc def", ""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(NoteLines(c.text), c.lines);
  }
  // A full note of 1000 characters: 18 lines of 55, one of 10, and the empty line; the lines
  // give the text back.
  Lines lines = NoteLines(words);
  ASSERT_EQ(lines.size(), 20u);
  EXPECT_EQ(lines[0], words.substr(0, 55));
  EXPECT_EQ(lines[18], "wort wort ");
  EXPECT_EQ(lines[19], "");
  std::string joined;
  for (const auto& l : lines) joined += l;
  EXPECT_EQ(joined, words);
}

}  // namespace
}  // namespace quend
