/*
 * Opens the two mail files under the names in the settings and tells the user what was wrong with
 * them. At start-up each name is checked, reported and stored where needed; the later reload only
 * passes the names on.
 */
#include "mail/mail_settings.h"

#include <string>

#include "platform/ansi_text.h"
#include "shared/backup.h"
#include "shared/file_messages.h"

namespace quend {

namespace {

constexpr const char* kIncomingKey = "Postein_File";
constexpr const char* kOutgoingKey = "Postaus_File";
constexpr size_t kFileNameLimit = 12;

// The message and the writing of the key are independent: one choice may call for both, either or
// neither.
void TellAndStore(Application& app, const MailFileChoice& choice, const char* key,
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

void OpenMailFiles(Application& app, MailFiles& files) {
  const IniFile& ini = app.ini();
  MailOpenResult r = files.OpenFiles(
      ini.ReadString("Quend", kIncomingKey, files.ThisYearsFile(kMailIncoming), kFileNameLimit),
      ini.ReadString("Quend", kOutgoingKey, files.ThisYearsFile(kMailOutgoing), kFileNameLimit));
  // The names are asked for after OpenFiles, so the message and the key carry the file in use, not
  // the rejected setting.
  TellAndStore(app, r.incoming, kIncomingKey, files.Name(kMailIncoming));
  TellAndStore(app, r.outgoing, kOutgoingKey, files.Name(kMailOutgoing));
  ShowRecovery(app.platform(), r.incomingFile, RecoveryMessages(files.Name(kMailIncoming)));
  ShowRecovery(app.platform(), r.outgoingFile, RecoveryMessages(files.Name(kMailOutgoing)));
}

// Reports nothing and writes no key. A missing key falls back to a fixed name here, not to this
// year's file as at start-up.
void UseSettingsFiles(const IniFile& ini, MailFiles& files) {
  files.UseSettingsFiles(ini.ReadString("Quend", kIncomingKey, "poe1995.dat", kFileNameLimit),
                         ini.ReadString("Quend", kOutgoingKey, "poa1995.dat", kFileNameLimit));
}

}  // namespace quend
