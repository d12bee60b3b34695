/*
 * Runs the program in either of two ways: as a command for scripts that ends with an exit code, or
 * as the desk with its windows. RunCommandLine looks at the first argument and calls the matching
 * command; an empty optional means that none matched and the desk is to start. The commands
 * carried out here read the books straight from the folder, without an application object, and
 * keep their complaints on err apart from the output. RunDesk builds the application object, gets
 * the due work done or deferred, turns the message loop and shuts down.
 */
#include "desk/desk_main.h"

#include <sys/stat.h>
#include <unistd.h>

#include <charconv>
#include <cstdio>
#include <string>
#include <string_view>

#include "calendar/calendar_print.h"
#include "calendar/holiday_binding.h"
#include "cardindex/card_list_print.h"
#include "catalogue/library_file.h"
#include "catalogue/library_loans.h"
#include "desk/book_check.h"
#include "desk/overdue_list.h"
#include "desk/desk_application.h"
#include "desk/card_exchange_commands.h"
#include "desk/exchange_commands.h"
#include "desk/sync_command.h"
#include "platform/codepage.h"
#include "platform/system_services.h"
#include "platform/clock.h"
#include "platform/printer.h"
#include "shared/date_time.h"
#include "shared/ini_file.h"
#include "shared/save_file.h"
#include "shared/settings.h"

namespace quend {

namespace {

// Ranges from 0 to 86399 (23:59:59) and falls back to 0 at midnight, which SplashWait has to allow
// for.
int SecondOfDay(const ClockTime& t) {
  return (t.hour * 60 + t.minute) * 60 + t.second;
}

// Waits, from the moment begun, until the seconds of the clock have changed three times (two
// to three seconds), without handling messages. Work done since that moment counts in.
void SplashWait(Platform& platform, int begun) {
  int last = begun;
  // A termination does not wait for the picture.
  for (int changes = 0; changes < 3 && !platform.TerminationRequested();) {
    const int now = SecondOfDay(platform.clock().Now());
    // Seconds that passed during the work count each; a clock set back or past midnight
    // counts as one change.
    if (now != last) {
      // From 86399 to 0 the difference would be negative and lengthen the wait by a day; it counts
      // as 1 instead.
      changes += now > last ? now - last : 1;
      last = now;
      // Back to the loop's condition without sleeping, so the wait ends as soon as the third
      // change is seen.
      continue;
    }
    platform.Sleep(50);
  }
}

// Written to the stream as it stands, in UTF-8, with no conversion. The exit codes at its end
// repeat what the commands return, so a changed return value has to be changed here too.
constexpr const char* kUsage =
    "Aufruf: quend [Befehl]\n"
    "Ohne Befehl startet Quendelhof mit dem Schreibtisch.\n"
    "\n"
    "Befehle:\n"
    "  --feiertage JAHR  gibt die Feiertage des Jahres (1980 bis 2079) aus, wie der Kalender\n"
    "                    sie mit den Einstellungen in quend.ini zählt: je Feiertag eine Zeile\n"
    "                    „TT.MM.JJJJ Name“, nach dem Datum geordnet\n"
    "  --pruefen [ORDNER] prüft die Bücher im Programmordner (oder im ORDNER) und gibt den\n"
    "                    Bericht aus; ändert nichts und darf laufen, während Quendelhof läuft\n"
    "  --pdf DATEI AUSDRUCK\n"
    "                    schreibt einen Ausdruck auf A4 in die PDF-Datei; AUSDRUCK ist einer von:\n"
    "                      --tag TT.MM.JJJJ     das Tagesblatt des Tages\n"
    "                      --woche TT.MM.JJJJ   die Woche (Montag bis Sonntag) mit dem Tag\n"
    "                      --monat MM.JJJJ      das Monatsblatt\n"
    "                      --adressen           die Adressliste der ganzen Kartei\n"
    "                      --faellig            die überfälligen Antworten und Bücher\n"
    "                      --ausleihe           die Ausleihliste der Bibliothek\n"
    "                    Die Daten werden nur gelesen, auch während Quendelhof läuft.\n"
    "  --export-kalender DATEI.ics [--von TT.MM.JJJJ] [--bis TT.MM.JJJJ]\n"
    "                    schreibt den Kalender (oder die Tage von … bis) als iCalendar-Datei,\n"
    "                    die andere Kalender lesen; liest nur und geht auch, während\n"
    "                    Quendelhof läuft\n"
    "  --export-kartei DATEI.vcf\n"
    "                    schreibt alle Karten mit ihren Bemerkungen als vCard-Datei, die\n"
    "                    andere Adressbücher lesen; liest nur und geht auch, während\n"
    "                    Quendelhof läuft\n"
    "  --import DATEI [--ja]\n"
    "                    zeigt, was aus einer iCalendar-Datei (.ics) in den Kalender oder aus\n"
    "                    einer vCard-Datei (.vcf) in die Kartei käme:\n"
    "                    was neu ist, was schon da ist und was nicht passt. Geschrieben wird\n"
    "                    nur mit --ja, vorher eine Sicherheitskopie, und nur, wenn\n"
    "                    Quendelhof nicht läuft\n"
    "  --abgleich [--ja] gleicht Kalender und Kartei mit dem Server aus den Einstellungen ab\n"
    "                    und zeigt, was hinzukam, geändert oder gelöscht wurde und was nicht\n"
    "                    passte; das Kennwort aus dem Schlüsselbund, sonst wird es erfragt.\n"
    "                    Mehr als zehn Löschungen (oder ein Zehntel) nur mit --ja; abgelehnt,\n"
    "                    während Quendelhof läuft\n"
    "  --help            zeigt diese Übersicht\n"
    "\n"
    "Rückgabewerte: --feiertage 0 erledigt, 1 die Feiertagsbibliothek fehlt, 2 falscher Aufruf;\n"
    "--pruefen 0 alle Bücher sind in Ordnung, 1 ein Buch ist beschädigt, 2 falscher Aufruf;\n"
    "--pdf 0 erledigt, 1 der Ausdruck misslang, 2 falscher Aufruf;\n"
    "--export-kalender, --export-kartei, --import und --abgleich 0 erledigt, 1 falsche\n"
    "Eingabe (Aufruf, Datei oder Server), 2 abgelehnt, weil Quendelhof läuft.\n";

// dir comes by value because the closing slash is added to it: "/tmp/buch" becomes "/tmp/buch/",
// while a path that already ends in one stays as it is. A path that is missing or names a file
// gives 2, as a wrong call does. The result 1 stands for a damaged book and also for a report that
// could not be written.
int CheckBooksCommand(std::string dir, std::ostream& out, std::ostream& err) {
  struct stat st;
  if (stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
    err << "quend: Der Ordner „" << dir << "“ ist nicht zu finden.\n";
    return 2;
  }
  if (!dir.ends_with('/')) dir += '/';
  // Only reads: the files may be in use by a running desk.
  BookCheck check = CheckBooks(dir);
  out << Cp1252ToUtf8(BookCheckReport(check, SIZE_MAX));
  out.flush();
  if (!out) return 1;
  return check.Whole() ? 0 : 1;
}

// Takes the year only if the whole argument is a number from 1980 to 2079. An empty text or one
// too large for an int sets ec, and "2026x" leaves p short of end; both give 2, like a year out of
// range.
int ListHolidays(std::string_view yearText, std::ostream& out, std::ostream& err) {
  int year = 0;
  const char* end = yearText.data() + yearText.size();
  auto [p, ec] = std::from_chars(yearText.data(), end, year);
  if (ec != std::errc() || p != end || year < 1980 || year > 2079) {
    err << "quend: Das Jahr „" << Cp1252ToUtf8(yearText)
        << "“ ist ungültig. Erlaubt sind die Jahre 1980 bis 2079.\n";
    return 2;
  }
  HolidayBinding holidays;
  holidays.SetLibrary(RunningProgramDir() + kFeierLibrary);
  {
    // Without the library the calendar knows no holiday; a script is told so.
    DynamicLibrary lib;
    // Loaded here only to learn whether it can be; the holidays themselves are asked of the
    // binding below. Without this test a script would get an empty list and the exit code 0.
    if (!lib.Load(holidays.Library())) {
      err << "quend: Die Feiertagsbibliothek " << holidays.Library() << " wurde nicht gefunden.\n";
      return 1;
    }
  }
  for (const auto& h : holidays.HolidaysOfYear(year)) {
    const DateParts d = SplitDateText(h.date.view());
    char date[16];
    std::snprintf(date, sizeof date, "%02d.%02d.%04d", d.day, d.month, d.year);
    out << date << ' ' << Cp1252ToUtf8(h.name) << '\n';
  }
  // Output may sit in the stream's buffer until now, so a full disk or a closed pipe can show only
  // after the flush; the stream is tested after it for that reason.
  out.flush();
  return out ? 0 : 1;
}

// TT.MM.JJJJ of the years the calendar keeps: the date as TT.MM.JJ.
std::optional<DateText> DayArgument(std::string_view text) {
  if (text.size() != 10 || text[2] != '.' || text[5] != '.') return std::nullopt;
  // The digits are checked before std::stoi runs, so it cannot throw on letters, and signs or
  // blanks are refused.
  for (size_t i : {0, 1, 3, 4, 6, 7, 8, 9})
    if (text[i] < '0' || text[i] > '9') return std::nullopt;
  const int year = std::stoi(std::string(text.substr(6)));
  if (year < 1980 || year > 2079) return std::nullopt;
  // Drops the century: "04.01.2027" gives "04.01." and "27", together 04.01.27. The range just
  // checked spans exactly a hundred years, so two digits still name one year.
  DateText date(std::string(text.substr(0, 6)) + std::string(text.substr(8)));
  const DateParts p = SplitDateText(date.view());
  // The month is tested first, so DaysInMonth is asked only about months 1 to 12. 29.02.2027 is
  // refused here, 29.02.2028 passes.
  if (p.month < 1 || p.month > 12 || p.day < 1 || p.day > DaysInMonth(p.month, p.year))
    return std::nullopt;
  return date;
}

constexpr const char* kPdfUsage =
    "quend: --pdf erwartet eine Datei und einen Ausdruck, zum Beispiel:\n"
    "  quend --pdf tag.pdf --tag 04.01.2027\n"
    "  quend --pdf adressen.pdf --adressen\n"
    "(quend --help nennt alle Ausdrucke)\n";

// Works in three steps: the arguments are checked in full, then the data is read and laid out, and
// only then is the file written. A wrong call therefore gives 2 before a book is opened, and a
// book that cannot be read gives 1 before the writer is called.
int PrintPdf(int argc, const char* const* argv, std::ostream& err, const PdfFileWriter& writePdf) {
  if (argc < 4) {
    err << kPdfUsage;
    return 2;
  }
  const std::string path = argv[2];
  const std::string_view kind = argv[3];
  const bool dated = kind == "--tag" || kind == "--woche" || kind == "--monat";
  const bool plain = kind == "--adressen" || kind == "--faellig" || kind == "--ausleihe";
  // A dated kind needs exactly five arguments (program, --pdf, file, kind, date), a plain one
  // exactly four, so a surplus argument is refused and not ignored. Once this has passed, argv[4]
  // exists for the dated kinds.
  if (path.empty() || (!dated && !plain) || argc != (dated ? 5 : 4)) {
    err << kPdfUsage;
    return 2;
  }
  std::optional<DateText> day;
  if (kind == "--monat") {
    const std::string_view m = argv[4];
    // "03.2026" becomes "01.03.2026" and goes through the same check as a day. For a month, day is
    // thus its first day, which the reading further down counts on.
    day = m.size() == 7 && m[2] == '.' ? DayArgument("01." + std::string(m)) : std::nullopt;
    if (!day) {
      err << "quend: Der Monat „" << Cp1252ToUtf8(m)
          << "“ ist ungültig. Erwartet wird MM.JJJJ, Jahre 1980 bis 2079.\n";
      return 2;
    }
  } else if (dated) {
    day = DayArgument(argv[4]);
    if (!day) {
      err << "quend: Das Datum „" << Cp1252ToUtf8(argv[4])
          << "“ ist ungültig. Erwartet wird TT.MM.JJJJ, Jahre 1980 bis 2079.\n";
      return 2;
    }
  }
  // An empty std::function tests false, and calling it would throw. The test follows those of the
  // arguments, so a wrong call gives 2 even where no writer exists.
  if (!writePdf) {
    err << "quend: Ausdrucke in eine Datei sind hier nicht möglich.\n";
    return 1;
  }

  const std::string dir = RunningProgramDir();
  SystemClock clock;
  // Two forms of today are needed: todayShort for comparing with due dates, today with its
  // four-digit year for the sheet.
  const DateText todayShort = TodayText(clock);
  const ClockTime now = clock.Now();
  char today[16];
  std::snprintf(today, sizeof today, "%02d.%02d.%04d", now.day, now.month, now.year);

  // Unlike ListHolidays, this does not insist on the library: a sheet is still printed without it,
  // just with no holiday names.
  HolidayBinding holidays;
  holidays.SetLibrary(dir + kFeierLibrary);
  // Holds holidays by reference, so it may be used only while that object lives, here to the end
  // of the function.
  auto holidayName = [&holidays](std::string_view date) { return holidays.HolidayName(date); };

  std::unique_ptr<Printout> printout;
  // Each branch below sets read, and sets printout only when the reading went well. The one test
  // of read after them therefore also ensures that printout is not null when it is written.
  FileResult read;
  std::vector<PrintedDay> days;
  if (kind == "--tag") {
    read = ReadPrintedDays(dir, day->view(), 1, holidayName, days);
    if (read.ok()) printout = DaySheet(days.front(), today);
  } else if (kind == "--woche") {
    // The week starts on its Monday, whatever day was given: 07.01.2027 is a Thursday, so the
    // seven days run from 04.01. to 10.01.2027.
    read = ReadPrintedDays(dir, MondayOf(day->view()).view(), 7, holidayName, days);
    if (read.ok()) printout = WeekSheet(days, today);
  } else if (kind == "--monat") {
    const DateParts p = SplitDateText(day->view());
    // day is the first of the month, so the number of its days reaches exactly to its end: 29 days
    // from 01.02.2028.
    read = ReadPrintedDays(dir, day->view(), DaysInMonth(p.month, p.year), holidayName, days);
    if (read.ok()) printout = MonthSheet(days, today);
  } else if (kind == "--adressen") {
    std::vector<CardRecord> cards;
    read = ReadCardsInIndexOrder(dir, cards);
    if (read.ok()) printout = AddressList(cards, "Adressliste", today);
  } else if (kind == "--faellig") {
    OverdueState state;
    read = ReadOverdue(dir, todayShort.view(), state);
    if (read.ok()) printout = OverdueSheet(state, today);
  } else {
    std::vector<BookRecord> entries;
    read = LibraryFile(dir).ReadAll(entries);
    if (read.ok()) printout = LoanList(entries, todayShort.view(), today);
  }
  if (!read.ok()) {
    err << "quend: Die Datei " << read.file << " kann nicht gelesen werden.\n";
    return 1;
  }
  std::string error;
  if (!writePdf(path, *printout, error)) {
    err << "quend: " << error << "\n";
    return 1;
  }
  return 0;
}

}  // namespace

std::optional<int> RunCommandLine(int argc, const char* const* argv, std::ostream& out,
                                  std::ostream& err, const PdfFileWriter& writePdf) {
  // Static, because CommandEnv carries only a pointer to the clock; it stays valid however long
  // that pointer is kept.
  static const SystemClock clock;
  return RunCommandLine(argc, argv, out, err,
                        CommandEnv{RunningProgramDir(), ConfigDir(), &clock, nullptr, writePdf});
}

std::optional<int> RunCommandLine(int argc, const char* const* argv, std::ostream& out,
                                  std::ostream& err, const CommandEnv& env) {
  // argv[0] is the program's name, so fewer than two arguments means that no command was given.
  if (argc < 2) return std::nullopt;
  const std::string_view command = argv[1];
  if (command == "--help" || command == "-h") {
    out << kUsage;
    out.flush();
    return out ? 0 : 1;
  }
  if (command == "--feiertage") {
    if (argc != 3) {
      err << "quend: --feiertage erwartet ein Jahr, zum Beispiel: quend --feiertage 2026\n";
      return 2;
    }
    return ListHolidays(argv[2], out, err);
  }
  if (command == "--pruefen") {
    if (argc > 3) {
      err << "quend: --pruefen erwartet höchstens einen Ordner, zum Beispiel: quend --pruefen ~/Quend\n";
      return 2;
    }
    return CheckBooksCommand(argc == 3 ? std::string(argv[2]) : RunningProgramDir(), out, err);
  }
  if (command == "--pdf") return PrintPdf(argc, argv, err, env.writePdf);
  if (command == "--export-kalender") return ExportCalendarCommand(argc, argv, out, err, env);
  if (command == "--export-kartei") return ExportCardsCommand(argc, argv, out, err, {env.programDir, env.settingsDir, env.clock});
  // A .vcf file (content beginning with BEGIN:VCARD) is handed to the card index inside.
  if (command == "--import") return ImportCommand(argc, argv, out, err, env);
  // Without services from the caller, the command gets default ones.
  if (command == "--abgleich") return SyncCommand(argc, argv, out, err, env, env.sync ? *env.sync : SyncServices{});
  // Anything else is the window system's (-platform, -display …): the usual start.
  return std::nullopt;
}

// ini and settings are declared ahead of the block that holds the application object, so they
// outlive it; it is built from references to both.
int RunDesk(Platform& platform, const DeskOptions& options) {
  platform.SetCursor(CursorShape::kClock);

  // The program directory holds every data file; it is also the working directory, so that
  // the files written to "the current directory" land beside the data.
  GeneralSettings settings;
  settings.programDir = platform.ProgramDir();
  if (chdir(settings.programDir.c_str()) != 0) {
    // Running from elsewhere still works: every data file is named with its full path.
  }
  IniFile ini(platform.SettingsDir() + "quend.ini");
  // Only the installer reads it; a file that cannot be written is told when a setting is saved.
  (void)StoreProgramDir(ini, settings.programDir);

  int exitCode = 0;
  {
    std::unique_ptr<DeskApplication> made =
        options.makeApplication ? options.makeApplication(platform, ini, settings)
                                : std::make_unique<DeskApplication>(platform, ini, settings);
    DeskApplication& app = *made;
    // Done before Construct, so the services are in place for whatever start-up or due work asks
    // of the sync. A null client leaves the timed sync off.
    app.sync().SetServices(options.http, options.secrets);
    // A start that fails or is called off ends here with exit code 0, without message loop or
    // Destruct; only the cursor has to be put back.
    if (!app.Construct()) {
      platform.SetCursor(CursorShape::kArrow);
      return 0;
    }
    // Two switches bear this name: the one in settings decides whether there is a picture at all,
    // the one in options only whether it is held for its seconds.
    if (!settings.splashWait) {
      // No picture and no wait: the desk takes input at once, and the due work follows on
      // the first quiet tick.
      app.DeferDueWork();
    } else {
      // Showing the picture lets the window system draw it, and with that a timer tick
      // through: the ticks wait until the picture has gone.
      app.HoldTicks(true);
      Rect splash = platform.ShowSplash(settings.programDir + "bitmaps.rcc", "QUEND_START");
      // Taken once the picture has been shown and before the due work, so that the time this work
      // takes is counted by SplashWait.
      const int begun = SecondOfDay(platform.clock().Now());
      // The maintenance that is due costs no time of its own: it runs while the picture
      // stands, and what it must tell comes after the picture.
      app.RunDueWork();
      if (options.splashWait) SplashWait(platform, begun);
      // An empty rectangle means that no picture came up, and there is nothing to hide. The ticks
      // are let go only after the report, so none is handled while its messages stand.
      if (!splash.Empty()) platform.HideSplash();
      app.ReportDueWork();
      app.HoldTicks(false);
    }
    platform.SetCursor(CursorShape::kArrow);

    if (options.onRunning) options.onRunning();
    platform.RunMessageLoop();
    // Called while the object still exists; the end of the block then destroys it, before ini and
    // settings go.
    app.Destruct();
  }
  return exitCode;
}

}  // namespace quend
