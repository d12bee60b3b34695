#pragma once
// quend --abgleich [--ja]: one sync of the calendar and the card index with the server named in
// quend.ini ([Abgleich] Server, Benutzer, Kalender, Kartei), a German summary on out. The
// password from the secret store, else asked on the terminal without echo. Refused while the
// desk runs (that one syncs itself). More deletions than a run makes without asking happen
// only with --ja.
#include <functional>
#include <ostream>
#include <string>

#include "desk/exchange_commands.h"
#include "platform/http_client.h"
#include "platform/secret_store.h"

namespace quend {

// What the command needs of the platform beyond files; main() builds them.
struct SyncServices {
  HttpClient* http = nullptr;
  SecretStore* secrets = nullptr;  // nullptr: no store, the password is asked
  // Reads the password (UTF-8) without showing it; false when there is no one to ask.
  std::function<bool(const std::string& prompt, std::string& password)> askPassword;
};

// The section and keys in quend.ini.
inline constexpr const char* kSyncSection = "Abgleich";

// The report of the last run, beside the data files, shown on request.
inline constexpr const char* kSyncReportFile = "abgleich.txt";

int SyncCommand(int argc, const char* const* argv, std::ostream& out, std::ostream& err,
                const CommandEnv& env, const SyncServices& services);

// The password typed on the controlling terminal with its echo off.
bool AskPasswordOnTerminal(const std::string& prompt, std::string& password);

}  // namespace quend
