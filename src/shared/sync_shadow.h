#pragma once
// What the sync knows of the last run: per synced object its href, ETag, UID, the server's
// original text and what was written into (or read from) the fixed record. A local change is
// "the record differs from what sync last wrote", a remote change is "the ETag differs". Kept in
// a file of the sync's own ("abgleich.dat" beside the books), replaced whole through the
// one safe-save path; the books' files never carry any of it.
#include <map>
#include <string>
#include <vector>

#include "shared/file_result.h"

namespace quend {

inline constexpr const char* kShadowFileName = "abgleich.dat";
// The names of the books' collections in the shadow.
inline constexpr const char* kCalendarShadowBook = "kalender";
inline constexpr const char* kCardShadowBook = "kartei";

// The shadow file in the folder of a book's file.
std::string ShadowPathBeside(const std::string& bookFile);

struct ShadowEntry {
  std::string href;      // the path on the server
  std::string etag;
  std::string uid;
  std::string original;  // the server's text as last fetched or written (UTF-8)
  std::string written;   // the record as sync last wrote or read it (the book's own bytes)
  std::string key;       // where the record is in the book (a card's number, a day and slot)
};

struct ShadowCollection {
  std::string url;    // the collection on the server; a new URL starts afresh
  std::string token;  // the sync token of the last run, "" when none
  std::vector<ShadowEntry> entries;
  // A renumbering written before the book's file is replaced: it holds once the file is no
  // longer the one of pendingStamp (the replacement's rename is the one commit point).
  std::string pendingStamp;
  std::map<std::string, std::string> pendingKeys;
};

// What tells one file from its replacement: the inode ("" when the file cannot be read).
std::string FileStamp(const std::string& path);

class SyncShadow {
 public:
  // A missing file is an empty shadow. A damaged one is read as empty too, with damaged set: a
  // sync without a shadow deletes nothing and pairs objects by their content.
  FileResult Load(const std::string& path);
  FileResult Save(const std::string& path) const;

  bool damaged() const { return damaged_; }
  // The collection of a book ("kalender", "kartei"), emptied when its URL is another one.
  ShadowCollection& For(const std::string& book, const std::string& url);
  const std::map<std::string, ShadowCollection>& collections() const { return collections_; }

  // Card numbers after a defragmentation: old key → new key. An entry whose key is not in the
  // map lost its record: it keeps no key, so that the next run deletes its object on the
  // server too.
  void RemapKeys(const std::string& book, const std::map<std::string, std::string>& keys);
  // A renumbering of the book that holds once its file, now of stamp, has been replaced.
  // False when the book has no collection here (nothing to remap).
  bool PrepareRemap(const std::string& book, const std::map<std::string, std::string>& keys,
                    const std::string& stamp);
  // Applies a prepared renumbering when the file's stamp is another now, or drops it when the
  // replacement never happened. True when anything changed.
  bool SettleRemap(const std::string& book, const std::string& stamp);

 private:
  std::map<std::string, ShadowCollection> collections_;
  bool damaged_ = false;
};

}  // namespace quend
