#pragma once
// The files the installer puts into the program directory, under the names this platform gives
// them. Their temporary files (".quend.tmp-XXXXXX") are the installer's; what a killed
// installation left of them is removed at the desk's start.
#include <array>
#include <string_view>

namespace quend {

inline constexpr std::array<std::string_view, 10> kInstalledFileNames{
    "quend",       "bwcc.dll",    "liesmich.txt", "quend.hlp",      "bitmaps.rcc",
    "libfeier.so", "alarm.wav",   "alarm2.wav",   "libquendton.so", "libquendnetz.so",
};

}  // namespace quend
