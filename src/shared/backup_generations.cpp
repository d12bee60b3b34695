#include "shared/backup_generations.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <numeric>

#include "platform/codepage.h"
#include "shared/backup.h"
#include "shared/data_files.h"
#include "shared/file_calls.h"
#include "shared/record_file.h"
#include "shared/save_file.h"

namespace quend {

namespace {

constexpr std::string_view kPrefix = "Quend-";
constexpr size_t kNameSize = 23;  // Quend-JJJJ-MM-TT-hhmmss
constexpr std::string_view kTempMarker = ".tmp-";
constexpr std::string_view kMarkerHead = "Quendelhof-Sicherung\n";

constexpr const char* kSetFiles[] = {"kartei.dat", "bemerk.dat", "kalend.dat", "morekal.dat",
                                     "kalbem.dat", "bibo.dat"};
constexpr const char* kIniName = "quend.ini";
// Belong to the files a restore replaces and would not fit them: rebuilt or dropped.
constexpr const char* kDerivedFiles[] = {"index.dat", "kalindex.dat", "kalend.jnl"};

bool Digits(std::string_view s, int& value) {
  if (s.empty()) return false;
  value = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  return true;
}

bool IsDir(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool IsRegular(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::vector<std::string> Entries(const std::string& dir) {
  std::vector<std::string> names;
  DIR* d = opendir(dir.c_str());
  if (!d) return names;
  while (struct dirent* e = readdir(d)) {
    std::string_view n = e->d_name;
    if (n != "." && n != "..") names.emplace_back(n);
  }
  closedir(d);
  std::sort(names.begin(), names.end());
  return names;
}

// ".Quend-JJJJ-MM-TT-hhmmss.tmp-XXXXXX": a generation that never took its name.
bool IsTempGenerationName(std::string_view name) {
  if (name.size() != 1 + kNameSize + kTempMarker.size() + 6 || name[0] != '.') return false;
  GenerationStamp s;
  if (!ParseGenerationName(name.substr(1, kNameSize), s)) return false;
  if (name.substr(1 + kNameSize, kTempMarker.size()) != kTempMarker) return false;
  for (char c : name.substr(1 + kNameSize + kTempMarker.size()))
    if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')))
      return false;
  return true;
}

// A copy's own temporary file, ".kartei.dat.tmp-XXXXXX", left by a crash inside the folder.
bool IsCopyTemporary(std::string_view name) {
  if (name.size() < 2 || name[0] != '.') return false;
  size_t mark = name.find(kTempMarker);
  return mark != std::string::npos && IsGenerationFileName(name.substr(1, mark - 1));
}

// Whether the folder holds nothing but a generation's files (and their temporaries).
bool OnlyGenerationFiles(const std::string& path) {
  for (const std::string& name : Entries(path))
    if (!IsRegular(path + "/" + name) || !(IsGenerationFileName(name) || IsCopyTemporary(name)))
      return false;
  return true;
}

// A generation folder with only its own files in it goes; anything foreign keeps it.
bool RemoveGenerationFolder(const std::string& path) {
  for (const std::string& name : Entries(path)) {
    const std::string file = path + "/" + name;
    if (IsGenerationFileName(name) && IsRegular(file)) {
      FileUnlink(file.c_str());
      RemoveStaleTemporaries(file);
    }
  }
  // The copies' own temporary files, left by a crash inside the folder.
  for (const std::string& name : Entries(path)) {
    if (IsCopyTemporary(name))
      RemoveStaleTemporaries(path + "/" + name.substr(1, name.find(kTempMarker) - 1));
  }
  return FileRemoveFolder(path.c_str()) == 0;
}

int MakeFolders(const std::string& folder) {
  if (folder.empty()) return ENOENT;
  for (size_t at = 1; at <= folder.size(); ++at) {
    if (at != folder.size() && folder[at] != '/') continue;
    std::string part = folder.substr(0, at);
    if (FileMakeFolder(part.c_str(), 0700) == 0) {
      // A new folder's name reaches the disk only with its parent, and with it all inside.
      if (int err = SyncFolderOf(part)) return err;
    } else if (errno != EEXIST) {
      return errno;
    }
  }
  return IsDir(folder) ? 0 : ENOTDIR;
}

std::string WithoutSlash(std::string folder) {
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  return folder;
}

// The set's files as they are now, with the place each comes from.
struct SetFile {
  std::string name, path;
};
std::vector<SetFile> SetFiles(const BookSetPlace& set) {
  std::vector<SetFile> files;
  for (const char* name : kSetFiles) files.push_back({name, set.programDir + name});
  for (const std::string& name : Entries(set.programDir.empty() ? "." : set.programDir))
    if (IsMailFileName(name, "poe") || IsMailFileName(name, "poa"))
      files.push_back({name, set.programDir + name});
  files.push_back({kIniName, set.iniPath});
  return files;
}

std::string PlaceOf(const BookSetPlace& set, const std::string& name) {
  return name == kIniName ? set.iniPath : set.programDir + name;
}

FileResult RemoveFile(const std::string& path) {
  if (FileUnlink(path.c_str()) != 0 && errno != ENOENT)
    return FileResult::Failed(FileOp::kWrite, path, errno);
  return {};
}

}  // namespace

long long GenerationStamp::DayNumber() const {
  using namespace std::chrono;
  year_month_day ymd{std::chrono::year{year}, std::chrono::month{static_cast<unsigned>(month)},
                     std::chrono::day{static_cast<unsigned>(day)}};
  return sys_days{ymd}.time_since_epoch().count();
}

std::vector<bool> GenerationsToKeep(const std::vector<GenerationStamp>& stamps,
                                    const GenerationRule& rule) {
  std::vector<bool> keep(stamps.size(), false);
  std::vector<size_t> order(stamps.size());
  std::iota(order.begin(), order.end(), size_t{0});
  std::stable_sort(order.begin(), order.end(),
                   [&](size_t a, size_t b) { return stamps[a].Key() > stamps[b].Key(); });
  // Newest first: the first generation of each new period is its newest.
  auto keepPeriods = [&](int count, auto period) {
    long long last = 0;
    bool any = false;
    for (size_t i : order) {
      if (count <= 0) return;
      long long p = period(stamps[i]);
      if (any && p == last) continue;
      keep[i] = true;
      last = p;
      any = true;
      --count;
    }
  };
  keepPeriods(rule.daily, [](const GenerationStamp& s) { return s.DayNumber(); });
  // 1970-01-01 was a Thursday: three days on, the weeks start on Mondays.
  keepPeriods(rule.weekly, [](const GenerationStamp& s) {
    long long d = s.DayNumber() + 3;
    return d >= 0 ? d / 7 : (d - 6) / 7;
  });
  keepPeriods(rule.monthly, [](const GenerationStamp& s) { return s.year * 12LL + s.month; });
  return keep;
}

bool ParseGenerationName(std::string_view name, GenerationStamp& s) {
  if (name.size() != kNameSize || !name.starts_with(kPrefix)) return false;
  std::string_view t = name.substr(kPrefix.size());  // JJJJ-MM-TT-hhmmss
  if (t[4] != '-' || t[7] != '-' || t[10] != '-') return false;
  GenerationStamp r;
  if (!Digits(t.substr(0, 4), r.year) || !Digits(t.substr(5, 2), r.month) ||
      !Digits(t.substr(8, 2), r.day) || !Digits(t.substr(11, 2), r.hour) ||
      !Digits(t.substr(13, 2), r.minute) || !Digits(t.substr(15, 2), r.second))
    return false;
  std::chrono::year_month_day ymd{std::chrono::year{r.year},
                                  std::chrono::month{static_cast<unsigned>(r.month)},
                                  std::chrono::day{static_cast<unsigned>(r.day)}};
  if (r.year < 1980 || !ymd.ok() || r.hour > 23 || r.minute > 59 || r.second > 59) return false;
  s = r;
  return true;
}

std::string GenerationName(const GenerationStamp& s) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "Quend-%04d-%02d-%02d-%02d%02d%02d", s.year % 10000,
                s.month % 100, s.day % 100, s.hour % 100, s.minute % 100, s.second % 100);
  return buf;
}

GenerationStamp StampOf(const ClockTime& now) {
  return {now.year, now.month, now.day, now.hour, now.minute, now.second};
}

std::string DefaultGenerationFolder(const std::string& home) {
  return WithoutSlash(home.empty() ? "." : home) + "/Quend/Sicherungen";
}

std::string GenerationSettings::Folder(const std::string& home) const {
  if (folderSetting.empty()) return DefaultGenerationFolder(home);
  std::string path = Cp1252ToUtf8(folderSetting);
  // "~/…" as a user writes it.
  if (path == "~" || path.starts_with("~/"))
    path = WithoutSlash(home.empty() ? "." : home) + path.substr(1);
  return WithoutSlash(path);
}

GenerationSettings LoadGenerationSettings(const IniFile& ini) {
  GenerationSettings s;
  s.folderSetting = ini.ReadString("Quend", kGenerationFolderKey, "", 255);
  auto count = [&](const char* key, int def) {
    uint16_t v = ini.ReadInt("Quend", key, static_cast<uint16_t>(def));
    return std::min<int>(v, kGenerationCountMax);
  };
  s.rule.daily = count(kGenerationDaysKey, 7);
  s.rule.weekly = count(kGenerationWeeksKey, 4);
  s.rule.monthly = count(kGenerationMonthsKey, 12);
  return s;
}

FileResult StoreGenerationSettings(IniFile& ini, const GenerationSettings& s) {
  // Only what differs from what the file says (or its defaults): a quend.ini whose user never
  // changed these settings gains no line.
  const GenerationSettings before = LoadGenerationSettings(ini);
  IniFile::Batch batch(ini);
  if (s.folderSetting != before.folderSetting)
    (void)ini.WriteString("Quend", kGenerationFolderKey, s.folderSetting);
  if (s.rule.daily != before.rule.daily)
    (void)ini.WriteString("Quend", kGenerationDaysKey, std::to_string(s.rule.daily));
  if (s.rule.weekly != before.rule.weekly)
    (void)ini.WriteString("Quend", kGenerationWeeksKey, std::to_string(s.rule.weekly));
  if (s.rule.monthly != before.rule.monthly)
    (void)ini.WriteString("Quend", kGenerationMonthsKey, std::to_string(s.rule.monthly));
  return batch.End();
}

bool IsGenerationFileName(std::string_view name) {
  if (name == kIniName || IsMailFileName(name, "poe") || IsMailFileName(name, "poa")) return true;
  return std::any_of(std::begin(kSetFiles), std::end(kSetFiles),
                     [&](const char* n) { return name == n; });
}

std::vector<Generation> ListGenerations(const std::string& folderIn) {
  const std::string folder = WithoutSlash(folderIn);
  std::vector<Generation> list;
  for (const std::string& name : Entries(folder)) {
    Generation g;
    if (!ParseGenerationName(name, g.stamp)) continue;
    g.name = name;
    g.path = folder + "/" + name;
    if (IsDir(g.path)) list.push_back(g);
  }
  std::sort(list.begin(), list.end(),
            [](const Generation& a, const Generation& b) { return a.stamp.Key() > b.stamp.Key(); });
  return list;
}

FileResult MakeGeneration(const BookSetPlace& set, const std::string& folderIn,
                          const ClockTime& now, std::string* made) {
  const std::string folder = WithoutSlash(folderIn);
  if (int err = MakeFolders(folder)) return FileResult::Failed(FileOp::kCreate, folder, err);
  // Two generations in one second (a restore right after the start): the later one takes the
  // next free second, so that the order of the names stays the order they were made.
  GenerationStamp stamp = StampOf(now);
  std::string name = GenerationName(stamp), final = folder + "/" + name;
  for (int tries = 0; access(final.c_str(), F_OK) == 0; ++tries) {
    if (tries == 60) return FileResult::Failed(FileOp::kCreate, final, EEXIST);
    long long key = stamp.Key() + 1;
    long long secs = key % 86400;
    stamp.hour = static_cast<int>(secs / 3600);
    stamp.minute = static_cast<int>(secs / 60 % 60);
    stamp.second = static_cast<int>(secs % 60);
    if (secs == 0) return FileResult::Failed(FileOp::kCreate, final, EEXIST);  // past midnight
    name = GenerationName(stamp);
    final = folder + "/" + name;
  }

  std::string tmp = folder + "/." + name + std::string(kTempMarker) + "XXXXXX";
  if (!FileMakeTempFolder(tmp.data())) return FileResult::Failed(FileOp::kCreate, tmp, errno);
  auto fail = [&](FileResult r) {
    RemoveGenerationFolder(tmp);
    return r;
  };
  for (const SetFile& f : SetFiles(set)) {
    if (!IsRegular(f.path)) {
      // A link is followed as the books follow it; a file that is not there is left out.
      struct stat st;
      if (stat(f.path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
    }
    FileResult r = CopyWholeFile(f.path, tmp + "/" + f.name);
    if (r.missing()) continue;
    if (!r.ok()) return fail(r);
  }
  // The commit point: the whole copy takes its name, then the name reaches the disk.
  if (FileRename(tmp.c_str(), final.c_str()) != 0)
    return fail(FileResult::Failed(FileOp::kReplace, final, errno));
  if (int err = SyncFolderOf(final)) return FileResult::Failed(FileOp::kReplace, final, err);
  if (made) *made = final;
  return {};
}

int PruneGenerations(const std::string& folderIn, const GenerationRule& rule) {
  const std::string folder = WithoutSlash(folderIn);
  int removed = 0;
  for (const std::string& name : Entries(folder))
    if (IsTempGenerationName(name) && IsDir(folder + "/" + name))
      RemoveGenerationFolder(folder + "/" + name);
  std::vector<Generation> list = ListGenerations(folder);
  std::vector<GenerationStamp> stamps;
  for (const Generation& g : list) stamps.push_back(g.stamp);
  std::vector<bool> keep = GenerationsToKeep(stamps, rule);
  // A generation first loses its name, and only once that is on the disk its files: a cut of
  // power or a crash in between must not leave a half generation under a name that offers it
  // for a restore. What is left under the temporary name goes at the next pruning.
  std::vector<std::string> unnamed;
  for (size_t i = 0; i < list.size(); ++i) {
    if (keep[i]) continue;
    if (!OnlyGenerationFiles(list[i].path)) {
      // Something foreign keeps the folder where it is; only our files in it go.
      if (RemoveGenerationFolder(list[i].path)) ++removed;
      continue;
    }
    const std::string tmp =
        folder + "/." + list[i].name + std::string(kTempMarker) + "remove";
    if (FileRename(list[i].path.c_str(), tmp.c_str()) == 0) unnamed.push_back(tmp);
  }
  if (!unnamed.empty() && SyncFolderOf(folder + "/x") != 0) return removed;
  for (const std::string& tmp : unnamed)
    if (RemoveGenerationFolder(tmp)) ++removed;
  if (removed > 0) (void)SyncFolderOf(folder + "/x");
  return removed;
}

FileResult MakeDailyGeneration(const BookSetPlace& set, const std::string& folder,
                               const GenerationRule& rule, const ClockTime& now, bool* made) {
  if (made) *made = false;
  if (rule.Off()) return {};
  const GenerationStamp today = StampOf(now);
  for (const Generation& g : ListGenerations(folder))
    if (g.stamp.year == today.year && g.stamp.month == today.month && g.stamp.day == today.day)
      return {};
  FileResult r = MakeGeneration(set, folder, now);
  if (!r.ok()) return r;
  if (made) *made = true;
  // Only now that the new one is on the disk may an old one go.
  PruneGenerations(folder, rule);
  return {};
}

namespace {

// The generation the marker names; false when it names none.
bool ReadMarker(const std::string& path, std::string& generation, FileResult& read) {
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    read = FileResult::Failed(FileOp::kRead, path, errno);
    return false;
  }
  char buf[4096];
  ssize_t n = ::read(fd, buf, sizeof buf);
  close(fd);
  if (n < 0) {
    read = FileResult::Failed(FileOp::kRead, path, errno);
    return false;
  }
  std::string_view text(buf, static_cast<size_t>(n));
  if (!text.starts_with(kMarkerHead) || !text.ends_with("\n")) return false;
  generation = std::string(text.substr(kMarkerHead.size(), text.size() - kMarkerHead.size() - 1));
  size_t slash = generation.rfind('/');
  GenerationStamp s;
  if (slash == std::string::npos || !ParseGenerationName(generation.substr(slash + 1), s))
    return false;
  return IsDir(generation);
}

FileResult PutBack(const BookSetPlace& set, const std::string& generation) {
  // The copies go in; a file the generation does not hold stays as it is.
  for (const std::string& name : Entries(generation)) {
    if (!IsGenerationFileName(name) || !IsRegular(generation + "/" + name)) continue;
    FileResult r = CopyWholeFile(generation + "/" + name, PlaceOf(set, name));
    if (!r.ok()) return r;
    // A write over the old file that a cut of power interrupted is not finished over this one.
    if (FileResult gone = RemoveFile(RedoRecordPath(PlaceOf(set, name))); !gone.ok()) return gone;
  }
  for (const char* name : kDerivedFiles)
    if (FileResult r = RemoveFile(set.programDir + name); !r.ok()) return r;
  if (int err = SyncFolderOf(set.programDir + "x"))
    return FileResult::Failed(FileOp::kWrite, set.programDir, err);
  return {};
}

FileResult RemoveMarker(const BookSetPlace& set) {
  const std::string marker = set.programDir + kRestoreMarker;
  if (FileResult r = RemoveFile(marker); !r.ok()) return r;
  if (int err = SyncFolderOf(marker)) return FileResult::Failed(FileOp::kWrite, marker, err);
  return {};
}

}  // namespace

FileResult RestoreGeneration(const BookSetPlace& set, const std::string& generationPath) {
  const std::string generation = WithoutSlash(generationPath);
  const std::string marker = set.programDir + kRestoreMarker;
  std::string text = std::string(kMarkerHead) + generation + "\n";
  if (FileResult r = ReplaceFile(marker, text); !r.ok()) return r;
  return FinishRestore(set);
}

FileResult FinishRestore(const BookSetPlace& set, bool* done) {
  if (done) *done = false;
  const std::string marker = set.programDir + kRestoreMarker;
  RemoveStaleTemporaries(marker);
  std::string generation;
  FileResult read;
  if (!ReadMarker(marker, generation, read)) {
    if (read.missing()) return {};
    if (!read.ok()) return read;
    // Not whole or naming nothing of ours: no restore was committed.
    return RemoveMarker(set);
  }
  if (FileResult r = PutBack(set, generation); !r.ok()) return r;
  if (FileResult r = RemoveMarker(set); !r.ok()) return r;
  if (done) *done = true;
  return {};
}

}  // namespace quend
