/*
 * Syncs the calendar and the card index with a server from within the desk, on command or quietly
 * by the timer. Run checks client, settings and password, then the windows for unsaved input, and
 * only then lets RunSyncBooks work on the books that remain. A run on command answers with message
 * boxes, any other only with a line in the desk's caption. Settings and report are UTF-8 in memory
 * and are converted to Windows-1252 for the ini file and the dialogs. The last report and a
 * password kept for this run live in the object between calls.
 */
#include "desk/desk_sync.h"

#include <fstream>
#include <iterator>

#include "calendar/ical_mapping.h"
#include "desk/sync_command.h"
#include "platform/ansi_text.h"
#include "platform/codepage.h"
#include "shared/exchange_salt.h"
#include "shared/ini_file.h"
#include "shared/sync_questions.h"

namespace quend {

SyncSettings LoadSyncSettings(const IniFile& ini) {
  SyncSettings s;
  s.server = Cp1252ToUtf8(ini.ReadString(kSyncSection, "Server", "", 512));
  s.user = Cp1252ToUtf8(ini.ReadString(kSyncSection, "Benutzer", "", 256));
  s.calendarUrl = Cp1252ToUtf8(ini.ReadString(kSyncSection, "Kalender", "", 1024));
  s.bookUrl = Cp1252ToUtf8(ini.ReadString(kSyncSection, "Kartei", "", 1024));
  // A value above the limit is not cut down to it but becomes 0, which TickDue takes as switched
  // off, as it does a negative one.
  s.minutes = ini.ReadInt(kSyncSection, "Minuten", 0);
  if (s.minutes > kSyncMaxMinutes) s.minutes = 0;
  s.atStart = ini.ReadInt(kSyncSection, kSyncAtStartKey, 0) != 0;
  return s;
}

// The results of the single writes are dropped; the caller gets the one that ends the batch.
FileResult StoreSyncSettings(IniFile& ini, const SyncSettings& s) {
  IniFile::Batch batch(ini);
  (void)ini.WriteString(kSyncSection, "Server", Utf8ToCp1252(s.server));
  (void)ini.WriteString(kSyncSection, "Benutzer", Utf8ToCp1252(s.user));
  (void)ini.WriteString(kSyncSection, "Kalender", Utf8ToCp1252(s.calendarUrl));
  (void)ini.WriteString(kSyncSection, "Kartei", Utf8ToCp1252(s.bookUrl));
  (void)ini.WriteString(kSyncSection, "Minuten", std::to_string(s.minutes));
  (void)ini.WriteString(kSyncSection, kSyncAtStartKey, s.atStart ? "1" : "0");
  return batch.End();
}

// Asks the secret store first and falls back on the password kept for this run, which counts only
// for exactly the same server and user. If it returns false, password is not to be used.
bool DeskSync::Password(const std::string& server, const std::string& user,
                        std::string& password) const {
  if (secrets_ && secrets_->Lookup(server, user, password) == SecretLookup::kFound) return true;
  if (!keptPassword_.empty() && keptServer_ == server && keptUser_ == user) {
    password = keptPassword_;
    return true;
  }
  return false;
}

void DeskSync::KeepForThisRun(const std::string& server, const std::string& user,
                              const std::string& password) {
  // Overwrites the old characters before the new password is assigned.
  keptPassword_.assign(keptPassword_.size(), '\0');
  keptServer_ = server;
  keptUser_ = user;
  keptPassword_ = password;
}

// Any answer but kNoStore means that there is a store; whether an entry was found does not matter
// here.
bool DeskSync::StoreMissing() const {
  std::string probe;
  return !secrets_ || secrets_->Lookup("", "", probe) == SecretLookup::kNoStore;
}

// Also starts the count anew, so a changed interval runs in full from this moment.
void DeskSync::ReadInterval(const IniFile& ini) {
  minutes_ = LoadSyncSettings(ini).minutes;
  ticks_ = 0;
}

bool DeskSync::TickDue() {
  ++ticks_;
  if (minutes_ <= 0 || !http_) return false;
  // Counts 120 ticks to the minute: with minutes_ at 5, the 600th tick is due and the count starts
  // again from 0.
  if (ticks_ < static_cast<long>(minutes_) * 120) return false;
  ticks_ = 0;
  return true;
}

// Prefers the report of this run. Before the first one it returns the saved file's bytes
// unconverted, or an empty text if the file cannot be opened.
std::string DeskSync::Report(const std::string& programDir) const {
  if (!lastReport_.empty()) return Utf8ToCp1252(lastReport_);
  std::ifstream in(programDir + kSyncReportFile, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void DeskSync::Quietly(Application& app, const std::string& line) {
  Dialog* desk = app.MainWindow();
  if (!desk) return;
  // The caption is always built from the template's, so lines replace one another and do not pile
  // up; an empty line restores the plain caption.
  const std::string& base = desk->Template().caption;
  desk->SetCaption(line.empty() ? base : base + " - " + line);
}

void DeskSync::Run(Application& app, CalendarLayer& calendar, CardIndexLayer& cards,
                   SyncTrigger how) {
  Platform& platform = app.platform();
  const bool now = how == SyncTrigger::kNow;
  auto fail = [&](const std::string& text) {  // text Windows-1252
    if (now)
      platform.MessageBox(text, kSyncCaption, MbIcon::kExclamation);
    else
      Quietly(app, "Abgleich fehlgeschlagen"_ansi);
  };
  if (!http_) {
    // A quiet run says nothing when there is no client or nothing is set up; a missing password,
    // by contrast, is marked in the caption too.
    if (now) fail("Der Abgleich ist in diesem Programm nicht verfügbar."_ansi);
    return;
  }
  const SyncSettings s = LoadSyncSettings(app.ini());
  if (!s.Configured()) {
    if (now)
      fail("Der Abgleich ist noch nicht eingerichtet: Bitte geben Sie Server, Benutzer und "
           "einen Kalender oder eine Kartei an."_ansi);
    return;
  }
  std::string password;
  if (!Password(s.server, s.user, password)) {
    fail(Utf8ToCp1252("Für " + s.user + " auf " + s.server +
                      " ist kein Kennwort bekannt. Bitte geben Sie es im Dialog „Abgleich mit "
                      "einem Server“ ein."));
    return;
  }

  // The windows first: nothing is synced under unsaved input.
  std::string skipped;
  bool calendarOn = !s.calendarUrl.empty();
  if (calendarOn && calendar.window() && calendar.window()->IsOpen()) {
    CalendarWindow& w = *calendar.window();
    // On command the window may save its input or ask about it; a quiet run only looks, and leaves
    // the book out if something is unsaved.
    if (now ? !w.SaveForExchange() : w.DayChanged()) calendarOn = false;
    if (!calendarOn) skipped += "Kalender";
  }
  bool cardsOn = !s.bookUrl.empty() && cards.cards();
  if (cardsOn && cards.commands()) {
    CardWindow& w = cards.commands()->window();
    if (w.IsOpen() && !w.SearchMode()) {
      if (now ? w.ConfirmChanges() == ConfirmResult::kCancel : w.HasUnsavedInput())
        cardsOn = false;
      if (!cardsOn) skipped += skipped.empty() ? "Kartei" : " und Kartei";
    }
  }
  // No book remains, so the server is not contacted. If just one was left out, the run goes on and
  // the report names the other.
  if (!calendarOn && !cardsOn) {
    const std::string line = skipped + " nicht abgeglichen: ungesicherte Eingaben";
    lastReport_ = line + "\n";
    if (now)
      platform.MessageBox(Utf8ToCp1252(line + "."), kSyncCaption, MbIcon::kInformation);
    else
      Quietly(app, Utf8ToCp1252(line));
    return;
  }

  platform.SetCursor(CursorShape::kClock);
  // Built before password is overwritten with zeros, since afterwards the variable no longer holds
  // it.
  DavClient dav(*http_, {s.server, s.user, password});
  password.assign(password.size(), '\0');
  PlatformSyncQuestions questions(platform);
  SyncBooks books;
  if (calendarOn) {
    books.calendar = &calendar.files();
    books.calendarUrl = s.calendarUrl;
    books.calendarSettings = IcalSettings{ReadLeadTimes(app.ini()), ExchangeSalt(app.ini()),
                                          platform.clock().Now()};
    // Paired with EndSyncWrites below; a return added between the two would leave the calendar in
    // this state.
    calendar.BeginSyncWrites();
  }
  if (cardsOn) {
    books.cards = cards.cards();
    books.cardsUrl = s.bookUrl;
  }
  SyncRun run = RunSyncBooks(dav, questions, app.ProgramDir(), platform.clock(), books);
  if (calendarOn) calendar.EndSyncWrites(run.wroteHere);
  if (run.cardsRan && cards.commands()) cards.commands()->window().ReloadAfterSync();
  platform.SetCursor(CursorShape::kArrow);

  // Added before the report is stored, so that the dialog shows it as well.
  if (!skipped.empty())
    run.report += skipped + ": nicht abgeglichen, das Fenster hatte ungesicherte Eingaben.\n";
  lastReport_ = run.report;
  if (run.failed) {
    fail(Utf8ToCp1252(run.failure));
    return;
  }
  if (now) {
    std::string text = "Der Abgleich ist abgeschlossen.\r\r";
    // Walks the report line by line: "A\n  b\nC\n" adds "A" and "C" and passes over the indented
    // "b". A last line without a newline ends at the report's size.
    for (size_t at = 0; at < run.report.size();) {
      size_t end = run.report.find('\n', at);
      if (end == std::string::npos) end = run.report.size();
      // The books' summaries; what did not fit (indented) stays in the report.
      if (run.report[at] != ' ') text += run.report.substr(at, end - at) + "\r";
      at = end + 1;
    }
    if (run.report.find("\n  ") != std::string::npos)
      text += "\rNicht alles passte in die Bücher: Der Bericht im Dialog „Abgleich mit einem "
              "Server“ nennt es.";
    Quietly(app, "");
    platform.MessageBox(Utf8ToCp1252(text), kSyncCaption, MbIcon::kInformation);
  } else {
    // After a quiet run in which nothing was left out, this also clears an earlier failure from
    // the caption.
    Quietly(app, skipped.empty() ? "" : Utf8ToCp1252(skipped + " nicht abgeglichen: ungesicherte Eingaben"));
  }
}

}  // namespace quend
