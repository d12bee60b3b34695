/*
 * Runs one sync of the calendar and the card index, either for the command line or for any other
 * caller that brings its own client, questions and books. SyncCommand checks the arguments, takes
 * the instance lock, reads the settings, obtains the password and opens the books, in that order,
 * so a refusal comes before any sync traffic. RunSyncBooks does the work: it loads the shadow,
 * hands it to the engine for one book after the other and gathers a UTF-8 report.
 * AskPasswordOnTerminal is a password prompt that SyncServices can carry.
 */
#include "desk/sync_command.h"

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <cstring>
#include <memory>
#include <sstream>

#include "calendar/calendar_sync.h"
#include "cardindex/card_sync.h"
#include "platform/codepage.h"
#include "platform/system_services.h"
#include "shared/exchange_salt.h"
#include "shared/file_messages.h"
#include "shared/ini_file.h"
#include "shared/save_file.h"

namespace quend {
namespace {

// No one to ask on the command line: both kept, and many deletions only with --ja.
class CommandQuestions : public SyncQuestions {
 public:
  explicit CommandQuestions(bool yes) : yes_(yes) {}
  ConflictChoice AskConflict(const std::string&, const std::string&, const std::string&) override {
    return ConflictChoice::kKeepBoth;
  }
  // Ignores the book name and both numbers: the answer is the same for the whole run. Without --ja
  // the held deletions show up in Counts.
  bool ConfirmDeletions(const std::string&, int, int) override { return yes_; }

 private:
  bool yes_;
};

// The first six numbers are printed even when zero; conflicts and held deletions only when there
// are some. One conflict gives "1 Konflikt", two give "2 Konflikte".
std::string Counts(const SyncReport& r) {
  std::ostringstream s;
  s << "hier " << r.addedHere << " neu, " << r.changedHere << " geändert, " << r.deletedHere
    << " gelöscht; auf dem Server " << r.addedThere << " neu, " << r.changedThere
    << " geändert, " << r.deletedThere << " gelöscht";
  if (r.keptBoth) s << "; " << r.keptBoth << (r.keptBoth == 1 ? " Konflikt" : " Konflikte")
                    << ", beide Fassungen behalten";
  if (r.deletionsHeld)
    s << "; " << r.deletionsHeld << " Löschungen zurückgehalten (mit --ja ausführen)";
  return s.str();
}

}  // namespace

bool AskPasswordOnTerminal(const std::string& prompt, std::string& password) {
  password.clear();
  // Opens the terminal itself rather than standard input, so the prompt works while input or
  // output is redirected. O_NOCTTY keeps the open from giving the process a controlling terminal.
  const int fd = open("/dev/tty", O_RDWR | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return false;
  termios before{};
  const bool isTerminal = tcgetattr(fd, &before) == 0;
  if (!isTerminal) {
    close(fd);
    return false;
  }
  // The old settings are kept whole, so that exactly they can be put back after the input.
  termios quiet = before;
  quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
  // Line mode leaves backspace to the terminal driver, so the loop below needs no editing of its
  // own.
  quiet.c_lflag |= ICANON;
  (void)!write(fd, prompt.data(), prompt.size());
  // TCSAFLUSH also drops what was typed ahead, which would otherwise become the start of the
  // password.
  tcsetattr(fd, TCSAFLUSH, &quiet);
  char c = 0;
  bool ended = false;
  while (true) {
    const ssize_t n = read(fd, &c, 1);
    // A signal may interrupt the read without any input being lost, so it is simply repeated; end
    // of input and other errors leave the loop with ended still false.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    if (c == '\n' || c == '\r') {
      ended = true;
      break;
    }
    password += c;
  }
  // Reached from every way out of the loop, so the echo comes back after an error too. The line
  // break is written by hand because the user's Enter was not echoed.
  tcsetattr(fd, TCSAFLUSH, &before);
  (void)!write(fd, "\n", 1);
  close(fd);
  // True needs a finished line; Enter alone counts and yields an empty password.
  return ended;
}

SyncRun RunSyncBooks(DavClient& dav, SyncQuestions& questions, const std::string& programDir,
                     const Clock& clock, const SyncBooks& books) {
  SyncRun run;
  SyncEngine engine(dav, questions);
  // The directory is joined without a separator, so programDir has to end in one.
  const std::string shadowPath = programDir + kShadowFileName;
  SyncShadow shadow;
  // Without the shadow neither book is touched. This early return also skips the writing of the
  // report file, so the report of the run before stays there.
  if (FileResult loaded = shadow.Load(shadowPath); !loaded.ok()) {
    run.failed = run.shadowUnreadable = true;
    run.failure = Cp1252ToUtf8(ShownFileName(shadowPath)) + " kann nicht gelesen werden.";
    run.report = run.failure + "\n";
    return run;
  }
  std::string& report = run.report;
  if (shadow.damaged())
    report += "Die Datei abgleich.dat war beschädigt; die Einträge wurden nach ihrem Inhalt neu "
              "zugeordnet.\n";
  // Syncs one book and adds its lines to the shared report. The texts in SyncReport are
  // Windows-1252 and are converted here, because the whole report is UTF-8 until it is written to
  // disk.
  auto one = [&](SyncBook& book, const char* shadowBook, const std::string& url) {
    SyncReport r;
    engine.Run(book, shadowBook, url, shadow, shadowPath, r);
    report += book.name() + ": " + Counts(r) + "\n";
    for (const std::string& line : r.lost) report += "  " + Cp1252ToUtf8(line) + "\n";
    // Set before the result is checked: a run that fails halfway may already have changed local
    // entries. Changes on the server alone do not set it.
    if (r.addedHere || r.changedHere || r.deletedHere) run.wroteHere = true;
    if (!r.ok()) {
      report += book.name() + ": " + Cp1252ToUtf8(r.failure) + "\n";
      // Overwrites nothing, since a failed calendar keeps the card index from running.
      run.failure = book.name() + ": " + Cp1252ToUtf8(r.failure);
      run.failed = true;
    }
  };
  if (books.calendar && !books.calendarUrl.empty()) {
    CalendarSyncBook book(*books.calendar, books.calendarSettings, clock);
    one(book, kCalendarShadowBook, books.calendarUrl);
    run.calendarRan = true;
  }
  if (books.cards && !books.cardsUrl.empty() && !run.failed) {
    // The command opens the card file itself; the desk's is open already.
    if (books.openCards) (void)books.cards->OpenCardFile();
    CardSyncBook book(*books.cards, clock);
    one(book, kCardShadowBook, books.cardsUrl);
    if (books.openCards) books.cards->CloseCardFile();
    run.cardsRan = true;
  }
  // The report of this run, for the settings' "Bericht" and for a look later.
  (void)ReplaceFile(programDir + kSyncReportFile, Utf8ToCp1252(report));
  return run;
}

int SyncCommand(int argc, const char* const* argv, std::ostream& out, std::ostream& err,
                const CommandEnv& env, const SyncServices& services) {
  bool yes = false;
  // Starts behind the program name and --abgleich. A second --ja is refused like an unknown word.
  for (int i = 2; i < argc; ++i) {
    if (std::strcmp(argv[i], "--ja") == 0 && !yes) {
      yes = true;
    } else {
      err << "quend: --abgleich kennt nur --ja, zum Beispiel: quend --abgleich\n";
      return kCommandBadInput;
    }
  }
  if (!services.http) {
    err << "quend: Der Abgleich ist in diesem Programm nicht verfügbar.\n";
    return kCommandBadInput;
  }
  // Declared at function level so that it lives until the command returns, past the last write to
  // the books.
  InstanceLock lock;
  switch (lock.Acquire(env.settingsDir + "quend.lock")) {
    case InstanceLockResult::kAcquired:
      break;
    case InstanceLockResult::kHeldElsewhere:
      err << "quend: Quendelhof läuft gerade und gleicht selbst ab; es wurde nichts geändert.\n";
      return kCommandRefused;
    case InstanceLockResult::kCannotMake:
      err << "quend: Ob Quendelhof gerade läuft, lässt sich nicht feststellen (die Sperrdatei "
             "im Einstellungsordner kann nicht angelegt werden); es wurde nichts geändert.\n";
      return kCommandRefused;
  }

  IniFile ini(env.settingsDir + "quend.ini");
  const std::string server = Cp1252ToUtf8(ini.ReadString(kSyncSection, "Server", "", 512));
  const std::string user = Cp1252ToUtf8(ini.ReadString(kSyncSection, "Benutzer", "", 256));
  const std::string calendarUrl = Cp1252ToUtf8(ini.ReadString(kSyncSection, "Kalender", "", 1024));
  const std::string bookUrl = Cp1252ToUtf8(ini.ReadString(kSyncSection, "Kartei", "", 1024));
  if (server.empty() || user.empty() || (calendarUrl.empty() && bookUrl.empty())) {
    err << "quend: Der Abgleich ist nicht eingerichtet: in quend.ini fehlen im Abschnitt "
           "[Abgleich] Server, Benutzer oder beide Sammlungen (Kalender, Kartei).\n";
    return kCommandBadInput;
  }
  if (UrlOrigin(server).empty()) {
    err << "quend: " << Cp1252ToUtf8(HttpFailureText(HttpFailure::kBadUrl)) << "\n";
    return kCommandBadInput;
  }

  std::string password;
  // A missing store is treated like a failed lookup: both lead to the question on the terminal.
  const SecretLookup found = services.secrets ? services.secrets->Lookup(server, user, password)
                                              : SecretLookup::kNoStore;
  if (found != SecretLookup::kFound) {
    const std::string prompt = "Kennwort für " + user + " auf " + server + ": ";
    if (!services.askPassword || !services.askPassword(prompt, password)) {
      err << "quend: Für " << user << " auf " << server
          << " ist kein Kennwort gespeichert, und es kann nicht erfragt werden.\n";
      return kCommandBadInput;
    }
  }

  DavClient dav(*services.http, {server, user, password});
  // Overwrites the characters in place, at the same length. It has to follow the construction of
  // dav, which would otherwise receive only zeros.
  password.assign(password.size(), '\0');
  CommandQuestions questions(yes);
  const ClockTime now = env.clock->Now();
  std::unique_ptr<CalendarFiles> files;
  if (!calendarUrl.empty()) {
    files = std::make_unique<CalendarFiles>(env.programDir);
    // An interrupted save is completed before the index is loaded, so that the index is not read
    // against half-written files.
    if (FileResult r = files->FinishInterruptedSave(); !r.ok()) {
      err << "quend: " << Cp1252ToUtf8(FileFailureMessage(FileTask::kSaveDay, r).text) << "\n";
      return kCommandBadInput;
    }
    (void)files->LoadOrRebuildIndex();
  }
  std::unique_ptr<CardFile> cards;
  if (!bookUrl.empty()) cards = std::make_unique<CardFile>(env.programDir, env.programDir);
  SyncBooks books;
  books.calendar = files.get();
  books.calendarUrl = calendarUrl;
  books.cards = cards.get();
  books.cardsUrl = bookUrl;
  books.openCards = true;
  books.calendarSettings = IcalSettings{ReadLeadTimes(ini), ExchangeSalt(ini), now};
  const SyncRun run = RunSyncBooks(dav, questions, env.programDir, *env.clock, books);
  if (run.shadowUnreadable) {
    err << "quend: " << run.report;
    return kCommandBadInput;
  }
  // Also done after a failed run, which may have changed days before it stopped.
  if (files) (void)files->SaveIndex();
  const std::string& report = run.report;
  const bool failed = run.failed;
  (failed ? err : out) << report;
  out.flush();
  // kCommandRefused is left to the lock; a failed sync shares its code with bad settings.
  return failed ? kCommandBadInput : kCommandDone;
}

}  // namespace quend
