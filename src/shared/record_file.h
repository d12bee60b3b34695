#pragma once
// The one record-file helper of every book: fixed-size records without a header, addressed by
// 1-based number. Every operation opens and closes the file; a write is on the disk before it
// reports success. Nothing read from the disk is trusted: a partial last record is not counted.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace quend {

enum class FileStatus { kOk, kMissing, kError };

class RecordFile {
 public:
  RecordFile(std::string path, size_t recordSize);

  const std::string& path() const { return path_; }
  size_t recordSize() const { return size_; }
  // The reason of the last failure (strerror text), for the message that names the file.
  const std::string& lastError() const { return error_; }

  bool Exists() const;
  // Creates an empty file when none exists.
  FileStatus Create();
  // Whole records in the file.
  FileStatus Count(uint32_t& count);
  // Record n (1-based) into out (recordSize bytes); kError beyond the last whole record.
  FileStatus Read(uint32_t n, uint8_t* out);
  // Every whole record, in file order.
  FileStatus ReadAll(std::vector<uint8_t>& out, uint32_t& count);
  // Record n in place; n = count + 1 appends. Flushed before it returns.
  FileStatus Write(uint32_t n, const uint8_t* record);
  // A record behind the last whole one (a partial tail is overwritten); its number in *number.
  FileStatus Append(const uint8_t* record, uint32_t* number = nullptr);
  // Replaces the whole file by these records (temporary file, flush, rename).
  FileStatus ReplaceAll(std::string_view records);

 private:
  FileStatus Fail(int err);

  std::string path_;
  size_t size_;
  std::string error_;
};

}  // namespace quend
