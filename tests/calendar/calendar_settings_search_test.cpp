// The calendar settings dialog with the keys it writes, and the calendar search with its list
// of dates and the day it opens.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "calendar/calendar_pages.h"
#include "calendar/calendar_search.h"
#include "calendar/calendar_settings.h"
#include "calendar_fixture.h"
#include "platform/ansi_text.h"
#include "shared/result_list.h"

namespace quend {
namespace {

using test::Day;
using test::ScriptedDialog;

class SettingsTest : public test::CalendarTest {
 protected:
  SettingsTest() : CalendarTest(test::kMorningClock) {}
};

TEST_F(SettingsTest, SavingTheDefaultsWritesThemWithLowerCaseColours) {
  Start();
  platform.OnModal("DLG_KALEINSTELL", [](ScriptedDialog& d) {
    // The lead-time fields run in threes from kSettingsFirstLead, days, hours and minutes for each
    // colour in the order white, green, yellow, red: +2 is the white minutes (30), +4 the green
    // hours (4), +6 the yellow days (1) and +9 the red days (2).
    EXPECT_EQ(d.Text(kSettingsFirstLead + 2), "30");
    EXPECT_EQ(d.Text(kSettingsFirstLead + 4), "4");
    EXPECT_EQ(d.Text(kSettingsFirstLead + 6), "1");
    EXPECT_EQ(d.Text(kSettingsFirstLead + 9), "2");
    EXPECT_EQ(d.Text(kSettingsRepeat), "5");
    EXPECT_EQ(d.Text(kSettingsDuration), "30");
    EXPECT_FALSE(d.Checked(kSettingsSound));
    d.Press(kSettingsSichern);
  });
  Command(kCalendarSettings);
  const std::string text = settingsDir.Read("quend.ini");
  // string::find respects case, so the green keys pass here only with a small g, while the ReadInt
  // below asks for Alarm_Gruen_h and must still get 4: writing is tied to one spelling, reading is
  // not.
  for (const char* line : {"Alarm_Weiss_min=30", "Alarm_gruen_h=4", "Alarm_gruen_min=0",
                           "Alarm_gelb_d=1", "Alarm_rot_d=2", "Erinnerung=5", "Termindauer=30"})
    EXPECT_NE(text.find(line), std::string::npos) << line;
  EXPECT_EQ(ini.ReadInt("Kalender", "Alarm_Gruen_h", 0), 4);
}

TEST_F(SettingsTest, SoundAtOnceLeadTimesAtTheNextStart) {
  Start();
  platform.OnModal("DLG_KALEINSTELL", [this](ScriptedDialog& d) {
    d.Fill(kSettingsFirstLead + 2, "5");
    d.Check(kSettingsSound);
    // fehlt.wav is never created, so saving has to fall back to alarm.wav in dir, both in settings
    // and in the Wave-Datei key.
    d.Fill(kSettingsSoundFile, dir.File("fehlt.wav"));
    d.Press(kSettingsSichern);
  });
  Command(kCalendarSettings);
  EXPECT_EQ(settings.sound, 1);
  EXPECT_EQ(settings.soundFile, dir.path() + "alarm.wav");
  EXPECT_EQ(ini.ReadString("Quend", "Wave-Datei", "", 255), dir.path() + "alarm.wav");
  EXPECT_EQ(ini.ReadInt("Quend", "Sound", 0), 1);
  EXPECT_EQ(layer.LeadTime(0), 30u);

  // A file that can be read stays.
  dir.Write("klang.wav", "RIFF");
  // This pass leaves the lead time untouched, and its Sichern must not write back the 30 the
  // running layer still uses: the layer started below has to read 5.
  platform.OnModal("DLG_KALEINSTELL", [this](ScriptedDialog& d) {
    d.Fill(kSettingsSoundFile, dir.File("klang.wav"));
    d.Press(kSettingsSichern);
  });
  Command(kCalendarSettings);
  EXPECT_EQ(settings.soundFile, dir.File("klang.wav"));

  layer.End(app);
  CalendarLayer next;
  next.Start(app);
  EXPECT_EQ(next.LeadTime(0), 5u);
  next.End(app);
  started = false;
}

TEST_F(SettingsTest, AbbruchLeavesQuendIniAlone) {
  Start();
  const std::string before = settingsDir.Read("quend.ini");
  platform.OnModal("DLG_KALEINSTELL", [](ScriptedDialog& d) {
    d.Fill(kSettingsFirstLead, "9");
    d.Press(kSettingsAbbruch);
  });
  Command(kCalendarSettings);
  // Closing without a button is the second way out and has to discard just like Abbruch; one
  // comparison of the whole file covers both.
  platform.OnModal("DLG_KALEINSTELL", [](ScriptedDialog& d) { d.Close(); });
  Command(kCalendarSettings);
  EXPECT_EQ(settingsDir.Read("quend.ini"), before);
}

class SearchTest : public test::CalendarTest {
 protected:
  SearchTest() : CalendarTest(test::kMorningClock) {
    // In file order: a later year first, a day freed, two matches on one day.
    Prepare(Day("02.01.96", {{"09:00", "Arzt", ""}}));
    Prepare(Day("31.12.95", {{"09:00", "Zahnarzt", ""}, {"10:00", "Arzttermin", ""}}));
    Prepare(Day("05.01.96", {{"09:00", "arzt", ""}}, {"Arzt"}));
    // Bank stands in the appointment and Arzt only in an extra line, so this day answers to "*"
    // but not to "Arzt": the search reads appointment texts. 08.01.96 has extra lines alone and is
    // not listed even for "*".
    Prepare(Day("06.01.96", {{"09:00", "Bank", ""}}, {"Arzt"}));
    Prepare(Day("07.01.96", {{"09:00", "Arzt", ""}}));
    Prepare(Day("07.01.96", {}));  // free record
    Prepare(Day("08.01.96", {}, {"Arzt"}));
  }
  // Both dialogs are scripted before the command because they run inside it. If no result list
  // opens, the vector stays empty, which is what callers compare with Dates{}.
  std::vector<std::string> Search(const std::string& text, int button = kSearchSuchen) {
    std::vector<std::string> listed;
    platform.OnModal("DLG_KALSUCH", [&](ScriptedDialog& d) {
      EXPECT_EQ(d.Text(kSearchText), "");
      d.Fill(kSearchText, text);
      d.Press(button);
    });
    platform.OnModal("DLG_CSEBOXKAL", [&](ScriptedDialog& d) {
      listed = d.dialog().ListItems(kResultListBox);
      d.Press(kResultAbbruch);
    });
    Command(kCalendarSearch);
    EXPECT_EQ(app.lists().ListOrder, "string");
    return listed;
  }
  using Dates = std::vector<std::string>;
};

TEST_F(SearchTest, HitsByDate) {
  Start();
  // 31.12.95 comes first by date, though as text "02.01.96" would sort before it, and appears once
  // despite its two matches. Without the asterisks the whole text must match, so Zahnarzt and
  // Arzttermin drop out.
  EXPECT_EQ(Search("*Arzt*"), (Dates{"31.12.95", "02.01.96", "05.01.96"}));
  EXPECT_EQ(Search("Arzt"), (Dates{"02.01.96", "05.01.96"}));
  EXPECT_EQ(Search("*"), (Dates{"31.12.95", "02.01.96", "05.01.96", "06.01.96"}));
  // Vergleich tolerates the wrong last letter in Arzt but passes over the small-letter arzt of
  // 05.01.96, which Suchen found.
  EXPECT_EQ(Search("Arzd", kSearchVergleich), (Dates{"02.01.96"}));
  EXPECT_EQ(Search("*post*"), Dates{});
  EXPECT_EQ(platform.Messages().back().text, "Es wurden keine Einträge gefunden."_ansi);
  EXPECT_EQ(platform.Messages().back().caption, "Kalender");
}

// "Ähnlich": the texts folded on both sides, the wildcards as in Suchen; no sound, these are no
// names.
TEST_F(SearchTest, AehnlichFindsTheTextsInEverySpelling) {
  Prepare(Day("10.01.96", {{"09:00", "Zahnärztin Müller"_ansi, ""}}));
  Prepare(Day("11.01.96", {{"09:00", "ZAHNAERZTIN MUELLER", ""}}));
  Prepare(Day("12.01.96", {{"09:00", "Maier", ""}}));
  Start();
  EXPECT_EQ(Search("Zahnärztin Müller"_ansi), Dates{"10.01.96"});
  EXPECT_EQ(Search("zahnärztin mueller"_ansi, kSearchAehnlich), (Dates{"10.01.96", "11.01.96"}));
  EXPECT_EQ(Search("*ÄRZTIN*"_ansi, kSearchAehnlich), (Dates{"10.01.96", "11.01.96"}));
  EXPECT_EQ(Search("ARZT", kSearchAehnlich), (Dates{"02.01.96", "05.01.96"}));
  EXPECT_EQ(Search("Meier", kSearchAehnlich), Dates{});
  EXPECT_EQ(platform.Messages().back().text, "Es wurden keine Einträge gefunden."_ansi);
}

TEST_F(SearchTest, AbbruchSearchesNothing) {
  Start();
  platform.OnModal("DLG_KALSUCH", [](ScriptedDialog& d) { d.Press(kSearchAbbruch); });
  Command(kCalendarSearch);
  // A single modal means that the result list never opened, and the empty message list that a
  // cancelled search is not reported as one without hits.
  EXPECT_EQ(platform.ModalsRun(), std::vector<std::string>{"DLG_KALSUCH"});
  EXPECT_TRUE(platform.Messages().empty());
}

TEST_F(SearchTest, TheChosenDayOpensAfterTheOpenOneIsSaved) {
  Start();
  layer.window()->OpenAtDate("10.01.96");
  ScriptedDialog termine(layer.window()->Page(kPageTermine));
  termine.Fill(100, "11:00");
  termine.Fill(101, "Friseur");
  platform.OnModal("DLG_KALSUCH", [](ScriptedDialog& d) {
    d.Fill(kSearchText, "*arzt*");
    d.Press(kSearchSuchen);
  });
  platform.OnModal("DLG_CSEBOXKAL", [](ScriptedDialog& d) {
    // Index 1 counts from zero: the hits are 31.12.95, 02.01.96 and 05.01.96, so the second one
    // opens.
    d.Select(kResultListBox, 1);
    d.Press(kResultOk);
  });
  Command(kCalendarSearch);
  ASSERT_TRUE(layer.window()->IsOpen());
  EXPECT_EQ(layer.window()->Day().date(), "02.01.96");
  EXPECT_EQ(ScriptedDialog(layer.window()->Page(kPageTermine)).Text(101), "Arzt");
  EXPECT_EQ(OnDisk("10.01.96").slot(0).text, "Friseur");
}

}  // namespace
}  // namespace quend
