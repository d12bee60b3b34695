#pragma once
// What crosses between the desk program and the holiday library libfeier.so: the four exports
// with a plain C interface, and the two buffers the caller owns, encoded byte by byte at their
// fixed offsets. Header only, so that both sides share one definition without sharing code.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ansi_text.h"
#include "shared/counted_string.h"

namespace quend {

// The exports, named in capitals; the desk looks them up without regard to case.
//   void INIT_FEIERTAG(void)
//   void READ_FEIERTAG_CACHE(const uint8_t* dateText /* 9 bytes */, uint8_t* cache /* 330 */)
//   void INIT_BUFFER(uint8_t* buffer /* 694 */)
//   void GET_BUFFER(const uint8_t* buffer /* 694 */)
using InitFeiertagFn = void (*)();
using ReadFeiertagCacheFn = void (*)(const uint8_t* dateText, uint8_t* cache);
using InitBufferFn = void (*)(uint8_t* buffer);
using GetBufferFn = void (*)(const uint8_t* buffer);

constexpr int kHolidayCount = 30;

// Entry numbers (1-based) of the cache.
enum HolidayEntryNumber : int {
  kEntryDeutscheEinheit = 1,
  kEntryHimmelfahrt = 2,
  kEntryPfingstsonntag = 3,
  kEntryPfingstmontag = 4,
  kEntryFronleichnam = 5,
  kEntryAllerheiligen = 6,
  kEntryBussBettag = 7,
  kEntryWeihnachtstag1 = 8,
  kEntryWeihnachtstag2 = 9,
  kEntryHeiligabend = 10,
  kEntryNeujahr = 11,
  kEntryMaifeiertag = 12,
  kEntryOstersonntag = 13,
  kEntryOstermontag = 14,
  kEntryKarfreitag = 15,
  kEntryMariaeHimmelfahrt = 16,
  kEntryFirstUserDate = 17,  // user dates 1..14 are entries 17..30
};

struct HolidayEntry {
  DateText date;        // a stored date may carry "XX" as its year
  uint16_t status = 0;  // 1 active
};

// The 30 holidays of one year, as READ_FEIERTAG_CACHE fills them: entry k at 11 * (k - 1),
// a counted date text followed by a 16-bit little-endian status.
struct HolidayCache {
  static constexpr size_t kEntryBytes = DateText::kBytes + 2;
  static constexpr size_t kBytes = kHolidayCount * kEntryBytes;
  std::array<HolidayEntry, kHolidayCount> entries;  // entry k at index k - 1

  HolidayEntry& Entry(int k) { return entries[static_cast<size_t>(k - 1)]; }
  const HolidayEntry& Entry(int k) const { return entries[static_cast<size_t>(k - 1)]; }

  void Encode(uint8_t* out) const {
    for (size_t i = 0; i < entries.size(); ++i) {
      uint8_t* e = out + i * kEntryBytes;
      entries[i].date.Encode(e);
      e[DateText::kBytes] = static_cast<uint8_t>(entries[i].status & 0xFF);
      e[DateText::kBytes + 1] = static_cast<uint8_t>(entries[i].status >> 8);
    }
  }
  static HolidayCache Decode(const uint8_t* in) {
    HolidayCache c;
    for (size_t i = 0; i < c.entries.size(); ++i) {
      const uint8_t* e = in + i * kEntryBytes;
      c.entries[i].date = DateText::Decode(e);
      c.entries[i].status =
          static_cast<uint16_t>(e[DateText::kBytes] | (e[DateText::kBytes + 1] << 8));
    }
    return c;
  }
};
static_assert(HolidayCache::kEntryBytes == 11);
static_assert(HolidayCache::kBytes == 330);

// The transfer buffer of the holiday dialog, in the order its controls are created. Texts are
// zero-terminated inside their fields and never fill the field's last byte.
struct HolidayBuffer {
  static constexpr int kStandardDates = 16;  // controls 211..226
  static constexpr int kUserDates = 14;      // names 300..313, dates 350..363
  static constexpr int kBoxes = 30;          // check boxes 400..429
  static constexpr size_t kDateField = 9;
  static constexpr size_t kNameField = 26;
  static constexpr size_t kUserStride = kNameField + kDateField;
  static constexpr size_t kUserOffset = kStandardDates * kDateField;
  static constexpr size_t kBoxOffset = kUserOffset + kUserDates * kUserStride;
  static constexpr size_t kBytes = kBoxOffset + kBoxes * 2;

  // Index i is control 211 + i: Neujahr, Karfreitag, Ostersonntag, Ostermontag, Maifeiertag,
  // Christi Himmelfahrt, Pfingstsonntag, Pfingstmontag, Fronleichnam, Mariä Himmelfahrt,
  // Deutsche Einheit, Allerheiligen, Heiligabend, 1. and 2. Weihnachtstag, Buß- und Bettag.
  std::array<std::string, kStandardDates> dates;
  std::array<std::string, kUserDates> userNames;
  std::array<std::string, kUserDates> userDates;
  std::array<uint16_t, kBoxes> boxes{};  // index b - 400; 1 checked

  uint16_t& Box(int id) { return boxes[static_cast<size_t>(id - 400)]; }
  uint16_t Box(int id) const { return boxes[static_cast<size_t>(id - 400)]; }

  void Encode(uint8_t* out) const {
    std::memset(out, 0, kBytes);
    for (size_t i = 0; i < dates.size(); ++i) PutText(out + i * kDateField, kDateField, dates[i]);
    for (size_t n = 0; n < userNames.size(); ++n) {
      uint8_t* u = out + kUserOffset + n * kUserStride;
      PutText(u, kNameField, userNames[n]);
      PutText(u + kNameField, kDateField, userDates[n]);
    }
    for (size_t b = 0; b < boxes.size(); ++b) {
      out[kBoxOffset + 2 * b] = static_cast<uint8_t>(boxes[b] & 0xFF);
      out[kBoxOffset + 2 * b + 1] = static_cast<uint8_t>(boxes[b] >> 8);
    }
  }
  static HolidayBuffer Decode(const uint8_t* in) {
    HolidayBuffer h;
    for (size_t i = 0; i < h.dates.size(); ++i)
      h.dates[i] = GetText(in + i * kDateField, kDateField);
    for (size_t n = 0; n < h.userNames.size(); ++n) {
      const uint8_t* u = in + kUserOffset + n * kUserStride;
      h.userNames[n] = GetText(u, kNameField);
      h.userDates[n] = GetText(u + kNameField, kDateField);
    }
    for (size_t b = 0; b < h.boxes.size(); ++b)
      h.boxes[b] =
          static_cast<uint16_t>(in[kBoxOffset + 2 * b] | (in[kBoxOffset + 2 * b + 1] << 8));
    return h;
  }

 private:
  static void PutText(uint8_t* field, size_t size, std::string_view text) {
    size_t n = std::min(text.size(), size - 1);
    std::memcpy(field, text.data(), n);
    std::memset(field + n, 0, size - n);
  }
  // A field without its terminator is cut before its last byte: nothing beyond it is read.
  static std::string GetText(const uint8_t* field, size_t size) {
    const char* p = reinterpret_cast<const char*>(field);
    return std::string(p, strnlen(p, size - 1));
  }
};
// Beyond the four exports above, for the holidays of a Bundesland. A library without them
// (or a settings file without a chosen state) leaves the four exports to decide alone.
//   void READ_LAND_FEIERTAGE(const uint8_t* dateText /* 9 bytes */, uint8_t* list /* 1372 */)
//   void INIT_LAND(uint8_t* choice /* 5 */)
//   void GET_LAND(const uint8_t* choice /* 5 */)
using ReadLandFeiertageFn = void (*)(const uint8_t* dateText, uint8_t* list);
using InitLandFn = void (*)(uint8_t* choice);
using GetLandFn = void (*)(const uint8_t* choice);

// The sixteen states: the two-letter code of [Feiertage] Bundesland and the name the holiday
// dialog lists (Windows-1252), in the order of the list.
struct GermanState {
  const char* code;
  const char* name;
};
inline constexpr GermanState kGermanStates[16] = {
    {"BW", "Baden-Württemberg"_ansi},
    {"BY", "Bayern"},
    {"BE", "Berlin"},
    {"BB", "Brandenburg"},
    {"HB", "Bremen"},
    {"HH", "Hamburg"},
    {"HE", "Hessen"},
    {"MV", "Mecklenburg-Vorpommern"},
    {"NI", "Niedersachsen"},
    {"NW", "Nordrhein-Westfalen"},
    {"RP", "Rheinland-Pfalz"},
    {"SL", "Saarland"},
    {"SN", "Sachsen"},
    {"ST", "Sachsen-Anhalt"},
    {"SH", "Schleswig-Holstein"},
    {"TH", "Thüringen"_ansi},
};

// The state chosen in [Feiertage] Bundesland (two letters, empty for none) and the Bavarian
// switch for Mariä Himmelfahrt, a holiday only in the mainly Catholic communities (the
// Mariä Himmelfahrt box of the dialog): a counted code, then a 16-bit little-endian state, 1 on.
struct StateChoice {
  static constexpr size_t kBytes = 5;
  CountedString<2> code;
  uint16_t bavarianAssumption = 1;

  void Encode(uint8_t* out) const {
    code.Encode(out);
    out[3] = static_cast<uint8_t>(bavarianAssumption & 0xFF);
    out[4] = static_cast<uint8_t>(bavarianAssumption >> 8);
  }
  static StateChoice Decode(const uint8_t* in) {
    StateChoice c;
    c.code = CountedString<2>::Decode(in);
    c.bavarianAssumption = static_cast<uint16_t>(in[3] | (in[4] << 8));
    return c;
  }
};

// The statutory holidays of the chosen state in one year, in date order: the counted state
// code (empty: no state chosen, and no days), a count byte, then the days, each a counted
// date text and a counted name.
struct StateHolidayList {
  static constexpr int kMaxDays = 24;
  static constexpr size_t kNameCapacity = 47;  // two names on one day
  static constexpr size_t kDayBytes = DateText::kBytes + kNameCapacity + 1;
  static constexpr size_t kDaysOffset = 4;
  static constexpr size_t kBytes = kDaysOffset + kMaxDays * kDayBytes;
  struct Day {
    DateText date;
    CountedString<kNameCapacity> name;
  };
  CountedString<2> state;
  std::vector<Day> days;  // at most kMaxDays

  void Encode(uint8_t* out) const {
    std::memset(out, 0, kBytes);
    state.Encode(out);
    const size_t n = std::min<size_t>(days.size(), kMaxDays);
    out[3] = static_cast<uint8_t>(n);
    for (size_t i = 0; i < n; ++i) {
      uint8_t* d = out + kDaysOffset + i * kDayBytes;
      days[i].date.Encode(d);
      days[i].name.Encode(d + DateText::kBytes);
    }
  }
  // A count beyond the list's room is cut to it.
  static StateHolidayList Decode(const uint8_t* in) {
    StateHolidayList l;
    l.state = CountedString<2>::Decode(in);
    const size_t n = std::min<size_t>(in[3], kMaxDays);
    for (size_t i = 0; i < n; ++i) {
      const uint8_t* d = in + kDaysOffset + i * kDayBytes;
      l.days.push_back(
          {DateText::Decode(d), CountedString<kNameCapacity>::Decode(d + DateText::kBytes)});
    }
    return l;
  }
};
static_assert(StateHolidayList::kDayBytes == 57);
static_assert(StateHolidayList::kBytes == 1372);

static_assert(HolidayBuffer::kUserOffset == 144);
static_assert(HolidayBuffer::kBoxOffset == 634);
static_assert(HolidayBuffer::kBytes == 694);

}  // namespace quend
