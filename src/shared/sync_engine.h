#pragma once
// The two-way sync of one book with one server collection: a three-way compare of each object
// (the book now, the server now, the shadow of the last run), without a window. The book is
// reached through SyncBook (its stores and save operations), the server through DavClient, the
// person through SyncQuestions.
#include <string>
#include <vector>

#include "shared/dav_client.h"
#include "shared/file_result.h"
#include "shared/sync_shadow.h"

namespace quend {

// One record of the book as the sync sees it.
struct LocalItem {
  std::string key;     // where it is (stable until the book says otherwise)
  std::string record;  // its bytes, the note included: equal bytes are an unchanged record
};

// How a local write ended.
enum class LocalWrite {
  kDone,
  kNoRoom,  // the day or the book is full: reported, nothing written
  kFailed,  // the file could not be written: the run stops
};

class SyncBook {
 public:
  virtual ~SyncBook() = default;
  virtual DavKind kind() const = 0;
  // The German name of the book for the report ("Kalender", "Kartei").
  virtual std::string name() const = 0;
  // Brings the shadow in step with the book's files before a run (a renumbering that a
  // replacement of the book's file made to hold). True when the shadow changed.
  virtual bool Settle(SyncShadow& shadow) {
    (void)shadow;
    return false;
  }
  virtual FileResult List(std::vector<LocalItem>& out) = 0;

  // The object text of a record that the server does not know yet.
  virtual std::string Encode(const std::string& record, const std::string& uid) = 0;
  // The server's original with the record's fields put in: what the record cannot hold stays.
  virtual std::string Patch(const std::string& original, const std::string& record) = 0;
  // A server object as the record it becomes; what does not fit is added to lost (German, one
  // line each). False when the object is nothing this book can hold (then it is left alone).
  virtual bool Decode(const std::string& text, std::string& record,
                      std::vector<std::string>& lost) = 0;
  // What makes two records the same object when no shadow pairs them (date, start and text
  // of an appointment; name, first name, institution and birth date of a card).
  virtual std::string Identity(const std::string& record) = 0;
  // Whether now may be was as edited here, when was's place is empty and now is in no shadow
  // (an appointment moved to another start on its day, or its text changed): paired when the
  // match is unique, so that the server's object is patched, not replaced.
  virtual bool Related(const std::string& was, const std::string& now) {
    (void)was;
    (void)now;
    return false;
  }
  // A short German description of a record for a question ("12.03.2027 09:00 Zahnarzt").
  virtual std::string Describe(const std::string& record) = 0;

  // Writes through the book's own save operations, each with its commit point.
  virtual LocalWrite Add(const std::string& record, std::string& key) = 0;
  virtual LocalWrite Replace(const std::string& key, const std::string& record,
                             std::string& newKey) = 0;
  virtual LocalWrite Remove(const std::string& key) = 0;
  // The message of the last kFailed write (Windows-1252).
  virtual std::string FailureText() = 0;
};

enum class ConflictChoice { kKeepBoth, kKeepServer, kKeepMine };

class SyncQuestions {
 public:
  virtual ~SyncQuestions() = default;
  // Both sides changed the object. The default answer (no one to ask) is kKeepBoth.
  virtual ConflictChoice AskConflict(const std::string& book, const std::string& mine,
                                     const std::string& server) = 0;
  // Many deletions in one run: true lets them happen, false keeps everything for now.
  virtual bool ConfirmDeletions(const std::string& book, int here, int there) = 0;
};

struct SyncReport {
  int addedHere = 0, changedHere = 0, deletedHere = 0;
  int addedThere = 0, changedThere = 0, deletedThere = 0;
  int keptBoth = 0;
  int deletionsHeld = 0;          // deletions not confirmed, kept for the next run
  std::vector<std::string> lost;  // what did not fit, one German line each
  std::string failure;            // the one message of a failed run; "" when it went through
  bool ok() const { return failure.empty(); }
};

// A run asks before more deletions than this, or more than a tenth of the book.
inline constexpr int kDeletionsWithoutAsking = 10;

class SyncEngine {
 public:
  SyncEngine(DavClient& dav, SyncQuestions& questions) : dav_(dav), questions_(questions) {}
  // One run for one book. The shadow is saved at shadowPath as the run goes; on a failure the
  // run stops at once, and what was done stays done.
  void Run(SyncBook& book, const std::string& bookName, const std::string& collectionUrl,
           SyncShadow& shadow, const std::string& shadowPath, SyncReport& report);

 private:
  DavClient& dav_;
  SyncQuestions& questions_;
};

// A new random UID: 32 hex digits.
std::string NewSyncUid();

}  // namespace quend
