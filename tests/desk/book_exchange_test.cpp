// The books hand data to each other through the desk's timer: a sender taken from the card
// index for a letter whose reply-by date lands in the calendar (also when the desk defragments
// the cards while the card index lists them for the letter), and a borrower taken from the
// card index for a library entry whose return date lands there. Every book is the real one.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>

#include "calendar/calendar_files.h"
#include "calendar/calendar_records.h"
#include "cardindex/card_commands.h"
#include "cardindex/card_record.h"
#include "catalogue/catalogue_layer.h"
#include "catalogue/library_entry_window.h"
#include "desk/desk_templates.h"
#include "desk_fixture.h"
#include "mail/mail_dialogs.h"
#include "mail/mail_log.h"
#include "shared/result_list.h"

namespace quend::test {
namespace {

class BookExchangeTest : public DeskFixture {
 protected:
  BookExchangeTest() {
    splashWait = false;
    clearStartMessages = true;
    platform.scriptedClock().Set(1996, 5, 10, 9, 0);
  }

  // A card for every pick list of the card index, and the list answered with its first line.
  void StoreCard(WatchedDesk& app) {
    CardRecord card;
    card.name = "Meier";
    card.vorname = "Hans";
    card.privatStreet = "Hauptstr. 1";
    ASSERT_TRUE(app.cardIndex.cards()->WriteCard(0, card).file.ok());
    platform.OnModal("DLG_CSEBOX", [](ScriptedDialog& d) {
      d.Select(kResultListBox, 0);
      d.Press(kResultOk);
    });
  }

  // Enough ticks for a request to travel there and its answer back.
  void Ticks(WatchedDesk& app, int n = 4) {
    for (int i = 0; i < n; ++i) app.Tick();
  }

  static std::string ExtraLines(WatchedDesk& app, const char* date) {
    DayBuffer day;
    day.SetDate(date);
    EXPECT_TRUE(app.calendar.files().ReadDay(day).ok());
    std::string all;
    for (const auto& line : day.lines) all += std::string(line.view()) + "|";
    return all;
  }
};

TEST_F(BookExchangeTest, ALettersSenderComesFromTheCardIndexAndItsReplyDateReachesTheCalendar) {
  Run([&](WatchedDesk& app, ScriptedDialog&) {
    StoreCard(app);
    app.BookCommand(Book::kMail, kMailNewIncoming);
    Dialog* letter = platform.FindOpen("DLG_POSTEIN");
    ASSERT_NE(letter, nullptr);
    ScriptedDialog mail(*letter);
    mail.Press(kIdAbsender);
    Ticks(app);
    EXPECT_EQ(mail.Text(kIdName), "Meier") << "the card index answered";
    mail.Fill(kIdAntwort, "20.05.96");
    mail.Press(kIdMailSichern);
    Ticks(app);
    EXPECT_NE(ExtraLines(app, "20.05.96").find("Post: Antwort an: Hans Meier"), std::string::npos)
        << ExtraLines(app, "20.05.96");
  });
}

// The card window is open when the letter asks for its sender, so the list of cards belongs to
// it. "Defragmentieren" from the desk closes the card window and renumbers the cards: the list
// goes with its window, unanswered, and the request lists the cards anew, as on the real
// widgets.
TEST_F(BookExchangeTest, ADefragmentationWhileTheCardsAreListedForALetterListsThemAnew) {
  Run([&](WatchedDesk& app, ScriptedDialog& desk) {
    CardFile& cards = *app.cardIndex.cards();
    for (const char* name : {"Adam", "Berg", "Christ", "Dorn"}) {
      CardRecord card;
      card.name = name;
      ASSERT_TRUE(cards.WriteCard(0, card).file.ok());
    }
    ASSERT_TRUE(cards.DeleteCard(1).file.ok());
    app.BookCommand(Book::kCardIndex, kCardBrowse);
    ASSERT_NE(platform.FindOpen("DLG_KARTEI1"), nullptr);
    std::vector<std::vector<std::string>> lists;
    platform.OnModal("DLG_CSEBOX", [&](ScriptedDialog& list) {
      lists.push_back(list.dialog().ListItems(kResultListBox));
      desk.Menu(kCmKarteiDefrag);
      EXPECT_EQ(platform.FindOpen("DLG_KARTEI1"), nullptr);
      EXPECT_TRUE(list.Gone());
      // The stale line, had the list stayed, would open a card instead of answering.
      list.Select(kResultListBox, 1);
      list.Press(kResultOk);
    });
    platform.OnModal("DLG_CSEBOX", [&](ScriptedDialog& list) {
      lists.push_back(list.dialog().ListItems(kResultListBox));
      list.Select(kResultListBox, 1);
      list.Press(kResultOk);
    });
    app.BookCommand(Book::kMail, kMailNewIncoming);
    Dialog* letter = platform.FindOpen("DLG_POSTEIN");
    ASSERT_NE(letter, nullptr);
    ScriptedDialog mail(*letter);
    mail.Press(kIdAbsender);
    Ticks(app, 6);
    const std::vector<std::string> names{"Berg", "Christ", "Dorn"};
    EXPECT_EQ(lists, (std::vector<std::vector<std::string>>{names, names}));
    EXPECT_EQ(cards.EntryCount(), 3) << "defragmented";
    EXPECT_EQ(platform.FindOpen("DLG_KARTEI1"), nullptr) << "no card opened from the old list";
    EXPECT_EQ(mail.Text(kIdName), "Christ");
  });
}

TEST_F(BookExchangeTest, ABorrowerComesFromTheCardIndexAndTheReturnDateReachesTheCalendar) {
  Run([&](WatchedDesk& app, ScriptedDialog&) {
    StoreCard(app);
    app.BookCommand(Book::kCatalogue, kLibraryNewEntry);
    Dialog* dialog = platform.FindOpen("DLG_BIBO");
    ASSERT_NE(dialog, nullptr);
    ScriptedDialog entry(*dialog);
    entry.Fill(kEntrySignatur, "A1");
    entry.Fill(kEntryTitel, "Faust");
    entry.Fill(kEntryAutor, "Goethe");
    entry.Fill(kEntryBestand, "1");
    entry.Press(kEntryVerleih);
    Ticks(app);
    EXPECT_EQ(entry.Text(kEntryName), "Meier") << "the card index answered";
    entry.Fill(kEntryBis, "24.05.96");
    entry.Press(kEntrySichern);
    Ticks(app);
    const std::string lines = ExtraLines(app, "24.05.96");
    EXPECT_NE(lines.find("Bibo:"), std::string::npos) << lines;
    EXPECT_NE(lines.find("Meier"), std::string::npos) << lines;
  });
}

// Two books ask or tell at once: the card index serves one book's request while the other
// book's dialog stays usable beside the list.
class MeetingRequestsTest : public BookExchangeTest {
 protected:
  // Berg and Meier: line 0 and line 1 of the list of all cards.
  void StoreCards(WatchedDesk& app) {
    for (const char* name : {"Meier", "Berg"}) {
      CardRecord card;
      card.name = name;
      card.vorname = std::string(name) == "Berg" ? "Anna" : "Hans";
      ASSERT_TRUE(app.cardIndex.cards()->WriteCard(0, card).file.ok());
    }
  }
  // The next list of all cards: first what the user does beside it, then the line chosen.
  void PickInList(int line, std::function<void()> meanwhile = {}) {
    platform.OnModal("DLG_CSEBOX", [line, meanwhile](ScriptedDialog& d) {
      if (meanwhile) meanwhile();
      d.Select(kResultListBox, line);
      d.Press(kResultOk);
    });
  }
  ScriptedDialog OpenLetter(WatchedDesk& app) {
    app.BookCommand(Book::kMail, kMailNewIncoming);
    Dialog* letter = platform.FindOpen("DLG_POSTEIN");
    EXPECT_NE(letter, nullptr);
    return ScriptedDialog(*letter);
  }
  ScriptedDialog OpenNewEntry(WatchedDesk& app) {
    app.BookCommand(Book::kCatalogue, kLibraryNewEntry);
    Dialog* dialog = platform.FindOpen("DLG_BIBO");
    EXPECT_NE(dialog, nullptr);
    ScriptedDialog entry(*dialog);
    entry.Fill(kEntrySignatur, "A1");
    entry.Fill(kEntryTitel, "Faust");
    entry.Fill(kEntryAutor, "Goethe");
    entry.Fill(kEntryBestand, "1");
    return entry;
  }
  size_t ListsRun() const {
    size_t n = 0;
    for (const std::string& name : platform.ModalsRun()) n += name == "DLG_CSEBOX";
    return n;
  }
};

TEST_F(MeetingRequestsTest, ARequestMadeWhileTheListServesAnotherBookIsServedAfterIt) {
  Run([&](WatchedDesk& app, ScriptedDialog&) {
    StoreCards(app);
    ScriptedDialog entry = OpenNewEntry(app);
    ScriptedDialog mail = OpenLetter(app);
    PickInList(1, [&] { entry.Press(kEntryVerleih); });
    PickInList(0);
    mail.Press(kIdAbsender);
    Ticks(app, 6);
    EXPECT_EQ(ListsRun(), 2u) << "the library's request ran once the mail log had its answer";
    EXPECT_EQ(mail.Text(kIdName), "Meier");
    EXPECT_EQ(entry.Text(kEntryName), "Berg");
    EXPECT_EQ(entry.Text(kEntryVorname), "Anna");
    EXPECT_EQ(app.exchange().addressee, kExchangeNobody);
  });
}

TEST_F(MeetingRequestsTest, ANoticeSavedWhileTheListServesAnotherBookIsFiledAfterTheAnswer) {
  Run([&](WatchedDesk& app, ScriptedDialog&) {
    StoreCards(app);
    // A letter saved while the list for the library is open.
    ScriptedDialog mail = OpenLetter(app);
    mail.Fill(kIdName, "Kurz");
    mail.Fill(kIdAntwort, "20.05.96");
    ScriptedDialog entry = OpenNewEntry(app);
    PickInList(0, [&] { mail.Press(kIdMailSichern); });
    entry.Press(kEntryVerleih);
    Ticks(app, 6);
    EXPECT_EQ(entry.Text(kEntryName), "Berg") << "the library had its answer";
    EXPECT_NE(ExtraLines(app, "20.05.96").find("Post: Antwort an: Kurz"), std::string::npos)
        << ExtraLines(app, "20.05.96");

    // A lent entry saved while the list for the mail log is open.
    mail.Press(kIdMailNeu);
    entry.Fill(kEntryBis, "24.05.96");
    PickInList(1, [&] { entry.Press(kEntrySichern); });
    mail.Press(kIdAbsender);
    Ticks(app, 6);
    EXPECT_EQ(mail.Text(kIdName), "Meier") << "the mail log had its answer";
    EXPECT_NE(ExtraLines(app, "24.05.96").find("Bibo: A1 von: Anna Berg"), std::string::npos)
        << ExtraLines(app, "24.05.96");
    EXPECT_EQ(ListsRun(), 2u);
  });
}

// The notices still on their way when the program ends: the one in the record and the ones
// waiting behind a request that nobody serves any more.
TEST_F(MeetingRequestsTest, NoticesOnTheirWayWhenTheProgramEndsAreFiled) {
  Run([&](WatchedDesk& app, ScriptedDialog& desk) {
    StoreCards(app);
    // The card window serves the library's search; a lent entry's notice waits behind it.
    ScriptedDialog entry = OpenNewEntry(app);
    entry.Fill(kEntryName, "Berg");
    platform.OnModal("DLG_CSEBOX", [](ScriptedDialog& d) {
      d.Select(kResultListBox, 0);
      d.Press(kResultOk);
    });
    entry.Press(kEntryVerleih);
    Ticks(app);
    ASSERT_TRUE(app.cardIndex.commands()->window().IsOpen());
    entry.Fill(kEntryBis, "24.05.96");
    entry.Press(kEntrySichern);
    ASSERT_EQ(app.catalogue.window()->WaitingPosts(), 1u);
    // A letter with its answer date is saved by the question of the close.
    ScriptedDialog mail = OpenLetter(app);
    mail.Fill(kIdName, "Kurz");
    mail.Fill(kIdAntwort, "20.05.96");
    platform.Answer(kIdYes);
    desk.Close();
    ASSERT_EQ(platform.MainWindow(), nullptr);
  });
  CalendarFiles files(programDir.path());
  files.LoadOrRebuildIndex();
  for (auto [date, line] : {std::pair{"24.05.96", "Bibo: A1 von: Berg"},
                            std::pair{"20.05.96", "Post: Antwort an: Kurz"}}) {
    DayBuffer day;
    day.SetDate(date);
    ASSERT_TRUE(files.ReadDay(day).ok());
    EXPECT_EQ(day.lines[0].str(), line) << date;
  }
}

}  // namespace
}  // namespace quend::test
