// The books hand data to each other through the desk's timer: a sender taken from the card
// index for a letter whose reply-by date lands in the calendar, and a borrower taken from the
// card index for a book whose return date lands there. Every book is the real one.
#include <gtest/gtest.h>

#include <string>

#include "calendar/calendar_records.h"
#include "cardindex/card_record.h"
#include "catalogue/book_window.h"
#include "catalogue/catalogue_layer.h"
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

TEST_F(BookExchangeTest, ABorrowerComesFromTheCardIndexAndTheReturnDateReachesTheCalendar) {
  Run([&](WatchedDesk& app, ScriptedDialog&) {
    StoreCard(app);
    app.BookCommand(Book::kCatalogue, kLibraryNewBook);
    Dialog* dialog = platform.FindOpen("DLG_BIBO");
    ASSERT_NE(dialog, nullptr);
    ScriptedDialog book(*dialog);
    book.Fill(kBookSignatur, "A1");
    book.Fill(kBookTitel, "Faust");
    book.Fill(kBookAutor, "Goethe");
    book.Fill(kBookBestand, "1");
    book.Press(kBookVerleih);
    Ticks(app);
    EXPECT_EQ(book.Text(kBookName), "Meier") << "the card index answered";
    book.Fill(kBookBis, "24.05.96");
    book.Press(kBookSichern);
    Ticks(app);
    const std::string lines = ExtraLines(app, "24.05.96");
    EXPECT_NE(lines.find("Bibo:"), std::string::npos) << lines;
    EXPECT_NE(lines.find("Meier"), std::string::npos) << lines;
  });
}

}  // namespace
}  // namespace quend::test
