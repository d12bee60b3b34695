/*
 * Keeps the books as fixed-size records in one file and holds none of them in memory between
 * calls. Find, Delete and ReadAll, and Save when given a previous mark, read the whole file
 * through ReadRecords and walk it from the front. Changes go back as one record overwritten, one
 * appended or the whole file replaced.
 */
#include "catalogue/library_file.h"

#include "shared/file_messages.h"

namespace quend {

LibraryFile::LibraryFile(const std::string& programDir)
    : file_(programDir + kLibraryFileName, kBookRecordSize) {}

FileResult LibraryFile::ReadRecords(std::vector<uint8_t>& bytes, uint32_t& count) {
  FileResult r = file_.ReadAll(bytes, count);
  // Other failures go on to the caller, so that an unreadable file is not mistaken for an empty
  // library.
  if (r.missing()) {
    bytes.clear();
    count = 0;
    return {};
  }
  return r;
}

FileResult LibraryFile::Find(std::string_view signatur, BookRecord& book, bool& found) {
  found = false;
  std::vector<uint8_t> bytes;
  uint32_t count = 0;
  if (FileResult r = ReadRecords(bytes, count); !r.ok()) return r;
  for (uint32_t i = 0; i < count; ++i) {
    const uint8_t* record = bytes.data() + size_t{i} * kBookRecordSize;
    if (StoredSignatur(record) == signatur) {
      book = DecodeBook(record);
      found = true;
      break;
    }
  }
  return {};
}

FileResult LibraryFile::Save(const BookRecord& book, std::string_view previousSignatur) {
  uint8_t record[kBookRecordSize] = {};
  EncodeBook(book, record);
  if (!file_.Exists()) {
    if (FileResult r = file_.Create(); !r.ok()) return r;
  }
  if (!previousSignatur.empty()) {
    std::vector<uint8_t> bytes;
    uint32_t count = 0;
    if (FileResult r = ReadRecords(bytes, count); !r.ok()) return r;
    for (uint32_t i = 0; i < count; ++i) {
      // Records are numbered from 1 in the write: a match at i = 2 is written as record 3.
      if (StoredSignatur(bytes.data() + size_t{i} * kBookRecordSize) == previousSignatur)
        return file_.Write(i + 1, record);
    }
  }
  return file_.Append(record);
}

FileResult LibraryFile::Delete(std::string_view signatur, int* removed) {
  if (removed) *removed = 0;
  std::vector<uint8_t> bytes;
  uint32_t count = 0;
  if (FileResult r = ReadRecords(bytes, count); !r.ok()) return r;
  // The remaining books are copied as raw bytes, not decoded and encoded again, so they stay
  // exactly as stored.
  std::string kept;
  kept.reserve(bytes.size());
  int gone = 0;
  for (uint32_t i = 0; i < count; ++i) {
    const uint8_t* record = bytes.data() + size_t{i} * kBookRecordSize;
    if (StoredSignatur(record) == signatur)
      ++gone;
    else
      kept.append(reinterpret_cast<const char*>(record), kBookRecordSize);
  }
  if (gone == 0) return {};
  if (FileResult r = file_.ReplaceAll(kept); !r.ok()) return r;
  // The count is handed out only once the replacement has succeeded; after a failure the caller
  // still reads 0.
  if (removed) *removed = gone;
  return {};
}

FileResult LibraryFile::ReadAll(std::vector<BookRecord>& books) {
  books.clear();
  std::vector<uint8_t> bytes;
  uint32_t count = 0;
  if (FileResult r = ReadRecords(bytes, count); !r.ok()) return r;
  books.reserve(count);
  for (uint32_t i = 0; i < count; ++i)
    books.push_back(DecodeBook(bytes.data() + size_t{i} * kBookRecordSize));
  return {};
}

Recovery OpenLibrary(Application& app) {
  return RestoreDataFile(app, kLibraryFileName, kLibraryBackupName, RecoveryMessages("\rBIBO.DAT"));
}

}  // namespace quend
