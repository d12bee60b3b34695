// The backup generations and the check of the books as the desk runs them: the day's generation
// at start, the check's report and its repair at the end, the restore dialog, the settings.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "desk/backup_dialogs.h"
#include "desk/desk_fixture.h"
#include "desk/desk_templates.h"
#include "desk/general_settings.h"
#include "platform/ansi_text.h"
#include "shared/backup_generations.h"

namespace quend {
namespace {

using test::ScriptedDialog;

// n empty cards in use (a deleted one would go with the start's defragmentation).
std::string Cards(int n) {
  std::string card(1034, '\0');
  card[1031] = 1;
  std::string all;
  for (int i = 0; i < n; ++i) all += card;
  return all;
}

std::string ReadPath(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

class DeskGenerations : public test::DeskFixture {
 protected:
  std::string Folder() const { return settingsDir.path() + "Quend/Sicherungen"; }
  std::vector<Generation> List() const { return ListGenerations(Folder()); }
  // A generation of the books dated before today, holding the given card file.
  std::string OldGeneration(const std::string& cards) {
    const std::string now = programDir.Read("kartei.dat");
    programDir.Write("kartei.dat", cards);
    ClockTime t = platform.scriptedClock().Now();
    t.year -= 1;
    std::string made;
    EXPECT_TRUE(MakeGeneration({programDir.path(), Ini()}, Folder(), t, &made).ok());
    programDir.Write("kartei.dat", now);
    return made;
  }
};

TEST_F(DeskGenerations, TheStartMakesTheDaysGenerationOnce) {
  programDir.Write("bibo.dat", std::string(437, '\0'));
  Run();
  ASSERT_EQ(List().size(), 1u);
  EXPECT_EQ(List()[0].stamp.day, platform.scriptedClock().Now().day);
  EXPECT_TRUE(platform.Messages().empty()) << "whole books: the check says nothing at start";
  Run();
  EXPECT_EQ(List().size(), 1u) << "one a day";
  EXPECT_EQ(ReadPath(List()[0].path + "/bibo.dat").size(), 437u);
}

TEST_F(DeskGenerations, DamageFoundAtStartIsRepairedAtTheEndAfterAGeneration) {
  const std::string damaged = std::string(437, '\0') + "xyz";
  programDir.Write("bibo.dat", damaged);
  platform.Answer(kIdYes);  // repair at the end
  Run();
  const auto& shown = platform.Messages();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].caption, kCheckCaption);
  EXPECT_EQ(shown[0].text,
            "Die Prüfung hat einen Fehler gefunden:\r"
            "bibo.dat: Die Datei endet mit einem unvollständigen Satz (3 Bytes).\r"
            "\rSoll Quendelhof die Bücher beim Beenden in Ordnung bringen? Vorher wird eine "
            "Sicherung aller Bücher angelegt; jede beschädigte Datei wird in einem Schritt "
            "ersetzt."_ansi);
  EXPECT_EQ(programDir.Read("bibo.dat"), std::string(437, '\0'));
  // The day's generation and the one before the repair both hold the damaged file.
  ASSERT_EQ(List().size(), 2u);
  for (const Generation& g : List()) EXPECT_EQ(ReadPath(g.path + "/bibo.dat"), damaged);
  // The menu's check finds the books whole now and says so.
  platform.ClearMessages();
  Run([](test::WatchedDesk&, ScriptedDialog& d) { d.Menu(kCmBuecherPruefen); });
  ASSERT_EQ(platform.Messages().size(), 1u);
  EXPECT_EQ(platform.Messages()[0].text, "Die Bücher sind in Ordnung.\r"_ansi);
}

TEST_F(DeskGenerations, ARestoreFromTheMenuPutsTheChosenSetBackAndKeepsTheCurrentOne) {
  const std::string oldCards = Cards(1), newCards = Cards(2);
  programDir.Write("kartei.dat", newCards);
  OldGeneration(oldCards);
  std::vector<std::string> listed;
  platform.OnModal("DLG_SICHERUNG", [&](ScriptedDialog& d) {
    listed = d.dialog().ListItems(kIdGenerationList);
    d.Select(kIdGenerationList, 1);  // the older one; the day's generation is first
    d.Press(kIdZurueckholen);
  });
  platform.Answer(kIdYes);
  Run([](test::WatchedDesk&, ScriptedDialog& d) { d.Menu(kCmSicherungZurueck); });
  ASSERT_EQ(listed.size(), 2u);
  EXPECT_EQ(programDir.Read("kartei.dat"), oldCards);
  EXPECT_FALSE(programDir.Exists(kRestoreMarker));
  // The day's generation, the one restored, and the current set kept before the restore.
  ASSERT_EQ(List().size(), 3u);
  EXPECT_EQ(ReadPath(List()[0].path + "/kartei.dat"), newCards);
  // The next start opens the restored books.
  platform.ClearMessages();
  Run();
  EXPECT_EQ(programDir.Read("kartei.dat"), oldCards);
}

TEST_F(DeskGenerations, ARestoreCutShortIsCompletedBeforeTheBooksOpen) {
  programDir.Write("kartei.dat", Cards(2));
  const std::string old = OldGeneration(Cards(1));
  // As a crash leaves it: the marker is written, the files are not yet replaced.
  programDir.Write(kRestoreMarker, "Quendelhof-Sicherung\n" + old + "\n");
  Run([](test::WatchedDesk& desk, ScriptedDialog&) {
    EXPECT_EQ(desk.cardIndex.cards()->EntryCount(), 1) << "the card index opened the old set";
  });
  EXPECT_EQ(programDir.Read("kartei.dat"), Cards(1));
  EXPECT_FALSE(programDir.Exists(kRestoreMarker));
}

TEST_F(DeskGenerations, AnsweringNoRestoresNothing) {
  programDir.Write("kartei.dat", Cards(2));
  OldGeneration(Cards(1));
  platform.OnModal("DLG_SICHERUNG", [&](ScriptedDialog& d) {
    d.Select(kIdGenerationList, 1);
    d.Press(kIdZurueckholen);
    EXPECT_TRUE(d.dialog().IsOpen());
    d.Press(kIdSicherungAbbruch);
  });
  platform.Answer(kIdNo);
  Run([](test::WatchedDesk&, ScriptedDialog& d) { d.Menu(kCmSicherungZurueck); });
  EXPECT_EQ(programDir.Read("kartei.dat").size(), 2 * 1034u);
  EXPECT_EQ(List().size(), 2u);
}

TEST_F(DeskGenerations, TheSettingsDialogStoresTheRuleAndRefusesWhatIsNoRule) {
  clearStartMessages = true;
  platform.OnModal("DLG_EINSTELL", [&](ScriptedDialog& d) {
    EXPECT_EQ(d.Text(kIdSicherungOrdner), "~/Quend/Sicherungen");
    EXPECT_EQ(d.Text(kIdSicherungTage), "7");
    EXPECT_EQ(d.Text(kIdSicherungWochen), "4");
    EXPECT_EQ(d.Text(kIdSicherungMonate), "12");
    d.Fill(kIdSicherungWochen, "x");
    d.Press(kIdSichern);
    EXPECT_TRUE(d.dialog().IsOpen());
    d.Fill(kIdSicherungWochen, "2");
    d.Fill(kIdSicherungOrdner, "Sicherungen");
    d.Press(kIdSichern);
    EXPECT_TRUE(d.dialog().IsOpen());
    d.Fill(kIdSicherungOrdner, "/tmp/woanders");
    d.Fill(kIdSicherungTage, "0");
    d.Press(kIdSichern);
  });
  Run([](test::WatchedDesk&, ScriptedDialog& d) { d.Menu(kCmAllgemein); });
  ASSERT_EQ(platform.Messages().size(), 2u);
  EXPECT_EQ(platform.Messages()[0].text,
            "Bitte geben Sie an, wie viele Sicherungen bleiben sollen:\r"
            "je eine Zahl von 0 bis 99.");
  EXPECT_EQ(Read("Quend", kGenerationFolderKey), "/tmp/woanders");
  EXPECT_EQ(Read("Quend", kGenerationDaysKey), "0");
  EXPECT_EQ(Read("Quend", kGenerationWeeksKey), "2");
  EXPECT_EQ(Read("Quend", kGenerationMonthsKey), "<fehlt>") << "unchanged: no line";
}

}  // namespace
}  // namespace quend
