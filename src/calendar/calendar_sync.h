#pragma once
// The calendar as the server sync sees it: each appointment (with its note) and each extra line
// of a day is one object. Appointments are known by date, start and text, extra lines by date
// and text (a number tells equal ones of a day apart). Reads and writes through the calendar
// files' own day operations; shows nothing.
#include <set>
#include <string>

#include "calendar/calendar_files.h"
#include "calendar/ical_mapping.h"
#include "shared/sync_engine.h"

namespace quend {

class CalendarSyncBook : public SyncBook {
 public:
  CalendarSyncBook(CalendarFiles& files, IcalSettings settings, const Clock& clock)
      : files_(files), settings_(std::move(settings)), clock_(clock) {}

  DavKind kind() const override { return DavKind::kCalendar; }
  std::string name() const override { return "Kalender"; }
  FileResult List(std::vector<LocalItem>& out) override;
  std::string Encode(const std::string& record, const std::string& uid) override;
  std::string Patch(const std::string& original, const std::string& record) override;
  bool Decode(const std::string& text, std::string& record, std::vector<std::string>& lost) override;
  std::string Identity(const std::string& record) override;
  bool Related(const std::string& was, const std::string& now) override;
  std::string Describe(const std::string& record) override;
  LocalWrite Add(const std::string& record, std::string& key) override;
  LocalWrite Replace(const std::string& key, const std::string& record, std::string& newKey) override;
  LocalWrite Remove(const std::string& key) override;
  std::string FailureText() override { return failure_; }

  // What the sync compares of one entry: the alarm's confirmation and where the note is
  // stored are no part of it.
  struct Entry {
    bool line = false;
    std::string date;  // TT.MM.JJ
    Appointment appointment;
    std::string note;
    std::string text;  // the extra line
  };
  static std::string RecordOf(const Entry& entry);
  static bool EntryOf(const std::string& record, Entry& entry);

 private:
  // The slot (0..7) or line (8..15) of the key in the day; -1 when none.
  int Find(const DayBuffer& day, const std::string& key) const;
  LocalWrite Read(DayBuffer& day, const std::string& date);
  LocalWrite Write(const DayBuffer& day);
  LocalWrite Put(const Entry& entry, std::string& key);

  CalendarFiles& files_;
  IcalSettings settings_;
  const Clock& clock_;
  std::string failure_;
  std::set<std::string> pastAlarms_;  // records from the server whose alarm time is past
};

}  // namespace quend
