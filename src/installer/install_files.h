#pragma once
// The files of the distribution folder and where they go. Sources keep the 8.3 names of the
// compressed files; destinations are the names this platform gives the program's files.
#include <array>
#include <string_view>

#include "shared/installed_files.h"

namespace quend {

enum class InstallHow { kExpand, kCopy };

struct InstallFile {
  std::string_view source;
  std::string_view destination;
  InstallHow how;
  bool executable;  // the program and the libraries it loads
};

// In the order of installation, the destinations as the desk knows them (it removes their
// stale temporary files). bwcc.dl_ has no counterpart here (the dialogs' look belongs to the
// program itself); it is never on the disk and so is skipped like any missing source.
inline constexpr std::array<InstallFile, 10> kInstallFiles{{
    {"quend.ex_", kInstalledFileNames[0], InstallHow::kExpand, true},
    {"bwcc.dl_", kInstalledFileNames[1], InstallHow::kExpand, false},
    {"liesmich.txt", kInstalledFileNames[2], InstallHow::kCopy, false},
    {"quend.hl_", kInstalledFileNames[3], InstallHow::kExpand, false},
    {"bitmaps.dl_", kInstalledFileNames[4], InstallHow::kExpand, false},
    {"feier.dl_", kInstalledFileNames[5], InstallHow::kExpand, true},
    {"alarm.wa_", kInstalledFileNames[6], InstallHow::kExpand, false},
    {"alarm2.wa_", kInstalledFileNames[7], InstallHow::kExpand, false},
    {"ton.dl_", kInstalledFileNames[8], InstallHow::kExpand, true},
    {"netz.dl_", kInstalledFileNames[9], InstallHow::kExpand, true},
}};

// The program the program group starts, in the installation directory.
inline constexpr std::string_view kProgramFile = "quend";

}  // namespace quend
