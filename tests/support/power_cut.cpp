/*
 * Turns the file calls reported to a hook into a journal of unflushed changes, and builds from it
 * the folder contents a power cut could leave. After files each event under a key of its own
 * numbering, and Note then copies the whole journal as one cut point. States combines the open
 * choices of each point into distinct sets of files, which Sweep writes into temporary folders and
 * hands to restart. The object has to exist before the operation under test starts, and Done
 * belongs right after the operation reports success.
 */
#include "support/power_cut.h"

#include <dirent.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <set>
#include <sstream>

#include "support/temp_dir.h"

namespace quend::test {

namespace {

constexpr uint64_t kSector = 512;

std::string ReadAllOf(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// Plays the first upTo bytes of a write onto content. A truncation ignores upTo and sets the
// length whole, so it is never torn.
void Apply(std::string& content, const PowerCut::Change& c, size_t upTo) {
  if (c.truncate) {
    content.resize(c.offset);
    return;
  }
  // A write beyond the end leaves zeros in the gap, as a file does: 3 bytes of content and 2 bytes
  // written at offset 5 give 7 bytes, with bytes 3 and 4 zero.
  if (content.size() < c.offset + upTo) content.resize(c.offset + upTo, '\0');
  content.replace(c.offset, upTo, c.bytes, 0, upTo);
}

// Every content a file can hold after a cut: as flushed, then after each change in turn, the
// writes also torn at each sector boundary inside them.
std::vector<std::string> Contents(const PowerCut::Inode& inode) {
  std::vector<std::string> out{inode.synced};
  std::string now = inode.synced;
  for (const PowerCut::Change& c : inode.pending) {
    if (!c.truncate) {
      // Boundaries count from the start of the file, not of the write: bytes 500 to 1100 tear at
      // 512 and at 1024, while a write of exactly 512 bytes at offset 512 does not tear.
      for (uint64_t b = (c.offset / kSector + 1) * kSector; b < c.offset + c.bytes.size();
           b += kSector) {
        std::string torn = now;
        Apply(torn, c, static_cast<size_t>(b - c.offset));
        out.push_back(std::move(torn));
      }
    }
    Apply(now, c, c.bytes.size());
    out.push_back(now);
  }
  // Equal contents would only multiply the choices in States. The flushed content goes in first
  // and so stays at index 0, which States takes as "nothing since the flush".
  std::set<std::string> seen;
  std::vector<std::string> distinct;
  for (std::string& s : out)
    if (seen.insert(s).second) distinct.push_back(std::move(s));
  return distinct;
}

// Replays the first prefix changes on the flushed names: 0 gives the names as flushed,
// pending.size() gives them all.
std::map<std::string, uint64_t> Names(const PowerCut::Folder& f, size_t prefix) {
  std::map<std::string, uint64_t> names = f.synced;
  for (size_t i = 0; i < prefix && i < f.pending.size(); ++i) {
    const PowerCut::NameChange& c = f.pending[i];
    switch (c.kind) {
      case PowerCut::NameChange::kLink:
        names[c.name] = c.inode;
        break;
      case PowerCut::NameChange::kRename: {
        auto it = names.find(c.name);
        if (it == names.end()) break;  // cannot happen in a kept order
        // The inode is saved before the erase invalidates the iterator. Old name, new name and a
        // replaced target change in one step, so no prefix shows a rename half done.
        uint64_t inode = it->second;
        names.erase(it);
        names[c.to] = inode;
        break;
      }
      case PowerCut::NameChange::kUnlink:
        names.erase(c.name);
        break;
    }
  }
  return names;
}

std::string Join(const std::string& folder, const std::string& name) {
  return folder.empty() ? name : folder + "/" + name;
}

// The files and folders under one folder of a point: names gives a folder's names, content a
// file's bytes. A folder reached twice (it cannot be) is not walked again.
void Collect(const PowerCut::Point& point, uint64_t folder, const std::string& rel,
             const std::function<std::map<std::string, uint64_t>(uint64_t)>& names,
             const std::function<std::string(uint64_t)>& content, PowerCut::Files& files,
             std::set<uint64_t>& seen) {
  // The two callbacks decide which version of the folder is walked; Now, First and States differ
  // only in what they pass here.
  if (!seen.insert(folder).second) return;
  for (const auto& [name, key] : names(folder)) {
    const std::string path = Join(rel, name);
    if (point.folders.count(key)) {
      // The subscript alone inserts the entry with empty bytes; the trailing slash is what makes
      // Materialise create a folder instead of a file.
      files[path + "/"];
      Collect(point, key, path, names, content, files, seen);
    } else if (point.inodes.count(key)) {
      files[path] = content(key);
    }
  }
}

}  // namespace

PowerCut::PowerCut(const std::string& folder) {
  root_ = folder;
  if (root_.empty() || root_.back() != '/') root_ += '/';
  char real[PATH_MAX];
  if (realpath(root_.c_str(), real)) root_ = std::string(real) + "/";
  // Keys count up from the root's, so 0 is never given out and can mean "no file" in the rename
  // case of After.
  lastKey_ = kRootKey;
  Snapshot(root_, kRootKey);
  // The first point is taken before the hook is set, so its journals are empty and First can read
  // the flushed side alone.
  points_.push_back(now_);
  previous_ = SetFileCallHook(this);
}

// Puts back the hook found at construction, so hooks that are nested must end in the reverse order
// of their making.
PowerCut::~PowerCut() {
  SetFileCallHook(previous_);
}

// Records what is found as flushed and live at once, with nothing pending, and calls itself for
// each subfolder.
void PowerCut::Snapshot(const std::string& dir, uint64_t dirKey) {
  struct stat st;
  if (stat(dir.c_str(), &st) != 0) return;
  keys_[{st.st_dev, st.st_ino}] = dirKey;
  Folder& f = now_.folders[dirKey];
  DIR* d = opendir(dir.c_str());
  if (!d) return;
  std::vector<std::pair<std::string, uint64_t>> sub;
  while (struct dirent* e = readdir(d)) {
    std::string name = e->d_name;
    if (name == "." || name == "..") continue;
    const std::string path = dir + name;
    // lstat does not follow symbolic links, so a link is neither a folder nor a regular file here
    // and stays out of the model.
    if (lstat(path.c_str(), &st) != 0) continue;
    if (S_ISDIR(st.st_mode)) {
      uint64_t key = ++lastKey_;
      f.synced[name] = f.live[name] = key;
      sub.emplace_back(path + "/", key);
    } else if (S_ISREG(st.st_mode)) {
      uint64_t key = ++lastKey_;
      keys_[{st.st_dev, st.st_ino}] = key;
      now_.inodes[key].synced = ReadAllOf(path);
      f.synced[name] = f.live[name] = key;
    }
  }
  closedir(d);
  // Subfolders wait until closedir, so that only one directory stream is open however deep the
  // tree goes.
  for (const auto& [path, key] : sub) Snapshot(path, key);
}

// Looks up only the folder part on the disk; the last name need not exist, as after a removal it
// no longer does. False means the path lies outside the followed folders, and After then ignores
// the event.
bool PowerCut::Place(const std::string& path, uint64_t& folder, std::string& name) const {
  std::string full = path;
  if (full.empty()) return false;
  if (full[0] != '/') {
    char cwd[PATH_MAX];
    if (!getcwd(cwd, sizeof cwd)) return false;
    full = std::string(cwd) + "/" + full;
  }
  size_t slash = full.rfind('/');
  std::string dir = full.substr(0, slash + 1);
  name = full.substr(slash + 1);
  // The folder by its inode: its path may have changed since it was made.
  struct stat st;
  if (stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
  auto it = keys_.find({st.st_dev, st.st_ino});
  if (it == keys_.end() || !now_.folders.count(it->second)) return false;
  folder = it->second;
  return true;
}

bool PowerCut::Track(int fd, uint64_t& key) {
  struct stat st;
  if (fstat(fd, &st) != 0) return false;
  auto it = keys_.find({st.st_dev, st.st_ino});
  if (it != keys_.end()) {
    key = it->second;
    return true;
  }
  if (!S_ISREG(st.st_mode)) return false;  // a folder is heard of when it is made
  char link[PATH_MAX];
  // readlink writes no terminating zero, hence the explicit length n when the string is made.
  ssize_t n = readlink(("/proc/self/fd/" + std::to_string(fd)).c_str(), link, sizeof link - 1);
  if (n <= 0) return false;
  uint64_t folder = 0;
  std::string name;
  if (!Place(std::string(link, static_cast<size_t>(n)), folder, name)) return false;
  // A file we hear of first is new: its name came with its creation.
  key = ++lastKey_;
  keys_[{st.st_dev, st.st_ino}] = key;
  // Creates the inode with empty flushed content: until the file itself is flushed, a cut may
  // leave its name with no bytes behind it.
  now_.inodes[key];
  Folder& f = now_.folders[folder];
  // The name is pending in the folder, apart from the file's bytes. Flushing the file does not
  // secure it; only a flush of the folder does.
  f.pending.push_back({NameChange::kLink, name, "", key});
  f.live[name] = key;
  return true;
}

// The journal is kept in After alone; the empty fate lets the call go ahead undisturbed.
FileCallFate PowerCut::Before(FileCall) {
  return {};
}

// Each case either returns early, when the event does not concern the followed folders, and adds
// no cut point, or breaks out to Note, which adds one.
void PowerCut::After(FileEvent event, const FileEventArgs& args) {
  switch (event) {
    case FileEvent::kWrite: {
      uint64_t key = 0;
      if (!Track(args.fd, key)) return;
      // A negative offset marks a write at the file position. That position already lies behind
      // the written bytes, so the size is taken off: position 300 after 100 bytes means the write
      // began at 200.
      uint64_t offset = args.offset >= 0
                            ? static_cast<uint64_t>(args.offset)
                            : static_cast<uint64_t>(lseek(args.fd, 0, SEEK_CUR)) - args.size;
      now_.inodes[key].pending.push_back(
          {false, offset, std::string(static_cast<const char*>(args.data), args.size)});
      break;
    }
    case FileEvent::kTruncate: {
      uint64_t key = 0;
      if (!Track(args.fd, key)) return;
      now_.inodes[key].pending.push_back({true, args.size, {}});
      break;
    }
    case FileEvent::kSync: {
      struct stat st;
      if (fstat(args.fd, &st) != 0) return;
      if (S_ISDIR(st.st_mode)) {
        auto k = keys_.find({st.st_dev, st.st_ino});
        if (k == keys_.end() || !now_.folders.count(k->second)) return;
        Folder& f = now_.folders[k->second];
        struct stat dropped;
        // The folder is compared by device and inode at each flush, so it may be made later or be
        // named by another path. A dropped flush still counts as a cut point.
        const bool drop = dropFolderSyncs_ || (!dropSyncsOf_.empty() &&
                                               stat(dropSyncsOf_.c_str(), &dropped) == 0 &&
                                               dropped.st_dev == st.st_dev &&
                                               dropped.st_ino == st.st_ino);
        if (!drop) {
          // live is at all times synced with every pending change played, so copying it does the
          // work of a replay.
          f.synced = f.live;
          f.pending.clear();
        }
        break;
      }
      uint64_t key = 0;
      if (!Track(args.fd, key)) return;
      Inode& inode = now_.inodes[key];
      // Plays the writes and truncations in their order, each one whole. The file's name, if new,
      // stays pending in its folder.
      for (const Change& c : inode.pending) Apply(inode.synced, c, c.bytes.size());
      inode.pending.clear();
      break;
    }
    case FileEvent::kRename: {
      uint64_t fromFolder = 0, toFolder = 0;
      std::string fromName, toName;
      if (!Place(args.from, fromFolder, fromName) || !Place(args.to, toFolder, toName)) return;
      Folder& from = now_.folders[fromFolder];
      auto it = from.live.find(fromName);
      if (it == from.live.end()) return;  // a file we never heard of
      const uint64_t key = it->second;
      from.live.erase(it);
      Folder& target = now_.folders[toFolder];
      auto replaced = target.live.find(toName);
      // The key of a file already under the new name is kept here, because the assignment to live
      // below overwrites it.
      const uint64_t gone = replaced != target.live.end() ? replaced->second : 0;
      if (fromFolder == toFolder) {
        from.pending.push_back({NameChange::kRename, fromName, toName, 0});
        from.live[toName] = key;
      } else {
        // Between two folders a rename becomes two entries in separate journals, and a cut picks a
        // prefix for each. It can therefore leave the file under both names or under neither.
        from.pending.push_back({NameChange::kUnlink, fromName, "", 0});
        Folder& to = now_.folders[toFolder];
        to.pending.push_back({NameChange::kLink, toName, "", key});
        to.live[toName] = key;
      }
      // Comes after the live names are updated, since Forget searches them for a remaining name.
      if (gone) Forget(gone);
      break;
    }
    case FileEvent::kUnlink:
    case FileEvent::kRemoveFolder: {
      uint64_t folder = 0;
      std::string name;
      if (!Place(args.from, folder, name)) return;
      Folder& f = now_.folders[folder];
      auto it = f.live.find(name);
      if (it == f.live.end()) return;
      const uint64_t gone = it->second;
      f.live.erase(it);
      f.pending.push_back({NameChange::kUnlink, name, "", 0});
      Forget(gone);
      break;
    }
    case FileEvent::kMakeFolder: {
      uint64_t parent = 0;
      std::string name;
      struct stat st;
      if (!Place(args.from, parent, name) || stat(args.from, &st) != 0) return;
      const uint64_t key = ++lastKey_;
      keys_[{st.st_dev, st.st_ino}] = key;
      // The new folder starts with no flushed names. Even when its parent is flushed, files made
      // in it can be missing after a cut until the folder itself is flushed.
      now_.folders[key];
      Folder& f = now_.folders[parent];
      f.pending.push_back({NameChange::kLink, name, "", key});
      f.live[name] = key;
      break;
    }
  }
  Note();
}

// Drops only the mapping from the real inode, and only when no live name is left. The journal
// entry stays in now_.inodes, because a cut before the next folder flush can bring the old name
// back.
void PowerCut::Forget(uint64_t key) {
  for (const auto& [folder, f] : now_.folders)
    for (const auto& [name, k] : f.live)
      if (k == key) return;
  // No name reaches the file any more: its inode number may come back for a new file.
  for (auto it = keys_.begin(); it != keys_.end(); ++it)
    if (it->second == key) {
      keys_.erase(it);
      return;
    }
}

void PowerCut::Note() {
  // A full copy, so that later events cannot alter the earlier points.
  points_.push_back(now_);
  points_.back().afterDone = done_;
}

void PowerCut::Done() {
  done_ = true;
  // The last point is marked too: a cut after the last call but before the next one finds the disk
  // just as that point describes it.
  points_.back().afterDone = true;
}

PowerCut::Files PowerCut::Now() const {
  Files files;
  std::set<uint64_t> seen;
  Collect(
      now_, kRootKey, "", [&](uint64_t f) { return now_.folders.at(f).live; },
      [&](uint64_t key) {
        const Inode& inode = now_.inodes.at(key);
        std::string content = inode.synced;
        for (const Change& c : inode.pending) Apply(content, c, c.bytes.size());
        return content;
      },
      files, seen);
  return files;
}

PowerCut::Files PowerCut::First() const {
  const Point& first = points_.front();
  Files files;
  std::set<uint64_t> seen;
  Collect(
      first, kRootKey, "", [&](uint64_t f) { return first.folders.at(f).synced; },
      [&](uint64_t key) { return first.inodes.at(key).synced; }, files, seen);
  return files;
}

// Treats each cut as a number with one digit per folder or file that has unflushed changes. All
// numbers are built when there are few enough, otherwise a sample.
std::vector<PowerCut::State> PowerCut::States(size_t maxPerPoint, uint32_t seed) const {
  std::map<Files, bool> found;
  for (size_t p = 0; p < points_.size(); ++p) {
    const Point& point = points_[p];
    // The choices of this cut: a prefix for each folder with changes since its flush, a
    // content for each file with changes since its flush that some name may reach.
    // A folder or file counts when some choice of names reaches it from the folder itself.
    std::vector<uint64_t> folders;
    std::vector<uint64_t> inodes;
    std::vector<std::vector<std::string>> contents;
    std::vector<size_t> radix;
    std::set<uint64_t> reachable{kRootKey};
    std::vector<uint64_t> open{kRootKey};
    while (!open.empty()) {
      const uint64_t key = open.back();
      open.pop_back();
      const Folder& f = point.folders.at(key);
      std::vector<uint64_t> reached;
      for (const auto& [name, k] : f.synced) reached.push_back(k);
      // Renames add nothing to the search: they move an inode that is already among the flushed
      // names or was linked earlier.
      for (const NameChange& c : f.pending)
        if (c.kind == NameChange::kLink) reached.push_back(c.inode);
      for (uint64_t k : reached)
        if (reachable.insert(k).second && point.folders.count(k)) open.push_back(k);
      if (!f.pending.empty()) {
        folders.push_back(key);
        // One choice more than there are changes, as the empty prefix counts: 3 changes give 4
        // choices.
        radix.push_back(f.pending.size() + 1);
      }
    }
    for (const auto& [key, inode] : point.inodes) {
      // A file that no name can reach would multiply the choices without changing a single result.
      if (inode.pending.empty() || !reachable.count(key)) continue;
      inodes.push_back(key);
      contents.push_back(Contents(inode));
      radix.push_back(contents.back().size());
    }
    // pick holds the folders' prefixes first and the files' content indexes after them, in the
    // order in which radix was filled.
    auto build = [&](const std::vector<size_t>& pick) {
      std::map<uint64_t, const std::string*> chosen;
      for (size_t i = 0; i < inodes.size(); ++i)
        chosen[inodes[i]] = &contents[i][pick[folders.size() + i]];
      Files files;
      std::set<uint64_t> seen;
      Collect(
          point, kRootKey, "",
          [&](uint64_t key) {
            size_t prefix = 0;
            for (size_t i = 0; i < folders.size(); ++i)
              if (folders[i] == key) prefix = pick[i];
            return Names(point.folders.at(key), prefix);
          },
          [&](uint64_t key) {
            auto c = chosen.find(key);
            return c != chosen.end() ? *c->second : point.inodes.at(key).synced;
          },
          files, seen);
      // Equal files from several cuts merge into one state. One cut after Done is enough to mark
      // it, even if an earlier cut leaves the same files.
      found[std::move(files)] |= point.afterDone;
    };
    size_t total = 1;
    // Multiplying stops once the limit is passed, which keeps long products from overflowing: with
    // a limit of 400 and radixes 30, 20 and 50, total goes 30, 600 and stays there.
    for (size_t r : radix) total = total > maxPerPoint ? total : total * r;
    std::vector<size_t> pick(radix.size(), 0);
    if (total <= maxPerPoint) {
      // Counts like an odometer with the first digit fastest: radixes 2 and 3 give 00, 10, 01, 11,
      // 02, 12, and the carry out of the last digit ends the loop. Without any digit it builds
      // once.
      for (;;) {
        build(pick);
        size_t i = 0;
        while (i < radix.size() && ++pick[i] == radix[i]) pick[i++] = 0;
        if (i == radix.size()) break;
      }
      continue;
    }
    build(pick);
    for (size_t i = 0; i < radix.size(); ++i) pick[i] = radix[i] - 1;
    build(pick);
    // Each point seeds its own generator, so its sample does not depend on how many numbers other
    // points drew.
    std::mt19937 random(seed + static_cast<uint32_t>(p));
    // Starts at 2 because the corners are already built. Picks may repeat, so a sampled point can
    // yield fewer states than the limit.
    for (size_t n = 2; n < maxPerPoint; ++n) {
      for (size_t i = 0; i < radix.size(); ++i)
        pick[i] = std::uniform_int_distribution<size_t>(0, radix[i] - 1)(random);
      build(pick);
    }
  }
  std::vector<State> states;
  states.reserve(found.size());
  for (auto& [files, afterDone] : found) states.push_back({files, afterDone});
  return states;
}

void PowerCut::Materialise(const Files& files, const std::string& dir) {
  for (const auto& [rel, bytes] : files) {
    const std::filesystem::path path = std::filesystem::path(dir) / rel;
    if (!rel.empty() && rel.back() == '/') {
      std::filesystem::create_directories(path);
      continue;
    }
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
}

// Uses an all-or-nothing rule: the whole list of lines must match, so a mixture of old and new is
// bad.
SweepResult Sweep(const PowerCut& cut, const Restart& restart, size_t maxPerPoint) {
  return Sweep(
      cut, restart,
      [](const std::vector<std::string>& found, bool afterDone,
         const std::vector<std::string>& before, const std::vector<std::string>& after) {
        return found == after || (!afterDone && found == before);
      },
      maxPerPoint);
}

SweepResult Sweep(const PowerCut& cut, const Restart& restart, const GoodState& good,
                  size_t maxPerPoint) {
  // Each state gets a folder of its own, so nothing that restart writes there can reach the next
  // state.
  auto startOn = [&](const PowerCut::Files& files) {
    TempDir dir;
    PowerCut::Materialise(files, dir.path());
    return restart(dir.path());
  };
  SweepResult r;
  r.calls = cut.Calls();
  // Old and new also go through Materialise and restart, so that good compares descriptions made
  // in the same way.
  r.before = startOn(cut.First());
  r.after = startOn(cut.Now());
  for (const PowerCut::State& s : cut.States(maxPerPoint)) {
    ++r.states;
    std::vector<std::string> found = startOn(s.files);
    if (good(found, s.afterDone, r.before, r.after)) continue;
    ++r.bad;
    // Further bad states are still counted, but only three are described.
    if (r.badExamples.size() >= 3) continue;
    std::string example = s.afterDone ? "after the save was done:" : "during the save:";
    for (const auto& [name, bytes] : s.files)
      example += " " + name + "(" + std::to_string(bytes.size()) + ")";
    example += " ->";
    for (const std::string& line : found) example += " [" + line + "]";
    r.badExamples.push_back(example);
  }
  return r;
}

std::string Describe(const char* name, const SweepResult& r) {
  std::string text = std::string(name) + ": " + std::to_string(r.calls) + " calls, " +
                     std::to_string(r.states) + " states, " + std::to_string(r.bad) + " bad";
  for (const std::string& e : r.badExamples) text += "\n  " + e;
  if (r.bad) {
    text += "\n  old:";
    for (const std::string& line : r.before) text += " [" + line + "]";
    text += "\n  new:";
    for (const std::string& line : r.after) text += " [" + line + "]";
  }
  return text;
}

}  // namespace quend::test
