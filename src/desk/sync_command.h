#pragma once
// quend --abgleich [--ja]: one sync of the calendar and the card index with the server named in
// quend.ini ([Abgleich] Server, Benutzer, Kalender, Kartei), a German summary on out. The
// password from the secret store, else asked on the terminal without echo. Refused while the
// desk runs (that one syncs itself). More deletions than a run makes without asking happen
// only with --ja.
#include <functional>
#include <ostream>
#include <string>

#include "calendar/calendar_files.h"
#include "calendar/ical_mapping.h"
#include "cardindex/card_file.h"
#include "desk/exchange_commands.h"
#include "platform/http_client.h"
#include "platform/secret_store.h"
#include "shared/dav_client.h"
#include "shared/sync_engine.h"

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

// The books of one run and their collections; a book without one (or without a URL) is left out.
struct SyncBooks {
  CalendarFiles* calendar = nullptr;
  std::string calendarUrl;
  IcalSettings calendarSettings;
  CardFile* cards = nullptr;
  std::string cardsUrl;
  bool openCards = false;  // the card file is opened and closed by the run (the command line)
};

struct SyncRun {
  std::string report;   // UTF-8, one line per book and one per thing that did not fit
  std::string failure;  // UTF-8, the one message of a failed run
  bool failed = false;
  bool shadowUnreadable = false;  // nothing was run
  bool wroteHere = false;         // a book's files were written
  bool calendarRan = false, cardsRan = false;
};

// One run of the calendar, then the card index (not after a failure), with the shadow beside
// the books; the report is kept in abgleich.txt. The command line and the desk both sync so.
SyncRun RunSyncBooks(DavClient& dav, SyncQuestions& questions, const std::string& programDir,
                     const Clock& clock, const SyncBooks& books);

int SyncCommand(int argc, const char* const* argv, std::ostream& out, std::ostream& err,
                const CommandEnv& env, const SyncServices& services);

// The password typed on the controlling terminal with its echo off.
bool AskPasswordOnTerminal(const std::string& prompt, std::string& password);

}  // namespace quend
