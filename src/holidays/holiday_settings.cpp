/*
 * Moves holiday settings between the section [Feiertage] and two forms in memory: a cache for the
 * year of a given date, and the buffer behind the dialog. The table kStandard drives both readers
 * and the status writes: it ties a holiday's date source and INI keys to its cache entry and check
 * box. Stored dates come from the file, the others are computed from Easter. Both writers put
 * their writes into one IniFile::Batch, carry on after a refused write, and return the first
 * refusal or else the result of ending the batch.
 */
#include "holidays/holiday_settings.h"

#include <string>

#include "holidays/holiday_dates.h"
#include "shared/date_time.h"

namespace quend {

namespace {

constexpr std::string_view kSection = "Feiertage";
constexpr size_t kDateLength = 8;
constexpr size_t kNameLength = 25;

// Where a date comes from: kStored is read from the file, the rest are picked out of the computed
// groups by Computed.
enum class Source {
  kStored,
  kGoodFriday,
  kEasterSunday,
  kEasterMonday,
  kAscension,
  kWhitSunday,
  kWhitMonday,
  kCorpusChristi
};

// One row per standard holiday. A row that isn't kStored has a null key, so the source must be
// checked before key is used.
struct StandardHoliday {
  Source source;
  const char* key;  // the stored date, for kStored
  const char* statusKey;
  int entry;            // in the cache
  uint16_t boxDefault;  // in the dialog's buffer
};

// Index i is the dialog's date field 211 + i and its check box 400 + i.
constexpr StandardHoliday kStandard[HolidayBuffer::kStandardDates] = {
    {Source::kStored, "Neujahr", "Neujahr_Status", kEntryNeujahr, 1},
    {Source::kGoodFriday, nullptr, "Ostern_Fr", kEntryKarfreitag, 1},
    {Source::kEasterSunday, nullptr, "Ostern_Status", kEntryOstersonntag, 1},
    {Source::kEasterMonday, nullptr, "Ostern_Mo", kEntryOstermontag, 1},
    {Source::kStored, "Maifeiertag", "Maifeiertag_Status", kEntryMaifeiertag, 1},
    {Source::kAscension, nullptr, "Himmelfahrt_Status", kEntryHimmelfahrt, 1},
    {Source::kWhitSunday, nullptr, "Pfingsten_Status", kEntryPfingstsonntag, 1},
    {Source::kWhitMonday, nullptr, "Pfingstmontag_Status", kEntryPfingstmontag, 1},
    {Source::kCorpusChristi, nullptr, "Fronleichnam_Status", kEntryFronleichnam, 1},
    {Source::kStored, "Mariae_Himmelfahrt", "Mariae_Himmelfahrt_Status", kEntryMariaeHimmelfahrt,
     1},
    {Source::kStored, "Deutsche_Einheit", "Deutsche_Einheit_Status", kEntryDeutscheEinheit, 1},
    {Source::kStored, "Allerheiligen", "Allerheiligen_Status", kEntryAllerheiligen, 1},
    {Source::kStored, "Heiligabend", "Heiligabend_Status", kEntryHeiligabend, 1},
    {Source::kStored, "Weihnachtstag_1", "Weihnachtstag_1_Status", kEntryWeihnachtstag1, 1},
    {Source::kStored, "Weihnachtstag_2", "Weihnachtstag_2_Status", kEntryWeihnachtstag2, 1},
    // Buß- und Bettag falls on another day every year: its default is one dated day, and the
    // dialog leaves it inactive until the user turns it on.
    {Source::kStored, "Buss_Bettag", "Buss_Bettag_Status", kEntryBussBettag, 0},
};
// Must follow the row if kStandard is rearranged: StoreHolidayBuffer uses it to find the date that
// may be edited. Index 15 is check box 415.
constexpr int kBussBettag = 15;  // index in kStandard

// The keys match the kStored rows of kStandard. A stored holiday without an entry here would keep
// reading as "default" in the cache while the file lacks it.
struct DefaultDate {
  const char* key;
  const char* value;
};

// In the order they are written into a file that lacks them.
constexpr DefaultDate kDefaults[] = {
    {"Deutsche_Einheit", "03.10.XX"}, {"Mariae_Himmelfahrt", "15.08.XX"},
    {"Allerheiligen", "01.11.XX"},    {"Heiligabend", "24.12.XX"},
    {"Weihnachtstag_1", "25.12.XX"},  {"Weihnachtstag_2", "26.12.XX"},
    {"Neujahr", "01.01.XX"},          {"Maifeiertag", "01.05.XX"},
    {"Buss_Bettag", "22.11.95"},
};

// The order in which GET_BUFFER writes the states, by check box.
constexpr int kStatusOrder[HolidayBuffer::kStandardDates] = {
    400, 402, 403, 401, 405, 406, 407, 408, 404, 409, 410, 411, 412, 413, 414, 415};

// User dates count from 1: for n = 3 the three keys are Datum_3, Datum_Name_3 and Datum_3_Status.
// The number comes last in the name key but before the suffix in the status key.
std::string UserKey(int n) {
  return "Datum_" + std::to_string(n);
}
std::string UserNameKey(int n) {
  return "Datum_Name_" + std::to_string(n);
}
std::string UserStatusKey(int n) {
  return UserKey(n) + "_Status";
}

// Returns a reference into the groups passed in, so they must outlive its use. kStored would fall
// into the default branch and yield Corpus Christi; callers sort it out beforehand.
const DateText& Computed(Source source, const EasterGroup& easter,
                         const PentecostGroup& pentecost) {
  switch (source) {
    case Source::kGoodFriday:
      return easter.goodFriday;
    case Source::kEasterSunday:
      return easter.sunday;
    case Source::kEasterMonday:
      return easter.monday;
    case Source::kAscension:
      return pentecost.ascension;
    case Source::kWhitSunday:
      return pentecost.whitSunday;
    case Source::kWhitMonday:
      return pentecost.whitMonday;
    default:
      return pentecost.corpusChristi;
  }
}

int YearOf(const DateText& date) {
  return SplitDateText(date).year;
}

// 365 days reach the following year only when 29 February isn't in between. The callers ask only
// after Easter or Ascension has passed, so it never is: 10 April 2024 gives 10 April 2025, whereas
// 1 January 2024 would give 31 December 2024.
DateText YearLater(const DateText& today) {
  DateText later = today;
  AddDays(later, 365);
  return later;
}

}  // namespace

FileResult InitHolidayDefaults(IniFile& ini) {
  IniFile::Batch batch(ini);
  FileResult refused;
  auto init = [&](const std::string& key, std::string_view value) {
    // The fallback doubles as the mark of a missing key: what reads as anything else is the user's
    // and stays untouched.
    if (ini.ReadString(kSection, key, "default", kDateLength) != "default") return;
    FileResult r = ini.WriteString(kSection, key, value);
    // Only the first refusal is kept; later keys are still tried.
    if (refused.ok()) refused = std::move(r);
  };
  for (const auto& d : kDefaults) init(d.key, d.value);
  // The first user date starts as eight blanks, the full date length, the others as empty text.
  init(UserKey(1), "        ");
  for (int n = 2; n <= HolidayBuffer::kUserDates; ++n) init(UserKey(n), "");
  FileResult stored = batch.End();
  return refused.ok() ? stored : refused;
}

// Unlike the dialog's buffer, the movable days stay in the year of the given date even when they
// are already past.
HolidayCache ReadHolidayCache(const IniFile& ini, std::string_view date) {
  const int year = SplitDateText(date).year;
  const EasterGroup easter = EasterDates(year);
  const PentecostGroup pentecost = PentecostDates(year);
  HolidayCache cache;
  for (const auto& h : kStandard) {
    HolidayEntry& e = cache.Entry(h.entry);
    e.date = h.source == Source::kStored
                 ? DateText(ini.ReadString(kSection, h.key, "default", kDateLength))
                 : Computed(h.source, easter, pentecost);
    // A missing status counts as 1 for every entry of the cache, user dates included;
    // InitHolidayBuffer takes boxDefault or 0 instead.
    e.status = ini.ReadInt(kSection, h.statusKey, 1);
  }
  for (int n = 1; n <= HolidayBuffer::kUserDates; ++n) {
    HolidayEntry& e = cache.Entry(kEntryFirstUserDate + n - 1);
    e.date = ini.ReadString(kSection, UserKey(n), "default", kDateLength);
    e.status = ini.ReadInt(kSection, UserStatusKey(n), 1);
  }
  return cache;
}

HolidayBuffer InitHolidayBuffer(const IniFile& ini, const DateText& today) {
  // The dialog shows the next Easter and Pentecost to come; each group moves on by itself.
  EasterGroup easter = EasterDates(YearOf(today));
  // Easter Sunday decides for its whole group. On 10 April 2024 the Sunday of 31 March is past, so
  // all three dates are taken from 2025.
  if (CompareDates(easter.sunday, today) == -1) easter = EasterDates(YearOf(YearLater(today)));
  PentecostGroup pentecost = PentecostDates(YearOf(today));
  if (CompareDates(pentecost.ascension, today) == -1)
    pentecost = PentecostDates(YearOf(YearLater(today)));

  HolidayBuffer b;
  for (int i = 0; i < HolidayBuffer::kStandardDates; ++i) {
    const StandardHoliday& h = kStandard[i];
    b.dates[i] = h.source == Source::kStored ? ini.ReadString(kSection, h.key, "", kDateLength)
                                             : Computed(h.source, easter, pentecost).str();
    b.boxes[i] = ini.ReadInt(kSection, h.statusKey, h.boxDefault);
  }
  for (int n = 1; n <= HolidayBuffer::kUserDates; ++n) {
    b.userDates[n - 1] = ini.ReadString(kSection, UserKey(n), "", kDateLength);
    b.userNames[n - 1] = ini.ReadString(kSection, UserNameKey(n), "", kNameLength);
    // The user boxes follow the standard ones: n = 1 is box 416, directly after 415.
    b.Box(415 + n) = ini.ReadInt(kSection, UserStatusKey(n), 0);
  }
  return b;
}

FileResult StoreHolidayBuffer(IniFile& ini, const HolidayBuffer& b) {
  IniFile::Batch batch(ini);
  FileResult refused;
  auto write = [&](const std::string& key, std::string_view value) {
    FileResult r = ini.WriteString(kSection, key, value);
    if (refused.ok()) refused = std::move(r);
  };
  for (int n = 1; n <= HolidayBuffer::kUserDates; ++n) {
    write(UserKey(n), b.userDates[n - 1]);
    write(UserNameKey(n), b.userNames[n - 1]);
    write(UserStatusKey(n), std::to_string(b.Box(415 + n)));
  }
  // A box number less 400 is the row in kStandard: 402 leads to row 2 and the key Ostern_Status.
  for (int box : kStatusOrder) write(kStandard[box - 400].statusKey, std::to_string(b.Box(box)));
  // The Buß- und Bettag date is the one standard date the dialog lets the user change; an
  // edit is kept rather than dropped. An unchanged field writes nothing, so a missing key is
  // not turned into an empty one.
  const char* bussKey = kStandard[kBussBettag].key;
  if (b.dates[kBussBettag] != ini.ReadString(kSection, bussKey, "", kDateLength))
    write(bussKey, b.dates[kBussBettag]);
  FileResult stored = batch.End();
  return refused.ok() ? stored : refused;
}

}  // namespace quend
