// The calendar's side of the holiday library: start-up, IsHoliday and the holiday dialog, with
// the built library in a program directory and the scripted platform.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "calendar/calendar_layer.h"
#include "calendar/holiday_dialog.h"
#include "holidays/holiday_fixture.h"
#include "platform/ansi_text.h"
#include "shared/application.h"
#include "shared/ini_file.h"
#include "support/data_files.h"
#include "support/scripted_platform.h"
#include "support/temp_dir.h"

namespace quend {
namespace {

using test::ScriptedDialog;
using test::ScriptedPlatform;
using test::TempDir;

// The comparison is exact: the leading carriage return and the missing blank after the first full
// stop belong to the expected text.
constexpr const char* kMissingText =
    "\rFEIER.DLL nicht gefunden.Das Programm wird nicht korrekt arbeiten.";

// Start is left to each test, because whether the library lies in the program directory has to be
// settled before it. Program and settings folders are separate temporary directories, so a test
// finds no settings from an earlier one.
class HolidayBindingTest : public ::testing::Test {
 protected:
  HolidayBindingTest() : platform(programDir.path(), settingsDir.path()) {
    settings.programDir = programDir.path();
    test::CreateEmptyDataFiles(programDir.path());  // the calendar's own files are there
  }
  // Has to run before calendar.Start. A failed ASSERT here only leaves this helper, not the test
  // that called it.
  void InstallLibrary() {
    ASSERT_EQ(symlink(QUEND_FEIER_LIBRARY, programDir.File("libfeier.so").c_str()), 0);
  }
  // The default "<fehlt>" tells an absent key from one stored empty; the Bundesland test needs
  // both answers.
  std::string Read(const std::string& key) {
    return ini.ReadString("Feiertage", key, "<fehlt>", 255);
  }
  // Writes the file directly and does not tell the calendar, so a test stores its values before
  // its first IsHoliday question.
  void Store(const std::string& key, const std::string& value) {
    ASSERT_TRUE(ini.WriteString("Feiertage", key, value));
  }

  // The order of these members matters. The directories come first because the ones below are
  // built from their paths, and destruction runs backwards: the calendar goes before app, and the
  // directories go last.
  TempDir programDir, settingsDir;
  // Points the library at the same quend.ini that ini opens below; otherwise Read and Store would
  // work on a different file from the one the library uses.
  test::SettingsHome home{settingsDir.path()};
  ScriptedPlatform platform;
  IniFile ini{settingsDir.File("quend.ini")};
  GeneralSettings settings;
  Application app{platform, ini, settings};
  CalendarLayer calendar;
};

TEST_F(HolidayBindingTest, StartWritesTheDefaultsAndTheCalendarSeesThem) {
  InstallLibrary();
  calendar.Start(app);
  EXPECT_TRUE(platform.Messages().empty());
  // The settings folder began empty, so this value can only have come from Start.
  EXPECT_EQ(Read("Neujahr"), "01.01.XX");
  const std::pair<const char*, bool> days[] = {
      {"01.01.96", true}, {"08.04.96", true},  {"09.04.96", false},  // Easter Monday 1996
      {"22.11.95", true}, {"22.11.96", false},  // Buß- und Bettag is one dated day
      {"24.12.30", true}, {"31.12.96", false}, {"", false},
  };
  // The years run 96, 95, 96, 30, 96, so the loop also crosses years. 30 is 2030, where only
  // entries ending in XX or computed for that year can match.
  for (const auto& [date, holiday] : days) EXPECT_EQ(calendar.IsHoliday(date), holiday) << date;
}

TEST_F(HolidayBindingTest, DateOfAnotherYearRefillsTheCache) {
  InstallLibrary();
  calendar.Start(app);
  EXPECT_TRUE(calendar.IsHoliday("08.04.96"));  // Easter Monday 1996
  EXPECT_TRUE(calendar.IsHoliday("24.04.00"));  // Easter Monday 2000
  // Same day and month as Easter Monday 1996, but in 2000: the movable date must not be carried
  // over. The next question goes back to 1996 and needs a second refill.
  EXPECT_FALSE(calendar.IsHoliday("08.04.00"));
  EXPECT_TRUE(calendar.IsHoliday("08.04.96"));
}

TEST_F(HolidayBindingTest, FirstMatchingEntryDecides) {
  InstallLibrary();
  calendar.Start(app);
  Store("Datum_3", "06.12.xx");  // lower case still means every year
  Store("Datum_3_Status", "1");
  // 01.01.96 now matches Neujahr (0) and Datum_1 (1), and 24.12.96 matches Heiligabend (1) and
  // Datum_2 (0). The expected answers, false and true, rule out both "any active entry counts" and
  // "the last entry counts".
  Store("Neujahr_Status", "0");
  Store("Datum_1", "01.01.XX");  // comes after Neujahr, which decides
  Store("Datum_1_Status", "1");
  Store("Datum_2", "24.12.xx");  // Heiligabend's day already
  Store("Datum_2_Status", "0");
  // A date with a year holds for that year alone: 07.12.97 is a holiday, 07.12.98 is not.
  Store("Datum_4", "07.12.97");
  Store("Datum_4_Status", "1");
  Store("Datum_5", "08.12.97");
  Store("Datum_5_Status", "2");  // only 1 is active
  const std::pair<const char*, bool> days[] = {
      {"06.12.96", true}, {"06.12.40", true},  {"01.01.96", false}, {"24.12.96", true},
      {"07.12.97", true}, {"07.12.98", false}, {"08.12.97", false},
  };
  for (const auto& [date, holiday] : days) EXPECT_EQ(calendar.IsHoliday(date), holiday) << date;
  // The cache keeps the text as stored; only the comparison ignores the case of "xx".
  EXPECT_EQ(calendar.holidays().Cache().Entry(kEntryFirstUserDate + 2).date, "06.12.xx");
}

TEST_F(HolidayBindingTest, MissingLibraryMeansNoHolidaysAndOneMessage) {
  calendar.Start(app);
  ASSERT_EQ(platform.Messages().size(), 1u);
  EXPECT_EQ(platform.Messages()[0].text, kMissingText);
  EXPECT_EQ(platform.Messages()[0].caption, "Datei fehlt");
  EXPECT_EQ(platform.Messages()[0].icon, MbIcon::kStop);
  // Two different years are asked, and the message count at the end is still 1: a change of year
  // must not report the missing library again.
  for (const char* date : {"01.01.96", "25.12.96", "01.01.97"})
    EXPECT_FALSE(calendar.IsHoliday(date)) << date;
  calendar.HolidayDialog(app);
  EXPECT_TRUE(platform.ModalsRun().empty());
  EXPECT_EQ(platform.Messages().size(), 1u);
}

TEST_F(HolidayBindingTest, SavedDialogReachesIsHolidayAtOnce) {
  InstallLibrary();
  calendar.Start(app);
  int redraws = 0;
  // Counts the notices of a change. One save must give exactly one, although several fields change
  // and the menu item is called a second time.
  calendar.holidays().SetChangedHook([&] { ++redraws; });
  // These two questions fill the cache for 1996 before the dialog opens, so the answers after
  // saving show that the old entries were dropped.
  EXPECT_TRUE(calendar.IsHoliday("08.04.96"));
  EXPECT_FALSE(calendar.IsHoliday("06.12.96"));

  // The script runs inside HolidayDialog, so it has to be registered first. Box 400 + k belongs to
  // the date field 211 + k, which makes 415 the box of 226; 416 is the box of the first user date,
  // with its name in 300 and its date in 350.
  platform.OnModal("DLG_FEIERTAGE", [&](ScriptedDialog& d) {
    EXPECT_EQ(d.dialog().Template().caption, "Quendelhof - Feiertage");
    EXPECT_EQ(d.Text(211), "01.01.XX");
    EXPECT_EQ(d.Text(226), "22.11.95");
    EXPECT_FALSE(d.dialog().Enabled(211));
    EXPECT_TRUE(d.dialog().Enabled(226));
    EXPECT_TRUE(d.Checked(403));
    EXPECT_FALSE(d.Checked(416));
    // The menu item again while the dialog is open does nothing.
    calendar.HolidayDialog(app);
    d.Fill(300, "Nikolaus");
    // Typed with a one-digit day; the file must hold 06.12.XX, or 06.12.96 would not match it.
    d.Fill(350, "6.12.XX");
    d.Check(416);
    d.Check(403, false);  // Ostermontag
    d.Fill(226, "20.11.96");
    d.Check(415);
    d.Press(kHolidaySichern);
  });
  calendar.HolidayDialog(app);
  EXPECT_EQ(platform.ModalsRun().size(), 1u);
  EXPECT_FALSE(calendar.holidays().DialogOpen());
  EXPECT_EQ(redraws, 1);

  EXPECT_EQ(Read("Datum_1"), "06.12.XX");
  EXPECT_EQ(Read("Datum_Name_1"), "Nikolaus");
  EXPECT_EQ(Read("Ostern_Mo"), "0");
  EXPECT_EQ(Read("Buss_Bettag"), "20.11.96");
  EXPECT_TRUE(calendar.IsHoliday("06.12.96"));
  EXPECT_FALSE(calendar.IsHoliday("08.04.96"));
  // Easter Sunday has a box of its own and stays a holiday when Ostermontag is switched off.
  EXPECT_TRUE(calendar.IsHoliday("07.04.96"));
  EXPECT_TRUE(calendar.IsHoliday("20.11.96"));
  EXPECT_TRUE(platform.Messages().empty());
}

TEST_F(HolidayBindingTest, OuterBlanksTheSettingsFileDropsAreNoFailedSave) {
  InstallLibrary();
  calendar.Start(app);
  platform.OnModal("DLG_FEIERTAGE", [](ScriptedDialog& d) {
    d.Fill(300, " Nikolaus ");
    d.Fill(350, "06.12.XX ");
    d.Press(kHolidaySichern);
    // The stored text reads back shorter than what was typed, and that difference must neither
    // keep the dialog open nor bring up a message.
    EXPECT_TRUE(d.Ended());
  });
  calendar.HolidayDialog(app);
  EXPECT_TRUE(platform.Messages().empty());
  EXPECT_EQ(Read("Datum_Name_1"), "Nikolaus");
  EXPECT_EQ(Read("Datum_1"), "06.12.XX");
}

TEST_F(HolidayBindingTest, AbbruchStoresNothing) {
  InstallLibrary();
  calendar.Start(app);
  // Comparing the whole file also catches a key that was added or rewritten, which single reads
  // would miss.
  const std::string before = settingsDir.Read("quend.ini");
  platform.OnModal("DLG_FEIERTAGE", [](ScriptedDialog& d) {
    d.Fill(350, "06.12.XX");
    d.Check(416);
    d.Check(400, false);
    d.Press(kHolidayAbbruch);
  });
  calendar.HolidayDialog(app);
  EXPECT_EQ(settingsDir.Read("quend.ini"), before);
  EXPECT_TRUE(calendar.IsHoliday("01.01.96"));
  EXPECT_FALSE(calendar.IsHoliday("06.12.96"));
}

TEST_F(HolidayBindingTest, ChosenStateCountsAtOnceAndNoneLeavesNoKey) {
  InstallLibrary();
  calendar.Start(app);
  // Saving with "keines" on a file that never had a state adds no key.
  platform.OnModal("DLG_FEIERTAGE", [](ScriptedDialog& d) {
    EXPECT_EQ(d.Text(kHolidayState), "keines");
    // "keines" and the sixteen states.
    EXPECT_EQ(d.dialog().ListItems(kHolidayState).size(), 17u);
    d.Press(kHolidaySichern);
  });
  calendar.HolidayDialog(app);
  EXPECT_EQ(Read("Bundesland"), "<fehlt>");
  EXPECT_TRUE(calendar.IsHoliday("01.11.26"));   // Allerheiligen, as stored
  EXPECT_FALSE(calendar.IsHoliday("18.11.26"));  // the stored Buß- und Bettag is 1995's

  platform.OnModal("DLG_FEIERTAGE", [](ScriptedDialog& d) {
    EXPECT_TRUE(d.dialog().Enabled(411));
    d.Select(kHolidayState, 13);  // after "keines" and the twelve before it
    EXPECT_EQ(d.Text(kHolidayState), "Sachsen");
    // The law decides: the standard boxes rest, but for Heiligabend's.
    EXPECT_FALSE(d.dialog().Enabled(411));
    EXPECT_FALSE(d.dialog().Enabled(409));
    EXPECT_TRUE(d.dialog().Enabled(412));
    d.Select(kHolidayState, 2);  // Bayern: Mariä Himmelfahrt is the communities' switch
    EXPECT_TRUE(d.dialog().Enabled(409));
    // Back to Sachsen before saving: the list position at the time of Sichern is what gets stored,
    // here as the short form SN.
    d.Select(kHolidayState, 13);
    d.Press(kHolidaySichern);
  });
  calendar.HolidayDialog(app);
  EXPECT_EQ(Read("Bundesland"), "SN");
  EXPECT_FALSE(calendar.IsHoliday("01.11.26"));
  // The Wednesday between 16 and 22 November 2026 is the 18th, worked out for the year instead of
  // taken from the stored 22.11.95.
  EXPECT_TRUE(calendar.IsHoliday("18.11.26"));
  EXPECT_EQ(calendar.holidays().HolidayName("18.11.26"), "Buß- und Bettag"_ansi);

  platform.OnModal("DLG_FEIERTAGE", [](ScriptedDialog& d) {
    EXPECT_EQ(d.Text(kHolidayState), "Sachsen");
    EXPECT_FALSE(d.dialog().Enabled(400));
    d.Select(kHolidayState, 0);
    EXPECT_TRUE(d.dialog().Enabled(400));
    d.Press(kHolidaySichern);
  });
  calendar.HolidayDialog(app);
  // Once a state was stored, "keines" leaves the key with an empty value, not "<fehlt>", and the
  // stored dates and boxes decide again.
  EXPECT_EQ(Read("Bundesland"), "");
  EXPECT_TRUE(calendar.IsHoliday("01.11.26"));
  EXPECT_TRUE(platform.Messages().empty());
}

// The expected order is the 16 standard dates, then 14 pairs of name and date, then 30 boxes.
// Names and dates alternate, so creating all names first would put texts into the wrong fields.
TEST(HolidayDialogTest, ControlsAreCreatedInTheOrderOfTheBuffer) {
  const DialogTemplate& t = HolidayDialogTemplate();
  EXPECT_EQ(t.name, "DLG_FEIERTAGE");
  EXPECT_EQ(t.width, 276);
  EXPECT_EQ(t.height, 202);
  std::vector<int> expected;
  for (int id = 211; id <= 226; ++id) expected.push_back(id);
  for (int n = 0; n < 14; ++n) {
    expected.push_back(300 + n);
    expected.push_back(350 + n);
  }
  for (int id = 400; id <= 429; ++id) expected.push_back(id);
  std::vector<int> transfer;
  for (const auto& c : t.controls) {
    if (!TakesTransfer(c)) continue;
    transfer.push_back(c.id);
    if (c.kind == ControlKind::kEdit) {
      EXPECT_EQ(c.limit, c.id >= 300 && c.id <= 313 ? 25 : 8) << c.id;
      // Of the standard dates only 226, Buß- und Bettag, can be edited; 211 to 225 are disabled.
      EXPECT_EQ((c.style & kDisabled) != 0, c.id <= 225) << c.id;
    } else {
      EXPECT_EQ(c.kind, ControlKind::kCheckBox) << c.id;
    }
  }
  EXPECT_EQ(transfer, expected);
  ASSERT_NE(t.Find(116), nullptr);
  EXPECT_EQ(t.Find(116)->text, "&Sichern");
  ASSERT_NE(t.Find(111), nullptr);
  EXPECT_EQ(t.Find(111)->text, "&Abbruch");
  EXPECT_EQ(t.Find(409)->text, "Mariä Himmelfahrt"_ansi);
  EXPECT_EQ(t.Find(415)->text, "Buß- und Bettag"_ansi);
}

TEST(HolidayDialogTest, BufferRoundTripsThroughTheFields) {
  EXPECT_TRUE(HolidayDialogFields().Mismatches(HolidayDialogTemplate()).empty());
  HolidayBuffer b;
  // The values sit at the ends of the arrays, dates[15], index 13 and boxes 400 and 429, where a
  // shifted or shortened layout would show.
  b.dates[15] = "20.11.XX";
  b.userNames[13] = "Namenstag";
  b.userDates[13] = "06.12.XX";
  b.Box(400) = 1;
  b.Box(429) = 2;  // a state other than 1 shows unchecked and is saved as 0
  TransferBuffer t = HolidayDialogFields().Build(HolidayDialogTemplate(), b);
  HolidayBuffer back;
  HolidayDialogFields().Read(HolidayDialogTemplate(), t, back);
  EXPECT_EQ(back.dates[15], "20.11.XX");
  EXPECT_EQ(back.userNames[13], "Namenstag");
  EXPECT_EQ(back.userDates[13], "06.12.XX");
  EXPECT_EQ(back.Box(400), 1);
  EXPECT_EQ(back.Box(429), 0);
}

TEST(HolidayDialogTest, TypedDatesGetTwoDigitDaysAndMonths) {
  const std::pair<const char*, const char*> cases[] = {
      {"1.5.XX", "01.05.XX"},
      {"6.12.xx", "06.12.xx"},
      {"24.1.97", "24.01.97"},
      {"24.12.XX", "24.12.XX"},
      {"1.5.1996", "1.5.1996"},  // a long year is not cut
      {"", ""},
      {"a.5.XX", "a.5.XX"},
      {"1.5", "1.5"},
  };
  // Only a lone digit for day or month gets a zero. Text that does not have the form
  // day.month.two-character year comes back unchanged.
  for (const auto& [typed, stored] : cases) EXPECT_EQ(PadDayMonth(typed), stored) << typed;
}

}  // namespace
}  // namespace quend
