#pragma once
// The two current mail files of the mail log, a year's incoming and outgoing letters, and the
// operations on their letters. The files are never held open: every operation opens its file
// and closes it again.
// The store shows nothing and writes no setting: the names come in from the settings keys, and
// what became of them goes back as a result for the layer to tell and to store (mail_settings.h).
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "mail/mail_record.h"
#include "platform/clock.h"
#include "shared/data_files.h"
#include "shared/file_result.h"

namespace quend {

// A search reaches at most this many letters of a mail file.
inline constexpr uint32_t kMailSearchLimit = 5000;

// A settings key's mail file name as the start found it.
struct MailFileChoice {
  std::string setting;   // the name the key holds
  bool invalid = false;  // no mail file's name of its kind: this year's file is used instead
  // The file in use is this year's: the key is to name it (a missing key, an invalid one). A
  // key naming another year's file keeps it from one year to the next.
  bool storeKey = false;
};

struct MailOpenResult {
  MailFileChoice incoming, outgoing;
  RecoveryOutcome incomingFile, outgoingFile;
};

class MailFiles {
 public:
  // programDir ends with its separator; the clock gives this year's files and the date of a
  // new letter.
  MailFiles(std::string programDir, const Clock& clock)
      : programDir_(std::move(programDir)), clock_(clock) {}

  // "poe" or "poa", the current year, ".dat": the default of the settings keys.
  std::string ThisYearsFile(uint16_t kind) const;
  // Start-up with the names the settings keys hold (read with ThisYearsFile as the default, at
  // most 12 characters): these files become current, an invalid name gives this year's file,
  // and each file is restored from its copy or created empty when it is missing.
  MailOpenResult OpenFiles(std::string_view incomingSetting, std::string_view outgoingSetting);
  // The current mail file of a kind (20 or 21), a file name in the program directory.
  const std::string& Name(uint16_t kind) const;
  std::string Path(uint16_t kind) const { return programDir_ + Name(kind); }

  // Letters in the current file of the kind; 0 when it cannot be read.
  uint32_t Count(uint16_t kind) const;
  // The letter at mail.recordNo of the file of mail.kind, plain. Fails for a number outside
  // the file and for a file that cannot be read; the buffer is unchanged then.
  FileResult Read(MailRecord& mail) const;
  // At mail.recordNo; Count + 1 appends. A write that fails leaves the file as it was.
  FileResult Write(const MailRecord& mail);
  // A new letter for the end of the file, dated today; nothing is written.
  MailRecord New(uint16_t kind) const;
  // The first kMailSearchLimit letters of the file as stored, read in one go.
  FileResult ReadStored(uint16_t kind, std::vector<uint8_t>& bytes, uint32_t& count) const;

  // The years from 1995 to 2079 that have an incoming or an outgoing mail file, ascending.
  std::vector<std::string> ListYears() const;
  // The mail files of a year ("1997") become the current ones until the program ends or the
  // year changes again; a missing one is created empty. The settings keep their names.
  FileResult SelectYear(std::string_view year);
  // The current files as the settings keys name them (with the literal defaults poe1995.dat and
  // poa1995.dat); a key that names no mail file keeps the file in use.
  void UseSettingsFiles(std::string_view incomingSetting, std::string_view outgoingSetting);

 private:
  MailFileChoice Choose(std::string_view setting, uint16_t kind) const;

  std::string programDir_;
  const Clock& clock_;
  std::string incoming_ = "poe1995.dat";
  std::string outgoing_ = "poa1995.dat";
};

}  // namespace quend
