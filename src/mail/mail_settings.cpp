#include "mail/mail_settings.h"

#include <string>

#include "platform/ansi_text.h"
#include "shared/backup.h"
#include "shared/file_messages.h"

namespace quend {

namespace {

constexpr const char* kIncomingKey = "Postein_File";
constexpr const char* kOutgoingKey = "Postaus_File";
constexpr size_t kBookNameLimit = 12;

void TellAndStore(Application& app, const MailBookChoice& choice, const char* key,
                  const std::string& inUse) {
  if (choice.invalid)
    app.platform().MessageBox("Der Name des Postbuchs in quend.ini ist ungültig:\r"_ansi +
                                  std::string(key) + "=" + choice.setting + "\rEs wird das Buch " +
                                  inUse + " genutzt.",
                              kErrorCaption, MbIcon::kStop);
  // A key that cannot be written is tried again at the next start.
  if (choice.storeKey) (void)app.ini().WriteString("Quend", key, inUse);
}

}  // namespace

void OpenMailBooks(Application& app, MailBooks& books) {
  const IniFile& ini = app.ini();
  MailOpenResult r = books.OpenBooks(
      ini.ReadString("Quend", kIncomingKey, books.ThisYearsBook(kMailIncoming), kBookNameLimit),
      ini.ReadString("Quend", kOutgoingKey, books.ThisYearsBook(kMailOutgoing), kBookNameLimit));
  TellAndStore(app, r.incoming, kIncomingKey, books.Name(kMailIncoming));
  TellAndStore(app, r.outgoing, kOutgoingKey, books.Name(kMailOutgoing));
  ShowRecovery(app.platform(), r.incomingBook, RecoveryMessages(books.Name(kMailIncoming)));
  ShowRecovery(app.platform(), r.outgoingBook, RecoveryMessages(books.Name(kMailOutgoing)));
}

void UseSettingsBooks(const IniFile& ini, MailBooks& books) {
  books.UseSettingsBooks(ini.ReadString("Quend", kIncomingKey, "poe1995.dat", kBookNameLimit),
                         ini.ReadString("Quend", kOutgoingKey, "poa1995.dat", kBookNameLimit));
}

}  // namespace quend
