// The printed layouts as a script writes them: quend --pdf on small fixture files, checked with
// poppler's readers (page count, A4, embedded fonts, the German lines in order).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "calendar/calendar_files.h"
#include "calendar/calendar_notes.h"
#include "cardindex/card_record.h"
#include "catalogue/book_record.h"
#include "mail/mail_record.h"
#include "platform/codepage.h"
#include "shared/date_time.h"
#include "support/temp_dir.h"
#include "support/command_output.h"

namespace quend {
namespace {

namespace fs = std::filesystem;

using test::CommandOutput;

// TT.MM.JJ, days from today.
std::string DayFromToday(int days) {
  // The two-digit year is the form the records hold: 5 January 2027 becomes 05.01.27.
  std::time_t t = std::time(nullptr) + static_cast<std::time_t>(days) * 86400;
  std::tm tm{};
  localtime_r(&t, &tm);
  char text[16];
  std::strftime(text, sizeof text, "%d.%m.%y", &tm);
  return text;
}

// The records hold Windows-1252.
std::string Cp(const char* utf8) {
  // The literals here are UTF-8, where ü takes two bytes; in the record it takes one.
  return Utf8ToCp1252(utf8);
}

// Creates the file on the first call, then adds records in call order. The stream is a temporary
// and closes with the statement, so a program started afterwards reads complete records.
void Append(const std::string& path, const uint8_t* bytes, size_t size) {
  std::ofstream(path, std::ios::binary | std::ios::app)
      .write(reinterpret_cast<const char*>(bytes), static_cast<std::streamsize>(size));
}

// Only the text is converted, since the times are plain ASCII. A note other than 0 is the number
// under which NoteFile stores the longer text.
Appointment Slot(const char* start, const char* end, const char* text, uint16_t level,
                 uint16_t note = 0) {
  Appointment a;
  a.startTime = std::string_view(start);
  a.endTime = std::string_view(end);
  a.text = Cp(text);
  a.level = level;
  a.noteNumber = note;
  return a;
}

// Keeps three folders apart: dir holds the program with its books, config the settings, out the
// PDF and the error text. Because the results land outside dir and config, a test can compare
// those two before and after a run.
class PrintedLayoutsTest : public ::testing::Test {
 protected:
  PrintedLayoutsTest() {
    const fs::path built = QUEND_BINARY;
    fs::copy_file(built, dir.File("quend"));
    fs::copy_file(built.parent_path() / "libfeier.so", dir.File("libfeier.so"));
  }

  // Appends one day record per call, its slots filled from the first on. The copy has no bounds
  // check of its own, so a caller must not pass more slots than the record has; the tests here use
  // up to eight.
  void AddDay(const char* date, std::vector<Appointment> slots) {
    DayRecord r;
    r.date = std::string_view(date);
    for (size_t k = 0; k < slots.size(); ++k) r.appointments[k] = slots[k];
    uint8_t bytes[DayRecord::kBytes];
    r.Encode(bytes);
    Append(dir.File(kKalendFile), bytes, sizeof bytes);
  }

  // The exit code of quend --pdf; the text of the file by pdftotext -layout in text.
  int Pdf(std::vector<std::string> args, std::string* text = nullptr) {
    // The words are joined into a shell line without quoting, so neither paths nor arguments may
    // hold spaces or shell characters. With no display set and the xcb platform named, a run that
    // tried to open a window would fail.
    std::string command = "cd " + dir.path() + " && env -u DISPLAY -u WAYLAND_DISPLAY " +
                          "QT_QPA_PLATFORM=xcb XDG_CONFIG_HOME=" + config.path() +
                          " ./quend --pdf " + out.File("out.pdf");
    for (const std::string& a : args) command += " " + a;
    // The shell's echo puts the exit code of quend on the captured output, where stoi reads it.
    // The program must therefore print nothing to stdout itself; its messages go to the err file.
    command += " 2>" + out.File("err") + "; echo $?";
    const int code = std::stoi(CommandOutput(command));
    // Replaced by every call, so err has to be looked at before the next Pdf().
    err = out.Read("err");
    // Callers that expect a failure pass no text, and pdftotext is then not run on a file that may
    // not exist.
    if (text) *text = CommandOutput("pdftotext -layout " + out.File("out.pdf") + " -");
    return code;
  }

  // Reads the page count from pdfinfo and checks the paper size along the way. Without a "Pages:"
  // line the result is 0, which fails every comparison the tests make.
  int Pages() {
    std::smatch m;
    const std::string info = CommandOutput("pdfinfo " + out.File("out.pdf"));
    EXPECT_NE(info.find("(A4)"), std::string::npos) << info;
    const std::regex pages("Pages:\\s+(\\d+)");
    return std::regex_search(info, m, pages) ? std::stoi(m[1]) : 0;
  }

  void ExpectFontsEmbedded() {
    const std::string fonts = CommandOutput("pdffonts " + out.File("out.pdf"));
    std::istringstream lines(fonts);
    std::string line;
    int faces = 0;
    for (int k = 0; std::getline(lines, line); ++k) {
      // The first two lines of pdffonts are the column heads and the dashes below them.
      if (k < 2 || line.empty()) continue;
      ++faces;
      // Columns: name type encoding emb sub uni object ID.
      EXPECT_NE(line.find(" yes "), std::string::npos) << line;
      // Type 3 fonts draw their glyphs by page commands instead of carrying an ordinary font file,
      // so they are not accepted as embedded faces.
      EXPECT_EQ(line.find("Type 3"), std::string::npos) << line;
    }
    // An empty list would pass the loop without a single check.
    EXPECT_GT(faces, 0) << fonts;
  }

  // Each expected text is found after the one before it.
  static void ExpectInOrder(const std::string& text, const std::vector<std::string>& expected) {
    size_t at = 0;
    for (const std::string& e : expected) {
      const size_t found = text.find(e, at);
      // A fatal assertion leaves only this helper; the calling test goes on after it.
      ASSERT_NE(found, std::string::npos) << "\"" << e << "\" after offset " << at << " in\n"
                                          << text;
      // Going on behind the match keeps one piece of text from answering two expectations: in the
      // month grid, "1" after "17" has to be found beyond the 17.
      at = found + e.size();
    }
  }

  test::TempDir dir, config, out;
  std::string err;
};

TEST_F(PrintedLayoutsTest, DaySheetWithTimesMarksNotesAndExtraLines) {
  NoteFile notes(dir.File(kNoteFile));
  // Number 1 is the one the first slot below refers to, which ties this text to the appointment at
  // 08:30.
  ASSERT_TRUE(notes.Store(1, "Unterlagen mitbringen: Vertrag und Ausweis").ok());
  // The record has the short year, the command line the long one: 04.01.27 here is asked for as
  // 04.01.2027.
  AddDay("04.01.27", {Slot("08:30", "09:00", "Zahnarzt Dr. Müller", 3, 1),
                      Slot("14:00", "", "Besprechung Übersetzung", 1)});
  MoreRecord more;
  more.date = std::string_view("04.01.27");
  more.lines[0] = Cp("Geburtstag: Huber, Anna");
  uint8_t bytes[MoreRecord::kBytes];
  // The extra lines of a day lie in a file of their own and are matched to the day by the date.
  more.Encode(bytes);
  Append(dir.File(kMoreFile), bytes, sizeof bytes);

  std::string text;
  ASSERT_EQ(Pdf({"--tag", "04.01.2027"}, &text), 0) << err;
  EXPECT_EQ(err, "");
  EXPECT_EQ(Pages(), 1);
  ExpectFontsEmbedded();
  // The note is expected between its own appointment and the one at 14:00, and the extra lines
  // after both.
  ExpectInOrder(text, {"Montag, 04.Januar 2027", "Termine", "Zeit", "bis", "Kurznotiz", "08:30",
                       "09:00", "Zahnarzt Dr. Müller", "Unterlagen mitbringen", "14:00",
                       "Besprechung Übersetzung", "Mehr Termine", "Geburtstag: Huber, Anna", "weiß",
                       "grün", "gelb", "rot", "Seite 1 von 1"});
  // A holiday stands under the date.
  ASSERT_EQ(Pdf({"--tag", "26.03.2027"}, &text), 0) << err;
  // No record exists for this day, so the sheet says that there are no appointments. Karfreitag is
  // computed: Easter 2027 falls on 28 March, two days later.
  ExpectInOrder(text, {"Freitag, 26.März 2027", "Karfreitag", "Keine Termine."});
}

TEST_F(PrintedLayoutsTest, WeekOfSevenDaysWithTheIsoWeekInTheTitle) {
  // The two days are the second and the last of the week that holds 31.12.2026, on either side of
  // the turn of the year.
  AddDay("29.12.26", {Slot("10:00", "", "Jahresabschluss", 2)});
  AddDay("03.01.27", {Slot("18:00", "", "Konzert", 0)});
  std::string text;
  ASSERT_EQ(Pdf({"--woche", "31.12.2026"}, &text), 0) << err;
  EXPECT_EQ(Pages(), 1);
  ExpectFontsEmbedded();
  // An ISO week belongs to the year of its Thursday. That is 31.12.2026 here, so the week is
  // 53/2026 although it ends on 03.01.2027. The text is read row by row across the columns, so all
  // day heads come before the times, and both times before the texts.
  ExpectInOrder(text, {"Kalenderwoche 53/2026 (28.12. bis 03.01.2027)", "Mo 28.12.", "Di 29.12.",
                       "Mi 30.12.", "Do 31.12.", "Fr 01.01.", "Sa 02.01.", "So 03.01.", "10:00",
                       "18:00", "Jahresabschluss", "Konzert"});
}

TEST_F(PrintedLayoutsTest, MonthGridAndAFullMonthBreaksBetweenWeeks) {
  AddDay("05.05.27", {Slot("09:00", "", "Maibaum", 1)});
  std::string text;
  ASSERT_EQ(Pdf({"--monat", "05.2027"}, &text), 0) << err;
  EXPECT_EQ(Pages(), 1);
  ExpectFontsEmbedded();
  // 1 May 2027 is a Saturday, so week 17 opens the grid with days 1 and 2 and week 18 starts with
  // the 3rd. "Christi" is Ascension Day on the 6th, beside the appointment of the 5th. The 31st is
  // a Monday and stands alone in week 22.
  ExpectInOrder(text, {"Mai 2027",
                       "KW",
                       "Mo",
                       "Di",
                       "Mi",
                       "Do",
                       "Fr",
                       "Sa",
                       "So",
                       "17",
                       "1",
                       "18",
                       "3",
                       "4",
                       "5",
                       "6",
                       "09:00 Maibaum",
                       "Christi",
                       "22",
                       "31"});

  // Eight appointments on every day of March: the weeks go over pages, each whole, and every
  // page repeats the weekdays.
  for (int d = 1; d <= 31; ++d) {
    char date[16];
    std::snprintf(date, sizeof date, "%02d.03.27", d);
    std::vector<Appointment> slots;
    for (int k = 0; k < 8; ++k) {
      char time[8];
      // Gives 08:00 to 15:00, with the levels going round from 0 to 3 twice.
      std::snprintf(time, sizeof time, "%02d:00", 8 + k);
      slots.push_back(Slot(time, "", "Termin mit einem langen Text zum Umbrechen", k % 4));
    }
    AddDay(date, slots);
  }
  ASSERT_EQ(Pdf({"--monat", "03.2027"}, &text), 0) << err;
  const int pages = Pages();
  // Only a lower bound: the exact number depends on how the long texts wrap.
  EXPECT_GE(pages, 2);
  std::vector<std::string> pageTexts;
  for (int p = 1; p <= pages; ++p)
    pageTexts.push_back(CommandOutput("pdftotext -layout -f " + std::to_string(p) + " -l " +
                              std::to_string(p) + " " + out.File("out.pdf") + " -"));
  // Week rows are never cut: each week number stands on exactly one page, with its days.
  int weeksSeen = 0;
  // Pages are read one at a time, so the heads have to be found on each page and not just
  // somewhere in the file.
  for (int p = 0; p < pages; ++p) {
    ExpectInOrder(pageTexts[p], {"März 2027", "KW", "Mo", "So"});
    EXPECT_NE(pageTexts[p].find("Seite " + std::to_string(p + 1) + " von " + std::to_string(pages)),
              std::string::npos);
    // 1 March 2027 is the Monday of week 9 and the 31st lies in week 13. The pattern takes a
    // number only at the start of a line, where the week column stands, so days 9 to 13 inside a
    // row do not count.
    for (int week = 9; week <= 13; ++week)
      weeksSeen +=
          std::regex_search(pageTexts[p], std::regex("(^|\\n)\\s*" + std::to_string(week) + "\\s"));
  }
  // Weeks 9 to 13 make five. A row cut in two with its number repeated on the next page would give
  // six.
  EXPECT_EQ(weeksSeen, 5);
}

TEST_F(PrintedLayoutsTest, AddressListInTheIndexOrder) {
  auto card = [this](const char* name, const char* vorname, const char* street, const char* ort,
                     const char* phone, uint8_t inUse = kCardInUse) {
    CardRecord c;
    c.name = Cp(name);
    c.vorname = Cp(vorname);
    c.postStreet = Cp(street);
    c.postPlz = std::string_view("80331");
    c.postOrt = Cp(ort);
    c.vorwahlDienst = std::string_view("089");
    c.telefon1Dienst = std::string_view(phone);
    c.inUse = inUse;
    uint8_t bytes[kCardRecordSize];
    EncodeCard(c, bytes);
    Append(dir.File("kartei.dat"), bytes, sizeof bytes);
  };
  // Stored as Zander, Gelöscht, Auer: the list must put Auer first, and the deleted card in
  // between is left out of the count of 2.
  card("Zander", "Paul", "Ringstraße 1", "München", "111");
  card("Gelöscht", "Karl", "Weg 2", "Augsburg", "222", kCardDeleted);
  card("Auer", "Berta", "Marktplatz 3", "Würzburg", "333");
  std::string text;
  ASSERT_EQ(Pdf({"--adressen"}, &text), 0) << err;
  EXPECT_EQ(Pages(), 1);
  ExpectFontsEmbedded();
  ExpectInOrder(text, {"Adressliste", "2 Karten", "Name", "Anschriften", "Telefon", "Auer, Berta",
                       "Post: Marktplatz 3, 80331", "Dienst: 089 333", "Zander, Paul",
                       "Post: Ringstraße 1, 80331", "Dienst: 089 111"});
  EXPECT_EQ(text.find("Gelöscht"), std::string::npos);
}

TEST_F(PrintedLayoutsTest, OverdueAndLoanLists) {
  auto letter = [this](const char* file, uint16_t kind, const char* name, int day, int antwort) {
    MailRecord m;
    m.kind = kind;
    m.name = Cp(name);
    m.eingang = DayFromToday(day);
    m.schreiben = DayFromToday(day);
    // 0 stands for no reply date, so this helper cannot make a letter whose answer is due today.
    if (antwort != 0) m.antwort = DayFromToday(antwort);
    m.betreff = Cp("Angebot Gartenhaus");
    uint8_t bytes[kMailRecordSize];
    EncodeMail(m, bytes);
    Append(dir.File(file), bytes, sizeof bytes);
  };
  // Three cases of incoming letters. "Offen" wanted an answer 10 days ago and got none, so it is
  // overdue. "Beantwortet" had the same date, but an outgoing letter to that name followed 20 days
  // after it came. "Ohnefrist" never had a date to miss.
  letter("poe2026.dat", kMailIncoming, "Offen", -40, -10);
  letter("poe2026.dat", kMailIncoming, "Beantwortet", -40, -10);
  letter("poa2026.dat", kMailOutgoing, "Beantwortet", -20, 0);
  letter("poe2026.dat", kMailIncoming, "Ohnefrist", -40, 0);
  auto book = [this](const char* signatur, const char* titel, const char* name, int until) {
    BookRecord b;
    b.signatur = std::string_view(signatur);
    b.titel = Cp(titel);
    b.autor = Cp("Fontane");
    b.name = Cp(name);
    // An empty name means the book is not lent; both dates then stay empty and until is ignored.
    if (*name) b.lentFrom = DayFromToday(-60);
    if (*name) b.lentUntil = DayFromToday(until);
    uint8_t bytes[kBookRecordSize];
    EncodeBookRecord(b, bytes);
    Append(dir.File("bibo.dat"), bytes, sizeof bytes);
  };
  // A1 is 5 days late, A2 has 20 days left and A3 is on the shelf. The list of overdue items may
  // show only A1, the loan list A1 and A2.
  book("A1", "Effi Briest", "Huber", -5);
  book("A2", "Der Stechlin", "Maier", 20);
  book("A3", "Irrungen, Wirrungen", "", 0);

  std::string text;
  ASSERT_EQ(Pdf({"--faellig"}, &text), 0) << err;
  EXPECT_EQ(Pages(), 1);
  ExpectFontsEmbedded();
  ExpectInOrder(text, {"Fällig", "1 Brief, 1 Buch überfällig", "Briefe: Antwort fällig", "Offen",
                       "Angebot Gartenhaus", "seit 10 Tagen", "Bücher: Rückgabe fällig", "A1",
                       "Effi Briest", "Huber", "überfällig seit 5 Tagen"});
  for (const char* absent : {"Beantwortet", "Ohnefrist", "Stechlin", "Irrungen"})
    EXPECT_EQ(text.find(absent), std::string::npos) << absent;

  // Reading only: the program's folder and the settings stay byte for byte as they were, so that
  // a script may print while the desk runs.
  auto snapshot = [](const std::string& folder) {
    // Maps each file name to its whole content, so a file added, removed or changed makes two
    // snapshots differ.
    std::map<std::string, std::string> files;
    for (const auto& e : fs::directory_iterator(folder)) {
      std::ifstream in(e.path(), std::ios::binary);
      files[e.path().filename()] = std::string(std::istreambuf_iterator<char>(in), {});
    }
    return files;
  };
  const auto before = snapshot(dir.path()), settingsBefore = snapshot(config.path());
  // The first element spells out its type because the loop cannot deduce one from bare brace
  // lists.
  for (std::vector<std::string> args : {std::vector<std::string>{"--tag", "04.01.2027"},
                                        {"--woche", "04.01.2027"},
                                        {"--monat", "01.2027"},
                                        {"--adressen"},
                                        {"--faellig"}})
    EXPECT_EQ(Pdf(args), 0) << args[0] << err;
  EXPECT_EQ(snapshot(dir.path()), before);
  EXPECT_EQ(snapshot(config.path()), settingsBefore);

  ASSERT_EQ(Pdf({"--ausleihe"}, &text), 0) << err;
  EXPECT_EQ(Pages(), 1);
  ExpectFontsEmbedded();
  // A1 and A2 are both lent, one of them late, which gives the line "2 Bücher verliehen, davon 1
  // überfällig".
  ExpectInOrder(text,
                {"Ausleihliste", "2 Bücher verliehen, davon 1 überfällig", "Signatur", "A1",
                 "Effi Briest", "Huber", "überfällig seit 5 Tagen", "A2", "Der Stechlin", "Maier"});
  EXPECT_EQ(text.find("Irrungen"), std::string::npos);
}

TEST_F(PrintedLayoutsTest, WrongCallsChangeNothing) {
  const std::string help = CommandOutput("cd " + dir.path() + " && ./quend --help");
  for (const char* named : {"--pdf DATEI AUSDRUCK", "--tag TT.MM.JJJJ", "--woche TT.MM.JJJJ",
                            "--monat MM.JJJJ", "--adressen", "--faellig", "--ausleihe"})
    EXPECT_NE(help.find(named), std::string::npos) << named;

  struct Case {
    std::vector<std::string> args;
    const char* told;
  };
  // Besides missing or surplus words, these are a day that February lacks, a date without leading
  // zeros, a year below the range and a thirteenth month. All are wrong calls and end with 2.
  const Case cases[] = {
      {{}, "erwartet eine Datei"},
      {{"--tag"}, "erwartet eine Datei"},
      {{"--tag", "31.02.2027"}, "„31.02.2027“ ist ungültig"},
      {{"--tag", "4.1.2027"}, "ungültig"},
      {{"--woche", "01.01.1979"}, "1980 bis 2079"},
      {{"--monat", "13.2027"}, "„13.2027“ ist ungültig"},
      {{"--adressen", "mehr"}, "erwartet eine Datei"},
      {{"--jahr", "2027"}, "erwartet eine Datei"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Pdf(c.args), 2) << c.told;
    EXPECT_NE(err.find(c.told), std::string::npos) << err;
    // Holds because no call before this one in the test succeeds and the folder is new for each
    // test; a refused call must not leave even an empty file.
    EXPECT_FALSE(fs::exists(out.File("out.pdf")));
  }
  // A file that cannot be written is a failure, and nothing is left in its place.
  fs::create_directory(out.File("out.pdf"));
  // A folder under the output's name makes the write fail whatever rights the user has. The call
  // itself is correct, so the code is 1 and not 2.
  EXPECT_EQ(Pdf({"--adressen"}), 1);
  EXPECT_NE(err.find("kann nicht geschrieben werden"), std::string::npos) << err;
  // What stood there before must survive the failed attempt.
  EXPECT_TRUE(fs::is_directory(out.File("out.pdf")));
}

}  // namespace
}  // namespace quend
