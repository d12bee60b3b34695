// "Kartei exportieren…" and "Kartei importieren…" as the user meets them: the file dialog, the
// preview with "Importieren" or "Abbruch", the messages; from the desk's command and from the
// card window, whose export takes the hits of the last search.
#include "cardindex/card_exchange_dialogs.h"

#include <gtest/gtest.h>

#include "card_window_fixture.h"
#include "cardindex/card_exchange.h"
#include "shared/import_preview_dialog.h"

namespace quend::test {
namespace {

// The card index lives in the fixture's dir and the exchanged vCard files in work, so a test that
// compares kartei.dat or looks for kartei.bak sees only what the commands did there.
class CardExchangeDialogsTest : public CardWindowFixture {
 protected:
  // The path is captured by value and the chooser stays in place until the next Choose, so one
  // call serves both imports of the first test.
  void Choose(const std::string& path) {
    platform.fileChooser = [path](const FileChoice&) { return path; };
  }
  TempDir work;
};

TEST_F(CardExchangeDialogsTest, ImportShowsThePreviewAndWritesOnlyWithImportieren) {
  StoreCards({MakeCard("Berg")});
  const std::string before = dir.Read("kartei.dat");
  // Berg is already stored and Neu is not, so the message after the import must say 1 Karte
  // although the file holds two.
  work.Write("neu.vcf",
             "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Berg;;;;\r\nEND:VCARD\r\n"
             "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Neu;Nina;;;\r\nNOTE:Hallo\r\nEND:VCARD\r\n");
  Choose(work.File("neu.vcf"));

  platform.OnModal("DLG_IMPORTVORSCHAU", [](ScriptedDialog& d) { d.Press(kPreviewAbbruch); });
  Command(kCardImport);
  ASSERT_EQ(platform.fileChoices.size(), 1u);
  EXPECT_FALSE(platform.fileChoices[0].save);
  // Abbruch must leave no trace: the backup belongs to the import itself, and a kartei.bak made
  // for the preview would fail here.
  EXPECT_EQ(dir.Read("kartei.dat"), before);
  EXPECT_FALSE(dir.Exists("kartei.bak"));

  platform.OnModal("DLG_IMPORTVORSCHAU", [](ScriptedDialog& d) { d.Press(kPreviewImport); });
  Command(kCardImport);
  EXPECT_EQ(Names(), (std::vector<std::string>{"Berg", "Neu"}));
  EXPECT_EQ(dir.Read("kartei.bak"), before);
  ASSERT_FALSE(platform.Messages().empty());
  // The literal is broken after \xFC because a hex escape takes all hex digits that follow, and
  // the b and e of the next word would become part of it.
  EXPECT_EQ(platform.Messages().back().text,
            "1 Karte wurde in die Kartei \xFC" "bernommen.\rDie Sicherheitskopie vorher hat die "
            "Endung BAK.");
}

TEST_F(CardExchangeDialogsTest, ADamagedFileIsToldWithItsLineAndNothingIsShownOrWritten) {
  StoreCards({MakeCard("Berg")});
  const std::string before = dir.Read("kartei.dat");
  work.Write("kaputt.vcf", "BEGIN:VCARD\r\nVERSION:3.0\r\nkaputt\r\nEND:VCARD\r\n");
  Choose(work.File("kaputt.vcf"));
  Command(kCardImport);
  EXPECT_TRUE(platform.ModalsRun().empty() ||
              platform.ModalsRun().back() != "DLG_IMPORTVORSCHAU");
  ASSERT_EQ(platform.Messages().size(), 1u);
  EXPECT_EQ(platform.Messages()[0].text,
            "Die Datei \x84kaputt.vcf\x93 ist in Zeile 3 besch\xE4" "digt:\r"
            "Die Zeile ist keine vCard-Eigenschaft.\rEs wurde nichts importiert.");
  EXPECT_EQ(dir.Read("kartei.dat"), before);
}

TEST_F(CardExchangeDialogsTest, ExportFromTheCardWindowTakesTheHitsAndFromTheDeskEveryCard) {
  StoreCards({MakeCard("Adam"), MakeCard("Berg"), MakeCard("Cron")});
  Choose(work.File("alle.vcf"));
  Command(kCardExport);
  ASSERT_EQ(platform.fileChoices.size(), 1u);
  EXPECT_TRUE(platform.fileChoices[0].save);
  EXPECT_EQ(platform.fileChoices[0].suggestedName, "kartei.vcf");
  VCardFile all = ReadVCards(work.Read("alle.vcf"));
  ASSERT_TRUE(all.ok());
  EXPECT_EQ(all.cards.size(), 3u);
  EXPECT_EQ(platform.Messages().back().text,
            "Die Kartei steht jetzt in der Datei \x84" "alle.vcf\x93:\r3 Karten.");

  Browse();
  // Hits are index positions counted from 1 in name order: 3 is Cron and 1 is Adam, and the export
  // must keep this order instead of sorting.
  window().hits().Start({3, 1});
  Choose(work.File("treffer.vcf"));
  Page1().SysMenu(kSysCardExport);
  VCardFile hits = ReadVCards(work.Read("treffer.vcf"));
  ASSERT_TRUE(hits.ok());
  ASSERT_EQ(hits.cards.size(), 2u);
  EXPECT_EQ(CardFromVCard(hits.cards[0]).card.name, "Cron");
  EXPECT_EQ(CardFromVCard(hits.cards[1]).card.name, "Adam");

  // The import from the card window closes it first: the positions change.
  work.Write("neu.vcf", "BEGIN:VCARD\r\nVERSION:4.0\r\nN:Aaron;;;;\r\nEND:VCARD\r\n");
  // Aaron sorts before Adam, so each stored card moves on by one position, Adam from 1 to 2.
  Choose(work.File("neu.vcf"));
  platform.OnModal("DLG_IMPORTVORSCHAU", [](ScriptedDialog& d) { d.Press(kPreviewImport); });
  Page1().SysMenu(kSysCardImport);
  EXPECT_FALSE(window().IsOpen());
  EXPECT_EQ(Names(), (std::vector<std::string>{"Aaron", "Adam", "Berg", "Cron"}));

  // A file that cannot be written is told; nothing else happens.
  Choose(work.File("kein/ordner.vcf"));
  // The folder kein was never made, so the file cannot be created; the message names it without
  // its folder.
  Command(kCardExport);
  EXPECT_EQ(platform.Messages().back().text,
            "Die Datei \x84ordner.vcf\x93 kann nicht geschrieben werden.\rDie Kartei wurde nicht "
            "exportiert.");
}

}  // namespace
}  // namespace quend::test
