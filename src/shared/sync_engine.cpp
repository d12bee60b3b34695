#include "shared/sync_engine.h"

#include <algorithm>
#include <map>
#include <random>
#include <set>

#include "platform/ansi_text.h"
#include "shared/file_messages.h"

namespace quend {
namespace {

// The shadow is written after at least this many object steps and at the end of a run. A crash in
// between loses only shadow entries of steps already done on both sides; the next run pairs
// those by content (an object whose text gives the record as it is), so nothing is doubled.
constexpr int kShadowSaveEvery = 100;

std::string FileText(const FileResult& result) {
  const char* what = result.op == FileOp::kRead ? " konnte nicht gelesen werden." : " konnte nicht geschrieben werden.";
  return ShownFileName(result.file) + what;
}

// The UID of an object text: the first UID line (unfolded far enough for a plain value).
std::string UidOf(const std::string& text) {
  for (size_t at = 0; at < text.size();) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    std::string_view line(text.data() + at, end - at);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.size() > 4 && (line.substr(0, 4) == "UID:" || line.substr(0, 4) == "uid:"))
      return std::string(line.substr(4));
    at = end + 1;
  }
  return {};
}

enum class Remote { kSame, kChanged, kGone };

class SyncRun {
 public:
  SyncRun(DavClient& dav, SyncQuestions& questions, SyncBook& book, const std::string& bookName,
      const std::string& url, SyncShadow& shadow, const std::string& shadowPath, SyncReport& report)
      : dav_(dav), questions_(questions), book_(book), url_(url), shadow_(shadow),
        shadowPath_(shadowPath), report_(report), collection_(shadow.For(bookName, url)),
        bookName_(bookName) {}

  void Go() {
    changed_ = book_.Settle(shadow_);
    std::vector<LocalItem> items;
    if (FileResult listed = book_.List(items); !listed.ok()) {
      Fail(FileText(listed));
      return;
    }
    for (LocalItem& item : items) local_[item.key] = std::move(item.record);

    std::string token;
    if (!ReadRemote(token)) return;
    if (!FetchRemote()) return;
    Pair();
    Rekey();
    if (!Plan()) return;
    // What was done stays done: the shadow is saved after a failure too, with the old token.
    const bool done = Execute();
    if (done && unfetched_.empty() && token != collection_.token) {
      collection_.token = token;
      changed_ = true;
    }
    // A run that changed nothing leaves the file alone: at full size it is tens of megabytes.
    if (changed_ || steps_ > 0 || !dropped_.empty()) SaveShadow(true);
  }

 private:
  struct Action {
    enum Kind {
      kPush, kPull, kBoth, kDeleteThere, kRestoreHere, kDeleteHere, kRecreateThere, kForget,
      kCreateThere, kCreateHere,
    } kind;
    size_t entry = 0;  // shadow entry, for the kinds that have one
    std::string key;   // kCreateThere: the local record
    std::string href;  // kCreateHere: the fetched object
  };

  bool Fail(const std::string& text) {
    if (report_.failure.empty()) report_.failure = text;
    return false;
  }
  bool Fail(const DavResult& result) { return Fail(DavErrorText(result)); }

  bool ReadRemote(std::string& token) {
    DavChanges changes;
    DavResult result = dav_.SyncCollection(url_, collection_.token, changes);
    if (!result.ok()) return Fail(result);
    if (changes.tokenRefused) {
      std::vector<DavTag> tags;
      result = dav_.ListTags(url_, tags);
      if (!result.ok()) return Fail(result);
      for (const DavTag& tag : tags) remote_[tag.href] = tag.etag;
      token.clear();  // the next run starts from a fresh token
      return true;
    }
    token = changes.token;
    if (!collection_.token.empty()) {
      // Only the changes since the last run: the rest stands as the shadow knows it.
      for (const ShadowEntry& entry : collection_.entries) remote_[entry.href] = entry.etag;
      for (const std::string& href : changes.removed) remote_.erase(href);
    }
    for (const DavTag& tag : changes.changed) remote_[tag.href] = tag.etag;
    return true;
  }

  bool FetchRemote() {
    std::set<std::string> shadowed;
    std::vector<std::string> wanted;
    for (const ShadowEntry& entry : collection_.entries) {
      shadowed.insert(entry.href);
      auto now = remote_.find(entry.href);
      if (now != remote_.end() && now->second != entry.etag) wanted.push_back(entry.href);
    }
    for (const auto& [href, etag] : remote_)
      if (!shadowed.count(href)) wanted.push_back(href);
    if (wanted.empty()) return true;
    std::vector<DavObject> objects;
    const DavResult result = dav_.Multiget(url_, book_.kind(), wanted, objects);
    if (!result.ok()) return Fail(result);
    for (DavObject& object : objects) {
      remote_[object.href] = object.etag;
      fetched_[object.href] = std::move(object);
    }
    // Listed but not fetched (gone meanwhile, or a server that does not say): left as they
    // are for this run, and the token stays, so that the next run asks about them again.
    for (const std::string& href : wanted)
      if (!fetched_.count(href)) unfetched_.insert(href);
    return true;
  }

  // The record an object becomes, decoded once; nullptr when the book cannot hold it.
  const std::string* Decoded(const std::string& href) {
    if (auto done = decoded_.find(href); done != decoded_.end())
      return done->second.first ? &done->second.second : nullptr;
    auto object = fetched_.find(href);
    std::pair<bool, std::string>& slot = decoded_[href];
    if (object == fetched_.end()) return nullptr;
    std::vector<std::string> lost;
    slot.first = book_.Decode(object->second.data, slot.second, lost);
    if (!slot.first) {
      report_.lost.push_back(book_.name() + ": ein Eintrag des Servers kann hier nicht geführt werden (" + href + ").");
    } else {
      for (std::string& line : lost) report_.lost.push_back(std::move(line));
    }
    return slot.first ? &slot.second : nullptr;
  }

  // Objects of the server and records of the book that no shadow pairs, but that are the same
  // thing: paired now, so that neither is doubled (a first run against a full account, or a
  // run after a crash that lost shadow entries).
  void Pair() {
    std::set<std::string> shadowedKeys, shadowedHrefs;
    for (const ShadowEntry& entry : collection_.entries) {
      if (!entry.key.empty()) shadowedKeys.insert(entry.key);
      shadowedHrefs.insert(entry.href);
    }
    std::multimap<std::string, std::string> byIdentity;  // identity → key
    for (const auto& [key, record] : local_)
      if (!shadowedKeys.count(key)) byIdentity.emplace(book_.Identity(record), key);
    for (const auto& [href, object] : fetched_) {
      if (shadowedHrefs.count(href)) continue;
      const std::string* record = Decoded(href);
      if (!record) continue;
      auto match = byIdentity.find(book_.Identity(*record));
      if (match == byIdentity.end()) continue;
      collection_.entries.push_back(
          {href, object.etag, UidOf(object.data), object.data, *record, match->second});
      byIdentity.erase(match);
      changed_ = true;
    }
  }

  // Records edited here so that their key changed: found again by the book's own likeness.
  void Rekey() {
    std::set<std::string> shadowedKeys;
    for (const ShadowEntry& entry : collection_.entries)
      if (!entry.key.empty() && local_.count(entry.key)) shadowedKeys.insert(entry.key);
    std::vector<std::string> loose;
    for (const auto& [key, record] : local_)
      if (!shadowedKeys.count(key)) loose.push_back(key);
    if (loose.empty()) return;
    std::vector<size_t> missing;
    for (size_t i = 0; i < collection_.entries.size(); ++i) {
      const ShadowEntry& entry = collection_.entries[i];
      if (entry.key.empty() || !local_.count(entry.key)) missing.push_back(i);
    }
    std::map<std::string, int> claims;  // loose key → how many missing entries it fits
    std::map<size_t, std::string> only;
    for (size_t i : missing) {
      std::string fit;
      int fits = 0;
      for (const std::string& key : loose) {
        if (book_.Related(collection_.entries[i].written, local_[key])) {
          fit = key;
          ++fits;
        }
      }
      if (fits == 1) {
        only[i] = fit;
        ++claims[fit];
      }
    }
    for (const auto& [i, key] : only) {
      if (claims[key] != 1) continue;
      collection_.entries[i].key = key;
      changed_ = true;
    }
  }

  bool Plan() {
    std::set<std::string> shadowedKeys, shadowedHrefs;
    for (size_t i = 0; i < collection_.entries.size(); ++i) {
      const ShadowEntry& entry = collection_.entries[i];
      shadowedHrefs.insert(entry.href);
      auto here = entry.key.empty() ? local_.end() : local_.find(entry.key);
      if (here != local_.end()) shadowedKeys.insert(entry.key);
      if (unfetched_.count(entry.href)) continue;
      auto there = remote_.find(entry.href);
      const Remote remote = there == remote_.end() ? Remote::kGone
                            : there->second == entry.etag ? Remote::kSame
                                                          : Remote::kChanged;
      const bool gone = here == local_.end();
      const bool changed = !gone && here->second != entry.written;
      Action action{Action::kForget, i, {}, {}};
      if (remote == Remote::kSame) {
        if (gone) action.kind = Action::kDeleteThere;
        else if (changed) action.kind = Action::kPush;
        else continue;
      } else if (remote == Remote::kChanged) {
        action.kind = gone ? Action::kRestoreHere : changed ? Action::kBoth : Action::kPull;
      } else {
        action.kind = gone ? Action::kForget : changed ? Action::kRecreateThere : Action::kDeleteHere;
      }
      actions_.push_back(std::move(action));
    }
    for (const auto& [key, record] : local_)
      if (!shadowedKeys.count(key)) actions_.push_back({Action::kCreateThere, 0, key, {}});
    for (const auto& [href, object] : fetched_)
      if (!shadowedHrefs.count(href)) actions_.push_back({Action::kCreateHere, 0, {}, href});

    int here = 0, there = 0;
    for (const Action& action : actions_) {
      here += action.kind == Action::kDeleteHere;
      there += action.kind == Action::kDeleteThere;
    }
    const int size = static_cast<int>(std::max(local_.size(), collection_.entries.size()));
    const int limit = std::min(kDeletionsWithoutAsking, std::max(1, size / 10));
    if ((here > limit || there > limit) && !questions_.ConfirmDeletions(book_.name(), here, there)) {
      report_.deletionsHeld = here + there;
      std::erase_if(actions_, [](const Action& a) {
        return a.kind == Action::kDeleteHere || a.kind == Action::kDeleteThere;
      });
    }
    return true;
  }

  // Saved after a number of steps that grows with the shadow, so that a first run of a full
  // book does not rewrite a large file for every hundred objects.
  bool Stepped() {
    ++steps_;
    const int every = std::max(kShadowSaveEvery, static_cast<int>(collection_.entries.size() / 4));
    if (++sinceSave_ < every) return true;
    sinceSave_ = 0;
    return SaveShadow();
  }

  // Entries are dropped only at the end, so that the indexes of the actions stay valid.
  bool SaveShadow(bool last = false) {
    std::vector<ShadowEntry> kept;
    // An entry without an ETag is an object the server never confirmed: not kept.
    for (size_t i = 0; i < collection_.entries.size(); ++i)
      if (!dropped_.count(i) && !collection_.entries[i].etag.empty())
        kept.push_back(collection_.entries[i]);
    std::swap(kept, collection_.entries);
    const FileResult saved = shadow_.Save(shadowPath_);
    if (!last) std::swap(kept, collection_.entries);
    if (!saved.ok()) return Fail(FileText(saved));
    return true;
  }

  bool LocalDone(LocalWrite write, const std::string& record) {
    if (write == LocalWrite::kFailed) return Fail(book_.FailureText());
    if (write == LocalWrite::kNoRoom) {
      report_.lost.push_back(book_.name() + ": kein Platz für \"" + book_.Describe(record) +
                             "\"; der Eintrag bleibt nur auf dem Server."_ansi);
    }
    return true;
  }

  // The object at href fetched anew after a 412; false when the run must stop.
  bool Refetch(const std::string& href, bool& gone) {
    std::vector<DavObject> objects;
    const DavResult result = dav_.Multiget(url_, book_.kind(), {href}, objects);
    if (!result.ok()) return Fail(result);
    decoded_.erase(href);
    gone = objects.empty();
    if (gone) {
      fetched_.erase(href);
      remote_.erase(href);
    } else {
      remote_[href] = objects[0].etag;
      fetched_[href] = std::move(objects[0]);
    }
    return true;
  }

  // Writes text to href, as an update of etag or (etag "") as a new object; a 412 goes back
  // to the compare with the server's object as it is now.
  bool Write(size_t entry, const std::string& text, const std::string& etag, int depth) {
    ShadowEntry& e = collection_.entries[entry];
    std::string newTag;
    const DavResult result = dav_.Put(e.href, book_.kind(), text, etag, newTag);
    if (result.error == DavError::kPrecondition && depth < 3) {
      bool gone = false;
      if (!Refetch(e.href, gone)) return false;
      if (gone) return Write(entry, text, "", depth + 1);
      return Both(entry, depth + 1);
    }
    if (!result.ok()) return Fail(result);
    ShadowEntry& after = collection_.entries[entry];
    after.etag = newTag;
    after.original = text;
    after.written = local_[after.key];
    if (after.uid.empty()) after.uid = UidOf(text);
    return Stepped();
  }

  // Both sides changed the entry's object (the server's is fetched).
  bool Both(size_t entry, int depth) {
    ShadowEntry& e = collection_.entries[entry];
    const std::string* theirs = Decoded(e.href);
    const DavObject& object = fetched_[e.href];
    const std::string mine = local_[e.key];
    if (!theirs) return true;  // left as it is: reported by Decoded
    if (*theirs == mine) {  // the same change on both sides
      e.etag = object.etag;
      e.original = object.data;
      e.written = mine;
      return Stepped();
    }
    const ConflictChoice choice =
        questions_.AskConflict(book_.name(), book_.Describe(mine), book_.Describe(*theirs));
    if (choice == ConflictChoice::kKeepMine)
      return Write(entry, book_.Patch(object.data, mine), object.etag, depth);
    if (choice == ConflictChoice::kKeepServer) {
      std::string newKey;
      const std::string theirsCopy = *theirs;
      const LocalWrite write = book_.Replace(e.key, theirsCopy, newKey);
      if (!LocalDone(write, theirsCopy)) return false;
      if (write != LocalWrite::kDone) return true;
      local_.erase(e.key);
      Bind(entry, object, theirsCopy, newKey);
      ++report_.changedHere;
      return Stepped();
    }
    // Keep both: the server's object becomes a new record here, mine a new object there.
    std::string newKey;
    const LocalWrite write = book_.Add(*theirs, newKey);
    if (!LocalDone(write, *theirs)) return false;
    if (write != LocalWrite::kDone) return true;
    const std::string oldKey = e.key;
    const std::string theirsCopy = *theirs;
    Bind(entry, object, theirsCopy, newKey);
    local_[newKey] = theirsCopy;
    ++report_.keptBoth;
    if (!Stepped()) return false;
    return CreateThere(oldKey);
  }

  void Bind(size_t entry, const DavObject& object, const std::string& record, const std::string& key) {
    ShadowEntry& e = collection_.entries[entry];
    e.etag = object.etag;
    e.original = object.data;
    e.written = record;
    e.uid = UidOf(object.data);
    e.key = key;
    local_[key] = record;
  }

  bool CreateThere(const std::string& key) {
    const std::string uid = NewSyncUid();
    std::string path = dav_.PathOf(url_);
    if (path.empty()) return Fail(DavResult{DavError::kForeignHref, HttpFailure::kNone, 0});
    if (path.back() != '/') path += '/';
    collection_.entries.push_back({path + uid + (book_.kind() == DavKind::kCalendar ? ".ics" : ".vcf"),
                                   "", uid, "", local_[key], key});
    const size_t entry = collection_.entries.size() - 1;
    ++report_.addedThere;
    return Write(entry, book_.Encode(local_[key], uid), "", 0);
  }

  bool Execute() {
    for (const Action& action : actions_) {
      if (!ExecuteOne(action)) return false;
    }
    return true;
  }

  bool ExecuteOne(const Action& action) {
    if (action.kind == Action::kCreateThere) return CreateThere(action.key);
    if (action.kind == Action::kCreateHere) {
      const std::string* record = Decoded(action.href);
      if (!record) return true;
      std::string key;
      const LocalWrite write = book_.Add(*record, key);
      if (!LocalDone(write, *record)) return false;
      if (write != LocalWrite::kDone) return true;
      const DavObject& object = fetched_[action.href];
      collection_.entries.push_back({action.href, object.etag, UidOf(object.data), object.data, *record, key});
      local_[key] = *record;
      ++report_.addedHere;
      return Stepped();
    }
    const size_t entry = action.entry;
    ShadowEntry& e = collection_.entries[entry];
    switch (action.kind) {
      case Action::kPush:
        ++report_.changedThere;
        return Write(entry, book_.Patch(e.original, local_[e.key]), e.etag, 0);
      case Action::kRecreateThere:  // changed here, deleted there: the change wins
        ++report_.addedThere;
        return Write(entry, book_.Patch(e.original, local_[e.key]), "", 0);
      case Action::kBoth:
        return Both(entry, 0);
      case Action::kPull:
      case Action::kRestoreHere: {  // changed there, deleted here: the change wins
        const std::string* record = Decoded(e.href);
        if (!record) return true;
        const std::string theirs = *record;
        std::string key;
        const LocalWrite write = action.kind == Action::kPull ? book_.Replace(e.key, theirs, key)
                                                              : book_.Add(theirs, key);
        if (!LocalDone(write, theirs)) return false;
        if (write != LocalWrite::kDone) return true;
        if (action.kind == Action::kPull) local_.erase(e.key);
        Bind(entry, fetched_[e.href], theirs, key);
        ++(action.kind == Action::kPull ? report_.changedHere : report_.addedHere);
        return Stepped();
      }
      case Action::kDeleteThere: {
        const DavResult result = dav_.Delete(e.href, e.etag);
        if (result.error == DavError::kPrecondition) {  // changed there meanwhile: it wins
          bool gone = false;
          if (!Refetch(e.href, gone)) return false;
          if (gone) {
            dropped_.insert(entry);
            return Stepped();
          }
          return ExecuteOne({Action::kRestoreHere, entry, {}, {}});
        }
        if (!result.ok()) return Fail(result);
        dropped_.insert(entry);
        ++report_.deletedThere;
        return Stepped();
      }
      case Action::kDeleteHere: {
        const LocalWrite write = book_.Remove(e.key);
        if (write == LocalWrite::kFailed) return Fail(book_.FailureText());
        local_.erase(e.key);
        dropped_.insert(entry);
        ++report_.deletedHere;
        return Stepped();
      }
      case Action::kForget:
        dropped_.insert(entry);
        return true;
      default:
        return true;
    }
  }

  DavClient& dav_;
  SyncQuestions& questions_;
  SyncBook& book_;
  std::string url_;
  SyncShadow& shadow_;
  std::string shadowPath_;
  SyncReport& report_;
  ShadowCollection& collection_;
  std::string bookName_;
  std::map<std::string, std::string> local_;   // key → record
  std::map<std::string, std::string> remote_;  // href → etag, as the server has it now
  std::map<std::string, DavObject> fetched_;
  std::map<std::string, std::pair<bool, std::string>> decoded_;
  std::vector<Action> actions_;
  std::set<size_t> dropped_;
  std::set<std::string> unfetched_;  // listed as new or changed, but not in the fetch's answer
  int steps_ = 0;
  int sinceSave_ = 0;
  bool changed_ = false;  // the shadow differs from its file beyond the steps
};

}  // namespace

std::string NewSyncUid() {
  std::random_device random;
  static const char* kHex = "0123456789abcdef";
  std::string uid;
  for (int i = 0; i < 8; ++i) {
    const uint32_t word = random();
    for (int k = 0; k < 4; ++k) uid += kHex[(word >> (k * 4)) & 15];
  }
  return uid;
}

void SyncEngine::Run(SyncBook& book, const std::string& bookName, const std::string& collectionUrl,
                     SyncShadow& shadow, const std::string& shadowPath, SyncReport& report) {
  SyncRun(dav_, questions_, book, bookName, collectionUrl, shadow, shadowPath, report).Go();
}

}  // namespace quend
