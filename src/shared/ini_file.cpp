#include "shared/ini_file.h"

#include <errno.h>
#include <fcntl.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <utility>

#include "shared/save_file.h"

namespace quend {

namespace {

// Reads the whole file. A missing file is an empty one; any other failure is reported, so that
// a write never replaces a file it could not read.
FileResult ReadBytes(const std::string& path, std::string& bytes) {
  bytes.clear();
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0)
    return errno == ENOENT ? FileResult{} : FileResult::Failed(FileOp::kRead, path, errno);
  char buf[8192];
  int err = 0;
  for (;;) {
    ssize_t n = read(fd, buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      err = errno;
      break;
    }
    if (n == 0) break;
    bytes.append(buf, static_cast<size_t>(n));
  }
  close(fd);
  if (err == 0) return {};
  bytes.clear();
  return FileResult::Failed(FileOp::kRead, path, err);
}

// Every line keeps its own line end ("\r\n", "\n", or none for an unterminated last line), so
// that the lines put together again give the file byte for byte.
FileResult ReadLines(const std::string& path, std::vector<std::string>& lines) {
  lines.clear();
  std::string bytes;
  if (FileResult r = ReadBytes(path, bytes); !r.ok()) return r;
  size_t start = 0;
  while (start < bytes.size()) {
    size_t nl = bytes.find('\n', start);
    size_t end = nl == std::string::npos ? bytes.size() : nl + 1;
    lines.emplace_back(bytes, start, end - start);
    start = end;
  }
  return {};
}

char Fold(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Names are compared with ASCII case folding only, as the names in the file are ASCII.
bool EqualNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (Fold(a[i]) != Fold(b[i])) return false;
  return true;
}

// What the profile functions counted as blank, the DOS end-of-file mark included.
bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f' || c == '\x1A';
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

struct Line {
  enum Kind { kOther, kSection, kKey } kind = kOther;
  std::string_view name;
  std::string_view value;
};

Line ParseLine(std::string_view text) {
  Line line;
  std::string_view s = Trim(text);
  if (s.empty() || s.front() == ';') return line;
  if (s.front() == '[') {
    size_t close = s.rfind(']');
    if (close == std::string_view::npos) return line;
    line.kind = Line::kSection;
    line.name = Trim(s.substr(1, close - 1));
    return line;
  }
  size_t eq = s.find('=');
  if (eq == std::string_view::npos) return line;  // kept, but no key
  line.kind = Line::kKey;
  line.name = Trim(s.substr(0, eq));
  line.value = Trim(s.substr(eq + 1));
  return line;
}

// Where a key is, or where it would go. Only the first section of a name counts.
struct Place {
  int section = -1;  // header line
  int key = -1;      // the key's line
  int lastKey = -1;  // last key line of the section
};

Place Find(const std::vector<std::string>& lines, std::string_view section, std::string_view key) {
  Place place;
  for (int i = 0; i < static_cast<int>(lines.size()); ++i) {
    Line line = ParseLine(lines[i]);
    if (line.kind == Line::kSection) {
      if (place.section >= 0) break;  // end of our section
      if (EqualNoCase(line.name, section)) place.section = i;
    } else if (line.kind == Line::kKey && place.section >= 0) {
      place.lastKey = i;
      if (place.key < 0 && EqualNoCase(line.name, key)) place.key = i;
    }
  }
  return place;
}

const std::string* FindValueLine(const std::vector<std::string>& lines, std::string_view section,
                                 std::string_view key) {
  Place place = Find(lines, section, key);
  return place.key >= 0 ? &lines[place.key] : nullptr;
}

// The line end of an existing file is kept; a new file gets the one of this platform.
std::string LineEnd(const std::vector<std::string>& lines) {
  for (const std::string& l : lines) {
    if (!l.empty() && l.back() == '\n')
      return l.size() >= 2 && l[l.size() - 2] == '\r' ? "\r\n" : "\n";
  }
  return "\n";
}

std::string_view LineEndOf(const std::string& line) {
  std::string_view s = line;
  if (s.size() >= 2 && s.substr(s.size() - 2) == "\r\n") return s.substr(s.size() - 2);
  if (!s.empty() && s.back() == '\n') return s.substr(s.size() - 1);
  return {};
}

void Terminate(std::string& line, const std::string& eol) {
  if (line.empty() || line.back() != '\n') line += eol;
}

bool HasLineBreak(std::string_view s) {
  return s.find_first_of("\r\n") != std::string_view::npos;
}

// Names and values that would change the structure of the file are refused.
bool Writable(std::string_view section, std::string_view key, std::string_view value) {
  if (HasLineBreak(section) || HasLineBreak(key) || HasLineBreak(value)) return false;
  if (section.find(']') != std::string_view::npos) return false;
  if (key.empty() || key.find('=') != std::string_view::npos) return false;
  return key.front() != '[' && key.front() != ';';
}

// Applies one write; false when the file would not change.
bool Apply(std::vector<std::string>& lines, std::string_view section, std::string_view key,
           std::string_view value) {
  std::string eol = LineEnd(lines);
  Place place = Find(lines, section, key);
  std::string keyLine = std::string(key) + "=" + std::string(value);
  if (place.key >= 0) {
    std::string& line = lines[place.key];
    Line parsed = ParseLine(line);
    if (parsed.value == value) return false;
    // The key keeps the spelling it has in the file.
    line = std::string(parsed.name) + "=" + std::string(value) + std::string(LineEndOf(line));
    return true;
  }
  if (place.section >= 0) {
    int after = place.lastKey >= 0 ? place.lastKey : place.section;
    Terminate(lines[after], eol);
    lines.insert(lines.begin() + after + 1, keyLine + eol);
    return true;
  }
  if (!lines.empty()) {
    Terminate(lines.back(), eol);
    if (!Trim(lines.back()).empty()) lines.push_back(eol);
  }
  lines.push_back("[" + std::string(section) + "]" + eol);
  lines.push_back(keyLine + eol);
  return true;
}

}  // namespace

IniFile::IniFile(std::string path) : path_(std::move(path)) {}

IniFile::~IniFile() {
  // A batch left open still reaches the file.
  if (batchDepth_ > 0) {
    batchDepth_ = 1;
    (void)EndBatch();  // nothing is left to tell at the end of the object
  }
}

namespace {

// Longer than a tick of any file system clock: a file last changed this long ago cannot change
// again without its times changing too.
constexpr int64_t kSettledNanoseconds = 50'000'000;

int64_t NowNanoseconds() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  return static_cast<int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
}

}  // namespace

void IniFile::Keep(const std::vector<std::string>& lines) const {
  keptTrusted_ = false;
  FileIdentity identity;
  if (!FileIdentity::Of(path_, identity)) return;
  if (NowNanoseconds() - std::max(identity.modified, identity.changed) < kSettledNanoseconds)
    return;
  kept_ = lines;
  keptIdentity_ = identity;
  keptTrusted_ = true;
}

FileResult IniFile::CurrentLines(std::vector<std::string>& lines) const {
  FileIdentity now;
  if (keptTrusted_ && FileIdentity::Of(path_, now) && now == keptIdentity_) {
    lines = kept_;
    return {};
  }
  FileResult r = ReadLines(path_, lines);
  if (r.ok())
    Keep(lines);
  else
    keptTrusted_ = false;
  return r;
}

const std::vector<std::string>& IniFile::LoadLines() const {
  if (batchDepth_ > 0) return batchLines_;
  FileIdentity now;
  if (keptTrusted_ && FileIdentity::Of(path_, now) && now == keptIdentity_) return kept_;
  if (!CurrentLines(read_).ok()) read_.clear();  // an unreadable file reads as an empty one
  return keptTrusted_ ? kept_ : read_;
}

FileResult IniFile::StoreLines(const std::vector<std::string>& lines) {
  std::string bytes;
  for (const std::string& l : lines) bytes += l;
  keptTrusted_ = false;
  FileResult r = ReplaceFile(path_, bytes);
  if (r.ok()) Keep(lines);
  return r;
}

std::string IniFile::ReadString(std::string_view section, std::string_view key,
                                std::string_view def, size_t maxLength) const {
  const std::vector<std::string>& lines = LoadLines();
  const std::string* line = FindValueLine(lines, section, key);
  std::string_view value = line ? ParseLine(*line).value : def;
  return std::string(value.substr(0, maxLength));
}

uint16_t IniFile::ReadInt(std::string_view section, std::string_view key, uint16_t def) const {
  const std::vector<std::string>& lines = LoadLines();
  const std::string* line = FindValueLine(lines, section, key);
  if (!line) return def;
  std::string_view value = ParseLine(*line).value;
  if (value.empty()) return def;  // as the Windows function did
  bool negative = value.front() == '-';
  if (negative) value.remove_prefix(1);
  uint16_t number = 0;  // wraps modulo 2^16, as the 16-bit result did
  for (char c : value) {
    if (c < '0' || c > '9') break;
    number = static_cast<uint16_t>(number * 10 + (c - '0'));
  }
  return negative ? static_cast<uint16_t>(-number) : number;
}

FileResult IniFile::WriteString(std::string_view section, std::string_view key,
                                std::string_view value) {
  if (!Writable(section, key, value)) return FileResult::Failed(FileOp::kWrite, path_, EINVAL);
  if (batchDepth_ > 0) {
    if (!batchRead_.ok()) return batchRead_;
    if (Apply(batchLines_, section, key, value)) batchDirty_ = true;
    return {};
  }
  std::vector<std::string> lines;
  if (FileResult r = CurrentLines(lines); !r.ok()) return r;
  if (!Apply(lines, section, key, value)) return {};
  return StoreLines(lines);
}

void IniFile::BeginBatch() {
  if (batchDepth_++ > 0) return;
  batchDirty_ = false;
  batchRead_ = CurrentLines(batchLines_);
}

FileResult IniFile::EndBatch() {
  if (batchDepth_ == 0) return {};
  if (--batchDepth_ > 0) return {};
  FileResult result = batchRead_;
  if (result.ok() && batchDirty_) result = StoreLines(batchLines_);
  batchDirty_ = false;
  batchRead_ = {};
  batchLines_.clear();
  return result;
}

}  // namespace quend
