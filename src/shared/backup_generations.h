#pragma once
// Dated generations of the whole set of books beside the ".bak" copies: a folder of folders
// "Quend-JJJJ-MM-TT-hhmmss", each a copy of every data file and quend.ini as they were at that
// moment, made whole before it takes its name. Which generations stay is a rule over their
// dates; only folders and files of the names made here are ever removed. A generation is put
// back through a marker, so that a crash at any step leaves the old or the new whole set.
// Shows nothing: the desk's windows tell the results.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/clock.h"
#include "shared/file_result.h"
#include "shared/ini_file.h"

namespace quend {

// How many generations of the last days, weeks and months stay; all three 0: none are made.
struct GenerationRule {
  int daily = 7, weekly = 4, monthly = 12;
  bool Off() const { return daily <= 0 && weekly <= 0 && monthly <= 0; }
};

// The moment a generation was made.
struct GenerationStamp {
  int year = 0, month = 0, day = 0;
  int hour = 0, minute = 0, second = 0;
  long long DayNumber() const;  // days since 1970-01-01
  long long Key() const { return DayNumber() * 86400 + (hour * 60 + minute) * 60 + second; }
  friend bool operator==(const GenerationStamp&, const GenerationStamp&) = default;
};

// Which generations stay, stamp by stamp: the newest of each of the last `daily` days that
// have one, of each of the last `weekly` weeks (Monday to Sunday) and of each of the last
// `monthly` months; a generation may stay by more than one rule.
std::vector<bool> GenerationsToKeep(const std::vector<GenerationStamp>& stamps,
                                    const GenerationRule& rule);

// "Quend-JJJJ-MM-TT-hhmmss" of a real moment: exactly the names made here.
bool ParseGenerationName(std::string_view name, GenerationStamp& stamp);
std::string GenerationName(const GenerationStamp& stamp);
GenerationStamp StampOf(const ClockTime& now);

// The settings in [Quend] of quend.ini.
inline constexpr const char* kGenerationFolderKey = "Sicherung_Ordner";
inline constexpr const char* kGenerationDaysKey = "Sicherung_Tage";
inline constexpr const char* kGenerationWeeksKey = "Sicherung_Wochen";
inline constexpr const char* kGenerationMonthsKey = "Sicherung_Monate";
inline constexpr int kGenerationCountMax = 99;

struct GenerationSettings {
  std::string folderSetting;  // as stored (Windows-1252); empty: the default folder
  GenerationRule rule;
  // The folder as a path of the file system; home stands for "~".
  std::string Folder(const std::string& home) const;
};
// "~/Quend/Sicherungen".
std::string DefaultGenerationFolder(const std::string& home);
GenerationSettings LoadGenerationSettings(const IniFile& ini);
FileResult StoreGenerationSettings(IniFile& ini, const GenerationSettings& settings);

// Where the set lives: the data files in programDir (ending with "/"), and quend.ini.
struct BookSetPlace {
  std::string programDir;
  std::string iniPath;
};

// Whether a file of this name belongs to a generation: a data file of the books, a mail file,
// quend.ini.
bool IsGenerationFileName(std::string_view name);

struct Generation {
  std::string name, path;  // path without trailing "/"
  GenerationStamp stamp;
};
// The generations in folder, newest first. Other entries are not looked at.
std::vector<Generation> ListGenerations(const std::string& folder);

// A new generation of the set as it is now, named after now. The folder is made when missing.
// The copies are written into a temporary folder, each flushed, and the folder takes its name
// only when all are there; then the backup folder is flushed. made (when given) is its path.
FileResult MakeGeneration(const BookSetPlace& set, const std::string& folder,
                          const ClockTime& now, std::string* made = nullptr);
// Removes the generations the rule does not keep, and temporary folders a crash left behind,
// each only with the files of a generation's names in it (a folder holding anything else stays).
// A generation takes a temporary name before its files go, so that none is ever left half
// under its own name. Returns how many went.
int PruneGenerations(const std::string& folder, const GenerationRule& rule);

// The day's generation: made when the settings want generations and none of today's date is
// there yet; the rule is applied only after the new one is on the disk. made tells whether one
// was made.
FileResult MakeDailyGeneration(const BookSetPlace& set, const std::string& folder,
                               const GenerationRule& rule, const ClockTime& now,
                               bool* made = nullptr);

// The marker of a restore in progress, in the program directory.
inline constexpr const char* kRestoreMarker = "sicherung.rst";

// Puts a generation back: the marker naming it is written (the commit point), then every file
// of the generation replaces its own in the set, the indexes and the calendar's redo record
// (which belong to the files replaced) are removed, and the marker goes. Call it only while no
// book holds the files. A failure leaves the marker, and FinishRestore completes it.
FileResult RestoreGeneration(const BookSetPlace& set, const std::string& generationPath);
// Start-up, before a book opens a file: a restore that a crash interrupted is completed. A
// marker that names no generation is removed without changing anything. done tells whether a
// restore was completed.
FileResult FinishRestore(const BookSetPlace& set, bool* done = nullptr);

}  // namespace quend
