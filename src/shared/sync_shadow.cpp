/*
 * Keeps the shadow in memory as one collection per book and stores it as a text file of lines
 * tagged C, P, M and E. Load fills the collections, For hands out the one a run works on, and Save
 * writes them all back. A renumbering takes two steps around the replacement of a book's file:
 * PrepareRemap notes the new keys under the old file's stamp, and SettleRemap later compares
 * stamps to apply or drop them.
 */
#include "shared/sync_shadow.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "shared/save_file.h"
#include "shared/read_file.h"

namespace quend {
namespace {

// Load demands exactly these bytes at the start, so an empty file counts as damaged, unlike a
// missing one.
constexpr const char* kHeader = "Quendelhof-Abgleich 1\n";

// Fields are separated by blanks, records by line ends; both and '%' travel as %XX.
std::string Escaped(const std::string& field) {
  static const char* kHex = "0123456789ABCDEF";
  // A lone '%' cannot be mistaken for data, because a real percent sign is written as "%25".
  if (field.empty()) return "%";  // an empty field stays a field
  std::string out;
  out.reserve(field.size() + field.size() / 8 + 2);
  size_t run = 0;  // start of the bytes not yet copied
  for (size_t i = 0; i < field.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(field[i]);
    // The test is on the unsigned byte, so bytes from 0x80 up pass unchanged whatever their
    // encoding. "a b%" becomes "a%20b%25".
    if (c != '%' && c != ' ' && c >= 0x20 && c != 0x7F) continue;
    out.append(field, run, i - run);
    out += '%';
    out += kHex[c >> 4];
    out += kHex[c & 15];
    run = i + 1;
  }
  out.append(field, run, std::string::npos);
  return out;
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool Unescaped(std::string_view field, std::string& out) {
  out.clear();
  if (field == "%") return true;
  out.reserve(field.size());
  // Runs without escapes are copied whole: the shadow of a full book is tens of megabytes.
  for (size_t i = 0; i < field.size();) {
    const size_t escape = field.find('%', i);
    if (escape == std::string_view::npos) {
      out.append(field.substr(i));
      break;
    }
    out.append(field.substr(i, escape - i));
    // Both digits must lie inside the field: "%2" has size 2 and fails here, "%20" has size 3 and
    // passes.
    if (escape + 2 >= field.size()) return false;
    const int hi = HexValue(field[escape + 1]), lo = HexValue(field[escape + 2]);
    if (hi < 0 || lo < 0) return false;
    out += static_cast<char>(hi * 16 + lo);
    i = escape + 3;
  }
  return true;
}

// Splits at every single blank, so a doubled or trailing blank yields an extra empty field and the
// count no longer matches. After the last field, start is one past line.size(), which ends the
// loop.
bool Fields(std::string_view line, size_t want, std::vector<std::string>& out) {
  out.clear();
  size_t start = 0;
  while (start <= line.size()) {
    const size_t end = std::min(line.find(' ', start), line.size());
    std::string field;
    if (!Unescaped(line.substr(start, end - start), field)) return false;
    out.push_back(std::move(field));
    start = end + 1;
  }
  return out.size() == want;
}

}  // namespace

FileResult SyncShadow::Load(const std::string& path) {
  collections_.clear();
  damaged_ = false;
  std::string bytes;
  FileResult read = ReadWholeFile(path, bytes);
  if (read.missing()) return {};
  if (!read.ok()) return read;
  const std::string_view text(bytes);
  const std::string_view header(kHeader);
  bool good = text.substr(0, header.size()) == header;
  // Points into the map, whose elements stay put when further books are inserted. While it is
  // null, a P, M or E line has no owner and makes the file damaged.
  ShadowCollection* current = nullptr;
  std::vector<std::string> fields;
  for (size_t at = header.size(); good && at < text.size();) {
    const size_t end = text.find('\n', at);
    if (end == std::string_view::npos) {  // a line without its end was never finished
      good = false;
      break;
    }
    const std::string_view line = text.substr(at, end - at);
    at = end + 1;
    if (line.size() > 2 && line.substr(0, 2) == "C " && Fields(line.substr(2), 3, fields)) {
      current = &collections_[fields[0]];
      current->url = fields[1];
      current->token = fields[2];
    } else if (current && line.size() > 2 && line.substr(0, 2) == "P " &&
               Fields(line.substr(2), 1, fields)) {
      current->pendingStamp = fields[0];
    } else if (current && line.size() > 2 && line.substr(0, 2) == "M " &&
               Fields(line.substr(2), 2, fields)) {
      current->pendingKeys[fields[0]] = fields[1];
    } else if (current && line.size() > 2 && line.substr(0, 2) == "E " &&
               Fields(line.substr(2), 6, fields)) {
      current->entries.push_back(
          {fields[0], fields[1], fields[2], fields[3], fields[4], fields[5]});
    } else {
      good = false;
    }
  }
  // One bad line discards everything read so far, since a partly filled shadow would look like a
  // complete one. The result is still a success; only damaged() tells the difference.
  if (!good) {
    collections_.clear();
    damaged_ = true;
  }
  return {};
}

FileResult SyncShadow::Save(const std::string& path) const {
  std::string bytes = kHeader;
  for (const auto& [book, collection] : collections_) {
    bytes += "C " + Escaped(book) + " " + Escaped(collection.url) + " " + Escaped(collection.token) + "\n";
    // An empty stamp means that no renumbering is pending, so M lines are written only after a P
    // line.
    if (!collection.pendingStamp.empty()) {
      bytes += "P " + Escaped(collection.pendingStamp) + "\n";
      for (const auto& [from, to] : collection.pendingKeys)
        bytes += "M " + Escaped(from) + " " + Escaped(to) + "\n";
    }
    for (const ShadowEntry& e : collection.entries) {
      bytes += "E " + Escaped(e.href) + " " + Escaped(e.etag) + " " + Escaped(e.uid) + " " +
               Escaped(e.original) + " " + Escaped(e.written) + " " + Escaped(e.key) + "\n";
    }
  }
  return ReplaceFile(path, bytes);
}

// The reference points into the shadow itself, so changes made through it are what Save writes.
// Another URL also drops the token and any pending renumbering.
ShadowCollection& SyncShadow::For(const std::string& book, const std::string& url) {
  ShadowCollection& collection = collections_[book];
  if (collection.url != url) {
    collection = ShadowCollection{};
    collection.url = url;
  }
  return collection;
}

void SyncShadow::RemapKeys(const std::string& book, const std::map<std::string, std::string>& keys) {
  auto found = collections_.find(book);
  if (found == collections_.end()) return;
  for (ShadowEntry& entry : found->second.entries) {
    // Each entry is looked up once by its old key, so swaps work: with 1→2 and 2→1, the entries at
    // 1 and 2 trade places.
    auto to = keys.find(entry.key);
    entry.key = to == keys.end() ? std::string() : to->second;
  }
}

// Changes memory only and leaves the entries' keys as they are. The shadow has to be saved before
// the book's file is replaced, or the renumbering is lost if the program ends in between.
bool SyncShadow::PrepareRemap(const std::string& book, const std::map<std::string, std::string>& keys,
                              const std::string& stamp) {
  auto found = collections_.find(book);
  if (found == collections_.end() || found->second.entries.empty()) return false;
  found->second.pendingStamp = stamp;
  found->second.pendingKeys = keys;
  return true;
}

bool SyncShadow::SettleRemap(const std::string& book, const std::string& stamp) {
  auto found = collections_.find(book);
  if (found == collections_.end() || found->second.pendingStamp.empty()) return false;
  ShadowCollection& collection = found->second;
  // An equal stamp means the old file is still in place, so the entries' present keys remain
  // right.
  if (stamp != collection.pendingStamp) {
    const std::map<std::string, std::string> keys = std::move(collection.pendingKeys);
    RemapKeys(book, keys);
  }
  // Cleared in both cases, so a second call does nothing. Applying 1→2 and 2→3 twice would carry
  // an entry from 1 to 3.
  collection.pendingStamp.clear();
  collection.pendingKeys.clear();
  return true;
}

// The slash is kept with the folder: "daten/x" gives "daten/abgleich.dat", and a bare file name
// gives a path in the current directory.
std::string ShadowPathBeside(const std::string& bookFile) {
  const size_t slash = bookFile.rfind('/');
  return (slash == std::string::npos ? std::string() : bookFile.substr(0, slash + 1)) + kShadowFileName;
}

std::string FileStamp(const std::string& path) {
  struct stat st{};
  if (stat(path.c_str(), &st) != 0) return {};
  // Inode numbers are unique only within one file system, hence the device in front. Rewriting a
  // file in place keeps its stamp; only a new file put in its place changes it.
  return std::to_string(st.st_dev) + ":" + std::to_string(st.st_ino);
}

}  // namespace quend
