/*
 * Keeps records of one fixed size back to back in a file, numbered from 1: record n starts at byte
 * (n - 1) * size, and the count follows from the file's length. An overwrite that a cut of power
 * could tear is first laid down in a redo record beside the file. WriteEach makes it and removes
 * it once the records are flushed; FinishInterruptedRecordWrite replays one left behind and has to
 * run before the file is used again. A RecordView holds a mapping or a copy of the records for
 * reading.
 */
#include "shared/record_file.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <vector>

#include "shared/file_calls.h"
#include "shared/save_file.h"

namespace quend {

namespace {

// Closes on every path; a failing close counts as a failed operation.
class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return fd_; }
  // The number is forgotten before the call, so the destructor does not close it a second time,
  // even after a failure.
  bool Close() {
    int fd = fd_;
    fd_ = -1;
    return ::close(fd) == 0;
  }

 private:
  int fd_;
};

// Reads exactly size bytes or fails, asking again when pread gives less. The end of the file is a
// failure too, one for which pread sets no errno; hence the callers' EIO where errno is 0.
bool ReadAt(int fd, uint8_t* out, size_t size, off_t offset) {
  size_t done = 0;
  while (done < size) {
    ssize_t n = pread(fd, out + done, size - done, offset + static_cast<off_t>(done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

bool WriteAt(int fd, const uint8_t* data, size_t size, off_t offset) {
  size_t done = 0;
  while (done < size) {
    ssize_t n = FilePwrite(fd, data + done, size - done, offset + static_cast<off_t>(done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n == 0) errno = ENOSPC;
      return false;
    }
    done += static_cast<size_t>(n);
  }
  return true;
}

constexpr off_t kSector = 512;
constexpr char kRedoMagic[4] = {'Q', 'R', 'D', 'O'};
constexpr size_t kRedoHead = 12;  // magic, record size, record count
constexpr size_t kRedoTail = 4;   // checksum

// Lowest byte first whatever the machine's own order, as GetU32 expects: 0x01020304 goes out as 04
// 03 02 01.
void PutU32(std::string& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

uint32_t GetU32(const std::string& in, size_t at) {
  uint32_t v = 0;
  for (int i = 0; i < 4; ++i)
    v |= static_cast<uint32_t>(static_cast<uint8_t>(in[at + i])) << (8 * i);
  return v;
}

// FNV-1a: a torn or cut redo record must not pass for a whole one.
uint32_t Checksum(const std::string& bytes, size_t size) {
  uint32_t h = 2166136261u;
  for (size_t i = 0; i < size; ++i) {
    h ^= static_cast<uint8_t>(bytes[i]);
    h *= 16777619u;
  }
  return h;
}

// Whether record n, counted from 1, has bytes in more than one sector. With 200-byte records,
// record 1 covers bytes 0 to 199 in sector 0, while record 3 covers 400 to 599 in sectors 0 and 1.
bool AcrossSectors(uint32_t n, size_t size) {
  const off_t start = static_cast<off_t>((n - 1) * static_cast<uint64_t>(size));
  return start / kSector != (start + static_cast<off_t>(size) - 1) / kSector;
}

// Removes the redo record for good: a write that failed must not be finished by the next
// start. Nothing to remove is no failure.
void DropRedo(const std::string& redo) {
  if (FileUnlink(redo.c_str()) == 0) (void)SyncFolderOf(redo);
}

}  // namespace

// A hidden neighbour in the same folder: data/a.dat gives data/.a.dat.redo. The writer and the
// replay both take the name from here.
std::string RedoRecordPath(const std::string& path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return "." + path + ".redo";
  return path.substr(0, slash + 1) + "." + path.substr(slash + 1) + ".redo";
}

// Replays and removes the redo record of a write that was cut off. Being cut off here does no
// harm: the redo record stays until the records are flushed, and writing the same bytes again
// changes nothing. No redo record is success.
FileResult FinishInterruptedRecordWrite(const std::string& path) {
  const std::string redo = RedoRecordPath(path);
  Fd in(open(redo.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
  if (in.get() < 0) {
    if (errno == ENOENT) return {};
    return FileResult::Failed(FileOp::kRead, redo, errno);
  }
  struct stat st;
  if (fstat(in.get(), &st) != 0) return FileResult::Failed(FileOp::kRead, redo, errno);
  if (!S_ISREG(st.st_mode)) return {};  // not ours: left alone
  std::string bytes(static_cast<size_t>(st.st_size), '\0');
  if (!bytes.empty() &&
      !ReadAt(in.get(), reinterpret_cast<uint8_t*>(bytes.data()), bytes.size(), 0))
    return FileResult::Failed(FileOp::kRead, redo, errno ? errno : EIO);
  in.Close();
  bool whole = bytes.size() >= kRedoHead + kRedoTail &&
               std::equal(kRedoMagic, kRedoMagic + 4, bytes.begin()) &&
               GetU32(bytes, bytes.size() - kRedoTail) ==
                   Checksum(bytes, bytes.size() - kRedoTail);
  // Size and count are taken only where the checksum holds, and the length must fit them exactly:
  // two records of 600 bytes need 12 + 2 * 604 + 4 = 1224 bytes. A redo record that fails is
  // removed below without a replay.
  const size_t size = whole ? GetU32(bytes, 4) : 0, count = whole ? GetU32(bytes, 8) : 0;
  whole = whole && size > 0 && bytes.size() == kRedoHead + count * (4 + size) + kRedoTail;
  if (whole && count > 0) {
    Fd fd(open(path.c_str(), O_RDWR | O_CLOEXEC));
    if (fd.get() < 0) return FileResult::Failed(FileOp::kWrite, path, errno);
    if (fstat(fd.get(), &st) != 0) return FileResult::Failed(FileOp::kWrite, path, errno);
    // Only records written over are in a redo record: one beyond the end is no record of
    // this file, and nothing is written there.
    const uint64_t records = static_cast<uint64_t>(st.st_size) / size;
    for (size_t i = 0; i < count; ++i) {
      const size_t at = kRedoHead + i * (4 + size);
      const uint32_t n = GetU32(bytes, at);
      if (n < 1 || n > records) continue;
      if (!WriteAt(fd.get(), reinterpret_cast<const uint8_t*>(bytes.data() + at + 4), size,
                   static_cast<off_t>((n - 1) * static_cast<uint64_t>(size))))
        return FileResult::Failed(FileOp::kWrite, path, errno);
    }
    // The records must be on the disk before the redo record goes; after a failure up to here it
    // stays for another try.
    if (FileDataSync(fd.get()) != 0) return FileResult::Failed(FileOp::kWrite, path, errno);
    if (!fd.Close()) return FileResult::Failed(FileOp::kWrite, path, errno);
  }
  if (FileUnlink(redo.c_str()) != 0 && errno != ENOENT)
    return FileResult::Failed(FileOp::kWrite, redo, errno);
  if (int err = SyncFolderOf(redo)) return FileResult::Failed(FileOp::kWrite, redo, err);
  return {};
}

// recordSize must not be 0: the counts below divide by it.
RecordFile::RecordFile(std::string path, size_t recordSize)
    : path_(std::move(path)), size_(recordSize) {}

FileResult RecordFile::Fail(FileOp op, int err) const {
  return FileResult::Failed(op, path_, err);
}

bool RecordFile::Exists() const {
  struct stat st;
  return stat(path_.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Without O_TRUNC or O_EXCL, a file that is already there is opened and keeps its records.
FileResult RecordFile::Create() {
  Fd fd(open(path_.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644));
  if (fd.get() < 0) return Fail(FileOp::kCreate, errno);
  if (FileSync(fd.get()) != 0) return Fail(FileOp::kCreate, errno);
  if (!fd.Close()) return Fail(FileOp::kCreate, errno);
  // The new name is in the folder only once the folder is on the disk too.
  if (int err = SyncFolderOf(path_)) return Fail(FileOp::kCreate, err);
  return FileResult{};
}

// Counts whole records only: 1000 bytes with 300-byte records give 3, and the last 100 bytes are
// ignored. A larger count is held at UINT32_MAX.
FileResult RecordFile::Count(uint32_t& count) {
  count = 0;
  struct stat st;
  if (stat(path_.c_str(), &st) != 0) return Fail(FileOp::kRead, errno);
  if (!S_ISREG(st.st_mode)) return Fail(FileOp::kRead, EISDIR);
  uint64_t n = static_cast<uint64_t>(st.st_size) / size_;
  count = n > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(n);
  return FileResult{};
}

FileResult RecordFile::Read(uint32_t n, uint8_t* out) {
  Fd fd(open(path_.c_str(), O_RDONLY | O_CLOEXEC));
  if (fd.get() < 0) return Fail(FileOp::kRead, errno);
  struct stat st;
  if (fstat(fd.get(), &st) != 0) return Fail(FileOp::kRead, errno);
  if (!S_ISREG(st.st_mode)) return Fail(FileOp::kRead, EISDIR);  // a folder holds no records
  uint64_t count = static_cast<uint64_t>(st.st_size) / size_;
  if (n < 1 || n > count) return Fail(FileOp::kRead, ERANGE);
  if (!ReadAt(fd.get(), out, size_, static_cast<off_t>((n - 1) * static_cast<uint64_t>(size_))))
    return Fail(FileOp::kRead, errno ? errno : EIO);
  return FileResult{};
}

FileResult RecordFile::ReadAll(std::vector<uint8_t>& out, uint32_t& count) {
  out.clear();
  count = 0;
  Fd fd(open(path_.c_str(), O_RDONLY | O_CLOEXEC));
  if (fd.get() < 0) return Fail(FileOp::kRead, errno);
  struct stat st;
  if (fstat(fd.get(), &st) != 0) return Fail(FileOp::kRead, errno);
  if (!S_ISREG(st.st_mode)) return Fail(FileOp::kRead, EISDIR);  // a folder holds no records
  uint64_t n = static_cast<uint64_t>(st.st_size) / size_;
  out.resize(n * size_);
  if (!out.empty() && !ReadAt(fd.get(), out.data(), out.size(), 0)) {
    // The file shrank while we read it: keep what came whole.
    out.clear();
    return Fail(FileOp::kRead, errno ? errno : EIO);
  }
  count = static_cast<uint32_t>(n);
  return FileResult{};
}

RecordView::RecordView(RecordView&& other) noexcept { *this = std::move(other); }

RecordView& RecordView::operator=(RecordView&& other) noexcept {
  if (this == &other) return *this;
  Release();
  copy_ = std::move(other.copy_);
  mapped_ = other.mapped_;
  count_ = other.count_;
  size_ = other.size_;
  // A mapping is taken over by its address, a copy through this object's own vector. The other
  // side is emptied next, or both would unmap the same memory.
  data_ = mapped_ ? other.data_ : copy_.data();
  other.data_ = nullptr;
  other.mapped_ = 0;
  other.count_ = 0;
  return *this;
}

RecordView::~RecordView() { Release(); }

// mapped_ tells the two kinds apart: above 0, data_ is a mapping of that many bytes; at 0 it is
// null or points into copy_ and must not go to munmap.
void RecordView::Release() {
  if (mapped_) munmap(const_cast<uint8_t*>(data_), mapped_);
  data_ = nullptr;
  mapped_ = 0;
  count_ = 0;
  copy_.clear();
}

// Maps the file where that works and reads it into copy_ where it does not. The mapping outlives
// the descriptor, which is closed on return. What out held before is gone even when the call
// fails.
FileResult RecordFile::View(RecordView& out) {
  out.Release();
  out.size_ = size_;
  Fd fd(open(path_.c_str(), O_RDONLY | O_CLOEXEC));
  if (fd.get() < 0) return Fail(FileOp::kRead, errno);
  struct stat st;
  if (fstat(fd.get(), &st) != 0) return Fail(FileOp::kRead, errno);
  if (!S_ISREG(st.st_mode)) return Fail(FileOp::kRead, EISDIR);  // a folder holds no records
  const uint64_t n = static_cast<uint64_t>(st.st_size) / size_;
  // mmap refuses a length of 0, so no whole record means an empty view and success.
  if (n == 0) return FileResult{};
  const size_t bytes = static_cast<size_t>(n * size_);
  void* at = mmap(nullptr, bytes, PROT_READ, MAP_PRIVATE, fd.get(), 0);
  if (at != MAP_FAILED) {
    out.data_ = static_cast<const uint8_t*>(at);
    out.mapped_ = bytes;
    out.count_ = static_cast<uint32_t>(n);
    return FileResult{};
  }
  out.copy_.resize(bytes);
  if (!ReadAt(fd.get(), out.copy_.data(), bytes, 0)) {
    out.copy_.clear();
    return Fail(FileOp::kRead, errno ? errno : EIO);
  }
  out.data_ = out.copy_.data();
  out.count_ = static_cast<uint32_t>(n);
  return FileResult{};
}

// Fills out in the order of numbers and reads each run of consecutive ones at once: 4, 5, 6, 9
// becomes a read of three records and a read of one. Unsorted or repeated numbers only shorten the
// runs. After a failure out may be partly filled.
FileResult RecordFile::ReadEach(std::span<const uint32_t> numbers, uint8_t* out) {
  if (numbers.empty()) return FileResult{};
  Fd fd(open(path_.c_str(), O_RDONLY | O_CLOEXEC));
  if (fd.get() < 0) return Fail(FileOp::kRead, errno);
  struct stat st;
  if (fstat(fd.get(), &st) != 0) return Fail(FileOp::kRead, errno);
  if (!S_ISREG(st.st_mode)) return Fail(FileOp::kRead, EISDIR);
  uint64_t count = static_cast<uint64_t>(st.st_size) / size_;
  for (size_t i = 0; i < numbers.size();) {
    size_t run = 1;
    while (i + run < numbers.size() && numbers[i + run] == numbers[i] + run) ++run;
    // The run's last number is checked as well: with 5 records, the run 4, 5, 6 gives 4 + 3 - 1 =
    // 6 and is refused.
    if (numbers[i] < 1 || numbers[i] + run - 1 > count) return Fail(FileOp::kRead, ERANGE);
    if (!ReadAt(fd.get(), out + i * size_, run * size_,
                static_cast<off_t>((numbers[i] - 1) * static_cast<uint64_t>(size_))))
      return Fail(FileOp::kRead, errno ? errno : EIO);
    i += run;
  }
  return FileResult{};
}

FileResult RecordFile::Write(uint32_t n, const uint8_t* record) {
  return WriteEach(std::span<const uint32_t>(&n, 1), record);
}

// The order matters: check every number, put the redo record in place, write the records, flush
// them, remove the redo record. Otherwise a torn record could be left with nothing to repair it
// from.
FileResult RecordFile::WriteEach(std::span<const uint32_t> numbers, const uint8_t* records) {
  if (numbers.empty()) return FileResult{};
  Fd fd(open(path_.c_str(), O_RDWR | O_CLOEXEC));
  if (fd.get() < 0) return Fail(FileOp::kWrite, errno);
  struct stat st;
  if (fstat(fd.get(), &st) != 0) return Fail(FileOp::kWrite, errno);
  if (!S_ISREG(st.st_mode)) return Fail(FileOp::kWrite, EISDIR);  // a folder holds no records
  uint64_t count = static_cast<uint64_t>(st.st_size) / size_;
  for (uint32_t n : numbers)
    if (n < 1 || n > count + 1) return Fail(FileOp::kWrite, ERANGE);
  // Records written over whose changed bytes lie across a sector go to the redo record first:
  // torn at any sector, a record whose changes lie in one sector is the old or the new one.
  // One appended needs none: a torn one is a partial tail, which no reader counts.
  std::string redo;
  std::vector<uint8_t> old(size_);
  for (size_t i = 0; i < numbers.size(); ++i) {
    if (numbers[i] > count || !AcrossSectors(numbers[i], size_)) continue;
    const uint8_t* record = records + i * size_;
    const off_t start = static_cast<off_t>((numbers[i] - 1) * static_cast<uint64_t>(size_));
    if (ReadAt(fd.get(), old.data(), size_, start)) {
      // Narrows the record to its changed bytes, from first up to but not including last. With
      // 200-byte records, record 3 starts at 400: changes in its bytes 100 to 120 lie at 500 to
      // 520, in sectors 0 and 1, and need the redo record; changes in bytes 0 to 50 stay in sector
      // 0 and do not.
      size_t first = 0, last = size_;
      while (first < size_ && old[first] == record[first]) ++first;
      while (last > first && old[last - 1] == record[last - 1]) --last;
      if (first == last) continue;  // nothing changes
      if ((start + static_cast<off_t>(first)) / kSector ==
          (start + static_cast<off_t>(last) - 1) / kSector)
        continue;
    }
    if (redo.empty()) redo.assign(kRedoMagic, 4).append(8, '\0');
    PutU32(redo, numbers[i]);
    redo.append(reinterpret_cast<const char*>(record), size_);
  }
  const std::string redoPath = RedoRecordPath(path_);
  if (!redo.empty()) {
    const uint32_t entries = static_cast<uint32_t>((redo.size() - kRedoHead) / (4 + size_));
    for (int i = 0; i < 4; ++i) {
      redo[4 + i] = static_cast<char>((size_ >> (8 * i)) & 0xFF);
      redo[8 + i] = static_cast<char>((entries >> (8 * i)) & 0xFF);
    }
    // The checksum covers everything before it, so it can only be added once size and count are
    // filled in.
    PutU32(redo, Checksum(redo, redo.size()));
    // Must succeed before the first record is overwritten; when it fails, the record file itself
    // is still as it was.
    if (FileResult r = ReplaceFile(redoPath, redo); !r.ok()) {
      DropRedo(redoPath);
      return Fail(FileOp::kWrite, r.err);
    }
  }
  // err is passed by value, so the calls made in DropRedo cannot change the errno that is
  // reported.
  auto failed = [&](int err) {
    // The records may be torn now; the caller puts the old ones back or tells the failure.
    if (!redo.empty()) DropRedo(redoPath);
    return Fail(FileOp::kWrite, err);
  };
  for (size_t i = 0; i < numbers.size(); ++i) {
    if (!WriteAt(fd.get(), records + i * size_, size_,
                 static_cast<off_t>((numbers[i] - 1) * static_cast<uint64_t>(size_))))
      return failed(errno);
    // A record just appended moves the end for the next number.
    if (numbers[i] == count + 1) ++count;
  }
  if (FileDataSync(fd.get()) != 0) return failed(errno);
  if (!fd.Close()) return failed(errno);
  // The records are on the disk. Should the removal not reach it before a cut of power, the
  // next start writes the same bytes again, which is harmless: a later write over the same
  // records, and a replacement of the file, flush this folder (and the removal) first.
  if (!redo.empty()) (void)FileUnlink(redoPath.c_str());
  return FileResult{};
}

FileResult RecordFile::Append(const uint8_t* record, uint32_t* number) {
  return AppendAll(std::string_view(reinterpret_cast<const char*>(record), size_), number);
}

// Takes whole records only. On success first receives the number of the first new one: with 10
// records in the file it is 11, even when records is empty.
FileResult RecordFile::AppendAll(std::string_view records, uint32_t* first) {
  if (records.size() % size_ != 0) return Fail(FileOp::kWrite, EINVAL);
  uint32_t count = 0;
  if (FileResult s = Count(count); !s.ok()) return s;
  const uint64_t added = records.size() / size_;
  // Count holds an oversized file at UINT32_MAX, so adding even one record to it is refused here
  // too.
  if (count + added > UINT32_MAX) return Fail(FileOp::kWrite, EFBIG);
  if (added == 0) {
    if (first) *first = count + 1;
    return FileResult{};
  }
  Fd fd(open(path_.c_str(), O_RDWR | O_CLOEXEC));
  if (fd.get() < 0) return Fail(FileOp::kWrite, errno);
  // Behind the last whole record: a partial tail is overwritten.
  if (!WriteAt(fd.get(), reinterpret_cast<const uint8_t*>(records.data()), records.size(),
               static_cast<off_t>(count * static_cast<uint64_t>(size_))))
    return Fail(FileOp::kWrite, errno);
  if (FileDataSync(fd.get()) != 0) return Fail(FileOp::kWrite, errno);
  if (!fd.Close()) return Fail(FileOp::kWrite, errno);
  if (first) *first = count + 1;
  return FileResult{};
}

// Cuts the file behind count whole records, so a partial tail goes as well.
FileResult RecordFile::Truncate(uint32_t count) {
  Fd fd(open(path_.c_str(), O_RDWR | O_CLOEXEC));
  if (fd.get() < 0) return Fail(FileOp::kWrite, errno);
  if (FileTruncate(fd.get(), static_cast<off_t>(count * static_cast<uint64_t>(size_))) != 0)
    return Fail(FileOp::kWrite, errno);
  if (FileDataSync(fd.get()) != 0) return Fail(FileOp::kWrite, errno);
  if (!fd.Close()) return Fail(FileOp::kWrite, errno);
  return FileResult{};
}

// Writes record n and, if that fails, undoes it: an overwritten record gets its old bytes back,
// read beforehand, and an appended one is cut off again. The write's own failure is returned even
// when the undoing worked; mayStand becomes true only when that failed too, and the file may then
// hold some of the new record.
FileResult RecordFile::WriteOrTakeBack(uint32_t n, const uint8_t* record, bool* mayStand) {
  if (mayStand) *mayStand = false;
  uint32_t count = 0;
  if (FileResult r = Count(count); !r.ok()) return Fail(FileOp::kWrite, r.err);
  if (n < 1 || n > static_cast<uint64_t>(count) + 1) return Fail(FileOp::kWrite, ERANGE);
  std::vector<uint8_t> old;
  if (n <= count) {
    old.resize(size_);
    if (FileResult r = Read(n, old.data()); !r.ok()) return Fail(FileOp::kWrite, r.err);
  }
  FileResult w = Write(n, record);
  if (w.ok()) return w;
  FileResult back = old.empty() ? Truncate(count) : Write(n, old.data());
  if (!back.ok() && mayStand) *mayStand = true;
  return w;
}

// The caller passes whole records: the length is not checked here, and Count would ignore a
// remainder shorter than one record.
FileResult RecordFile::ReplaceAll(std::string_view records) {
  return ReplaceFile(path_, records);
}

}  // namespace quend
