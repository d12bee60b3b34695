#pragma once
// The calendar's files in the program directory and the operations that move a day between
// them and a DayBuffer: kalend.dat (appointments), morekal.dat (extra lines), kalindex.dat
// (the saved index) and kalbem.dat (notes). Every operation opens and closes its files.
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "calendar/calendar_index.h"
#include "calendar/calendar_notes.h"
#include "calendar/calendar_records.h"
#include "shared/file_positions.h"
#include "shared/file_result.h"
#include "shared/record_file.h"

namespace quend {

inline constexpr const char* kKalendFile = "kalend.dat";
inline constexpr const char* kKalendBackup = "kalend.bak";
inline constexpr const char* kMoreFile = "morekal.dat";
inline constexpr const char* kMoreBackup = "morekal.bak";
inline constexpr const char* kNoteFile = "kalbem.dat";
inline constexpr const char* kNoteBackup = "kalbem.bak";
inline constexpr const char* kIndexFile = "kalindex.dat";
// The redo record of a day save that changes both kalend.dat and morekal.dat: it exists only
// between its commit and the end of the two writes.
inline constexpr const char* kJournalFile = "kalend.jnl";

constexpr int kDayDone = 0;
constexpr int kDayFailed = -10;  // a file could not be opened or written, or the index is full

// The result of a day operation: done, a file that failed, or a new day that found no room in
// the index. The callers count it as 0 or -10.
struct [[nodiscard]] DayResult {
  DayResult() = default;
  DayResult(FileResult failed, bool full = false) : file(std::move(failed)), full(full) {}

  FileResult file;    // the first file that failed: nothing of the day was stored
  bool full = false;  // the day is new and the index holds 5000 days: nothing was written
  // The day is stored, but notes it gave up could not be freed and still take room.
  FileResult leftOver;
  bool ok() const { return file.ok() && !full; }
  int code() const { return ok() ? kDayDone : kDayFailed; }
};

// One record that a day save changes: its number (one behind the last appends), the new bytes
// and the old ones to put back (none for an append).
struct RecordChange {
  uint32_t number = 0;  // 0: the file is not written
  uint32_t countBefore = 0;
  std::vector<uint8_t> bytes, old;
};

class CalendarFiles {
 public:
  explicit CalendarFiles(std::string programDir = {});
  void SetProgramDir(std::string programDir);
  const std::string& ProgramDir() const { return dir_; }
  std::string Path(std::string_view name) const { return dir_ + std::string(name); }

  CalendarIndex& index() { return index_; }
  const CalendarIndex& index() const { return index_; }
  NoteFile& notes() { return notes_; }
  RecordFile& dayFile() { return days_; }
  RecordFile& moreFile() { return more_; }

  // What a written day changes beyond the files: the window's month grid and the alarm queue.
  void SetMonthGridStaleHook(std::function<void()> hook) { monthGridStale_ = std::move(hook); }
  void SetAlarmQueueHook(std::function<void()> hook) { alarmQueue_ = std::move(hook); }
  // The day the calendar window has open: its note numbers count as used.
  void SetOpenDay(const DayBuffer* day) { openDay_ = day; }
  const DayBuffer* OpenDay() const { return openDay_; }

  // The day of buffer.date(): appointments from kalend.dat, extra lines from morekal.dat.
  // Failed (buffer unchanged) when kalend.dat cannot be read. Shows nothing.
  DayResult ReadDay(DayBuffer& buffer);
  // Stores appointments and extra lines, updates the index, deletes the notes no slot keeps.
  // One commit point: a save that changes one file has its one write; one that changes both
  // first puts both records into the redo record kalend.jnl, which makes them live together,
  // then writes them and removes it. The notes given up are freed after the commit. Failed
  // when a file cannot be read or written (the day stays as it was; what could not be put back
  // is finished from the redo record by the next save or start), or when the day is new and
  // the index is full (nothing written). The index follows the files. Shows nothing.
  DayResult WriteDay(const DayBuffer& buffer);
  // Start-up, before anything reads or replaces the day files, and before a save after a
  // failure: a save whose redo record is on the disk is finished from it, and the record is
  // removed. A record that is not whole or no longer fits the files (their records moved) is
  // removed without changing a day. Failed when a file could not be written or the record not
  // removed.
  FileResult FinishInterruptedSave();
  // The eight lines of the first MoreRecord of the date, or eight empty lines; a morekal.dat
  // that cannot be read reads as empty.
  FileResult ReadExtraLines(DayBuffer& buffer);
  FileResult WriteExtraLines(const DayBuffer& buffer);
  // Marks the date's first MoreRecord deleted; writes nothing when there is none.
  FileResult DeleteExtraLines(std::string_view date);
  // Lines from the other books, each for its day: into the first empty line of the day's first
  // MoreRecord unless the line is there already or all eight are in use, or as line 1 of a new
  // record; the day is marked in the index. A day the index cannot take, a date that is no day
  // and an empty line are left out. morekal.dat is read once and written once: one record in
  // place or appended, or several in one replacement, so that a list is filed whole or not at
  // all. A save left to its redo record is finished first. Shows nothing; the open day of the
  // window is the caller's to route.
  FileResult FileExtraLines(const std::vector<FiledLine>& lines);

  struct IndexLoad {
    bool rebuilt = false;
    size_t leftOut = 0;  // days of the files that found no room in the index
    RecordView days;     // kalend.dat as the index was made from it (empty when unreadable)
  };
  // Start-up: kalindex.dat when it is there, every entry names its own day's record, no date
  // twice, and its has-more flags are those of morekal.dat (then deleted); else a rebuild from
  // kalend.dat and morekal.dat, in which free records take no position; sorted by date in both
  // cases. keepSavedIndex: a reader that must not change the files (an export while the desk
  // runs) leaves kalindex.dat where it is.
  IndexLoad LoadOrRebuildIndex(bool keepSavedIndex = false);
  // Shutdown: the used positions to kalindex.dat.
  FileResult SaveIndex();

 private:
  void DayWritten();
  struct [[nodiscard]] CommitOutcome {
    FileResult result;
    bool appendMayStand = false;  // an appended day record could not be taken back
    bool redoLeft = false;        // the day is left to the redo record
  };
  // The changes planned by WriteDay, written with one commit point.
  CommitOutcome CommitDay(std::string_view date, const RecordChange& day,
                          const RecordChange& lines);
  // The change of morekal.dat that stores the buffer's lines (none when they stand so already).
  FileResult PlanExtraLines(const DayBuffer& buffer, bool hasLines, RecordChange& change);
  // A change of morekal.dat written, and the positions kept in step with it.
  FileResult WriteMore(std::string_view date, const RecordChange& change);
  void MoreWritten(std::string_view date, const RecordChange& change);
  FileResult WriteJournal(std::string_view date, const RecordChange& day,
                          const RecordChange& lines);
  // True when the redo record is gone; journalLeft_ stays set until that is on the disk.
  bool RemoveJournal();
  // kalindex.dat into the index, when it is there and fits kalend.dat entry by entry, and its
  // has-more flags fit morekal.dat (not checked without more).
  bool LoadIndexFile(const RecordView& days, const RecordView* more);
  // The number of the first MoreRecord of the date (0: none) and its bytes in record.
  FileResult FindMore(std::string_view date, uint32_t& n, std::vector<uint8_t>& record);
  void MapMore(const uint8_t* bytes, uint32_t count);

  // Where each date's first MoreRecord lies, while morekal.dat is as this program left it.
  struct MorePositions {
    bool valid = false;
    FileIdentity identity;
    uint32_t count = 0;
    std::unordered_map<std::string, uint32_t> first;  // 1-based
    std::unordered_set<std::string> repeated;         // dates with more than one record
  };

  std::string dir_;
  RecordFile days_, more_, indexFile_;
  NoteFile notes_;
  CalendarIndex index_;
  MorePositions moreAt_;
  std::function<void()> monthGridStale_, alarmQueue_;
  const DayBuffer* openDay_ = nullptr;
  bool journalLeft_ = false;  // a redo record may still be on the disk
};

}  // namespace quend
