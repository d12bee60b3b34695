/*
 * Serves the commands of the menu Listen: it shows what is overdue in a dialog and sends sheets to
 * the printer. RunDeskList takes the command, has the data read from the files or taken from an
 * open window, builds a printout and hands it to PrintLayout; the calendar sheets go to
 * PrintCalendarSheet instead. Where a whole file is read for a list, a failure ends the command
 * with ReadOk's message. OverdueMention uses the same overdue reading for a single line of text
 * and stays silent when that reading fails.
 */
#include "desk/desk_lists.h"

#include <cstdio>

#include "calendar/calendar_print.h"
#include "cardindex/card_list_print.h"
#include "catalogue/library_file.h"
#include "catalogue/library_loans.h"
#include "desk/desk_templates.h"
#include "desk/overdue_list.h"
#include "platform/ansi_text.h"
#include "shared/date_time.h"
#include "shared/file_messages.h"
#include "shared/result_list.h"

namespace quend {

namespace {

// The _ansi texts here are Windows-1252; a literal without the mark holds only ASCII, which is the
// same in both encodings.
constexpr const char* kCaption = "Quendelhof - Fällig"_ansi;

// The gap is what three buttons leave of the width, shared among four spaces: (300 - 3 * 56) / 4 =
// 33. So the buttons start at 33, 122 and 211, and 33 remain at the right. The list box runs from
// 17 to 142, six units above the buttons; its height follows kButtonY, so moving the buttons down
// stretches it.
DialogTemplate MakeOverdueList() {
  constexpr int kWidth = 300, kHeight = 170, kButtonY = 148, kButtonWidth = 56;
  DialogTemplate t;
  t.name = "DLG_FAELLIG";
  t.caption = kCaption;
  t.width = kWidth;
  t.height = kHeight;
  t.controls.push_back(MakeControl(ControlKind::kStatic, -1,
                                   "Diese Antworten und Bücher sind überfällig:"_ansi, 8, 5,
                                   kWidth - 16, 9, kStyleNone));
  ControlTemplate list =
      MakeControl(ControlKind::kListBox, kResultListBox, "", 8, 17, kWidth - 16, kButtonY - 23);
  list.style |= kHScroll;
  t.controls.push_back(list);
  const int gap = (kWidth - 3 * kButtonWidth) / 4;
  t.controls.push_back(MakeControl(ControlKind::kPushButton, kResultOk, "Ö&ffnen"_ansi, gap,
                                   kButtonY, kButtonWidth, 15, kTabStop | kDefaultButton));
  t.controls.push_back(MakeControl(ControlKind::kPushButton, kResultDrucken, "&Drucken",
                                   2 * gap + kButtonWidth, kButtonY, kButtonWidth, 15));
  t.controls.push_back(MakeControl(ControlKind::kPushButton, kResultAbbruch, "&Schließen"_ansi,
                                   3 * gap + 2 * kButtonWidth, kButtonY, kButtonWidth, 15));
  return t;
}

// Today with a four-digit year, such as 05.03.2026, for the printed sheets. Ten characters and the
// closing zero fit the 16 bytes.
std::string Stand(const Clock& clock) {
  const ClockTime now = clock.Now();
  char text[16];
  std::snprintf(text, sizeof text, "%02d.%02d.%04d", now.day, now.month, now.year);
  return text;
}

// False, after telling which file, when a list's file could not be read.
bool ReadOk(Application& app, const FileResult& result, const char* caption) {
  if (result.ok()) return true;
  app.platform().MessageBox("Die Datei " + ShownFileName(result.file) +
                                " kann nicht gelesen werden.\rDie Liste wird nicht gezeigt.",
                            caption, MbIcon::kStop);
  return false;
}

void ShowOverdue(Application& app, DeskBooks& books) {
  const DateText today = TodayText(app.platform().clock());
  OverdueState state;
  if (!ReadOk(app, ReadOverdue(app.ProgramDir(), today.view(), state), kCaption)) return;
  if (state.Count() == 0) {
    app.platform().MessageBox("Keine Antwort und kein Buch ist überfällig."_ansi, kCaption,
                              MbIcon::kInformation);
    return;
  }
  // The key: a letter's place among the overdue letters, or -1 - a book's place.
  KeyedLines<int> lines(LineOrder::kInsertion);
  // Letters are added first and books after them. For k = 2 a letter gets the key 2 and a book the
  // key -3, so the sign alone tells the kinds apart and no key occurs twice.
  for (size_t k = 0; k < state.overdueLetters.size(); ++k)
    lines.Add(OverdueLetterLine(state.overdueLetters[k]), static_cast<int>(k));
  for (size_t k = 0; k < state.overdueLoans.size(); ++k)
    lines.Add(OverdueLoanLine(state.overdueLoans[k]), -1 - static_cast<int>(k));
  SearchResultList list(app.platform(), OverdueListTemplate(), app.MainWindow(), lines.lines());
  const ListAnswer answer = RunList(list);
  // Printing takes the whole of state, whatever line is chosen, so it is settled before the answer
  // is tested and a line looked up.
  if (answer.button == kResultDrucken) {
    std::unique_ptr<LayoutPrintout> printout = OverdueSheet(state, Stand(app.platform().clock()));
    PrintLayout(app, app.MainWindow(), *printout);
    return;
  }
  if (!answer.ok()) return;
  const int key = lines.KeyAt(answer.place());
  if (key >= 0) {
    const FiledLetter& f = state.overdueLetters[static_cast<size_t>(key)].letter;
    if (MailLog* log = books.mail.log()) log->OpenLetter(f.year, f.mail.kind, f.mail.recordNo);
  } else {
    // Undoes the key: -3 becomes -1 - (-3) = 2, the third loan.
    const LoanLine& l = state.overdueLoans[static_cast<size_t>(-1 - key)];
    books.catalogue.OpenEntryOf(app, l.entry->signatur.str());
  }
}

// Takes the cards from one of two sources. In hit mode they come one by one through the card
// index's own file object, and a position that yields no card is left out without a message.
// Otherwise all cards are read from the program folder, and a failure there stops the printing.
// The pointers are tested before the window is touched, since either may be null.
void PrintAddresses(Application& app, DeskBooks& books) {
  std::vector<CardRecord> cards;
  std::string heading = "Adressliste";
  CardFile* file = books.cardIndex.cards();
  CardCommands* commands = books.cardIndex.commands();
  if (file && commands && commands->window().IsOpen() && commands->window().hits().hitMode) {
    // While the card window steps through a search's hits, the list is of them.
    heading = "Adressliste - Suchergebnis";
    for (int position : commands->window().hits().positions) {
      CardRecord card;
      if (file->ReadCard(position, card) == CardStatus::kFound) cards.push_back(card);
    }
  } else if (!ReadOk(app, ReadCardsInIndexOrder(app.ProgramDir(), cards), "Quendelhof - Kartei")) {
    return;
  }
  std::unique_ptr<LayoutPrintout> printout =
      AddressList(cards, heading, Stand(app.platform().clock()));
  PrintLayout(app, app.MainWindow(), *printout);
}

}  // namespace

// Only the value 1 switches the line on; a missing entry reads as 0. One letter and two books give
// "Überfällig: 1 Antwort und 2 Bücher (System, Listen, Fällig)"; a kind with none is left out
// together with the "und".
std::string OverdueMention(Application& app) {
  if (app.ini().ReadInt("Quend", "Faellig-Meldung", 0) != 1) return {};
  OverdueState state;
  // A file that cannot be read is told when the list itself is asked for.
  if (!ReadOverdue(app.ProgramDir(), TodayText(app.platform().clock()).view(), state).ok())
    return {};
  const size_t letters = state.overdueLetters.size(), books = state.overdueLoans.size();
  if (letters + books == 0) return {};
  std::string text = "Überfällig: "_ansi;
  if (letters > 0) text += std::to_string(letters) + (letters == 1 ? " Antwort" : " Antworten");
  if (letters > 0 && books > 0) text += " und ";
  if (books > 0) text += std::to_string(books) + (books == 1 ? " Buch" : " Bücher"_ansi);
  return text + " (System, Listen, Fällig)"_ansi;
}

// Built at the first call and kept until the program ends, so the reference stays valid and
// callers share one object.
const DialogTemplate& OverdueListTemplate() {
  static const DialogTemplate t = MakeOverdueList();
  return t;
}

// stand is the date printed on the sheets, today the text handed over for comparing due dates. A
// command that matches no case does nothing.
void RunDeskList(Application& app, DeskBooks books, int command) {
  const std::string stand = Stand(app.platform().clock());
  const DateText today = TodayText(app.platform().clock());
  switch (command) {
    case kCmFaellig:
      ShowOverdue(app, books);
      break;
    case kCmDruckTag:
    case kCmDruckWoche:
    case kCmDruckMonat: {
      // The day the calendar shows, else today.
      const CalendarWindow* window = books.calendar.window();
      // Null when there is no calendar window or it is closed. The sheet gets the date and this
      // pointer separately, so null tells it that no day is open and the date is merely today's.
      const DayBuffer* open = window && window->IsOpen() ? &window->Day() : nullptr;
      const CalendarSheet sheet = command == kCmDruckTag     ? CalendarSheet::kDay
                                  : command == kCmDruckWoche ? CalendarSheet::kWeek
                                                             : CalendarSheet::kMonth;
      PrintCalendarSheet(app, app.MainWindow(), books.calendar.holidays(), sheet,
                         open ? open->date().view() : today.view(), open);
      break;
    }
    case kCmDruckAdressen:
      PrintAddresses(app, books);
      break;
    case kCmDruckAusleihe: {
      std::vector<BookRecord> entries;
      if (!ReadOk(app, LibraryFile(app.ProgramDir()).ReadAll(entries), "Bibliothek")) return;
      std::unique_ptr<LayoutPrintout> printout = LoanList(entries, today.view(), stand);
      PrintLayout(app, app.MainWindow(), *printout);
      break;
    }
    case kCmDruckFaellig: {
      OverdueState state;
      if (!ReadOk(app, ReadOverdue(app.ProgramDir(), today.view(), state), kCaption)) return;
      std::unique_ptr<LayoutPrintout> printout = OverdueSheet(state, stand);
      PrintLayout(app, app.MainWindow(), *printout);
      break;
    }
    default:
      break;
  }
}

}  // namespace quend
