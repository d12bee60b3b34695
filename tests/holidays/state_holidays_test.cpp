// The holidays of a chosen Bundesland as the calendar counts them: the built libfeier.so through
// the desk's binding, against a table written from the states' holiday laws and against
// Debian's python3-holidays run as a process of its own.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <unistd.h>
#include "calendar/calendar_paint.h"
#include "calendar/holiday_binding.h"
#include "calendar/calendar_fixture.h"
#include "holidays/holiday_fixture.h"
#include "platform/ansi_text.h"
#include "platform/system_services.h"
#include "shared/date_time.h"
#include "shared/ini_file.h"
#include "support/temp_dir.h"

namespace quend {
namespace {

using test::TempDir;

constexpr const char* kStates[] = {"BW", "BY", "BE", "BB", "HB", "HH", "HE", "MV",
                                   "NI", "NW", "RP", "SL", "SN", "ST", "SH", "TH"};

std::string Iso(const DateParts& d) {
  char s[16];
  std::snprintf(s, sizeof s, "%04d-%02d-%02d", d.year, d.month, d.day);
  return s;
}
std::string Iso(std::string_view dateText) {
  return Iso(SplitDateText(dateText));
}

class StateHolidayTest : public ::testing::Test {
 protected:
  StateHolidayTest() { binding.SetLibrary(QUEND_FEIER_LIBRARY); }

  void Choose(const std::string& state) {
    ASSERT_TRUE(ini.WriteString("Feiertage", "Bundesland", state));
    binding.MarkStale();
  }
  void Store(const std::string& key, const std::string& value) {
    ASSERT_TRUE(ini.WriteString("Feiertage", key, value));
    binding.MarkStale();
  }
  // What the calendar's start writes into the settings.
  void WriteDefaults() {
    DynamicLibrary lib;
    ASSERT_TRUE(lib.Load(QUEND_FEIER_LIBRARY));
    auto init = reinterpret_cast<InitFeiertagFn>(lib.Lookup("INIT_FEIERTAG"));
    ASSERT_NE(init, nullptr);
    init();
    binding.MarkStale();
  }
  // "YYYY-MM-DD name" of every holiday of the year, names in UTF-8 terms of the test.
  std::map<std::string, std::string> Year(int year) {
    std::map<std::string, std::string> days;
    for (const auto& h : binding.HolidaysOfYear(year)) days[Iso(h.date.view())] = h.name;
    return days;
  }

  TempDir settings;
  test::SettingsHome home{settings.path()};
  IniFile ini{settings.File("quend.ini")};
  HolidayBinding binding;
};

// One holiday of the law: its name, its date in a year, the states that keep it and the years.
struct LawRow {
  const char* name;
  std::function<DateParts(int year)> date;
  std::set<std::string> states;  // empty: every state
  int from = 1980, to = 2079;
};

DateParts Fixed(int day, int month, int year) {
  return {day, month, year};
}
// Easter Sunday from the outside reference, moved by days.
std::function<DateParts(int)> FromEaster(int days) {
  static const std::map<int, DateParts> sundays = test::ReferenceEasterSundays();
  return [days](int year) {
    const DateParts s = sundays.at(year);
    DateText t = MakeDateText(s.day, s.month, s.year);
    AddDays(t, days);
    return SplitDateText(t.view());
  };
}
std::function<DateParts(int)> On(int day, int month) {
  return [day, month](int year) { return Fixed(day, month, year); };
}
// The Wednesday between 16 and 22 November.
DateParts RepentanceDay(int year) {
  for (int day = 16;; ++day)
    if (WeekdayOf(MakeDateText(day, 11, year).view()) == 3) return Fixed(day, 11, year);
}

const std::set<std::string> kEast = {"BB", "MV", "SN", "ST", "TH"};
const std::set<std::string> kAll = {};

// Written from the holiday laws of the states, with the West's days in every state until the
// eastern states were founded anew (their own days from 1991).
const std::vector<LawRow>& LawTable() {
  static const std::vector<LawRow> rows = {
      {"Neujahr", On(1, 1), kAll},
      {"Karfreitag", FromEaster(-2), kAll},
      {"Ostermontag", FromEaster(1), kAll},
      {"Maifeiertag", On(1, 5), kAll},  // before Christi Himmelfahrt, which fell on it in 2008
      {"Christi Himmelfahrt", FromEaster(39), kAll},
      {"Pfingstmontag", FromEaster(50), kAll},
      {"1. Weihnachtstag", On(25, 12), kAll},
      {"2. Weihnachtstag", On(26, 12), kAll},
      {"Tag der deutschen Einheit", On(17, 6), kAll, 1980, 1990},
      {"Deutsche Einheit", On(3, 10), kAll, 1990},
      {"Buß- und Bettag"_ansi, RepentanceDay, kAll, 1980, 1994},
      {"Buß- und Bettag"_ansi, RepentanceDay, {"SN"}, 1995},
      {"Reformationstag", On(31, 10), kAll, 2017, 2017},
      {"Reformationstag", On(31, 10), kEast, 1991, 2016},
      {"Reformationstag", On(31, 10), kEast, 2018},
      {"Reformationstag", On(31, 10), {"HB", "HH", "NI", "SH"}, 2018},
      {"Heilige Drei Könige"_ansi, On(6, 1), {"BW", "BY"}},
      {"Heilige Drei Könige"_ansi, On(6, 1), {"ST"}, 1991},
      {"Fronleichnam", FromEaster(60), {"BW", "BY", "HE", "NW", "RP", "SL"}},
      {"Allerheiligen", On(1, 11), {"BW", "BY", "NW", "RP", "SL"}},
      {"Mariä Himmelfahrt"_ansi, On(15, 8), {"BY", "SL"}},
      {"Ostersonntag", FromEaster(0), {"BB"}, 1991},
      {"Pfingstsonntag", FromEaster(49), {"BB"}, 1991},
      {"Internationaler Frauentag", On(8, 3), {"BE"}, 2019},
      {"Internationaler Frauentag", On(8, 3), {"MV"}, 2023},
      {"Tag der Befreiung", On(8, 5), {"BE"}, 2020, 2020},
      {"Tag der Befreiung", On(8, 5), {"BE"}, 2025, 2025},
      {"Weltkindertag", On(20, 9), {"TH"}, 2019},
  };
  return rows;
}

std::map<std::string, std::string> LawYear(const std::string& state, int year) {
  std::map<std::string, std::string> days;
  for (const LawRow& r : LawTable()) {
    if (year < r.from || year > r.to || (!r.states.empty() && !r.states.count(state))) continue;
    // Two holidays on one day are named together, in the order of the table.
    auto [it, fresh] = days.emplace(Iso(r.date(year)), r.name);
    if (!fresh) it->second += std::string(", ") + r.name;
  }
  return days;
}

TEST_F(StateHolidayTest, EveryStateAndYearFollowsTheLaw) {
  for (const char* state : kStates) {
    Choose(state);
    for (int year = 1980; year <= 2079; ++year)
      ASSERT_EQ(Year(year), LawYear(state, year)) << state << " " << year;
  }
}

TEST_F(StateHolidayTest, TwoHolidaysOnOneDayAreOneLineWithBothNames) {
  Choose("HE");
  EXPECT_EQ(binding.HolidayName("01.05.08"), "Maifeiertag, Christi Himmelfahrt");
}

TEST_F(StateHolidayTest, BavarianCommunitiesWithoutMariaeHimmelfahrt) {
  Choose("BY");
  Store("Mariae_Himmelfahrt_Status", "0");
  EXPECT_FALSE(binding.IsHoliday("15.08.26"));
  EXPECT_TRUE(binding.IsHoliday("01.11.26"));
  // The switch is Bavaria's: in the Saarland the day is a holiday everywhere.
  Choose("SL");
  EXPECT_TRUE(binding.IsHoliday("15.08.26"));
}

// Debian's python3-holidays for every state, 1991..2079, as "STATE YYYY-MM-DD" lines.
std::set<std::string> PythonHolidays() {
  std::set<std::string> lines;
  const char* script =
      "import holidays\n"
      "for p in holidays.Germany.PROVINCES:\n"
      "    for d in sorted(holidays.Germany(prov=p, years=range(1991, 2080))):\n"
      "        print(p, d.isoformat())\n";
  // Debian's own interpreter, where the package lives.
  const std::string command = "/usr/bin/python3 -c '" + std::string(script) + "' 2>&1";
  FILE* p = popen(command.c_str(), "r");
  if (!p) return lines;
  char buf[256];
  std::string all;
  while (fgets(buf, sizeof buf, p)) {
    std::string line(buf);
    if (!line.empty() && line.back() == '\n') line.pop_back();
    lines.insert(line);
    all += line + "\n";
  }
  const int status = pclose(p);
  EXPECT_EQ(status, 0) << "python3-holidays (Debian) missing or failing:\n" << all.substr(0, 500);
  return lines;
}

// Where the law and python3-holidays 0.10.1 part: days that came into force after that version
// was made. Its Bavaria counts Mariä Himmelfahrt everywhere, as our switch does when it is on
// (the default), so that difference shows only with the switch off.
bool KnownToLackInPython(const std::string& state, const std::string& iso) {
  const int year = std::stoi(iso.substr(0, 4));
  // Mecklenburg-Vorpommern's Frauentag, by its holiday law as changed in 2023.
  if (state == "MV" && iso.substr(5) == "03-08" && year >= 2023) return true;
  // Berlin's one-off day for the 80th anniversary of the end of the war in Europe.
  if (state == "BE" && iso == "2025-05-08") return true;
  return false;
}

TEST_F(StateHolidayTest, DebiansPythonHolidaysAgreeWhereTheyKnowTheLaw) {
  const std::set<std::string> python = PythonHolidays();
  ASSERT_FALSE(python.empty());
  std::set<std::string> ours;
  std::vector<std::string> lacking;
  for (const char* state : kStates) {
    Choose(state);
    for (int year = 1991; year <= 2079; ++year)
      for (const auto& [iso, name] : Year(year)) {
        const std::string line = std::string(state) + " " + iso;
        ours.insert(line);
        if (!python.count(line)) lacking.push_back(line);
      }
  }
  for (const std::string& line : python)
    EXPECT_TRUE(ours.count(line)) << "python3-holidays only: " << line;
  for (const std::string& line : lacking)
    EXPECT_TRUE(KnownToLackInPython(line.substr(0, 2), line.substr(3)))
        << "python3-holidays lacks: " << line;
  // Every known difference is one that exists.
  EXPECT_EQ(lacking.size(), 2079u - 2023u + 1u + 1u);
}

TEST_F(StateHolidayTest, WithoutAStateTheHolidaysStayAsTheyWere) {
  // A settings file as the program's start leaves it, with two statuses changed by the user.
  WriteDefaults();
  Store("Fronleichnam_Status", "0");
  Store("Datum_2", "08.08.XX");
  Store("Datum_2_Status", "1");
  Store("Datum_Name_2", "Friedensfest");
  binding.MarkStale();
  const std::map<std::string, std::string> y1995 = {
      {"1995-01-01", "Neujahr"},
      {"1995-04-14", "Karfreitag"},
      {"1995-04-16", "Ostersonntag"},
      {"1995-04-17", "Ostermontag"},
      {"1995-05-01", "Maifeiertag"},
      {"1995-05-25", "Christi Himmelfahrt"},
      {"1995-06-04", "Pfingstsonntag"},
      {"1995-06-05", "Pfingstmontag"},
      {"1995-08-08", "Friedensfest"},
      {"1995-08-15", "Mariä Himmelfahrt"_ansi},
      {"1995-10-03", "Deutsche Einheit"},
      {"1995-11-01", "Allerheiligen"},
      {"1995-11-22", "Buß- und Bettag"_ansi},
      {"1995-12-24", "Heiligabend"},
      {"1995-12-25", "1. Weihnachtstag"},
      {"1995-12-26", "2. Weihnachtstag"},
  };
  EXPECT_EQ(Year(1995), y1995);
  std::map<int, std::map<std::string, std::string>> before;
  for (int year = 1980; year <= 2079; ++year) before[year] = Year(year);
  EXPECT_FALSE(before[1996].count("1996-11-20"));  // the stored Buß- und Bettag is 1995's
  EXPECT_FALSE(binding.StateChosen("01.01.96"));
  const std::vector<uint8_t> cacheWithout = [&] {
    std::vector<uint8_t> b(HolidayCache::kBytes);
    binding.IsHoliday("01.01.96");
    binding.Cache().Encode(b.data());
    return b;
  }();

  // An empty or unknown state is none: every year as before.
  for (const char* none : {"", "XY", "B"}) {
    Choose(none);
    for (int year = 1980; year <= 2079; ++year) ASSERT_EQ(Year(year), before[year]) << none;
  }
  // A chosen state leaves the 330-byte cache as it was.
  Choose("NW");
  std::vector<uint8_t> cacheWith(HolidayCache::kBytes);
  binding.IsHoliday("01.01.96");
  binding.Cache().Encode(cacheWith.data());
  EXPECT_EQ(cacheWith, cacheWithout);
}

TEST_F(StateHolidayTest, WithAStateTheLawDecidesAndTheUsersOwnDatesStay) {
  WriteDefaults();
  Choose("SN");
  // Unchecked standard boxes do not take a statutory day away, nor give one the law lacks.
  Store("Buss_Bettag_Status", "0");
  Store("Fronleichnam_Status", "1");
  Store("Datum_1", "08.08.XX");
  Store("Datum_1_Status", "1");
  Store("Datum_3", "01.01.XX");  // after Neujahr: the statutory day keeps its name
  Store("Datum_3_Status", "1");
  Store("Datum_Name_3", "Jahresanfang");
  Store("Heiligabend_Status", "0");
  const std::map<std::string, std::string> y = Year(2026);
  EXPECT_EQ(y.at("2026-11-18"), "Buß- und Bettag"_ansi);
  EXPECT_EQ(y.at("2026-08-08"), "Feiertag");  // a user date without a name
  EXPECT_EQ(y.at("2026-01-01"), "Neujahr");
  EXPECT_FALSE(y.count("2026-06-04"));  // Fronleichnam is not Saxony's
  EXPECT_FALSE(y.count("2026-12-24"));  // Heiligabend is still the user's box
  EXPECT_FALSE(y.count("2026-11-22"));  // nor the stored date of 1995's Buß- und Bettag
  EXPECT_EQ(binding.HolidayName("31.10.26"), "Reformationstag");
  EXPECT_EQ(binding.HolidayName("30.10.26"), "");
}

class HolidayNamesTest : public test::CalendarTest {
 protected:
  HolidayNamesTest() {
    EXPECT_EQ(symlink(QUEND_FEIER_LIBRARY, dir.File("libfeier.so").c_str()), 0);
  }
  // The texts painted on a page.
  std::vector<test::CanvasOp> Texts(int page) {
    std::vector<test::CanvasOp> texts;
    for (const auto& op : Page(page).Paint())
      if (op.kind == test::CanvasOp::Kind::kText) texts.push_back(op);
    return texts;
  }
  bool Painted(int page, const std::string& text) {
    for (const auto& op : Texts(page))
      if (op.text == text) return true;
    return false;
  }
  test::SettingsHome home{settingsDir.path()};
};

TEST_F(HolidayNamesTest, AChosenStateNamesTheDayAndTheNeighbours) {
  ASSERT_TRUE(ini.WriteString("Feiertage", "Bundesland", "BY"));
  Start("06.01.96");
  const std::string name = "Heilige Drei Könige"_ansi;
  bool named = false;
  Color colour;
  for (const auto& op : Page(kPageTermine).Paint()) {
    if (op.kind == test::CanvasOp::Kind::kTextColors) colour = op.color;
    if (op.kind != test::CanvasOp::Kind::kText || op.text != name) continue;
    named = true;
    EXPECT_EQ(op.y, 40);
    EXPECT_EQ(op.font, kSmallFont);
    EXPECT_EQ(colour, kRed);
  }
  EXPECT_TRUE(named);
  EXPECT_TRUE(Painted(kPageUebersicht, name));
  EXPECT_FALSE(Painted(kPageMehr, name));  // its heading has that place
  window().OpenAtDate("04.01.96");
  EXPECT_FALSE(Painted(kPageTermine, name));
  EXPECT_TRUE(Painted(kPageUebersicht, "Sonnabend, 06.Januar 1996 - " + name));
}

TEST_F(HolidayNamesTest, WithoutAStateThePagesNameNothing) {
  layer.Start(app);  // writes the holiday defaults
  platform.ClearMessages();
  window().OpenAtDate("02.01.96");
  ASSERT_TRUE(window().IsOpen());
  for (const auto& op : Texts(kPageUebersicht))
    EXPECT_EQ(op.text.find(" - "), std::string::npos) << op.text;
  EXPECT_TRUE(Painted(kPageUebersicht, "Montag, 01.Januar 1996"));
  window().OpenAtDate("01.01.96");
  EXPECT_FALSE(Painted(kPageTermine, "Neujahr"));
  EXPECT_TRUE(layer.IsHoliday("01.01.96"));
}

}  // namespace
}  // namespace quend
