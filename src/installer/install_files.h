#pragma once
// The files of the distribution folder and where they go. Sources keep the 8.3 names of the
// compressed files; destinations are the names this platform gives the program's files.
#include <array>
#include <string_view>

namespace quend {

enum class InstallHow { kExpand, kCopy };

struct InstallFile {
  std::string_view source;
  std::string_view destination;
  InstallHow how;
  bool executable;  // the program and the library it loads
};

// In the order of installation. bwcc.dl_ has no counterpart here (the dialogs' look belongs to
// the program itself); it is never on the disk and so is skipped like any missing source.
inline constexpr std::array<InstallFile, 8> kInstallFiles{{
    {"quend.ex_", "quend", InstallHow::kExpand, true},
    {"bwcc.dl_", "bwcc.dll", InstallHow::kExpand, false},
    {"liesmich.txt", "liesmich.txt", InstallHow::kCopy, false},
    {"quend.hl_", "quend.hlp", InstallHow::kExpand, false},
    {"bitmaps.dl_", "bitmaps.rcc", InstallHow::kExpand, false},
    {"feier.dl_", "libfeier.so", InstallHow::kExpand, true},
    {"alarm.wa_", "alarm.wav", InstallHow::kExpand, false},
    {"alarm2.wa_", "alarm2.wav", InstallHow::kExpand, false},
}};

// The program the program group starts, in the installation directory.
inline constexpr std::string_view kProgramFile = "quend";

}  // namespace quend
