/*
 * Keeps the names of the two current mail files and sends each operation on a letter to one of
 * them by the letter's kind. Start-up, a change of year and a return to the settings replace the
 * names; the reading and writing methods look them up through Path on each call, so a change takes
 * effect at once. OpenFiles has to run first, or the operations go to the 1995 files named as
 * initial values.
 */
#include "mail/mail_files.h"

#include <sys/stat.h>

#include <array>
#include <cerrno>

#include "shared/date_time.h"
#include "shared/record_file.h"

namespace quend {

namespace {

constexpr const char* kIncomingPrefix = "poe";
constexpr const char* kOutgoingPrefix = "poa";
constexpr int kFirstYear = 1995;
constexpr int kLastYear = 2079;

// A directory of that name, or a path stat cannot reach, counts as not there.
bool FileThere(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool IsOutgoing(uint16_t kind) {
  return kind == kMailOutgoing;
}

}  // namespace

const std::string& MailFiles::Name(uint16_t kind) const {
  return IsOutgoing(kind) ? outgoing_ : incoming_;
}

// The clock is asked on each call: in 1997 the incoming name is "poe1997.dat".
std::string MailFiles::ThisYearsFile(uint16_t kind) const {
  return (IsOutgoing(kind) ? kOutgoingPrefix : kIncomingPrefix) +
         std::to_string(clock_.Now().year) + ".dat";
}

// Decides without changing any state. If the year is 1998, "poe1998.dat" is valid and stored,
// "poe1997.dat" is valid but left alone, and a name that is no mail file's is invalid and has its
// key stored anew.
MailFileChoice MailFiles::Choose(std::string_view setting, uint16_t kind) const {
  MailFileChoice choice;
  choice.setting = setting;
  const std::string thisYear = ThisYearsFile(kind);
  // The name is joined to the program directory and its file is copied to a backup: only a
  // mail file's name may stand there. This year's file takes its place.
  choice.invalid = !IsMailFileName(setting, IsOutgoing(kind) ? kOutgoingPrefix : kIncomingPrefix);
  choice.storeKey = choice.invalid || setting == thisYear;
  return choice;
}

MailOpenResult MailFiles::OpenFiles(std::string_view incomingSetting,
                                    std::string_view outgoingSetting) {
  MailOpenResult result;
  result.incoming = Choose(incomingSetting, kMailIncoming);
  result.outgoing = Choose(outgoingSetting, kMailOutgoing);
  incoming_ = result.incoming.invalid ? ThisYearsFile(kMailIncoming) : result.incoming.setting;
  outgoing_ = result.outgoing.invalid ? ThisYearsFile(kMailOutgoing) : result.outgoing.setting;
  // Both names must be set by now, because Path builds on them. Each kind has a backup name of its
  // own, the same for every year.
  result.incomingFile = RecoverDataFile(Path(kMailIncoming), programDir_ + "poste.bak");
  result.outgoingFile = RecoverDataFile(Path(kMailOutgoing), programDir_ + "posta.bak");
  return result;
}

uint32_t MailFiles::Count(uint16_t kind) const {
  uint32_t count = 0;
  RecordFile file(Path(kind), kMailRecordSize);
  if (!file.Count(count).ok()) return 0;
  return count;
}

FileResult MailFiles::Read(MailRecord& mail) const {
  RecordFile file(Path(mail.kind), kMailRecordSize);
  // Checked before the cast, which would turn -1 into 4294967295.
  if (mail.recordNo < 1) return FileResult::Failed(FileOp::kRead, file.path(), ERANGE);
  uint8_t bytes[kMailRecordSize];
  if (FileResult r = file.Read(static_cast<uint32_t>(mail.recordNo), bytes); !r.ok()) return r;
  // Decoded into a separate record so that the caller's letter stays untouched until nothing can
  // fail any more.
  MailRecord read = DecodeMail(bytes);
  // The position decides, whatever the stored number and kind say.
  read.recordNo = mail.recordNo;
  // Path goes by the kind, so a later Write of this letter returns to the file and position it
  // came from.
  read.kind = mail.kind;
  mail = read;
  return {};
}

FileResult MailFiles::Write(const MailRecord& mail) {
  RecordFile file(Path(mail.kind), kMailRecordSize);
  if (mail.recordNo < 1) return FileResult::Failed(FileOp::kWrite, file.path(), ERANGE);
  uint8_t bytes[kMailRecordSize];
  EncodeMail(mail, bytes);
  // A letter reported as not saved is not in the file either.
  return file.WriteOrTakeBack(static_cast<uint32_t>(mail.recordNo), bytes);
}

// With 12 letters in the file the new one gets number 13. The number is not reserved: a second
// call before the first letter is written gives 13 again.
MailRecord MailFiles::New(uint16_t kind) const {
  MailRecord mail;
  mail.kind = kind;
  mail.recordNo = static_cast<int32_t>(Count(kind) + 1);
  mail.eingang = TodayText(clock_);
  return mail;
}

FileResult MailFiles::ReadStored(uint16_t kind, std::vector<uint8_t>& bytes,
                                 uint32_t& count) const {
  RecordFile file(Path(kind), kMailRecordSize);
  FileResult r = file.ReadAll(bytes, count);
  // Only the count is cut, not the buffer: go by count, not by the size of bytes.
  if (count > kMailSearchLimit) count = kMailSearchLimit;
  return r;
}

std::vector<std::string> MailFiles::ListYears() const {
  std::vector<std::string> years;
  for (int year = kFirstYear; year <= kLastYear; ++year) {
    const std::string y = std::to_string(year);
    // The outgoing file is looked for only when the incoming one is missing, and a year with both
    // is listed once.
    if (FileThere(programDir_ + kIncomingPrefix + y + ".dat") ||
        FileThere(programDir_ + kOutgoingPrefix + y + ".dat"))
      years.push_back(y);
  }
  return years;
}

FileResult MailFiles::SelectYear(std::string_view year) {
  const std::string in = kIncomingPrefix + std::string(year) + ".dat";
  const std::string out = kOutgoingPrefix + std::string(year) + ".dat";
  // Stands before the assignments, so a refused year leaves the current files in use.
  if (!IsMailFileName(in, kIncomingPrefix))
    return FileResult::Failed(FileOp::kCreate, programDir_ + in, EINVAL);
  incoming_ = in;
  outgoing_ = out;
  // Holds the first failure while the loop goes on, so the other file is still created. The new
  // names stay current even then.
  FileResult first;
  for (uint16_t kind : {kMailIncoming, kMailOutgoing}) {
    RecordFile file(Path(kind), kMailRecordSize);
    // A file that is already there keeps its letters; only a missing one is created.
    if (file.Exists()) continue;
    if (FileResult r = file.Create(); !r.ok() && first.ok()) first = r;
  }
  return first;
}

void MailFiles::UseSettingsFiles(std::string_view incomingSetting,
                                 std::string_view outgoingSetting) {
  // Only a mail file's name: a key changed to anything else while the program runs keeps the
  // file in use.
  if (IsMailFileName(incomingSetting, kIncomingPrefix)) incoming_ = incomingSetting;
  // Each key is judged by its own prefix and apart from the other: "poe1997.dat" under the
  // outgoing key changes nothing, while a valid incoming name still takes effect.
  if (IsMailFileName(outgoingSetting, kOutgoingPrefix)) outgoing_ = outgoingSetting;
}

}  // namespace quend
