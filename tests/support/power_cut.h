#pragma once
// A power cut for the life of the object. Killing the process loses nothing the file code
// wrote (the page cache survives it), so a crash test cannot see a missing flush; this model
// can. It follows every write, truncation, flush, rename and removal that the file code makes
// in one folder (and its subfolders, also those made, renamed and removed meanwhile), as a
// journal since the last flush per file and per folder, both known by their inode, and after
// each call it notes what a power cut there could leave on the disk:
//
//  - a file holds its content as last flushed, plus any first part of the writes and
//    truncations made since, the last of them possibly torn at a 512-byte sector boundary;
//  - a folder holds its names (of files and of folders) as last flushed, plus any first part
//    of the creations, renames and removals made in it since (a file system's journal keeps
//    their order).
//
// Files and folders go their own ways: a cut state picks one such prefix for each of them.
// What lies in the folder when the object is made counts as on the disk.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "shared/file_calls.h"

namespace quend::test {

class PowerCut : public FileCallHook {
 public:
  // What one cut could leave: file paths relative to the folder, with their bytes; a
  // subfolder as its path with a trailing "/" (so that an empty one shows too).
  using Files = std::map<std::string, std::string>;

  explicit PowerCut(const std::string& folder);
  ~PowerCut() override;
  PowerCut(const PowerCut&) = delete;
  PowerCut& operator=(const PowerCut&) = delete;

  // A disk that ignores every flush of a folder: renames, creations and removals may then be
  // lost even when the program flushed them (to show that the sweep sees a missing flush).
  void DropFolderSyncs(bool drop) { dropFolderSyncs_ = drop; }
  // The same for one folder only (already there or made since; path as the program names it).
  void DropFolderSyncsOf(const std::string& folder) { dropSyncsOf_ = folder; }
  // From now on every cut must leave the new state: the operation reported its save done.
  void Done();

  // The calls followed so far (the cut points are these plus the one before the first).
  size_t Calls() const { return points_.size() - 1; }

  struct State {
    Files files;
    bool afterDone = false;  // some cut that leaves it came after Done()
  };
  // Every distinct state the cuts can leave. A cut point with more than maxPerPoint choices
  // is sampled (seeded, so every run tries the same states), always with its two corners:
  // nothing since the last flushes, and everything.
  std::vector<State> States(size_t maxPerPoint = 400, uint32_t seed = 1996) const;
  // The folder as it is now, as though everything were flushed.
  Files Now() const;
  // The folder as it was when the object was made.
  Files First() const;

  // Writes the files into dir (with a trailing "/"), making subfolders as needed.
  static void Materialise(const Files& files, const std::string& dir);

  FileCallFate Before(FileCall call) override;
  void After(FileEvent event, const FileEventArgs& args) override;

  // The journal, in the form a cut point keeps it.
  struct Change {
    bool truncate = false;
    uint64_t offset = 0;  // a write's start; a truncation's length
    std::string bytes;
  };
  struct Inode {
    std::string synced;
    std::vector<Change> pending;
  };
  struct NameChange {
    enum Kind : uint8_t { kLink, kRename, kUnlink } kind = kLink;
    std::string name, to;  // a rename's old and new name
    uint64_t inode = 0;    // of a new name
  };
  struct Folder {
    std::map<std::string, uint64_t> synced, live;  // name -> inode (of a file or a folder)
    std::vector<NameChange> pending;
  };
  struct Point {
    std::map<uint64_t, Inode> inodes;
    std::map<uint64_t, Folder> folders;  // by inode; the folder itself is kRootKey
    bool afterDone = false;
  };
  static constexpr uint64_t kRootKey = 1;

 private:
  // The inode key of an open file, registered (as a new name in its folder) when it is new.
  bool Track(int fd, uint64_t& key);
  // The folder (its inode key) that holds path, and path's last name.
  bool Place(const std::string& path, uint64_t& folder, std::string& name) const;
  void Snapshot(const std::string& dir, uint64_t key);
  void Note();
  void Forget(uint64_t key);

  std::string root_;  // with a trailing "/"
  FileCallHook* previous_ = nullptr;
  bool dropFolderSyncs_ = false;
  std::string dropSyncsOf_;
  bool done_ = false;
  std::map<std::pair<uint64_t, uint64_t>, uint64_t> keys_;  // (dev, ino) -> inode key
  uint64_t lastKey_ = 0;
  Point now_;
  std::vector<Point> points_;
};

// Runs restart on every state the cuts of power can leave: each one written into a fresh
// folder, which restart opens as the program's next start would and describes as it finds it.
// A state is good when it describes as the new state, or as the old one for a cut before
// Done(). Old and new are what restart makes of the folder before the operation and after it.
struct SweepResult {
  size_t calls = 0, states = 0, bad = 0;
  std::vector<std::string> before, after;  // the old and the new state as restart finds them
  std::vector<std::string> badExamples;    // the first few, for the failure message
};
using Restart = std::function<std::vector<std::string>(const std::string& dir)>;
SweepResult Sweep(const PowerCut& cut, const Restart& restart, size_t maxPerPoint = 400);
// The same for an operation made of several saves (an import, day by day): found is good when
// good says so, given the old and the new state as restart finds them.
using GoodState = std::function<bool(const std::vector<std::string>& found, bool afterDone,
                                     const std::vector<std::string>& before,
                                     const std::vector<std::string>& after)>;
SweepResult Sweep(const PowerCut& cut, const Restart& restart, const GoodState& good,
                  size_t maxPerPoint = 400);
// "name: 12 calls, 345 states, 0 bad", and the examples.
std::string Describe(const char* name, const SweepResult& r);

}  // namespace quend::test
