// The four exports of libfeier.so. Every call opens quend.ini anew where the desk program keeps
// it ($XDG_CONFIG_HOME, else ~/.config) and works on the caller's buffer only: the library
// keeps no state between calls.
#include <cstdint>
#include <type_traits>

#include "holidays/holiday_buffers.h"
#include "holidays/holiday_settings.h"
#include "holidays/state_holidays.h"
#include "platform/clock.h"
#include "platform/system_services.h"
#include "shared/date_time.h"
#include "shared/ini_file.h"

#define FEIER_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

quend::IniFile SettingsFile() {
  return quend::IniFile(quend::ConfigDir() + "quend.ini");
}

}  // namespace

FEIER_EXPORT void INIT_FEIERTAG() {
  quend::IniFile ini = SettingsFile();
  // The exports tell nothing: defaults not written are written at the next start, and until
  // then a holiday without its date is no holiday.
  (void)quend::InitHolidayDefaults(ini);
}

FEIER_EXPORT void READ_FEIERTAG_CACHE(const uint8_t* dateText, uint8_t* cache) {
  if (!dateText || !cache) return;
  const quend::IniFile ini = SettingsFile();
  quend::ReadHolidayCache(ini, quend::DateText::Decode(dateText)).Encode(cache);
}

FEIER_EXPORT void INIT_BUFFER(uint8_t* buffer) {
  if (!buffer) return;
  const quend::IniFile ini = SettingsFile();
  quend::InitHolidayBuffer(ini, quend::TodayText(quend::SystemClock())).Encode(buffer);
}

FEIER_EXPORT void GET_BUFFER(const uint8_t* buffer) {
  if (!buffer) return;
  quend::IniFile ini = SettingsFile();
  // The desk reads the settings back through INIT_BUFFER to find a store that failed.
  (void)quend::StoreHolidayBuffer(ini, quend::HolidayBuffer::Decode(buffer));
}

FEIER_EXPORT void READ_LAND_FEIERTAGE(const uint8_t* dateText, uint8_t* list) {
  if (!dateText || !list) return;
  const quend::IniFile ini = SettingsFile();
  quend::ReadStateHolidays(ini, quend::DateText::Decode(dateText)).Encode(list);
}

FEIER_EXPORT void INIT_LAND(uint8_t* choice) {
  if (!choice) return;
  const quend::IniFile ini = SettingsFile();
  quend::ReadStateChoice(ini).Encode(choice);
}

FEIER_EXPORT void GET_LAND(const uint8_t* choice) {
  if (!choice) return;
  quend::IniFile ini = SettingsFile();
  // As GET_BUFFER: the desk reads the choice back through INIT_LAND.
  (void)quend::StoreStateChoice(ini, quend::StateChoice::Decode(choice));
}

// The exports keep the signatures the desk program calls them with.
static_assert(std::is_same_v<decltype(&INIT_FEIERTAG), quend::InitFeiertagFn>);
static_assert(std::is_same_v<decltype(&READ_FEIERTAG_CACHE), quend::ReadFeiertagCacheFn>);
static_assert(std::is_same_v<decltype(&INIT_BUFFER), quend::InitBufferFn>);
static_assert(std::is_same_v<decltype(&GET_BUFFER), quend::GetBufferFn>);
static_assert(std::is_same_v<decltype(&READ_LAND_FEIERTAGE), quend::ReadLandFeiertageFn>);
static_assert(std::is_same_v<decltype(&INIT_LAND), quend::InitLandFn>);
static_assert(std::is_same_v<decltype(&GET_LAND), quend::GetLandFn>);
