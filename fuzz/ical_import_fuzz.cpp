// libFuzzer target: iCalendar files into the calendar (reading, the import's plan, the patch).
#include <stdlib.h>

#include <string>

#include "ical_fuzz_entry.h"

namespace {

quend::CalendarFiles& EmptyCalendar() {
  // A program directory of its own with no files: the plan reads nothing and writes nothing.
  static std::string dir = [] {
    char name[] = "/tmp/quend-fuzz-XXXXXX";
    const char* made = mkdtemp(name);
    return std::string(made ? made : "/tmp") + "/";
  }();
  static quend::CalendarFiles files(dir);
  static bool loaded = (files.LoadOrRebuildIndex(true), true);
  (void)loaded;
  return files;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  quend::fuzz::IcalInput(data, size, EmptyCalendar());
  return 0;
}
