/*
 * Runs the settings code against a quend.ini in a temporary folder, with a second temporary folder
 * standing for the program directory. A typical test writes the file as text, loads it into
 * GeneralSettings, checks the fields, saves and compares what the file then holds. The pick list
 * tests go through the same file but leave GeneralSettings out and watch the change between
 * Windows-1252 and CP850. The index tests add data files with a fixed modification time, because
 * an index is kept only while the stamp stored in quend.ini equals that of its data file.
 */
#include "shared/settings.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utime.h>

#include <array>
#include <ctime>
#include <string>

#include "platform/ansi_text.h"
#include "support/temp_dir.h"

namespace quend {
namespace {

using test::TempDir;

// Takes the calendar values as a person writes them, month 1 to 12 and the full year, and shifts
// them to what std::tm expects. The result depends on the time zone of the machine, so it suits
// only code that turns the time back into local time.
std::time_t LocalTime(int year, int month, int day, int hour, int minute, int second) {
  std::tm t{};
  t.tm_year = year - 1900;
  t.tm_mon = month - 1;
  t.tm_mday = day;
  t.tm_hour = hour;
  t.tm_min = minute;
  t.tm_sec = second;
  // -1 lets mktime find out whether summer time applies on that day. A fixed 0 would move summer
  // dates by an hour where the zone has summer time.
  t.tm_isdst = -1;
  return std::mktime(&t);
}

class SettingsTest : public ::testing::Test {
 protected:
  // Must be set before LoadSettings, which does not take the directory from EXE-Pfad but builds
  // the default sound path and finds the index files with it. The path ends in a separator, so
  // file names are appended directly.
  SettingsTest() { settings.programDir = prog.path(); }

  void WriteIni(const std::string& text) { conf.Write("quend.ini", text); }
  std::string IniText() const { return conf.Read("quend.ini"); }
  // Expected texts name the directory as <prog>, since its real path is known only at run time.
  // The search starts again from the front after a replacement, so the path itself must not
  // contain the placeholder.
  std::string WithProgramDir(std::string text) const {
    for (size_t at; (at = text.find("<prog>")) != std::string::npos;)
      text.replace(at, 6, prog.path());
    return text;
  }
  // The fallback <fehlt> tells a missing key from one that is there with an empty value.
  std::string Quend(const char* key) const { return ini.ReadString("Quend", key, "<fehlt>", 300); }

  // A data file with a known modification time.
  void WriteDataFile(const std::string& name, std::time_t mtime) {
    prog.Write(name, "Daten");
    // Set after the write, which would otherwise leave the current time on the file. The first
    // value is the access time, the second the modification time.
    utimbuf times{mtime, mtime};
    // A failed ASSERT leaves only this helper, the calling test goes on. It also requires the
    // helper to return void.
    ASSERT_EQ(utime(prog.File(name).c_str(), &times), 0);
  }

  TempDir prog;  // the program directory with the data files
  TempDir conf;  // the settings folder
  // Members are built in the order of declaration, so conf has to stand before ini, which takes
  // its path from it.
  IniFile ini{conf.File("quend.ini")};
  GeneralSettings settings;
};

TEST_F(SettingsTest, FirstStartWritesEveryGeneralKeyWithItsDefault) {
  // Comes before the save so that EXE-Pfad becomes the first key. SaveSettings does not write that
  // key itself.
  ASSERT_TRUE(StoreProgramDir(ini, prog.path()));
  LoadSettings(ini, settings);
  ASSERT_TRUE(SaveSettings(ini, settings));
  // Comparing the whole text also fixes the order of the keys and the blank line between the
  // sections. Startbild is absent because a default that was never changed is not written.
  EXPECT_EQ(IniText(), WithProgramDir("[Quend]\n"
                                      "EXE-Pfad=<prog>\n"
                                      "Kopien=3\n"
                                      "Kopienzeit=15\n"
                                      "Kopienanzahl=0\n"
                                      "System=1\n"
                                      "Kartei=1\n"
                                      "Kalender=1\n"
                                      "Post=1\n"
                                      "Bibo=1\n"
                                      "Quend_V=1.00\n"
                                      "Post_V=1.00\n"
                                      "Kartei_V=1.01\n"
                                      "Kalender_V=1.00\n"
                                      "Bibo_V=1.00\n"
                                      "Wave-Datei=<prog>alarm.wav\n"
                                      "Sound=0\n"
                                      "\n"
                                      "[Quend-Position]\n"
                                      "Outfit=Normal\n"));
  EXPECT_EQ(settings.backupMode, 3);
  // The mode counts from 1 and the flags from 0, so mode 3 is the flag at index 2.
  EXPECT_EQ(settings.backupChoice, (std::array<bool, 6>{false, false, true, false, false, false}));
  EXPECT_EQ(settings.interval, 15);
  for (int g : {1, 3, 4, 5, 6}) EXPECT_EQ(settings.StartChoice(g), 1) << g;
  // Group 2 has no key among the start choices and therefore reports 0.
  EXPECT_EQ(settings.StartChoice(2), 0);
}

TEST_F(SettingsTest, LoadReadsStoredValuesAndSaveWritesThemBack) {
  WriteIni(
      "; eigene Zeile\n"
      "[Quend]\n"
      "EXE-Pfad=/anderswo/\n"
      "Kopien=5\n"
      "Kopienzeit=45\n"
      "Kalender=3\n"
      "Bibo=2\n"
      "Wave-Datei=/musik/gong.wav\n"
      "Sound=1\n"
      "[Quend-Position]\n"
      "Outfit=Medium\n"
      "Left=300\n"
      "[Kalender]\n"
      "Erinnerung=7\n");
  LoadSettings(ini, settings);
  EXPECT_EQ(settings.programDir, prog.path()) << "the stored EXE-Pfad never moves the program";
  EXPECT_EQ(settings.backupMode, 5);
  EXPECT_EQ(settings.intervalText, "45");
  EXPECT_EQ(settings.interval, 45);
  EXPECT_EQ(settings.StartChoice(4), 3);
  EXPECT_EQ(settings.StartChoice(6), 2);
  EXPECT_EQ(settings.outfit, "Medium");
  EXPECT_EQ(settings.soundFile, "/musik/gong.wav");
  EXPECT_EQ(settings.sound, 1);

  // Index 2 is group 3, Kartei, and its second flag means choice 2, which is the number the save
  // has to write.
  settings.startMatrix[2] = {false, true, false};
  ASSERT_TRUE(SaveSettings(ini, settings));
  EXPECT_EQ(Quend("Kartei"), "2");
  EXPECT_EQ(Quend("Kalender"), "3");
  EXPECT_EQ(Quend("Kopien"), "5");
  EXPECT_EQ(Quend("EXE-Pfad"), "/anderswo/") << "only the desk's start stores it";
  EXPECT_EQ(Quend("Wave-Datei"), "/musik/gong.wav");
  // Keys and sections that the general settings do not know must survive a save unchanged.
  EXPECT_EQ(ini.ReadString("Kalender", "Erinnerung", "", 5), "7");
  EXPECT_EQ(ini.ReadInt("Quend-Position", "Left", 0), 300);
  // rfind with position 0 can match only at the start, so this is a prefix test: the comment line
  // stays and the known keys keep their places.
  EXPECT_EQ(IniText().rfind("; eigene Zeile\n[Quend]\nEXE-Pfad=/anderswo/\nKopien=5\n", 0), 0u);
}

TEST_F(SettingsTest, OutOfRangeListPositionsReadAsTheirDefaults) {
  struct Case {
    const char* value;
    uint16_t kopien;
    int choice;
  };
  // Kopien accepts 1 to 6 and falls back to 3, the start choices accept 1 to 3 and fall back to 1.
  // A 4 is thus valid for Kopien but gives choice 1 for the groups.
  const Case cases[] = {
      {"0", 3, 1}, {"1", 1, 1},  {"3", 3, 3},   {"4", 4, 1},     {"6", 6, 1},
      {"7", 3, 1}, {"-1", 3, 1}, {"abc", 3, 1}, {"65535", 3, 1},
  };
  for (const Case& c : cases) {
    std::string v = c.value;
    WriteIni("[Quend]\nKopien=" + v + "\nSystem=" + v + "\nKartei=" + v + "\nKalender=" + v +
             "\nPost=" + v + "\nBibo=" + v + "\n");
    LoadSettings(ini, settings);
    EXPECT_EQ(settings.backupMode, c.kopien) << v;
    std::array<bool, 6> choice{};
    choice[c.kopien - 1] = true;
    EXPECT_EQ(settings.backupChoice, choice) << v;
    for (int g : {1, 3, 4, 5, 6}) {
      EXPECT_EQ(settings.StartChoice(g), c.choice) << v << " group " << g;
      // settings is reused from round to round, so a flag left over from the previous value would
      // show up here as a count of 2.
      int set = 0;
      for (bool f : settings.startMatrix[g - 1]) set += f;
      EXPECT_EQ(set, 1) << v << " group " << g;
    }
  }
}

TEST_F(SettingsTest, NonNumericIntervalReadsAsThirtyMinutes) {
  struct Case {
    const char* value;
    const char* text;
    uint16_t interval;
  };
  // Only digits count as a number, and the text is cut to three characters before it is converted:
  // 1234 becomes 123. A 0 is a valid value, not a reason for the default.
  const Case cases[] = {
      {"x", "30", 30},  {"", "30", 30},       {"-5", "30", 30}, {"1a", "30", 30},
      {"45", "45", 45}, {"1234", "123", 123}, {"0", "0", 0},    {"007", "007", 7},
  };
  for (const Case& c : cases) {
    WriteIni(std::string("[Quend]\nKopienzeit=") + c.value + "\n");
    LoadSettings(ini, settings);
    EXPECT_EQ(settings.intervalText, c.text) << c.value;
    EXPECT_EQ(settings.interval, c.interval) << c.value;
  }
  // Still holds the last case. The text is what gets stored, so the leading zeros of 007 survive
  // although the number is 7.
  ASSERT_TRUE(SaveSettings(ini, settings));
  EXPECT_EQ(Quend("Kopienzeit"), "007");
}

// Startbild: only a 0 turns the picture and its wait off; the key is written once it was.
TEST_F(SettingsTest, StartbildOffOnlyWithZeroAndWrittenOnlyOnceUsed) {
  struct Case {
    const char* file;  // the [Quend] lines
    bool wait;
    const char* storedAfter;  // Startbild after saving what was read
  };
  // Saving normalizes a value that is neither empty nor a zero, so nein and 2 come back as 1 and
  // 00 as 0. A missing key stays missing and an empty one stays empty.
  const Case cases[] = {
      {"", true, "<fehlt>"},           {"Startbild=1\n", true, "1"},
      {"Startbild=0\n", false, "0"},  {"Startbild=00\n", false, "0"},
      {"Startbild=nein\n", true, "1"}, {"Startbild=\n", true, ""},
      {"Startbild=2\n", true, "1"},
  };
  for (const Case& c : cases) {
    WriteIni(std::string("[Quend]\n") + c.file);
    LoadSettings(ini, settings);
    EXPECT_EQ(settings.splashWait, c.wait) << c.file;
    ASSERT_TRUE(SaveSettings(ini, settings));
    EXPECT_EQ(Quend("Startbild"), c.storedAfter) << c.file;
  }
  // Starts again without the key: switching off creates it, and from then on switching on has to
  // write a 1 instead of leaving it out.
  WriteIni("[Quend]\n");
  LoadSettings(ini, settings);
  settings.splashWait = false;
  ASSERT_TRUE(SaveSettings(ini, settings));
  EXPECT_EQ(Quend("Startbild"), "0");
  settings.splashWait = true;
  ASSERT_TRUE(SaveSettings(ini, settings));
  EXPECT_EQ(Quend("Startbild"), "1");
}

TEST_F(SettingsTest, DefaultSoundFileIsTheAlarmInTheProgramDirectory) {
  WriteIni("[Quend]\nWave-Datei=default\n");
  LoadSettings(ini, settings);
  EXPECT_EQ(settings.soundFile, prog.path() + "alarm.wav");
  ASSERT_TRUE(SaveSettings(ini, settings));
  // The word default is resolved on loading, so the save stores the full path in its place.
  EXPECT_EQ(Quend("Wave-Datei"), prog.path() + "alarm.wav");
}

TEST_F(SettingsTest, PickListsReadUpToTheFirstMissingKey) {
  WriteIni("[Anrede]\nAn1=Herr\nAn3=Frau\n");
  EXPECT_EQ(ReadIniList(ini, "Anrede", "An", 1), "Herr");
  // An2 is missing, so the list ends after one entry and An3 is not part of it. The answer default
  // marks that end, also for a section that does not exist.
  EXPECT_EQ(ReadIniList(ini, "Anrede", "An", 2), "default");
  EXPECT_EQ(ReadIniList(ini, "Titel", "Ti", 1), "default");

  // Keys behind the list are left as they are.
  ASSERT_TRUE(WriteIniList(ini, "Anrede", "An", {"Frau", "Herr"}));
  // An1 is replaced where it stands, while the new An2 is appended at the end of the section,
  // behind An3.
  EXPECT_EQ(IniText(), "[Anrede]\nAn1=Frau\nAn3=Frau\nAn2=Herr\n");
}

TEST_F(SettingsTest, PickListsAreStoredInTheDosCodePage) {
  const std::string mueller = "Müller ÄÖÜ äöß"_ansi;  // Windows-1252
  // \x80 is the euro sign in Windows-1252. The third entry is longer than the 34 characters an
  // entry may have.
  ASSERT_TRUE(WriteIniList(ini, "Land", "La", {mueller, "Euro \x80", std::string(40, 'x')}));
  EXPECT_EQ(IniText(),
            "[Land]\n"
            "La1=M\x81ller \x8E\x99\x9A \x84\x94\xE1\n"  // CP850: ü 81, Ä 8E, ä 84, ß E1
            "La2=Euro ?\n"                               // no euro sign in CP850
            "La3=" +
                std::string(34, 'x') + "\n");
  EXPECT_EQ(ReadIniList(ini, "Land", "La", 1), mueller);
  EXPECT_EQ(ReadIniList(ini, "Land", "La", 3), std::string(34, 'x'));

  // Box-drawing characters of the DOS page have no Windows form.
  WriteIni("[Titel]\nTi1=\xC9\xCD" + std::string(40, 'y') + "\n");
  // The limit of 34 counts the replaced characters too: two question marks and 32 of the 40 y.
  EXPECT_EQ(ReadIniList(ini, "Titel", "Ti", 1), "??" + std::string(32, 'y'));
}

// What a pick list keeps of a value is what comes back from quend.ini: the characters the DOS
// code page lacks in their nearest form, never a '?' in their place.
TEST(IniListValueTest, IsWhatTheFileGivesBack) {
  struct Case {
    std::string typed;
    bool kept;
    std::string value;
  };
  // The cut to 34 comes after the replacement: 30 x and two euro signs spelled EUR make 36
  // characters, so the last two are dropped.
  const Case cases[] = {
      {"Dipl.\x96Ing.", true, "Dipl.-Ing."},  // en dash
      {"\x84Haus\x93 \x80 \x85", true, "\"Haus\" EUR ..."},
      {"M\xFCller \xC4\xDF", true, "M\xFCller \xC4\xDF"},  // Latin-1 is all there
      {"Fr\x9C\x8Alich", true, "Froe" "Slich"},
      {"What?", true, "What?"},
      {std::string(30, 'x') + "\x80\x80", true, std::string(30, 'x') + "EURE"},  // 34 at most
      {"x\x81", false, ""},  // a code that stands for no character
  };
  for (const Case& c : cases) {
    // A rejected value must leave the caller's string alone, which the preset text makes visible.
    std::string value = "unchanged";
    EXPECT_EQ(IniListValue(c.typed, value), c.kept) << c.typed;
    EXPECT_EQ(value, c.kept ? c.value : "unchanged") << c.typed;
  }
}

TEST(DosStampTest, PacksLocalDateAndTime) {
  // 15.3.2024 13:45:31: date 44*512+3*32+15, time 13*2048+45*32+31/2.
  EXPECT_EQ(DosStamp(LocalTime(2024, 3, 15, 13, 45, 31)), 22639 * 65536 + 28079);
  // Seconds are stored halved, so 30 and 31 both give 15 and the same stamp.
  EXPECT_EQ(DosStamp(LocalTime(2024, 3, 15, 13, 45, 30)), 22639 * 65536 + 28079);
  // The smallest stamp: year 0, month 1, day 1 make 1*32+1 = 33 in the upper 16 bits, with a time
  // of 0.
  EXPECT_EQ(DosStamp(LocalTime(1980, 1, 1, 0, 0, 0)), 33 * 65536);
  // From 2044 on the high bit is set and the stamp is negative as a signed number.
  EXPECT_EQ(DosStamp(LocalTime(2050, 1, 1, 0, 0, 0)), -1943994368);
  // Earlier dates are raised to the first of January 1980 at midnight; the noon of the input is
  // lost.
  EXPECT_EQ(DosStamp(LocalTime(1975, 6, 1, 12, 0, 0)), 33 * 65536) << "before DOS time";
}

class IndexStampTest : public SettingsTest {
 protected:
  // The seconds are even, so halving them loses nothing and two seconds more give the next stamp.
  std::time_t when = LocalTime(2023, 11, 2, 8, 15, 42);
  int32_t Stamp() const { return DosStamp(when); }
};

TEST_F(IndexStampTest, IndexSurvivesOnlyWhenTheStoredStampMatches) {
  struct Case {
    std::string stored;  // [Quend] kartei.dat; empty: no key
    bool kept;
  };
  // The stored text has to be the complete number: a trailing letter, a value beyond 32 bits or a
  // missing key costs the index just as a wrong stamp does.
  const Case cases[] = {
      {std::to_string(Stamp()), true},
      {std::to_string(Stamp() + 1), false},  // one second off
      {std::to_string(Stamp() - 1), false},
      {"default", false},
      {"", false},
      {std::to_string(Stamp()) + "x", false},
      {"99999999999", false},
  };
  for (const Case& c : cases) {
    // Both files are made anew for each case, because a mismatch deletes the index.
    WriteDataFile("kartei.dat", when);
    prog.Write("index.dat", "Index");
    WriteIni(c.stored.empty() ? "" : "[Quend]\nkartei.dat=" + c.stored + "\n");
    CheckIndexStamp(ini, prog.path(), "kartei.dat", "index.dat");
    EXPECT_EQ(prog.Exists("index.dat"), c.kept) << '"' << c.stored << '"';
    EXPECT_TRUE(prog.Exists("kartei.dat"));
  }
}

TEST_F(IndexStampTest, MissingDataFileTakesItsIndexAlong) {
  // No kartei.dat is written here, so even a plausible stored stamp cannot save the index.
  prog.Write("index.dat", "Index");
  WriteIni("[Quend]\nkartei.dat=" + std::to_string(Stamp()) + "\n");
  CheckIndexStamp(ini, prog.path(), "kartei.dat", "index.dat");
  EXPECT_FALSE(prog.Exists("index.dat"));
  CheckIndexStamp(ini, prog.path(), "kartei.dat", "index.dat");  // no index: no error
}

TEST_F(IndexStampTest, StampsRecordedAtTheEndKeepTheIndexesOfUnchangedFiles) {
  WriteDataFile("kartei.dat", when);
  WriteDataFile("kalend.dat", when);
  WriteIni("[Quend]\nkalend.dat=123\n");
  // Replaces the outdated 123 and adds the key that was missing.
  ASSERT_TRUE(RecordDataStamps(ini, prog.path()));
  EXPECT_EQ(Quend("kartei.dat"), std::to_string(Stamp()));
  EXPECT_EQ(Quend("kalend.dat"), std::to_string(Stamp()));

  // Next start: kartei.dat unchanged, kalend.dat written two seconds later.
  WriteDataFile("kalend.dat", when + 2);
  prog.Write("index.dat", "Index");
  prog.Write("kalindex.dat", "Index");
  // Loading the settings also checks the indexes: index.dat belongs to kartei.dat and kalindex.dat
  // to kalend.dat.
  LoadSettings(ini, settings);
  EXPECT_TRUE(prog.Exists("index.dat"));
  EXPECT_FALSE(prog.Exists("kalindex.dat"));

  // A file missing at the end leaves its stamp as it was.
  unlink(prog.File("kalend.dat").c_str());
  ASSERT_TRUE(RecordDataStamps(ini, prog.path()));
  // This is the stamp recorded before the file was rewritten, since the later time was never
  // stored.
  EXPECT_EQ(Quend("kalend.dat"), std::to_string(Stamp()));
}

}  // namespace
}  // namespace quend
