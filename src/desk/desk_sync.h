#pragma once
// The server sync inside the running desk: its settings in quend.ini ([Abgleich]), the password
// of this run, and one run through the books' own files with their windows' state respected.
#include <string>

#include "calendar/calendar_layer.h"
#include "cardindex/card_index_layer.h"
#include "platform/http_client.h"
#include "platform/secret_store.h"
#include "shared/application.h"

namespace quend {

// [Abgleich]; strings UTF-8. Server, Benutzer, Kalender and Kartei as the command line reads them.
struct SyncSettings {
  std::string server, user, calendarUrl, bookUrl;
  int minutes = 0;       // Minuten: every so many minutes on the desk's timer, 0 never
  bool atStart = false;  // BeimStart: once when the desk has started
  bool Configured() const {
    return !server.empty() && !user.empty() && (!calendarUrl.empty() || !bookUrl.empty());
  }
};
inline constexpr const char* kSyncAtStartKey = "BeimStart";
inline constexpr int kSyncMaxMinutes = 1440;

SyncSettings LoadSyncSettings(const IniFile& ini);
// All keys in one replacement of quend.ini.
FileResult StoreSyncSettings(IniFile& ini, const SyncSettings& s);

enum class SyncTrigger { kStart, kTimer, kNow };

class DeskSync {
 public:
  void SetServices(HttpClient* http, SecretStore* secrets) {
    http_ = http;
    secrets_ = secrets;
  }
  HttpClient* http() const { return http_; }
  SecretStore* secrets() const { return secrets_; }

  // The password: from the secret store, else the one given in this run; false when none.
  bool Password(const std::string& server, const std::string& user, std::string& password) const;
  // Without a store the password lives only in memory until the program ends.
  void KeepForThisRun(const std::string& server, const std::string& user,
                      const std::string& password);
  bool StoreMissing() const;

  // One run. On kNow failures are told in one message; at the start and on the timer the desk's
  // title says so instead (until a run goes through). A book window with unsaved input is not
  // synced under it: "jetzt abgleichen" asks the window's save question, the quiet runs leave
  // that book for the next run.
  void Run(Application& app, CalendarLayer& calendar, CardIndexLayer& cards, SyncTrigger how);
  // The interval of the timed runs from quend.ini: at the start and after the dialog.
  void ReadInterval(const IniFile& ini);
  // One tick of the desk's timer (every 500 ms): true when a timed run is due now.
  bool TickDue();

  // The report of the last run of this desk, else of abgleich.txt (Windows-1252).
  std::string Report(const std::string& programDir) const;

 private:
  void Quietly(Application& app, const std::string& line);

  HttpClient* http_ = nullptr;
  SecretStore* secrets_ = nullptr;
  std::string keptServer_, keptUser_, keptPassword_;
  std::string lastReport_;  // UTF-8
  long ticks_ = 0;
  int minutes_ = 0;
};

// The dialog "Abgleich mit einem Server" from the general settings. True when the user asked
// for "jetzt abgleichen" (the settings stored): the caller runs it once the dialog is closed.
bool RunSyncDialog(Application& app, DeskSync& sync);

}  // namespace quend
