#include "mail/mail_books.h"

#include <sys/stat.h>

#include <array>
#include <cerrno>

#include "platform/ansi_text.h"
#include "shared/backup.h"
#include "shared/date_time.h"
#include "shared/file_messages.h"
#include "shared/record_file.h"

namespace quend {

namespace {

constexpr const char* kIncomingKey = "Postein_File";
constexpr const char* kOutgoingKey = "Postaus_File";
constexpr const char* kIncomingPrefix = "poe";
constexpr const char* kOutgoingPrefix = "poa";
constexpr size_t kNameLimit = 12;
constexpr int kFirstYear = 1995;
constexpr int kLastYear = 2079;

bool FileThere(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool IsOutgoing(uint16_t kind) {
  return kind == kMailOutgoing;
}

}  // namespace

const std::string& MailBooks::Name(uint16_t kind) const {
  return IsOutgoing(kind) ? outgoing_ : incoming_;
}

std::string MailBooks::ChooseStartName(const char* key, const char* prefix) {
  const std::string thisYear = prefix + std::to_string(app_.platform().clock().Now().year) + ".dat";
  std::string name = app_.ini().ReadString("Quend", key, thisYear, kNameLimit);
  if (!IsMailBookName(name, prefix)) {
    // The name is joined to the program directory and its book is copied to a backup: only a
    // mail book's name may stand there. This year's book takes its place in the settings.
    app_.platform().MessageBox("Der Name des Postbuchs in quend.ini ist ungültig:\r"_ansi +
                                   std::string(key) + "=" + name + "\rEs wird das Buch " +
                                   thisYear + " genutzt.",
                               kErrorCaption, MbIcon::kStop);
    name = thisYear;
  }
  // A missing key is created with this year's book; a key naming another book keeps it from
  // one year to the next. A key that cannot be written is tried again at the next start.
  if (name == thisYear) (void)app_.ini().WriteString("Quend", key, name);
  return name;
}

void MailBooks::OpenBooks() {
  incoming_ = ChooseStartName(kIncomingKey, kIncomingPrefix);
  outgoing_ = ChooseStartName(kOutgoingKey, kOutgoingPrefix);
  const std::array<std::pair<const std::string*, const char*>, 2> books = {
      {{&incoming_, "poste.bak"}, {&outgoing_, "posta.bak"}}};
  for (const auto& [name, backup] : books)
    RestoreDataFile(app_, *name, backup, RecoveryMessages(*name));
}

uint32_t MailBooks::Count(uint16_t kind) const {
  uint32_t count = 0;
  RecordFile file(Path(kind), kMailRecordSize);
  if (!file.Count(count).ok()) return 0;
  return count;
}

FileResult MailBooks::Read(MailRecord& mail) const {
  RecordFile file(Path(mail.kind), kMailRecordSize);
  if (mail.recordNo < 1) return FileResult::Failed(FileOp::kRead, file.path(), ERANGE);
  uint8_t bytes[kMailRecordSize];
  if (FileResult r = file.Read(static_cast<uint32_t>(mail.recordNo), bytes); !r.ok()) return r;
  MailRecord read = DecodeMail(bytes);
  // The position decides, whatever the stored number and kind say.
  read.recordNo = mail.recordNo;
  read.kind = mail.kind;
  mail = read;
  return {};
}

FileResult MailBooks::Write(const MailRecord& mail) {
  RecordFile file(Path(mail.kind), kMailRecordSize);
  if (mail.recordNo < 1) return FileResult::Failed(FileOp::kWrite, file.path(), ERANGE);
  uint8_t bytes[kMailRecordSize];
  EncodeMail(mail, bytes);
  // A letter reported as not saved is not in the book either.
  return file.WriteOrTakeBack(static_cast<uint32_t>(mail.recordNo), bytes);
}

MailRecord MailBooks::New(uint16_t kind) const {
  MailRecord mail;
  mail.kind = kind;
  mail.recordNo = static_cast<int32_t>(Count(kind) + 1);
  mail.eingang = TodayText(app_.platform().clock());
  return mail;
}

FileResult MailBooks::ReadStored(uint16_t kind, std::vector<uint8_t>& bytes,
                                 uint32_t& count) const {
  RecordFile file(Path(kind), kMailRecordSize);
  FileResult r = file.ReadAll(bytes, count);
  if (count > kMailSearchLimit) count = kMailSearchLimit;
  return r;
}

std::vector<std::string> MailBooks::ListBooks() const {
  std::vector<std::string> years;
  for (int year = kFirstYear; year <= kLastYear; ++year) {
    const std::string y = std::to_string(year);
    if (FileThere(app_.ProgramDir() + kIncomingPrefix + y + ".dat") ||
        FileThere(app_.ProgramDir() + kOutgoingPrefix + y + ".dat"))
      years.push_back(y);
  }
  return years;
}

FileResult MailBooks::SelectBooks(std::string_view year) {
  const std::string in = kIncomingPrefix + std::string(year) + ".dat";
  const std::string out = kOutgoingPrefix + std::string(year) + ".dat";
  if (!IsMailBookName(in, kIncomingPrefix))
    return FileResult::Failed(FileOp::kCreate, app_.ProgramDir() + in, EINVAL);
  incoming_ = in;
  outgoing_ = out;
  FileResult first;
  for (uint16_t kind : {kMailIncoming, kMailOutgoing}) {
    RecordFile file(Path(kind), kMailRecordSize);
    if (file.Exists()) continue;
    if (FileResult r = file.Create(); !r.ok() && first.ok()) first = r;
  }
  return first;
}

void MailBooks::UseSettingsBooks() {
  // Only a mail book's name: a key changed to anything else while the program runs keeps the
  // book in use.
  auto fromSettings = [this](std::string& current, const char* key, const char* prefix,
                             const char* def) {
    std::string name = app_.ini().ReadString("Quend", key, def, kNameLimit);
    if (IsMailBookName(name, prefix)) current = name;
  };
  fromSettings(incoming_, kIncomingKey, kIncomingPrefix, "poe1995.dat");
  fromSettings(outgoing_, kOutgoingKey, kOutgoingPrefix, "poa1995.dat");
}

}  // namespace quend
