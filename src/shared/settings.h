#pragma once
// The general settings held in memory, and the data-file stamps that decide whether an index
// file may be trusted at start-up.
#include <array>
#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>
#include <vector>

#include "shared/ini_file.h"

namespace quend {

struct GeneralSettings {
  std::string programDir;              // the running program's directory, with its trailing "/"
  std::array<bool, 6> backupChoice{};  // choice flags of the backup modes 1..6
  uint16_t backupMode = 3;
  std::string intervalText = "15";
  uint16_t interval = 15;
  // [group - 1][choice - 1]; group 2 has no key and stays clear.
  std::array<std::array<bool, 3>, 6> startMatrix{};
  std::string outfit = "Normal";
  std::string soundFile;
  uint16_t sound = 0;
  uint16_t passwordPrompt = 0;  // written as Kopienanzahl
  bool splashWait = true;       // [Quend] Startbild: 1 the splash picture and its wait, 0 neither
  // The program starts when the user logs in. Not in quend.ini: the desk fills it from the
  // desktop's autostart folder when its dialog opens.
  bool autostart = false;

  // The chosen choice (1..3) of a start-button group, 0 when none is set.
  int StartChoice(int group) const;
};

// Reads the general settings; programDir stays the running program's directory (never the
// stored EXE-Pfad). Also checks the index stamps of kartei.dat and kalend.dat.
void LoadSettings(IniFile& ini, GeneralSettings& settings);
// Writes every general key with one replacement of the file (the enclosing batch's, when one
// is open); failed when the file could not be read or replaced, and then it is as it was.
FileResult SaveSettings(IniFile& ini, const GeneralSettings& settings);
// [Quend] EXE-Pfad := the program directory.
FileResult StoreProgramDir(IniFile& ini, const std::string& programDir);

// Pick lists ([Anrede] An1, An2, ...), stored in the DOS code page CP850.
std::string ReadIniList(const IniFile& ini, const std::string& section, const std::string& prefix,
                        int n);  // "default" when the key is missing
FileResult WriteIniList(IniFile& ini, const std::string& section, const std::string& prefix,
                        const std::vector<std::string>& list);
// A text as a pick list keeps it: what ReadIniList gives back after WriteIniList. A character
// the DOS code page lacks takes its nearest form there ("Dipl.–Ing." is kept as "Dipl.-Ing.").
// False when a character has none, so that the list would keep a damaged value.
bool IniListValue(std::string_view text, std::string& value);

// The DOS packed form of a local time: date in the high 16 bits, time in the low 16 bits.
int32_t DosStamp(std::time_t time);
// The stamp of a file's last modification; false when it cannot be read.
bool FileStamp(const std::string& path, int32_t& stamp);
void CheckIndexStamp(const IniFile& ini, const std::string& programDir, const std::string& data,
                     const std::string& index);
FileResult RecordDataStamps(IniFile& ini, const std::string& programDir);

}  // namespace quend
