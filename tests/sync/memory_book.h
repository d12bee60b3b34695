#pragma once
// A book for the sync tests that lives in memory, with a small codec of its own: a record is
// "date;start;text;note" (text at most 40 characters, at most four records a day), an object
// a VEVENT. Its writes can be made to end the process (a thrown Crash) right after the n-th.
#include <map>
#include <string>
#include <vector>

#include "shared/sync_engine.h"

namespace quend::test {

struct Crash {};

std::string MemoryRecord(const std::string& date, const std::string& start, const std::string& text,
                         const std::string& note = "");
// A VEVENT as another client writes it; extra lines (LOCATION, ...) go in as they are.
std::string PhoneEvent(const std::string& uid, const std::string& date, const std::string& start,
                       const std::string& summary, const std::string& extra = "");

class MemoryBook : public SyncBook {
 public:
  static constexpr size_t kTextCapacity = 40;
  static constexpr int kPerDay = 4;

  DavKind kind() const override { return DavKind::kCalendar; }
  std::string name() const override { return "Kalender"; }
  FileResult List(std::vector<LocalItem>& out) override;
  std::string Encode(const std::string& record, const std::string& uid) override;
  std::string Patch(const std::string& original, const std::string& record) override;
  bool Decode(const std::string& text, std::string& record, std::vector<std::string>& lost) override;
  std::string Identity(const std::string& record) override;
  std::string Describe(const std::string& record) override;
  LocalWrite Add(const std::string& record, std::string& key) override;
  LocalWrite Replace(const std::string& key, const std::string& record, std::string& newKey) override;
  LocalWrite Remove(const std::string& key) override;
  std::string FailureText() override { return "KALEND.DAT konnte nicht geschrieben werden."; }

  // Local edits of the person, outside the sync.
  std::string Insert(const std::string& record);
  void Edit(const std::string& key, const std::string& record) { records[key] = record; }
  void Erase(const std::string& key) { records.erase(key); }
  // The records' texts, sorted, for comparisons.
  std::vector<std::string> Records() const;

  std::map<std::string, std::string> records;
  int crashAfterWrites = -1;  // -1: never
  int writes = 0;

 private:
  bool Wrote();
  int next_ = 1;
};

}  // namespace quend::test
