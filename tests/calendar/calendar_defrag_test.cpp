// The defragmentation: when it is due, what it drops against its reference date, and the
// start-up and shutdown of the calendar's files around it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "calendar/calendar_defrag.h"
#include "calendar/calendar_layer.h"
#include "calendar_fixture.h"
#include "shared/application.h"
#include "support/scripted_platform.h"

namespace quend {
namespace {

using test::Day;
using test::ScriptedPlatform;

// GoogleTest builds this anew for each test, so every test starts with an empty kalend.dat.
// quend.ini lives in a directory of its own, apart from the calendar's files.
class CalendarDefragTest : public ::testing::Test, public test::CalendarDir {
 protected:
  CalendarDefragTest() {
    // WriteDay fails when kalend.dat is missing and does not create it, so an empty one has to be
    // there before a test writes its first day.
    dir.Write(kKalendFile, "");
    settings.programDir = dir.path();
  }
  void SetLast(const std::string& date) {
    ASSERT_TRUE(ini.WriteString("Quend", "Kal-Defrag", date));
  }
  void Today(int y, int m, int d) { platform.scriptedClock().Set(y, m, d); }
  std::vector<std::string> Dates() {
    std::vector<std::string> out;
    std::string b = dir.Read(kKalendFile);
    // The condition asks for a whole record, so a partial tail at the end is not decoded.
    for (size_t at = 0; at + DayRecord::kBytes <= b.size(); at += DayRecord::kBytes)
      out.push_back(DayRecord::DecodeDate(reinterpret_cast<const uint8_t*>(b.data() + at)).str());
    return out;
  }
  // The plan is filled in by hand, due and with a reference, so the test picks R itself and
  // DefragDue has no say.
  DefragResult Run(const std::string& reference) {
    DefragPlan plan{true, true, DateText(reference)};
    return Defragment(files, plan, &ini, platform.clock());
  }

  ScriptedPlatform platform{dir.path(), dir.path()};
  test::TempDir settingsDir;
  IniFile ini{settingsDir.File("quend.ini")};
  GeneralSettings settings;
  // Stays last: members are built in the order of their declaration, and this one is built from
  // platform, ini and settings.
  Application app{platform, ini, settings};
};

TEST_F(CalendarDefragTest, DueAfterNinetyOneDaysOrWithoutAValidDate) {
  struct Case {
    const char* stored;  // nullptr: no key
    int month, day;
    bool due, reference;
  } cases[] = {
      {nullptr, 1, 1, true, false},    {"01.01.96", 4, 1, false, false},
      {"01.01.96", 4, 2, true, true},  {"default", 1, 1, true, false},
      {"31.02.96", 1, 1, true, false}, {"Quatsch", 1, 1, true, false},
  };
  // The order of the cases matters, because the key stays in the ini from one case to the next:
  // the one without a key must come first. 1996 is a leap year, so 01.01. to 01.04. is 31 + 29 +
  // 31 = 91 days, not yet due, and 02.04. makes 92.
  for (const Case& c : cases) {
    if (c.stored) SetLast(c.stored);
    Today(1996, c.month, c.day);
    DefragPlan p = DefragDue(ini, platform.clock());
    EXPECT_EQ(p.due, c.due) << (c.stored ? c.stored : "-");
    EXPECT_EQ(p.hasReference, c.reference) << (c.stored ? c.stored : "-");
  }
}

TEST_F(CalendarDefragTest, OldDaysGoWithTheirNotesAndDeadRecordsGo) {
  // Notes 1 and 3 will belong to the day that goes, note 2 to the one that stays, so the checks
  // can tell a note removed with its day from one removed by mistake.
  ASSERT_TRUE(files.notes().Store(1, "eins"));
  ASSERT_TRUE(files.notes().Store(2, "bleibt"));
  ASSERT_TRUE(files.notes().Store(3, "drei"));
  ASSERT_EQ(files
                .WriteDay(Day("02.01.95",
                              {{"08:00", "a", "", 1}, {"09:00", "b", ""}, {"10:00", "c", "", 3}}))
                .code(),
            0);
  ASSERT_EQ(files.WriteDay(Day("03.01.95", {{"08:00", "k", "", 2}})).code(), 0);
  ASSERT_EQ(files.WriteDay(Day("04.01.95", {{"08:00", "frei", ""}})).code(), 0);
  ASSERT_EQ(files.WriteDay(Day("04.01.95", {})).code(), 0);  // a free record now
  ASSERT_EQ(files.WriteDay(Day("31.12.95", {}, {"alt"})).code(), 0);
  ASSERT_EQ(files.WriteDay(Day("01.01.96", {}, {"heute"})).code(), 0);
  ASSERT_EQ(files.WriteDay(Day("05.01.96", {}, {"weg"})).code(), 0);
  ASSERT_EQ(files.WriteDay(Day("05.01.96", {})).code(), 0);  // 88.88.88
  Today(1996, 4, 2);

  // R = 02.01.96: 02.01.95 is 365 days back and goes, 03.01.95 (364) stays.
  DefragResult r = Run("02.01.96");
  EXPECT_TRUE(r.done());
  EXPECT_EQ(Dates(), (std::vector<std::string>{"03.01.95"}));
  EXPECT_EQ(files.notes().Load(1), "");
  EXPECT_EQ(files.notes().Load(3), "");
  EXPECT_EQ(files.notes().Load(2), "bleibt");
  EXPECT_EQ(r.notesRemoved, 2u);
  EXPECT_EQ(ini.ReadString("Quend", "Kal-Defrag", "", 8), "02.04.96");

  // Extra lines before R go: 31.12.95 with R = 01.01.96, and the deleted record.
  EXPECT_EQ(dir.Read(kMoreFile).size(), 0u);
  // The run moved 03.01.95 from record 2 to record 1. Entries made before it would name the wrong
  // places, so the index is loaded again before more days are written.
  files.LoadOrRebuildIndex();
  ASSERT_EQ(files.WriteDay(Day("31.12.95", {}, {"alt"})).code(), 0);
  ASSERT_EQ(files.WriteDay(Day("01.01.96", {}, {"heute"})).code(), 0);
  ASSERT_EQ(files.WriteDay(Day("31.12.95", {}, {})).code(), 0);
  ASSERT_EQ(files.WriteDay(Day("31.12.95", {}, {"alt"})).code(), 0);  // appended after 88.88.88
  // Of the three extra-line records, 31.12.95 lies before R and 88.88.88 is dead; 01.01.96 equals
  // R and stays, which leaves exactly one.
  ASSERT_TRUE(Run("01.01.96").done());
  DayBuffer b = Read("01.01.96");
  EXPECT_EQ(b.lines[0], "heute");
  EXPECT_EQ(dir.Read(kMoreFile).size(), MoreRecord::kBytes);
  EXPECT_FALSE(dir.Exists(kIndexFile));
}

TEST_F(CalendarDefragTest, WithoutReferenceOnlyDeadRecordsGo) {
  ASSERT_EQ(files.WriteDay(Day("02.01.80", {{"08:00", "uralt", ""}}, {"Zeile"})).code(), 0);
  ASSERT_EQ(files.WriteDay(Day("03.01.80", {{"08:00", "frei", ""}})).code(), 0);
  ASSERT_EQ(files.WriteDay(Day("03.01.80", {})).code(), 0);
  Today(1996, 1, 1);
  // Without a reference, age does not count: the day from 1980 keeps its record and its lines, and
  // only the freed record of 03.01.80 goes. The date of the run is stored all the same.
  DefragResult r = Defragment(files, DefragPlan{true, false, {}}, &ini, platform.clock());
  EXPECT_TRUE(r.done());
  EXPECT_EQ(Dates(), (std::vector<std::string>{"02.01.80"}));
  EXPECT_EQ(dir.Read(kMoreFile).size(), MoreRecord::kBytes);
  EXPECT_EQ(ini.ReadString("Quend", "Kal-Defrag", "", 8), "01.01.96");
}

TEST_F(CalendarDefragTest, StartRestoresFromTheCopiesAndEndSavesTheIndex) {
  ASSERT_EQ(files.WriteDay(Day("05.03.96", {{"09:00", "aus der Kopie", ""}}, {"Zeile"})).code(), 0);
  for (const char* n : {kKalendFile, kMoreFile}) {
    std::string bak = std::string(n).substr(0, std::string(n).size() - 3) + "bak";
    dir.Write(bak, dir.Read(n));
    std::remove(dir.File(n).c_str());
  }
  // Nine days before the scripted today, so no defragmentation is due at this start.
  SetLast("01.03.96");
  Today(1996, 3, 10);
  CalendarLayer calendar;
  calendar.Start(app);
  bool told = false;
  // The message is looked for by its text, wherever it stands among the others; told makes sure
  // that it came at all.
  for (const auto& m : platform.Messages()) {
    if (m.text == "\rKALEND.DAT nicht gefunden\rSicherheitskopie wird genutzt.") {
      EXPECT_EQ(m.caption, "Datei fehlt");
      EXPECT_EQ(m.icon, MbIcon::kStop);
      told = true;
    }
  }
  EXPECT_TRUE(told);
  DayBuffer b;
  b.SetDate("05.03.96");
  ASSERT_EQ(calendar.files().ReadDay(b).code(), 0);
  EXPECT_EQ(b.record.appointments[0].text, "aus der Kopie");
  EXPECT_EQ(b.lines[0], "Zeile");  // morekal.dat came back from its copy too

  calendar.End(app);
  EXPECT_EQ(dir.Read(kIndexFile).size(), IndexEntry::kBytes);
  CalendarLayer again;
  again.Start(app);
  EXPECT_FALSE(dir.Exists(kIndexFile));  // read and deleted, not rebuilt
  EXPECT_EQ(again.files().index().size(), 1u);
}

TEST_F(CalendarDefragTest, StartWithoutAnyFileCreatesThem) {
  // The constructor made an empty kalend.dat; with it gone and no copy written, Start has neither
  // to fall back on.
  std::remove(dir.File(kKalendFile).c_str());
  CalendarLayer calendar;
  calendar.Start(app);
  ASSERT_FALSE(platform.Messages().empty());
  EXPECT_EQ(platform.Messages()[0].text,
            "\rKALEND.DAT und Sicherheitskopie nicht gefunden\rNeue Datei wird erstellt.");
  EXPECT_TRUE(dir.Exists(kKalendFile));
  EXPECT_TRUE(dir.Exists(kMoreFile));
}

}  // namespace
}  // namespace quend
