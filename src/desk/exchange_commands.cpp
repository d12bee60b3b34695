/*
 * Carries out the command line's calendar export and its import of calendar or vCard files. Both
 * check their arguments first, report problems in German on err and return a command code. The
 * export gathers the whole text in memory and then replaces the target. The import reads the file,
 * plans the changes and prints a preview; only with --ja does it take the desk's lock and write,
 * and vCard files are passed on to the card index once that lock is held.
 */
#include "desk/exchange_commands.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstring>
#include <string_view>

#include "calendar/calendar_files.h"
#include "calendar/ical_exchange.h"
#include "calendar/ical_mapping.h"
#include "desk/card_exchange_commands.h"
#include "platform/codepage.h"
#include "platform/system_services.h"
#include "shared/date_time.h"
#include "shared/exchange_salt.h"
#include "shared/file_messages.h"
#include "shared/import_preview_dialog.h"
#include "shared/ini_file.h"
#include "shared/save_file.h"
#include "shared/read_file.h"

namespace quend {

namespace {

// For failures in the calendar's own files; Reason covers the file named on the command line.
std::string FailureText(FileTask task, const FileResult& r) {
  return TerminalText(FileFailureMessage(task, r).text);
}

// Why a file could not be read or written, in German.
std::string Reason(int err) {
  // The texts are set between a colon and a full stop, so they begin in lower case where grammar
  // allows and carry no stop of their own.
  switch (err) {
    case ENOENT:
      return "die Datei oder ihr Ordner fehlt";
    case EACCES:
    case EPERM:
      return "keine Berechtigung";
    case ENOSPC:
      return "der Datenträger ist voll";
    case EROFS:
      return "der Datenträger ist schreibgeschützt";
    case EISDIR:
      return "das ist ein Ordner";
    case ENOTDIR:
      return "ein Teil des Pfads ist kein Ordner";
    case EFBIG:
      return "die Datei ist zu groß";
    default:
      return "Systemfehler " + std::to_string(err);
  }
}

// TT.MM.JJJJ (or TT.MM.JJ) of a day from 1980 to 2079.
bool ParseDay(std::string_view text, DateText& date) {
  int d = 0, m = 0, y = 0;
  // Catches whatever follows the year: "01.02.2027x" fills four fields instead of three and is
  // refused, as is a five-digit year, whose last digit lands here.
  char tail = 0;
  // sscanf needs a terminating zero, which a string_view does not promise.
  const std::string s(text);
  if (std::sscanf(s.c_str(), "%2d.%2d.%4d%c", &d, &m, &y, &tail) != 3) return false;
  // The scan has matched both dots, so rfind finds one.
  const size_t dot = s.rfind('.');
  const size_t digits = s.size() - dot - 1;
  // The length decides, not the value: "27" becomes 2027, "79" 2079 and "80" 1980, which covers
  // just the permitted range, while "0027" stays 27 and fails below.
  if (digits == 2)
    y += y < 80 ? 2000 : 1900;
  else if (digits != 4)
    return false;
  // The month must be checked before it is used as an index into kDays.
  if (y < 1980 || y > 2079 || m < 1 || m > 12 || d < 1) return false;
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // February 2028 ends on the 29th, February 2027 on the 28th.
  const int last = kDays[m - 1] + (m == 2 && IsLeapYear(y) ? 1 : 0);
  if (d > last) return false;
  date = MakeDateText(d, m, y);
  return true;
}

// Whether the file is a vCard file: its first line, after a byte-order mark and blanks.
bool IsVcard(std::string_view bytes) {
  if (bytes.substr(0, 3) == "\xEF\xBB\xBF") bytes.remove_prefix(3);
  while (!bytes.empty() &&
         (bytes[0] == ' ' || bytes[0] == '\t' || bytes[0] == '\r' || bytes[0] == '\n'))
    bytes.remove_prefix(1);
  constexpr std::string_view kBegin = "BEGIN:VCARD";
  if (bytes.size() < kBegin.size()) return false;
  // Upper and lower case count alike, and only the start is compared. The cast matters because
  // toupper is undefined for negative values, which bytes above 127 can be where char is signed.
  for (size_t i = 0; i < kBegin.size(); ++i)
    if (std::toupper(static_cast<unsigned char>(bytes[i])) != kBegin[i]) return false;
  return true;
}

}  // namespace

int ExportCalendarCommand(int argc, const char* const* argv, std::ostream& out, std::ostream& err,
                          const CommandEnv& env) {
  (void)out;
  const char* kUsage =
      "quend: --export-kalender erwartet eine Datei, zum Beispiel:\n"
      "  quend --export-kalender termine.ics --von 01.01.2027 --bis 31.12.2027\n";
  if (argc < 3) {
    err << kUsage;
    return kCommandBadInput;
  }
  const std::string target = argv[2];
  ExportRange range;
  // Options come in pairs of name and value, so a name at the very end is refused. When an option
  // is repeated, the last value counts.
  for (int i = 3; i < argc; i += 2) {
    const std::string_view opt = argv[i];
    if ((opt != "--von" && opt != "--bis") || i + 1 >= argc) {
      err << kUsage;
      return kCommandBadInput;
    }
    DateText day;
    if (!ParseDay(argv[i + 1], day)) {
      err << "quend: Das Datum „" << argv[i + 1]
          << "“ ist ungültig. Erwartet wird TT.MM.JJJJ zwischen 1980 und 2079.\n";
      return kCommandBadInput;
    }
    (opt == "--von" ? range.from : range.to) = day;
  }
  // Either bound may be left out and then stays empty. Equal dates pass, which exports a single
  // day.
  if (!range.from.empty() && !range.to.empty() &&
      CompareDates(range.from.view(), range.to.view()) > 0) {
    err << "quend: Das Datum nach --von liegt nach dem Datum nach --bis.\n";
    return kCommandBadInput;
  }

  IniFile ini(env.settingsDir + "quend.ini");
  IcalSettings settings;
  settings.leadTimes = ReadLeadTimes(ini);
  settings.salt = ExchangeSalt(ini);
  settings.stamp = env.clock->Now();

  // Only reads: the desk may be running.
  CalendarFiles files(env.programDir);
  (void)files.LoadOrRebuildIndex(true);
  std::string text;
  ExportCount count;
  if (FileResult r = ExportCalendar(files, settings, range, text, &count); !r.ok()) {
    err << "quend: " << FailureText(FileTask::kShowDay, r) << "\n";
    return kCommandBadInput;
  }
  // The target is first touched here, so a failure while reading the calendar leaves an existing
  // file as it was.
  if (FileResult r = ReplaceFile(target, text); !r.ok()) {
    err << "quend: Die Datei „" << target << "“ kann nicht geschrieben werden: " << Reason(r.err)
        << ".\n";
    return kCommandBadInput;
  }
  return kCommandDone;
}

int ImportCommand(int argc, const char* const* argv, std::ostream& out, std::ostream& err,
                  const CommandEnv& env) {
  std::string source;
  bool yes = false;
  // The file and --ja may come in either order. A second file name or an unknown option empties
  // source, so the usage text appears instead of a guess at which file was meant.
  for (int i = 2; i < argc; ++i) {
    const std::string_view a = argv[i];
    if (a == "--ja") {
      yes = true;
    } else if (source.empty() && !a.starts_with("--")) {
      source = a;
    } else {
      source.clear();
      break;
    }
  }
  if (source.empty()) {
    err << "quend: --import erwartet eine Datei, zum Beispiel: quend --import termine.ics --ja\n";
    return kCommandBadInput;
  }
  std::string bytes;
  if (FileResult read = ReadWholeFile(source, bytes, kImportFileLimit); !read.ok()) {
    err << "quend: Die Datei „" << source << "“ kann nicht gelesen werden: " << Reason(read.err)
        << ".\n";
    return kCommandBadInput;
  }

  // Writing waits for the desk: two programs must not write the same files.
  InstanceLock lock;
  // A preview takes no lock here. With --ja the lock comes before the choice between vCard and
  // calendar, so it covers both, and the object lives until this function returns. When the lock
  // file cannot be made, the state of the desk is unknown and the import refuses as well.
  if (yes) {
    switch (lock.Acquire(env.settingsDir + "quend.lock")) {
      case InstanceLockResult::kAcquired:
        break;
      case InstanceLockResult::kHeldElsewhere:
        err << "quend: Quendelhof läuft gerade. Der Import schreibt erst, wenn das Programm "
               "beendet ist; es wurde nichts geschrieben.\n";
        return kCommandRefused;
      case InstanceLockResult::kCannotMake:
        err << "quend: Ob Quendelhof gerade läuft, lässt sich nicht feststellen (die Sperrdatei "
               "im Einstellungsordner kann nicht angelegt werden); es wurde nichts "
               "geschrieben.\n";
        return kCommandRefused;
    }
  }

  // vCard files belong to the card index.
  if (IsVcard(bytes)) return ImportCardsCommand(source, bytes, yes, out, err,
                              {env.programDir, env.settingsDir, env.clock});

  // One reading of the clock serves both the reader and the plan, so a run across midnight works
  // with a single day.
  const ClockTime now = env.clock->Now();
  const IcalReadResult read = ReadIcal(bytes, OneYearFrom(now));
  if (!read.ok) {
    err << "quend: Die Datei „" << source << "“ ist beschädigt oder keine Kalenderdatei.\n"
        << "Zeile " << read.errorLine << ": " << TerminalText(read.error) << "\n"
        << "Es wurde nichts importiert.\n";
    return kCommandBadInput;
  }

  IniFile ini(env.settingsDir + "quend.ini");
  CalendarFiles files(env.programDir);
  if (yes) {
    // A data file that is gone while its copy is there is the desk's to restore at its next
    // start; an import now would make a new file and the copy would be overwritten later.
    for (const auto& [data, copy] :
         {std::pair{kKalendFile, kKalendBackup}, std::pair{kMoreFile, kMoreBackup},
          std::pair{kNoteFile, kNoteBackup}}) {
      // Data and copy both missing is a calendar not yet begun and may be imported into.
      if (access(files.Path(data).c_str(), F_OK) != 0 &&
          access(files.Path(copy).c_str(), F_OK) == 0) {
        err << "quend: " << files.Path(data) << " fehlt, die Sicherheitskopie " << copy
            << " ist aber da. Starten Sie Quendelhof einmal, damit der Kalender sie einliest; "
               "es wurde nichts importiert.\n";
        return kCommandBadInput;
      }
    }
    // This has to come before the index is loaded, which should describe the files after the save
    // is completed. It writes, so a preview leaves it out.
    if (FileResult r = files.FinishInterruptedSave(); !r.ok()) {
      err << "quend: " << FailureText(FileTask::kSaveDay, r) << "\n";
      return kCommandBadInput;
    }
  }
  (void)files.LoadOrRebuildIndex(!yes);
  // Planning comes before any imported day is written. The source name is converted because the
  // preview text is Windows-1252 and is turned back into UTF-8 below.
  CalendarImport plan =
      PlanCalendarImport(read, files, ReadLeadTimes(ini), now, Utf8ToCp1252(source));
  out << Cp1252ToUtf8(ImportPreviewText(plan.preview));
  if (!plan.readFailure.ok()) {
    // Loading may have rebuilt the index, which is worth keeping even though no day is imported.
    if (yes) (void)files.SaveIndex();
    err << "quend: " << FailureText(FileTask::kShowDay, plan.readFailure) << "\n"
        << "Es wurde nichts importiert.\n";
    return kCommandBadInput;
  }
  if (!yes) {
    out << "Es wurde nichts geschrieben. Mit --ja wird importiert.\n";
    // A full disk or closed pipe may show only when the buffer is flushed, so the stream is tested
    // afterwards.
    out.flush();
    return out ? kCommandDone : kCommandBadInput;
  }
  // A failed import may already have written some days, so the index is saved before the outcome
  // is looked at.
  const ImportOutcome done = ApplyCalendarImport(plan, files);
  // The next start finds the index as the files are now.
  const FileResult saved = files.SaveIndex();
  if (!done.ok()) {
    // The failed backup is asked about first because no day has been written then; the other two
    // cases tell how many were.
    if (done.backupFailed)
      err << "quend: Die Sicherheitskopie vor dem Import kann nicht angelegt werden: "
          << FailureText(FileTask::kSaveDay, done.file) << "\nEs wurde nichts importiert.\n";
    else if (done.full)
      err << "quend: Der Kalender hat keinen Platz für weitere Tage. " << done.daysWritten
          << " Tage wurden importiert.\n";
    else
      err << "quend: " << FailureText(FileTask::kSaveDay, done.file) << "\n"
          << done.daysWritten << " Tage wurden importiert, die übrigen nicht.\n";
    return kCommandBadInput;
  }
  (void)saved;
  out << plan.added << (plan.added == 1 ? " Eintrag wurde" : " Einträge wurden")
      << " in den Kalender übernommen.\n";
  out.flush();
  return out ? kCommandDone : kCommandBadInput;
}

}  // namespace quend
