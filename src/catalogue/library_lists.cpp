/*
 * Turns catalogue entries into lines for the screen and the printer, and asks for the borrower to
 * search for. The list functions pair each line with its shelf mark, sort the pairs and add them
 * to the caller's collection, so that a chosen line leads back to its entry. For the printed
 * catalogue, CatalogueText builds the text, ThroughPrintFile turns it into print lines and
 * PrintLines sends them to the printer. The entries come from the caller; bibo.dat is not read
 * here.
 */
#include "catalogue/library_lists.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "platform/ansi_text.h"
#include "shared/card_overview.h"
#include "shared/matcher.h"

namespace quend {

namespace {

// Longer lists read better in the overview by letters.
constexpr size_t kPlainListLines = 10;
constexpr int kIdSearchText = 101;
constexpr int kIdSuchen = 150;
constexpr int kIdAehnlich = 153;

// Compares by unsigned bytes, so capitals come before small letters. When one title begins the
// other, the shorter is first: "Faust" before "Faust II". The test of n keeps memcmp away from an
// empty title's pointer.
bool TitleBefore(const BookRecord& a, const BookRecord& b) {
  std::string_view x = a.titel, y = b.titel;
  size_t n = std::min(x.size(), y.size());
  int c = n ? std::memcmp(x.data(), y.data(), n) : 0;
  return c < 0 || (c == 0 && x.size() < y.size());
}

DialogTemplate MakeSearchName() {
  DialogTemplate t;
  t.name = "DLG_SUCHNAME";
  t.caption = "Quendelhof - Suche nach Namen";
  t.width = 186;
  t.height = 52;
  t.controls = {
      MakeControl(ControlKind::kStatic, -1, "Suche nach:", 8, 11, 44, 9, kStyleNone),
      MakeControl(ControlKind::kEdit, kIdSearchText, "", 54, 9, 124, 12, kTabStop, 40),
      MakeControl(ControlKind::kPushButton, kIdSuchen, "&Suchen", 7, 30, 52, 15,
                  kTabStop | kDefaultButton),
      MakeControl(ControlKind::kPushButton, kIdAehnlich, "Ä&hnlich"_ansi, 67, 30, 52, 15),
      MakeControl(ControlKind::kPushButton, kIdAbbruch, "&Abbruch", 127, 30, 52, 15),
  };
  return t;
}

}  // namespace

std::string LibraryListLine(const BookRecord& entry, LibraryListOrder order) {
  const std::string_view autor = entry.autor, titel = entry.titel;
  const std::string_view first = order == LibraryListOrder::kByAuthor ? autor : titel;
  const std::string_view second = order == LibraryListOrder::kByAuthor ? titel : autor;
  return std::string(first) + " / " + std::string(second) + " :" + entry.signatur.str();
}

std::string BorrowedLine(const BookRecord& entry) {
  return entry.signatur.str() + " : " + entry.titel.str() + " / " + entry.autor.str();
}

namespace {

// A line and its entry's shelf mark.
using Found = std::pair<std::string, std::string>;

// Lines that compare equal by bytes are the same text, so adding them sorted gives the
// collection's own order, each line going to the end instead of shifting those behind it.
void AddSorted(std::vector<Found> found, LibraryLines& lines) {
  // Pairs compare by line first and by shelf mark only when the lines are equal.
  std::sort(found.begin(), found.end());
  for (Found& f : found) lines.Add(f.first, std::move(f.second));
}

}  // namespace

// Adds to lines without clearing it, so a fresh list needs an empty collection.
void FillLibraryLines(const std::vector<BookRecord>& entries, LibraryListOrder order,
                      LibraryLines& lines) {
  std::vector<Found> found;
  found.reserve(entries.size());
  for (const BookRecord& b : entries)
    found.emplace_back(LibraryListLine(b, order), b.signatur.str());
  AddSorted(std::move(found), lines);
}

// Only the Name is compared, not the Vorname, so borrowers who share a Name appear in one list.
void FillBorrowedLines(const std::vector<BookRecord>& entries, std::string_view name,
                       LibraryLines& lines, NameMatch match) {
  std::vector<Found> found;
  for (const BookRecord& b : entries)
    if (match == NameMatch::kExact
            ? b.name == name
            : MatchName(EmptyPattern::kIsPattern, MatchMode::kAehnlich, name, b.name))
      found.emplace_back(BorrowedLine(b), b.signatur.str());
  AddSorted(std::move(found), lines);
}

// Ten lines still go to the plain list, eleven to the overview. An empty collection takes the
// first way too, which shows the message for that kind.
ListAnswer ShowLibraryLines(Application& app, ListKind kind, const ResultLines& lines) {
  const ListAnswer answer = lines.size() <= kPlainListLines
                                ? ShowResultList(app.platform(), kind, app.MainWindow(), lines)
                                : ShowCardOverview(app.platform(), app.MainWindow(), lines);
  // Noted after the user has answered, whichever of the two displays was used.
  NoteList(app.lists(), kind, lines, answer);
  return answer;
}

const DialogTemplate& SearchNameTemplate() {
  static const DialogTemplate t = MakeSearchName();
  return t;
}

// The handlers run inside RunModal and fill name and match there. Abbruch leaves both as they were
// and the result false, so callers must test the result before using them.
bool AskBorrowerName(Application& app, std::string& name, NameMatch* match) {
  Dialog dialog(app.platform(), SearchNameTemplate(), app.MainWindow());
  bool search = false;
  // Both search buttons share one handler; id is captured by value because the loop variable is
  // gone when a button is pressed.
  for (int id : {kIdSuchen, kIdAehnlich})
    dialog.OnCommand(id, [&, id] {
      // Read before Destroy ends the form, and held to the same 40 that the template gives the
      // edit control.
      name = dialog.Text(kIdSearchText).substr(0, 40);
      search = true;
      if (match) *match = id == kIdAehnlich ? NameMatch::kSimilar : NameMatch::kExact;
      dialog.Destroy(id);
    });
  dialog.OnCommand(kIdAbbruch, [&dialog] { dialog.Destroy(kIdAbbruch); });
  app.lists().DialogResult = RunModal(dialog);
  return search;
}

TextLines BorrowedPrintLines(std::string_view name, const ResultLines& lines) {
  TextLines out;
  out.Add(std::string(name));
  out.Add("hat folgende Literatur ausgeliehen:");
  out.Add("");
  for (const std::string& line : lines) out.Add(line);
  return out;
}

std::vector<std::string> CatalogueText(const std::vector<BookRecord>& entries,
                                       std::string_view today) {
  // Sorts pointers instead of copying the records; they stay valid because entries is not changed
  // here.
  std::vector<const BookRecord*> sorted;
  sorted.reserve(entries.size());
  for (const BookRecord& b : entries) sorted.push_back(&b);
  std::stable_sort(sorted.begin(), sorted.end(),
                   [](const BookRecord* a, const BookRecord* b) { return TitleBefore(*a, *b); });
  std::vector<std::string> text;
  // Two heading lines and four per entry: three entries make 14 lines.
  text.reserve(2 + 4 * sorted.size());
  text.push_back("Quendelhof - Bücherliste          Stand:"_ansi + std::string(today));
  text.emplace_back();
  for (const BookRecord* b : sorted) {
    text.push_back("Signatur: " + b->signatur.str());
    text.push_back("   Titel: " + b->titel.str());
    text.push_back("   Autor: " + b->autor.str());
    text.emplace_back();
  }
  return text;
}

// The fallback adds to the same lines object, so it counts on a failed pass leaving that empty.
TextLines ThroughPrintFile(const std::string& path, const std::vector<std::string>& text) {
  TextLines lines;
  if (PassThroughPrintFile(path, text, lines).ok()) return lines;
  for (const std::string& line : text) lines.Add(line);
  return lines;
}

// Without a printer the user gets a message and nothing is printed. The printout is a local object
// and lasts only until Print returns.
void PrintLines(Application& app, const std::string& title, const TextLines& lines) {
  Printer* printer = app.printer();
  if (!printer) {
    app.platform().MessageBox(kPrintFailedText, kPrintFailedCaption, MbIcon::kStop);
    return;
  }
  TextPrintout printout(title, lines);
  (void)printer->Print(app.MainWindow(), printout);  // the printer tells its own failure
}

}  // namespace quend
