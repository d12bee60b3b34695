#pragma once
// The two current books of the mail log, incoming and outgoing, and the operations on their
// letters. The books are never held open: every operation opens its file and closes it again.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "mail/mail_record.h"
#include "shared/application.h"
#include "shared/file_result.h"

namespace quend {

// A search reaches at most this many letters of a book.
inline constexpr uint32_t kMailSearchLimit = 5000;

class MailBooks {
 public:
  explicit MailBooks(Application& app) : app_(app) {}

  // Start-up: this year's names (or the books the settings keep), each book restored from its
  // copy or created empty when it is missing.
  void OpenBooks();
  // The current book of a kind (20 or 21), a file name in the program directory.
  const std::string& Name(uint16_t kind) const;
  std::string Path(uint16_t kind) const { return app_.ProgramDir() + Name(kind); }

  // Letters in the current book of the kind; 0 when it cannot be read.
  uint32_t Count(uint16_t kind) const;
  // The letter at mail.recordNo of the book of mail.kind, plain. Fails for a number outside
  // the book and for a book that cannot be read; the buffer is unchanged then.
  FileResult Read(MailRecord& mail) const;
  // At mail.recordNo; Count + 1 appends. A write that fails leaves the book as it was.
  FileResult Write(const MailRecord& mail);
  // A new letter for the end of the book, dated today; nothing is written.
  MailRecord New(uint16_t kind) const;
  // The first kMailSearchLimit letters of the book as stored, read in one go.
  FileResult ReadStored(uint16_t kind, std::vector<uint8_t>& bytes, uint32_t& count) const;

  // The years from 1995 to 2079 that have an incoming or an outgoing book, ascending.
  std::vector<std::string> ListBooks() const;
  // The books of a year ("1997") become the current ones until the program ends or the books
  // change again; a missing one is created empty. The settings keep their names.
  FileResult SelectBooks(std::string_view year);
  // The current books as the settings name them.
  void UseSettingsBooks();

 private:
  std::string ChooseStartName(const char* key, const char* prefix);

  Application& app_;
  std::string incoming_ = "poe1995.dat";
  std::string outgoing_ = "poa1995.dat";
};

}  // namespace quend
