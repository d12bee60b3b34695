// The built libfeier.so through its four exports, loaded the way the desk loads it, on a
// settings file of its own.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <map>
#include <string>
#include <vector>

#include "holidays/holiday_buffers.h"
#include "holidays/holiday_fixture.h"
#include "platform/ansi_text.h"
#include "platform/system_services.h"
#include "shared/date_time.h"
#include "shared/ini_file.h"
#include "support/printers.h"
#include "support/temp_dir.h"

namespace quend {
namespace {

using test::InodeOf;
using test::TempDir;

// Calls the four exports of the built library through function pointers and checks what they
// return and what they leave in quend.ini. Dates and buffers cross the boundary as raw bytes: the
// helpers encode the input, call the export and decode the result. The library and the tests share
// one settings file, which lies in a temporary folder named by XDG_CONFIG_HOME, so a test can seed
// a key with Store, call an export and look at the outcome with Read. SetUp has to resolve the
// pointers before a helper is used.
class HolidayLibraryTest : public ::testing::Test {
 protected:
  // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs with a pointer
  // that is still null.
  void SetUp() override {
    ASSERT_TRUE(lib.Load(QUEND_FEIER_LIBRARY));
    initFeiertag = reinterpret_cast<InitFeiertagFn>(lib.Lookup("INIT_FEIERTAG"));
    readCache = reinterpret_cast<ReadFeiertagCacheFn>(lib.Lookup("READ_FEIERTAG_CACHE"));
    initBuffer = reinterpret_cast<InitBufferFn>(lib.Lookup("INIT_BUFFER"));
    getBuffer = reinterpret_cast<GetBufferFn>(lib.Lookup("GET_BUFFER"));
    ASSERT_TRUE(initFeiertag && readCache && initBuffer && getBuffer);
  }

  // The date is a DD.MM.YY text; its year decides which Easter the cache is computed for.
  HolidayCache Cache(const char* date) {
    std::vector<uint8_t> bytes = CacheBytes(date);
    return HolidayCache::Decode(bytes.data());
  }
  std::vector<uint8_t> CacheBytes(const char* date) {
    uint8_t dateBytes[DateText::kBytes];
    DateText(date).Encode(dateBytes);
    // Filled with 0xEE instead of zeros, so that a field the export leaves unwritten does not pass
    // for an empty text or a cleared status.
    std::vector<uint8_t> bytes(HolidayCache::kBytes, 0xEE);
    readCache(dateBytes, bytes.data());
    return bytes;
  }
  HolidayBuffer InitBuffer() {
    std::vector<uint8_t> bytes(HolidayBuffer::kBytes, 0xEE);
    initBuffer(bytes.data());
    return HolidayBuffer::Decode(bytes.data());
  }
  void GetBuffer(const HolidayBuffer& b) {
    std::vector<uint8_t> bytes(HolidayBuffer::kBytes);
    b.Encode(bytes.data());
    getBuffer(bytes.data());
  }
  std::string Read(const std::string& key) {
    // The fallback "<fehlt>" keeps a missing key apart from a key with an empty value: a result of
    // "" means that the key is in the file.
    return ini.ReadString("Feiertage", key, "<fehlt>", 255);
  }
  // ASSERT_TRUE needs a function returning void and leaves just this helper; the calling test goes
  // on after a failed write.
  void Store(const std::string& key, const std::string& value) {
    ASSERT_TRUE(ini.WriteString("Feiertage", key, value));
  }

  // The order of these members counts. home and ini are built from settings, so settings must come
  // first. Destruction runs backwards: lib goes first, then the old XDG_CONFIG_HOME is restored,
  // and the folder object goes last.
  TempDir settings;
  test::SettingsHome home{settings.path()};
  IniFile ini{settings.File("quend.ini")};
  DynamicLibrary lib;
  InitFeiertagFn initFeiertag = nullptr;
  ReadFeiertagCacheFn readCache = nullptr;
  InitBufferFn initBuffer = nullptr;
  GetBufferFn getBuffer = nullptr;
};

TEST_F(HolidayLibraryTest, InitFeiertagWritesTheTwentyThreeDatesOnce) {
  initFeiertag();
  // Nine standard dates and fourteen user dates make the twenty-three keys. The whole file is
  // compared, so the order of the keys counts as well as their values.
  std::string expected =
      "[Feiertage]\n"
      "Deutsche_Einheit=03.10.XX\n"
      "Mariae_Himmelfahrt=15.08.XX\n"
      "Allerheiligen=01.11.XX\n"
      "Heiligabend=24.12.XX\n"
      "Weihnachtstag_1=25.12.XX\n"
      "Weihnachtstag_2=26.12.XX\n"
      "Neujahr=01.01.XX\n"
      "Maifeiertag=01.05.XX\n"
      "Buss_Bettag=22.11.95\n"
      "Datum_1=        \n";
  for (int n = 2; n <= 14; ++n) expected += "Datum_" + std::to_string(n) + "=\n";
  EXPECT_EQ(settings.Read("quend.ini"), expected);

  // A second call finds every key and leaves the file alone, not even replacing it.
  ino_t inode = InodeOf(settings.File("quend.ini"));
  initFeiertag();
  EXPECT_EQ(settings.Read("quend.ini"), expected);
  // Equal text alone would not show a rewrite: a new file renamed over the old one has another
  // inode even with the same content.
  EXPECT_EQ(InodeOf(settings.File("quend.ini")), inode);
}

// The stored word "default" counts as not set and is replaced, while a real date stays, even an
// unusual one. Keys that are missing are added, so Datum_2 reads as "" and not as "<fehlt>". The
// other section of the file must survive.
TEST_F(HolidayLibraryTest, InitFeiertagKeepsStoredValuesAndReplacesOnlyDefault) {
  settings.Write("quend.ini",
                 "[Quend]\nKopien=3\n[Feiertage]\nNeujahr=31.12.XX\nMaifeiertag=default\n"
                 "Datum_3=06.12.XX\n");
  initFeiertag();
  EXPECT_EQ(Read("Neujahr"), "31.12.XX");
  EXPECT_EQ(Read("Maifeiertag"), "01.05.XX");
  EXPECT_EQ(Read("Datum_3"), "06.12.XX");
  EXPECT_EQ(Read("Datum_2"), "");
  EXPECT_EQ(ini.ReadString("Quend", "Kopien", "", 9), "3");
}

TEST_F(HolidayLibraryTest, CacheHoldsTheHolidaysOfTheYearAsked) {
  initFeiertag();
  // The raw bytes are kept beside the decoded cache because the last check looks at them by
  // offset.
  const std::vector<uint8_t> bytes = CacheBytes("15.03.96");
  const HolidayCache cache = HolidayCache::Decode(bytes.data());
  // Entries 2 to 5 and 13 to 15 are computed from Easter, 07.04.96: 39 days later is 16.05., 49
  // days 26.05., 50 days 27.05. and 60 days 06.06. The others are the texts stored in quend.ini,
  // so entry 7 keeps its 22.11.95 although 1996 was asked for.
  const std::pair<int, const char*> entries[] = {
      {1, "03.10.XX"},  {2, "16.05.96"},  {3, "26.05.96"},  {4, "27.05.96"},
      {5, "06.06.96"},  {6, "01.11.XX"},  {7, "22.11.95"},  {8, "25.12.XX"},
      {9, "26.12.XX"},  {10, "24.12.XX"}, {11, "01.01.XX"}, {12, "01.05.XX"},
      {13, "07.04.96"}, {14, "08.04.96"}, {15, "05.04.96"}, {16, "15.08.XX"},
  };
  for (const auto& [k, date] : entries) EXPECT_EQ(cache.Entry(k).date, date) << "entry " << k;
  // Datum_1's eight blanks read back as an empty text, like the other unused user dates.
  for (int k = 17; k <= 30; ++k) EXPECT_EQ(cache.Entry(k).date, "") << "entry " << k;
  // Without status keys every entry is active, Buß- und Bettag and the user dates included.
  for (int k = 1; k <= 30; ++k) EXPECT_EQ(cache.Entry(k).status, 1) << "entry " << k;

  // Entry 13 byte for byte: length, characters, status little-endian.
  const uint8_t entry13[] = {8, '0', '7', '.', '0', '4', '.', '9', '6', 1, 0};
  // An entry takes 11 bytes: one for the length, eight characters and two for the status. Entry 13
  // has twelve entries before it and so starts at 12 * 11 = 132 and ends before 143.
  EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 132, bytes.begin() + 143),
            std::vector<uint8_t>(std::begin(entry13), std::end(entry13)));
}

TEST_F(HolidayLibraryTest, EasterOfTheYearsWithTheTwoCorrections) {
  // The years 49 and 76 mean 2049 and 2076 here; in 1949 Easter fell on 17 April and in 1976 on 18
  // April. Gauss's rule counts d + e days on from 22 March. For 2049 that is 28 + 6, giving 25
  // April, and for 2076 it is 29 + 6, giving 26 April; both are moved back one week, to the 18th
  // and the 19th.
  const std::pair<const char*, const char*> years[] = {
      {"01.06.95", "16.04.95"},  // ordinary year
      {"01.01.49", "18.04.49"},  // 25 April with d = 28 and e = 6
      {"31.12.76", "19.04.76"},  // 26 April
  };
  for (const auto& [asked, sunday] : years) {
    HolidayCache cache = Cache(asked);
    EXPECT_EQ(cache.Entry(kEntryOstersonntag).date, sunday) << asked;
    // AddDays changes its argument in place, so Friday and Monday each start from their own copy
    // of the Sunday.
    DateText friday(sunday), monday(sunday);
    AddDays(friday, -2);
    AddDays(monday, 1);
    EXPECT_EQ(cache.Entry(kEntryKarfreitag).date, friday) << asked;
    EXPECT_EQ(cache.Entry(kEntryOstermontag).date, monday) << asked;
  }
}

// Without a file the cache hands out the word "default" for stored dates, while Easter is still
// computed. The dialog buffer shows an empty text for the same holiday. Reading must not create
// the file.
TEST_F(HolidayLibraryTest, MissingSettingsFileGivesDefaultTextsAndIsNotCreated) {
  HolidayCache cache = Cache("01.01.96");
  EXPECT_EQ(cache.Entry(kEntryNeujahr).date, "default");
  EXPECT_EQ(cache.Entry(kEntryFirstUserDate).date, "default");
  EXPECT_EQ(cache.Entry(kEntryOstersonntag).date, "07.04.96");
  HolidayBuffer b = InitBuffer();
  EXPECT_EQ(b.dates[0], "");
  EXPECT_FALSE(settings.Exists("quend.ini"));
}

// Each status key belongs to one cache entry and one check box. A marker value shows where it
// lands: read into both, written back from its box.
TEST_F(HolidayLibraryTest, EveryStatusKeyReachesItsEntryAndItsBox) {
  struct Status {
    const char* key;
    // box is the number of the check box, 400 to 429; entry is the cache entry, counted from 1.
    int box, entry;
  };
  // The sixteen standard holidays are listed in full, and of the user dates the first and the
  // last. Boxes and entries follow different orders for the standard holidays; for the two user
  // dates listed the entry is the box less 399.
  const Status kStatuses[] = {
      {"Neujahr_Status", 400, 11},         {"Ostern_Fr", 401, 15},
      {"Ostern_Status", 402, 13},          {"Ostern_Mo", 403, 14},
      {"Maifeiertag_Status", 404, 12},     {"Himmelfahrt_Status", 405, 2},
      {"Pfingsten_Status", 406, 3},        {"Pfingstmontag_Status", 407, 4},
      {"Fronleichnam_Status", 408, 5},     {"Mariae_Himmelfahrt_Status", 409, 16},
      {"Deutsche_Einheit_Status", 410, 1}, {"Allerheiligen_Status", 411, 6},
      {"Heiligabend_Status", 412, 10},     {"Weihnachtstag_1_Status", 413, 8},
      {"Weihnachtstag_2_Status", 414, 9},  {"Buss_Bettag_Status", 415, 7},
      {"Datum_1_Status", 416, 17},         {"Datum_14_Status", 429, 30},
  };
  // No status keys: the dialog shows the fifteen standard holidays checked, Buß- und Bettag
  // and the user dates unchecked.
  HolidayBuffer defaults = InitBuffer();
  for (int box = 400; box <= 429; ++box) EXPECT_EQ(defaults.Box(box), box < 415 ? 1 : 0) << box;

  for (const Status& s : kStatuses) {
    SCOPED_TRACE(s.key);
    // Each round starts without a file, so the marker of the round before cannot remain. In the
    // first round there is nothing to remove, and the result is ignored.
    std::remove(settings.File("quend.ini").c_str());
    // 7 differs from both defaults, 0 and 1, and also shows that the number is passed on as it is
    // instead of being reduced to on or off.
    Store(s.key, "7");
    HolidayCache cache = Cache("01.01.96");
    for (int k = 1; k <= 30; ++k) EXPECT_EQ(cache.Entry(k).status, k == s.entry ? 7 : 1) << k;
    HolidayBuffer b = InitBuffer();
    EXPECT_EQ(b.Box(s.box), 7);
    for (int box = 400; box <= 429; ++box)
      if (box != s.box) {
        EXPECT_EQ(b.Box(box), defaults.Box(box)) << box;
      }

    // GetBuffer writes every status key of the table, so the boxes left at zero must read "0"
    // afterwards and not "<fehlt>".
    HolidayBuffer out;
    out.Box(s.box) = 7;
    GetBuffer(out);
    EXPECT_EQ(Read(s.key), "7");
    for (const Status& other : kStatuses)
      if (other.box != s.box) {
        EXPECT_EQ(Read(other.key), "0") << other.key;
      }
  }
}

TEST_F(HolidayLibraryTest, GetBufferStoresUserDatesAndStatesInOrderButNoStandardDate) {
  HolidayBuffer b;
  b.dates[0] = "31.12.XX";  // Neujahr: shown, never stored
  b.userNames[0] = "Nikolaus";
  b.userDates[0] = "06.12.XX";
  b.Box(416) = 1;
  b.Box(400) = 1;
  GetBuffer(b);
  // The whole file is compared, because the order of the keys and the absence of Neujahr both
  // matter: date, name and status for each of the fourteen user dates, then the sixteen standard
  // states.
  std::string expected = "[Feiertage]\n";
  for (int n = 1; n <= 14; ++n) {
    std::string d = "Datum_" + std::to_string(n);
    expected += d + "=" + (n == 1 ? "06.12.XX" : "") + "\n";
    expected += "Datum_Name_" + std::to_string(n) + "=" + (n == 1 ? "Nikolaus" : "") + "\n";
    expected += d + "_Status=" + (n == 1 ? "1" : "0") + "\n";
  }
  for (const char* key : {"Neujahr_Status", "Ostern_Status", "Ostern_Mo", "Ostern_Fr",
                          "Himmelfahrt_Status", "Pfingsten_Status", "Pfingstmontag_Status",
                          "Fronleichnam_Status", "Maifeiertag_Status", "Mariae_Himmelfahrt_Status",
                          "Deutsche_Einheit_Status", "Allerheiligen_Status", "Heiligabend_Status",
                          "Weihnachtstag_1_Status", "Weihnachtstag_2_Status", "Buss_Bettag_Status"})
    expected += std::string(key) + "=" + (std::string(key) == "Neujahr_Status" ? "1" : "0") + "\n";
  // The Buß- und Bettag field was left empty as shown: no Buss_Bettag key appears.
  EXPECT_EQ(settings.Read("quend.ini"), expected);
}

// Buß- und Bettag is the standard holiday whose date can be stored from the dialog. Handing the
// buffer back unchanged keeps the old date; an edited one replaces it, and the cache then returns
// the new text.
TEST_F(HolidayLibraryTest, EditedBussBettagDateIsStored) {
  initFeiertag();
  HolidayBuffer b = InitBuffer();
  EXPECT_EQ(b.dates[15], "22.11.95");
  GetBuffer(b);
  EXPECT_EQ(Read("Buss_Bettag"), "22.11.95");
  b.dates[15] = "20.11.96";
  GetBuffer(b);
  EXPECT_EQ(Read("Buss_Bettag"), "20.11.96");
  EXPECT_EQ(Cache("01.01.96").Entry(kEntryBussBettag).date, "20.11.96");
}

TEST_F(HolidayLibraryTest, BufferTextsAreCutToTheirFields) {
  // A name holds 25 characters and a date 8, so the thirty letters lose five and "24.12.XXXX"
  // loses its last two.
  Store("Datum_Name_2", std::string(30, 'N'));
  Store("Datum_2", "24.12.XXXX");
  Store("Datum_Name_3", "Müller-Lüdenscheid"_ansi);
  HolidayBuffer b = InitBuffer();
  EXPECT_EQ(b.userNames[1], std::string(25, 'N'));
  EXPECT_EQ(b.userDates[1], "24.12.XX");
  EXPECT_EQ(b.userNames[2], "Müller-Lüdenscheid"_ansi);

  // A name field without its terminator is read up to one byte before the field's end.
  std::vector<uint8_t> bytes(HolidayBuffer::kBytes, 0);
  b.Encode(bytes.data());
  const size_t name2 = HolidayBuffer::kUserOffset + HolidayBuffer::kUserStride;  // 179
  ASSERT_EQ(name2, 179u);
  // All 26 bytes of the field are overwritten, the place of the terminator included; 25 of them
  // must come back.
  std::fill(bytes.begin() + name2, bytes.begin() + name2 + 26, 'A');
  getBuffer(bytes.data());
  EXPECT_EQ(Read("Datum_Name_2"), std::string(25, 'A'));
  EXPECT_EQ(Read("Datum_2"), "24.12.XX");
}

TEST_F(HolidayLibraryTest, DialogShowsTheNextEasterAndPentecostToCome) {
  initFeiertag();
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  // tm_mon counts from 0 and tm_year from 1900, hence the two additions.
  DateText today = MakeDateText(tm.tm_mday, tm.tm_mon + 1, tm.tm_year + 1900);

  std::map<int, DateParts> reference = test::ReferenceEasterSundays();
  auto sundayOf = [&](int year) {
    // at() throws for a year that the reference file does not hold.
    const DateParts& p = reference.at(year);
    return MakeDateText(p.day, p.month, p.year);
  };
  // t is taken by value, so the caller's date stays as it was although AddDays works in place.
  auto plus = [](DateText t, int days) {
    AddDays(t, days);
    return t;
  };
  const int year = tm.tm_year + 1900;
  DateText easter = sundayOf(year);
  // On Easter Sunday itself the comparison gives 0 and this year's date still stands; the next
  // year's is due from the day after.
  if (CompareDates(easter, today) < 0) easter = sundayOf(year + 1);
  DateText pentecostEaster = sundayOf(year);
  // The four dates from Ascension on change together, on the day after Ascension. With Easter on
  // 07.04.96, Ascension is 16.05.96, and from 17.05.96 the dates of 1997 are expected, Pentecost
  // included.
  if (CompareDates(plus(pentecostEaster, 39), today) < 0) pentecostEaster = sundayOf(year + 1);

  HolidayBuffer b = InitBuffer();
  EXPECT_EQ(b.dates[0], "01.01.XX");
  EXPECT_EQ(b.dates[1], plus(easter, -2).view());
  EXPECT_EQ(b.dates[2], easter.view());
  EXPECT_EQ(b.dates[3], plus(easter, 1).view());
  EXPECT_EQ(b.dates[4], "01.05.XX");
  EXPECT_EQ(b.dates[5], plus(pentecostEaster, 39).view());
  EXPECT_EQ(b.dates[6], plus(pentecostEaster, 49).view());
  EXPECT_EQ(b.dates[7], plus(pentecostEaster, 50).view());
  EXPECT_EQ(b.dates[8], plus(pentecostEaster, 60).view());
  const char* stored[] = {"15.08.XX", "03.10.XX", "01.11.XX", "24.12.XX",
                          "25.12.XX", "26.12.XX", "22.11.95"};
  // These seven come from quend.ini as stored, which is why initFeiertag has to run first.
  for (int i = 0; i < 7; ++i) EXPECT_EQ(b.dates[9 + i], stored[i]) << "field " << 220 + i;
}

}  // namespace
}  // namespace quend
