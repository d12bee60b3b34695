// The seeds of the iCalendar fuzzer, run as a plain test: each reads, plans and patches
// without a crash and without writing a file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "ical_fuzz_entry.h"
#include "support/temp_dir.h"

namespace quend::test {
namespace {

TEST(IcalFuzzSeeds, EverySeedRunsAndLeavesTheCalendarAlone) {
  TempDir dir;
  CalendarFiles files(dir.path());
  (void)files.LoadOrRebuildIndex(true);
  size_t seeds = 0;
  for (const auto& entry : std::filesystem::directory_iterator(QUEND_ICAL_CORPUS)) {
    std::ifstream in(entry.path(), std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    SCOPED_TRACE(entry.path().string());
    fuzz::IcalInput(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), files);
    ++seeds;
  }
  EXPECT_GT(seeds, 0u);
  EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

}  // namespace
}  // namespace quend::test
