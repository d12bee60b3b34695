// The desk's lists: what is overdue opens its letter or book and prints; the printed layouts
// of the menu and of the calendar window go through the printer with what the books hold.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "calendar/calendar_layer.h"
#include "calendar/calendar_pages.h"
#include "calendar/reminder_list.h"
#include "catalogue/catalogue_layer.h"
#include "catalogue/library_entry_window.h"
#include "desk/desk_lists.h"
#include "desk/desk_templates.h"
#include "desk_fixture.h"
#include "mail/mail_dialogs.h"
#include "mail/mail_log.h"
#include "platform/ansi_text.h"
#include "shared/result_list.h"

namespace quend::test {
namespace {

// Every text drawn on the pages of a printed document, in order.
std::vector<std::string> PrintedTexts(const PrintedDocument& doc) {
  // One entry for each text operation: a line that is drawn in two pieces gives two entries.
  std::vector<std::string> texts;
  for (const auto& page : doc.pages)
    for (const CanvasOp& op : page)
      if (op.kind == CanvasOp::Kind::kText) texts.push_back(op.text);
  return texts;
}

// Looks for the text as a part of a single drawn piece, so a text split over two drawing
// operations is not found.
bool Drawn(const PrintedDocument& doc, const std::string& text) {
  for (const std::string& t : PrintedTexts(doc))
    if (t.find(text) != std::string::npos) return true;
  return false;
}

class DeskListsTest : public DeskFixture {
 protected:
  // The clock is set to a fixed Friday, against which the dates below are overdue. The base
  // constructor has already run and created the data files for the year the clock showed before.
  // The start messages are cleared so that a test can count its own from zero.
  DeskListsTest() {
    splashWait = false;
    clearStartMessages = true;
    platform.scriptedClock().Set(1996, 5, 10, 9, 0);
  }

  // A letter of 1995 still to be answered, one answered, and a book overdue.
  void StoreOverdue(WatchedDesk& app) {
    // The year selected decides which books the next Write goes to: Huber's letter lands in those
    // of 1995, Maier's letter and its reply in those of 1996, which stay selected at the end. A
    // failed ASSERT leaves only this helper, and the calling test goes on.
    MailFiles& files = app.mail.log()->files();
    ASSERT_TRUE(files.SelectYear("1995").ok());
    MailRecord old;
    old.kind = kMailIncoming;
    old.recordNo = 1;
    old.name = "Huber";
    old.eingang = "01.12.95";
    old.antwort = "15.12.95";
    old.betreff = "Zaun";
    ASSERT_TRUE(files.Write(old).ok());
    ASSERT_TRUE(files.SelectYear("1996").ok());
    MailRecord answered = old;
    answered.name = "Maier";
    ASSERT_TRUE(files.Write(answered).ok());
    // The reply keeps the number and the name of the letter it answers. It is dated 05.12.95,
    // before the 15.12.95 asked for, and its own answer date is emptied so that it waits for
    // nothing itself.
    MailRecord reply = answered;
    reply.kind = kMailOutgoing;
    reply.eingang = reply.schreiben = "05.12.95";
    reply.antwort = "";
    ASSERT_TRUE(files.Write(reply).ok());
    BookRecord book;
    book.signatur = "B7";
    book.titel = "Effi Briest";
    book.name = "Berg";
    // Nine days before the clock's 10.05.1996.
    book.lentUntil = "01.05.96";
    ASSERT_TRUE(app.catalogue.file()->Save(book, "").ok());
  }
};

TEST_F(DeskListsTest, EachLineOpensItsLetterOrBook) {
  Run([this](WatchedDesk& app, ScriptedDialog& desk) {
    StoreOverdue(app);
    std::vector<std::string> shown;
    // Scripts the next run of the list and then opens it by the menu. The dialog runs inside the
    // Menu call, so the lines are in "shown" when pick returns.
    auto pick = [&](int line) {
      platform.OnModal("DLG_FAELLIG", [&, line](ScriptedDialog& list) {
        shown = list.dialog().ListItems(kResultListBox);
        list.Select(kResultListBox, line);
        list.Press(kResultOk);
      });
      desk.Menu(kCmFaellig);
    };
    pick(0);
    // Two lines, not three: Maier's letter has its reply.
    ASSERT_EQ(shown.size(), 2u);
    // rfind from position 0 tests only how the line begins; the rest of it is left open.
    EXPECT_EQ(shown[0].rfind("Antwort an Huber", 0), 0u) << shown[0];
    EXPECT_EQ(shown[1].rfind("B7 : Effi Briest", 0), 0u) << shown[1];
    // The letter of 1995 opens, in that year's books.
    Dialog* letter = platform.FindOpen("DLG_POSTEIN");
    ASSERT_NE(letter, nullptr);
    EXPECT_EQ(letter->Text(kIdBetreff), "Zaun");
    // StoreOverdue left 1996 selected, so this name shows that the pick changed the year.
    EXPECT_EQ(app.mail.log()->files().Name(kMailIncoming), "poe1995.dat");
    ScriptedDialog(*letter).Press(kIdMailAbbruch);

    pick(1);
    Dialog* entry = platform.FindOpen("DLG_BIBO");
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->Text(kEntrySignatur), "B7");
  });
}

TEST_F(DeskListsTest, NothingOverdueIsSaidAndTheListPrints) {
  Run([this](WatchedDesk& app, ScriptedDialog& desk) {
    // Nothing has been stored yet, so a message takes the place of the list.
    desk.Menu(kCmFaellig);
    ASSERT_EQ(platform.Messages().size(), 1u);
    EXPECT_NE(platform.Messages()[0].text.find("Keine Antwort"), std::string::npos);
    EXPECT_TRUE(platform.ModalsRun().empty() || platform.ModalsRun().back() != "DLG_FAELLIG");

    StoreOverdue(app);
    platform.OnModal("DLG_FAELLIG", [](ScriptedDialog& list) { list.Press(kResultDrucken); });
    desk.Menu(kCmFaellig);
    ASSERT_EQ(platform.printed.size(), 1u);
    EXPECT_EQ(platform.printed[0].result, PrintResult::kPrinted);
    EXPECT_TRUE(Drawn(platform.printed[0], "Huber"));
    EXPECT_TRUE(Drawn(platform.printed[0], "Effi Briest"));
    // The answered letter must be missing on paper as well.
    EXPECT_FALSE(Drawn(platform.printed[0], "Maier"));
  });
}

TEST_F(DeskListsTest, TheCalendarPrintsTheOpenDayAsTyped) {
  Run([this](WatchedDesk& app, ScriptedDialog&) {
    app.BookCommand(Book::kCalendar, kCalendarShow);
    Dialog* page = platform.FindOpen("bordlg_monat");
    ASSERT_NE(page, nullptr);
    ScriptedDialog termine(*page);
    termine.Fill(kFirstAppointmentField, "09:00");
    termine.Fill(kFirstAppointmentField + 1, "Zahnarzt");
    // Not saved yet: the sheet shows it all the same.
    EXPECT_TRUE(termine.Key('P', kModControl));
    ASSERT_EQ(platform.printed.size(), 1u);
    EXPECT_EQ(platform.printed[0].title, "Tagesblatt 10.05.1996");
    EXPECT_TRUE(Drawn(platform.printed[0], "Freitag, 10.Mai 1996"));
    EXPECT_TRUE(Drawn(platform.printed[0], "Zahnarzt"));
    EXPECT_EQ(platform.printed[0].parent, page);

    EXPECT_TRUE(termine.Key('P', kModControl | kModShift));
    ASSERT_EQ(platform.printed.size(), 2u);
    // 1 January 1996 was a Monday, so week 1 is 1 to 7 January. 6 May is day 127 of the leap year,
    // 126 days or 18 full weeks later, and begins week 19.
    EXPECT_TRUE(Drawn(platform.printed[1], "Kalenderwoche 19/1996 (06.05. bis 12.05.1996)"));
    EXPECT_TRUE(Drawn(platform.printed[1], "Zahnarzt"));
    EXPECT_TRUE(termine.Key('P', kModControl | kModAlt));
    ASSERT_EQ(platform.printed.size(), 3u);
    EXPECT_TRUE(Drawn(platform.printed[2], "Mai 1996"));
    EXPECT_TRUE(Drawn(platform.printed[2], "Zahnarzt"));
  });
}

// The reminder list of the first tick tells what is overdue when asked to, also on a day
// without extra lines; by default it stays as it was.
TEST_F(DeskListsTest, TheReminderListMentionsWhatIsOverdueWhenSet) {
  // The order matters: the run without the setting stores the records, and the run with it finds
  // them in the same program directory.
  for (bool on : {false, true}) {
    SCOPED_TRACE(on);
    if (on) Store("Quend", "Faellig-Meldung", "1");
    std::string mention;
    int shown = 0;
    platform.OnModal("DLG_TERMINEPLUS", [&](ScriptedDialog& list) {
      ++shown;
      mention = list.Text(kReminderOverdue);
      list.Press(kReminderOk);
    });
    Run([this, on](WatchedDesk& app, ScriptedDialog&) {
      if (!on) StoreOverdue(app);  // the files stay for the second run
      // Four ticks bring more than one reminder check, yet the list may come up only once.
      for (int i = 0; i < 4; ++i) app.Tick();
    });
    EXPECT_EQ(shown, on ? 1 : 0);
    if (on) {
      EXPECT_EQ(mention, "Überfällig: 1 Antwort und 1 Buch (System, Listen, Fällig)"_ansi);
    }
    // The script refers to "mention" and "shown" of this round, which end with it, so it is
    // replaced before the next round starts a desk.
    platform.OnModal("DLG_TERMINEPLUS", {});
  }
}

}  // namespace
}  // namespace quend::test
