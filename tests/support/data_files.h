#pragma once
// An installed program directory: every book's data file present and empty, so that starting
// the desk shows no "Datei fehlt" message.
#include <ctime>
#include <fstream>
#include <string>

namespace quend::test {

// The mail files are those of the year given (0: this year by the system's clock).
inline void CreateEmptyDataFiles(const std::string& dir, int mailYear = 0) {
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  std::string year = std::to_string(mailYear > 0 ? mailYear : tm.tm_year + 1900);
  for (std::string name :
       {"kartei.dat", "bemerk.dat", "kalend.dat", "morekal.dat", "kalbem.dat", "bibo.dat"})
    std::ofstream(dir + name, std::ios::app);
  std::ofstream(dir + "poe" + year + ".dat", std::ios::app);
  std::ofstream(dir + "poa" + year + ".dat", std::ios::app);
}

}  // namespace quend::test
