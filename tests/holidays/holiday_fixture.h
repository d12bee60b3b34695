#pragma once
// What the holiday tests share: the Easter dates of an outside reference, and the settings
// folder the holiday library is pointed at.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <optional>
#include <string>

#include "shared/date_time.h"

namespace quend::test {

// Easter Sunday by year, as Debian's ncal wrote it into easter_1900_2099.txt (next to this
// file, read from the source tree).
inline std::map<int, DateParts> ReferenceEasterSundays() {
  std::string path = __FILE__;
  path = path.substr(0, path.rfind('/') + 1) + "easter_1900_2099.txt";
  std::ifstream in(path);
  EXPECT_TRUE(in) << path;
  std::map<int, DateParts> sundays;
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    DateParts p;
    int shortYear = 0;
    if (std::sscanf(line.c_str(), "%d %d/%d/%d", &p.year, &p.month, &p.day, &shortYear) != 4 ||
        shortYear != p.year % 100) {
      ADD_FAILURE() << "unreadable reference line: " << line;
      continue;
    }
    sundays[p.year] = p;
  }
  return sundays;
}

// $XDG_CONFIG_HOME, where the library finds quend.ini, set for the lifetime of the object.
class SettingsHome {
 public:
  explicit SettingsHome(const std::string& dir) {
    if (const char* old = getenv("XDG_CONFIG_HOME")) old_ = old;
    setenv("XDG_CONFIG_HOME", dir.c_str(), 1);
  }
  ~SettingsHome() {
    if (old_)
      setenv("XDG_CONFIG_HOME", old_->c_str(), 1);
    else
      unsetenv("XDG_CONFIG_HOME");
  }
  SettingsHome(const SettingsHome&) = delete;
  SettingsHome& operator=(const SettingsHome&) = delete;

 private:
  std::optional<std::string> old_;
};

}  // namespace quend::test
