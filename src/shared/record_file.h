#pragma once
// The one record-file helper of every book: fixed-size records without a header, addressed by
// 1-based number. Every operation opens and closes the file; a write is on the disk before it
// reports success. Nothing read from the disk is trusted: a partial last record is not counted.
// Every operation returns its FileResult; a missing file is a failed read with ENOENT.
//
// A write over a record whose changes reach across a 512-byte sector of the disk can be torn
// by a cut of power: the first sector new, the rest old, a record no save ever wrote. Such a
// write goes first, whole and flushed, into a redo record beside the file (".kartei.dat.redo");
// the next start writes it again (FinishInterruptedRecordWrite) before the file is read.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "shared/file_result.h"

namespace quend {

// Every whole record of a file, read for one scan. The pages come straight from the file
// cache, mapped read-only, without being copied or the memory being cleared first; where a file
// cannot be mapped it is read. The view holds what the file held when it was made: it is meant
// for a scan that writes nothing before it ends.
class RecordView {
 public:
  RecordView() = default;
  RecordView(const RecordView&) = delete;
  RecordView& operator=(const RecordView&) = delete;
  RecordView(RecordView&& other) noexcept;
  RecordView& operator=(RecordView&& other) noexcept;
  ~RecordView();

  const uint8_t* data() const { return data_; }
  uint32_t count() const { return count_; }
  size_t recordSize() const { return size_; }
  // Record k, counted from 0.
  const uint8_t* record(uint32_t k) const { return data_ + static_cast<size_t>(k) * size_; }

 private:
  friend class RecordFile;
  void Release();

  const uint8_t* data_ = nullptr;
  uint32_t count_ = 0;
  size_t size_ = 0;
  size_t mapped_ = 0;  // bytes mapped; 0 when the records were read into copy_
  std::vector<uint8_t> copy_;
};

// Finishes a write over records of the file at path that a crash or a cut of power may have
// interrupted, from its redo record, and removes the record. A redo record that is not whole
// was never the commit point of a write: it is removed and the file stays. Ok when there is
// none. On a failure the redo record stays for the next start.
FileResult FinishInterruptedRecordWrite(const std::string& path);
// The redo record of the file at path.
std::string RedoRecordPath(const std::string& path);

class RecordFile {
 public:
  RecordFile(std::string path, size_t recordSize);

  const std::string& path() const { return path_; }
  size_t recordSize() const { return size_; }

  bool Exists() const;
  // Creates an empty file when none exists.
  FileResult Create();
  // Whole records in the file.
  FileResult Count(uint32_t& count);
  // Record n (1-based) into out (recordSize bytes); ERANGE beyond the last whole record.
  FileResult Read(uint32_t n, uint8_t* out);
  // Every whole record, in file order.
  FileResult ReadAll(std::vector<uint8_t>& out, uint32_t& count);
  // Every whole record, in file order, for a scan (see RecordView).
  FileResult View(RecordView& out);
  // Records numbers[i] (1-based) into out + i * recordSize, with one open; consecutive numbers
  // are read together. ERANGE when one lies beyond the last whole record.
  FileResult ReadEach(std::span<const uint32_t> numbers, uint8_t* out);
  // Record n in place; n = count + 1 appends. Flushed before it returns.
  FileResult Write(uint32_t n, const uint8_t* record);
  // Record numbers[i] in place from records + i * recordSize, each; a number one behind the end
  // appends. One flush for all of them, before it returns.
  FileResult WriteEach(std::span<const uint32_t> numbers, const uint8_t* records);
  // A record behind the last whole one (a partial tail is overwritten); its number in *number.
  FileResult Append(const uint8_t* record, uint32_t* number = nullptr);
  // Whole records behind the last whole one, with one flush; the number of the first in *first.
  FileResult AppendAll(std::string_view records, uint32_t* first = nullptr);
  // Cuts the file back to its first count records, flushed; takes back a failed append.
  FileResult Truncate(uint32_t count);
  // Write, for a save that must leave nothing behind when it fails: a write that failed at its
  // flush may be in the file all the same, so the old record is written again, or an append is
  // cut off. *mayStand (when given) is set when that failed too: record n may then hold the
  // new bytes, the old ones or a part of them.
  FileResult WriteOrTakeBack(uint32_t n, const uint8_t* record, bool* mayStand = nullptr);
  // Replaces the whole file by these records (temporary file, flush, rename).
  FileResult ReplaceAll(std::string_view records);

 private:
  FileResult Fail(FileOp op, int err) const;

  std::string path_;
  size_t size_;
};

}  // namespace quend
