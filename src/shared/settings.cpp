#include "shared/settings.h"
#include "shared/file_calls.h"

#include <iconv.h>
#include <sys/stat.h>
#include <unistd.h>

#include <charconv>
#include <string_view>

namespace quend {

namespace {

constexpr char kQuend[] = "Quend";
constexpr char kPosition[] = "Quend-Position";
constexpr char kDefault[] = "default";
constexpr size_t kListItemMax = 34;

struct StartKey {
  int group;
  const char* key;
};
// Group 2 has no desk button and so no key.
constexpr StartKey kStartKeys[] = {
    {1, "System"}, {3, "Kartei"}, {4, "Kalender"}, {5, "Post"}, {6, "Bibo"}};

// Each name serves as file name and as ini key, and has to match the names LoadSettings passes to
// CheckIndexStamp.
constexpr const char* kStampedFiles[] = {"kartei.dat", "kalend.dat"};

bool IsDecimal(std::string_view s) {
  if (s.empty()) return false;
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

// The whole text as a signed 32-bit decimal number.
bool ParseInt32(std::string_view s, int32_t& value) {
  // Trailing characters make the text invalid, so "12x" fails, and so does "default", which stands
  // for a stamp never stored. A minus sign is accepted because stamps can be negative.
  if (s.empty()) return false;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
  return ec == std::errc() && end == s.data() + s.size();
}

std::string ResolvedSoundFile(const GeneralSettings& s) {
  // The file name is appended directly, so programDir must end with a separator and be set before
  // LoadSettings runs.
  if (s.soundFile.empty() || s.soundFile == kDefault) return s.programDir + "alarm.wav";
  return s.soundFile;
}

// One character at a time, so that a character without a form in the other code page becomes
// '?' and the rest of the text still arrives.
bool Convert(const char* to, const char* from, std::string_view in, std::string& out) {
  out.clear();
  iconv_t cd = iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) return false;
  for (char c : in) {
    char inBuf[1] = {c};
    char outBuf[8];
    char* inPtr = inBuf;
    char* outPtr = outBuf;
    size_t inLeft = 1;
    size_t outLeft = sizeof outBuf;
    // Only a result of exactly one byte counts, so the text keeps its length: ü goes from 0x81 to
    // 0xFC, while a line-drawing character becomes '?'.
    if (iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) == static_cast<size_t>(-1) ||
        outPtr - outBuf != 1) {
      // Puts the converter back into its initial state, so a failed character does not affect the
      // next one.
      iconv(cd, nullptr, nullptr, nullptr, nullptr);
      out += '?';
    } else {
      out += outBuf[0];
    }
  }
  iconv_close(cd);
  return true;
}

}  // namespace

// Groups count from 1. The first flag set gives 1 to 3; 0 means an unknown group or no choice.
int GeneralSettings::StartChoice(int group) const {
  if (group < 1 || group > static_cast<int>(startMatrix.size())) return 0;
  for (int c = 0; c < 3; ++c)
    if (startMatrix[group - 1][c]) return c + 1;
  return 0;
}

void LoadSettings(IniFile& ini, GeneralSettings& settings) {
  for (auto& group : settings.startMatrix) group.fill(false);
  settings.backupChoice.fill(false);

  // Kopien and the start-button keys index tables: a hand-edited value out of range falls back
  // to the default.
  uint16_t mode = ini.ReadInt(kQuend, "Kopien", 3);
  if (mode < 1 || mode > 6) mode = 3;
  settings.backupChoice[mode - 1] = true;
  settings.backupMode = mode;

  // A text that is no number becomes 30 minutes, as the general settings dialog makes it.
  settings.intervalText = ini.ReadString(kQuend, "Kopienzeit", "15", 3);
  if (IsDecimal(settings.intervalText)) {
    settings.interval = static_cast<uint16_t>(std::stoi(settings.intervalText));
  } else {
    settings.intervalText = "30";
    settings.interval = 30;
  }

  for (const StartKey& k : kStartKeys) {
    uint16_t choice = ini.ReadInt(kQuend, k.key, 1);
    if (choice < 1 || choice > 3) choice = 1;
    settings.startMatrix[k.group - 1][choice - 1] = true;
  }

  settings.outfit = ini.ReadString(kPosition, "Outfit", "Normal", 6);

  // programDir is the running program's directory; the stored EXE-Pfad only tells the
  // installer where we were.
  settings.soundFile = ini.ReadString(kQuend, "Wave-Datei", kDefault, 253);
  settings.soundFile = ResolvedSoundFile(settings);
  settings.sound = ini.ReadInt(kQuend, "Sound", 0);
  // Only a 0 turns the picture off; a hand-edited word keeps the wait a first start has.
  const std::string splash = ini.ReadString(kQuend, "Startbild", "1", 5);
  settings.splashWait = !(IsDecimal(splash) && std::stoi(splash) == 0);

  CheckIndexStamp(ini, settings.programDir, "kartei.dat", "index.dat");
  CheckIndexStamp(ini, settings.programDir, "kalend.dat", "kalindex.dat");
}

FileResult SaveSettings(IniFile& ini, const GeneralSettings& settings) {
  IniFile::Batch batch(ini);
  FileResult refused;  // a key the file could not take; the others are stored all the same
  auto write = [&](const char* section, const char* key, std::string_view value) {
    FileResult r = ini.WriteString(section, key, value);
    if (refused.ok()) refused = std::move(r);
  };
  int mode = 0;
  for (size_t i = 0; i < settings.backupChoice.size() && mode == 0; ++i)
    if (settings.backupChoice[i]) mode = static_cast<int>(i) + 1;
  if (mode == 0)
    mode = settings.backupMode >= 1 && settings.backupMode <= 6 ? settings.backupMode : 3;
  write(kQuend, "Kopien", std::to_string(mode));
  write(kQuend, "Kopienzeit", settings.intervalText);
  write(kQuend, "Kopienanzahl", std::to_string(settings.passwordPrompt));
  for (const StartKey& k : kStartKeys) {
    int choice = settings.StartChoice(k.group);
    write(kQuend, k.key, std::to_string(choice == 0 ? 1 : choice));
  }
  write(kQuend, "Quend_V", "1.00");
  write(kQuend, "Post_V", "1.00");
  write(kQuend, "Kartei_V", "1.01");
  write(kQuend, "Kalender_V", "1.00");
  write(kQuend, "Bibo_V", "1.00");
  write(kPosition, "Outfit", settings.outfit);
  write(kQuend, "Wave-Datei", ResolvedSoundFile(settings));
  write(kQuend, "Sound", std::to_string(settings.sound));
  // A file that never turned the picture off keeps the keys it always had.
  if (!settings.splashWait || ini.ReadString(kQuend, "Startbild", "", 1) != "")
    write(kQuend, "Startbild", settings.splashWait ? "1" : "0");
  FileResult stored = batch.End();
  return refused.ok() ? stored : refused;
}

FileResult StoreProgramDir(IniFile& ini, const std::string& programDir) {
  return ini.WriteString(kQuend, "EXE-Pfad", programDir);
}

std::string ReadIniList(const IniFile& ini, const std::string& section, const std::string& prefix,
                        int n) {
  std::string stored = ini.ReadString(section, prefix + std::to_string(n), kDefault, kListItemMax);
  std::string text;
  if (!Convert("WINDOWS-1252", "CP850", stored, text)) {
    // Without the converter only ASCII is certain.
    text = stored;
    // The cast matters: where char is signed, bytes from 0x80 on are negative and would pass the
    // comparison unchanged.
    for (char& c : text)
      if (static_cast<unsigned char>(c) >= 0x80) c = '?';
  }
  return text;
}

namespace {

// The Windows characters that CP850 lacks (all of them lie in 0x80..0x9F) and their nearest
// forms; nullptr for the five codes that stand for no character.
const char* NearestDosForm(unsigned char c) {
  static constexpr const char* kForms[32] = {
      "EUR", nullptr, ",",    "\x83", "\"", "...", "+",   "+",  // 80..87 (83: CP850 has it)
      "^",   "%",     "S",    "<",    "OE", nullptr, "Z",   nullptr,  // 88..8F
      nullptr, "'",   "'",    "\"",   "\"", "\xB7", "-",   "-",  // 90..97
      "~",   "(TM)",  "s",    ">",    "oe", nullptr, "z",   "Y",  // 98..9F
  };
  return kForms[c - 0x80];
}

}  // namespace

bool IniListValue(std::string_view text, std::string& value) {
  std::string fitted;
  for (char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    if (c < 0x80 || c > 0x9F) {
      fitted += ch;
      continue;
    }
    const char* form = NearestDosForm(c);
    if (!form) return false;
    fitted += form;
  }
  if (fitted.size() > kListItemMax) fitted.resize(kListItemMax);
  // The way there and back decides: what cannot come back is not kept.
  std::string stored, back;
  if (!Convert("CP850", "WINDOWS-1252", fitted, stored) ||
      !Convert("WINDOWS-1252", "CP850", stored, back) || back != fitted)
    return false;
  value = std::move(fitted);
  return true;
}

FileResult WriteIniList(IniFile& ini, const std::string& section, const std::string& prefix,
                        const std::vector<std::string>& list) {
  ini.BeginBatch();
  FileResult result;
  // Entries are numbered from 1 in the file, and the first failure stops the loop.
  for (size_t i = 0; i < list.size() && result.ok(); ++i) {
    std::string stored;
    if (!Convert("CP850", "WINDOWS-1252", std::string_view(list[i]).substr(0, kListItemMax),
                 stored))
      result = FileResult::Failed(FileOp::kWrite, ini.path(), EILSEQ);
    else
      result = ini.WriteString(section, prefix + std::to_string(i + 1), stored);
  }
  // Ends the batch even after a failure, so that BeginBatch is always matched; the earlier error
  // is the one reported.
  FileResult stored = ini.EndBatch();
  return result.ok() ? stored : result;
}

int32_t DosStamp(std::time_t time) {
  struct tm t;
  if (!localtime_r(&time, &t)) return 0;
  int year = t.tm_year + 1900;
  // The packed form holds the years 1980 to 2107 only.
  if (year < 1980) return (1 << 5 | 1) << 16;  // 1.1.1980 0:00:00
  if (year > 2107) {
    year = 2107;
    t.tm_mon = 11;
    t.tm_mday = 31;
    t.tm_hour = 23;
    t.tm_min = 59;
    t.tm_sec = 59;
  }
  // Date in the upper 16 bits, time in the lower, in steps of two seconds. 15.3.2024 14:30:10
  // gives 44 * 512 + 3 * 32 + 15 = 22639 and 14 * 2048 + 30 * 32 + 5 = 29637. From 2044 on the top
  // bit is set and the stamp is negative. It is local time, so another time zone changes it.
  uint32_t date = static_cast<uint32_t>((year - 1980) * 512 + (t.tm_mon + 1) * 32 + t.tm_mday);
  // A leap second (60) must not spill into the minutes.
  int second = t.tm_sec > 59 ? 59 : t.tm_sec;
  uint32_t clock = static_cast<uint32_t>(t.tm_hour * 2048 + t.tm_min * 32 + second / 2);
  return static_cast<int32_t>(date << 16 | clock);
}

bool FileStamp(const std::string& path, int32_t& stamp) {
  struct stat st;
  if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  stamp = DosStamp(st.st_mtime);
  return true;
}

void CheckIndexStamp(const IniFile& ini, const std::string& programDir, const std::string& data,
                     const std::string& index) {
  int32_t stamp = 0;
  bool keep = false;
  if (FileStamp(programDir + data, stamp)) {
    int32_t stored = 0;
    keep = ParseInt32(ini.ReadString(kQuend, data, kDefault, 20), stored) && stored == stamp;
  }
  // A missing index is no error: the book builds it anew.
  if (!keep) FileUnlink((programDir + index).c_str());
}

FileResult RecordDataStamps(IniFile& ini, const std::string& programDir) {
  IniFile::Batch batch(ini);
  FileResult refused;
  for (const char* name : kStampedFiles) {
    int32_t stamp = 0;
    if (!FileStamp(programDir + name, stamp)) continue;
    FileResult r = ini.WriteString(kQuend, name, std::to_string(stamp));
    if (refused.ok()) refused = std::move(r);
  }
  FileResult stored = batch.End();
  return refused.ok() ? stored : refused;
}

}  // namespace quend
