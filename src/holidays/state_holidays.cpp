#include "holidays/state_holidays.h"

#include <algorithm>
#include <cctype>

#include "holidays/holiday_dates.h"
#include "platform/ansi_text.h"
#include "shared/date_time.h"

namespace quend {

namespace {

constexpr std::string_view kSection = "Feiertage";
constexpr const char* kStateKey = "Bundesland";
// In Bavaria the dialog's own Mariä Himmelfahrt box is the switch for the communities.
constexpr const char* kBavarianKey = "Mariae_Himmelfahrt_Status";

constexpr int kFirstYear = 1980;
constexpr int kLastYear = 2079;
// The states founded anew in the East at unification have their own days from their first
// full year; before that every state counts the West's days.
constexpr int kEasternStatesFrom = 1991;

bool In(std::string_view code, std::initializer_list<std::string_view> codes) {
  return std::find(codes.begin(), codes.end(), code) != codes.end();
}

DateText Shifted(DateText date, int days) {
  AddDays(date, days);
  return date;
}

// The Wednesday before 23 November.
DateText BussBettag(int year) {
  const DateText nov22 = MakeDateText(22, 11, year);
  return Shifted(nov22, -((WeekdayOf(nov22) + 4) % 7));
}

}  // namespace

const GermanState* FindGermanState(std::string_view code) {
  if (code.size() != 2) return nullptr;
  std::string upper;
  for (char c : code) upper += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  for (const GermanState& s : kGermanStates)
    if (upper == s.code) return &s;
  return nullptr;
}

std::vector<StateHolidayList::Day> StateHolidays(std::string_view code, int year,
                                                 bool bavarianAssumption) {
  std::vector<StateHolidayList::Day> days;
  const GermanState* state = FindGermanState(code);
  if (!state || year < kFirstYear || year > kLastYear) return days;
  const std::string_view s = state->code;
  const bool east = In(s, {"BB", "MV", "SN", "ST", "TH"});
  const bool ownDays = !east || year >= kEasternStatesFrom;
  // Two holidays on one day (Christi Himmelfahrt on 1 May in 2008) are one day with both names.
  auto add = [&](const DateText& date, std::string_view name) {
    for (auto& d : days)
      if (d.date == date) {
        d.name = d.name.str() + ", " + std::string(name);
        return;
      }
    days.push_back({date, name});
  };
  auto fixed = [&](int day, int month, std::string_view name) {
    add(MakeDateText(day, month, year), name);
  };
  const EasterGroup easter = EasterDates(year);
  const PentecostGroup pentecost = PentecostDates(year);

  fixed(1, 1, "Neujahr");
  if (ownDays && In(s, {"BW", "BY", "ST"})) fixed(6, 1, "Heilige Drei Könige"_ansi);
  if ((s == "BE" && year >= 2019) || (s == "MV" && year >= 2023))
    fixed(8, 3, "Internationaler Frauentag");
  add(easter.goodFriday, "Karfreitag");
  if (ownDays && s == "BB") add(easter.sunday, "Ostersonntag");
  add(easter.monday, "Ostermontag");
  fixed(1, 5, "Maifeiertag");
  if (s == "BE" && (year == 2020 || year == 2025)) fixed(8, 5, "Tag der Befreiung");
  add(pentecost.ascension, "Christi Himmelfahrt");
  if (ownDays && s == "BB") add(pentecost.whitSunday, "Pfingstsonntag");
  add(pentecost.whitMonday, "Pfingstmontag");
  if (In(s, {"BW", "BY", "HE", "NW", "RP", "SL"})) add(pentecost.corpusChristi, "Fronleichnam");
  // The West's day of German unity until unification replaced it with 3 October.
  if (year <= 1990) fixed(17, 6, "Tag der deutschen Einheit");
  if (s == "SL" || (s == "BY" && bavarianAssumption)) fixed(15, 8, "Mariä Himmelfahrt"_ansi);
  if (s == "TH" && year >= 2019) fixed(20, 9, "Weltkindertag");
  if (year >= 1990) fixed(3, 10, "Deutsche Einheit");
  // The 500th year of the Reformation was a holiday everywhere.
  if (year == 2017 || (ownDays && east) || (In(s, {"HB", "HH", "NI", "SH"}) && year >= 2018))
    fixed(31, 10, "Reformationstag");
  if (In(s, {"BW", "BY", "NW", "RP", "SL"})) fixed(1, 11, "Allerheiligen");
  // Given up everywhere but in Saxony from 1995 to pay for the care insurance.
  if (year <= 1994 || s == "SN") add(BussBettag(year), "Buß- und Bettag"_ansi);
  fixed(25, 12, "1. Weihnachtstag");
  fixed(26, 12, "2. Weihnachtstag");

  std::stable_sort(days.begin(), days.end(), [](const auto& a, const auto& b) {
    return CompareDates(a.date.view(), b.date.view()) == -1;
  });
  return days;
}

StateChoice ReadStateChoice(const IniFile& ini) {
  StateChoice c;
  if (const GermanState* s = FindGermanState(ini.ReadString(kSection, kStateKey, "", 2 + 1)))
    c.code = s->code;
  c.bavarianAssumption = ini.ReadInt(kSection, kBavarianKey, 1) == 0 ? 0 : 1;
  return c;
}

FileResult StoreStateChoice(IniFile& ini, const StateChoice& choice) {
  const GermanState* s = FindGermanState(choice.code.view());
  // No choice where none was made keeps a file without the key as it was.
  if (ReadStateChoice(ini).code == std::string_view(s ? s->code : "")) return {};
  return ini.WriteString(kSection, kStateKey, s ? s->code : "");
}

StateHolidayList ReadStateHolidays(const IniFile& ini, std::string_view date) {
  StateHolidayList list;
  const StateChoice choice = ReadStateChoice(ini);
  if (choice.code.empty()) return list;
  list.state = choice.code;
  list.days =
      StateHolidays(choice.code.view(), SplitDateText(date).year, choice.bavarianAssumption != 0);
  return list;
}

}  // namespace quend
