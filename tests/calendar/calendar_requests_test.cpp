// Entries from the other books: the birthday dates, the line of each request, the birthday
// list geb.tmp, no duplicates, the index mark and the open window.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "calendar/calendar_pages.h"
#include "calendar/calendar_requests.h"
#include "calendar_fixture.h"
#include "platform/ansi_text.h"

namespace quend {
namespace {

using test::Day;
using test::ScriptedDialog;

// The result lies strictly after today, so a birthday on 10.05. seen on 10.05.96 is filed for 97.
// Only the day and month of the birth date count, and its year may have two or four digits. 29.02.
// falls on 28.02. in a year without it, and an impossible or empty date gives an empty result.
TEST(NextBirthdayTest, FiledOnTheNextBirthdayAfterToday) {
  struct Case {
    const char *today, *birth, *filed;
  } cases[] = {
      {"10.05.96", "24.12.60", "24.12.96"},
      {"10.05.96", "03.01.61", "03.01.97"},
      {"10.05.96", "10.05.70", "10.05.97"},  // today: next year
      {"20.12.99", "05.01.50", "05.01.00"},
      {"10.01.96", "29.02.60", "29.02.96"},
      {"10.05.96", "29.02.60", "28.02.97"},  // a year without the 29th
      {"01.03.97", "29.02.60", "28.02.98"},
      {"10.05.79", "01.01.50", "01.01.80"},  // the next year reads as 1980: taken once
      {"10.05.96", "24.12.1960", "24.12.96"},
      {"10.05.96", "32.12.60", ""},
      {"10.05.96", "", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(NextBirthday(c.birth, c.today), c.filed) << c.birth;
}

// The sender is the mail for every request built here, the birthday ones included, so the expected
// lines differ by request number and fields only.
ExchangeRecord Request(uint16_t request, const std::string& date, const std::string& name,
                       const std::string& vorname = "", const std::string& inst1 = "",
                       const std::string& inst2 = "") {
  ExchangeRecord r;
  PostExchange(r, kExchangeCalendar, kExchangeMail, request);
  r.date = date;
  r.name = name;
  r.vorname = vorname;
  r.institution1 = inst1;
  r.institution2 = inst2;
  return r;
}

TEST(RequestLinesTest, TheLineOfEachRequest) {
  // The lent title travels in the text field, which the helper does not fill, so this record is
  // completed by hand.
  ExchangeRecord lent = Request(kRequestReturnDate, "20.05.96", "Meier", "Hans");
  lent.text = "Faust I";
  struct Case {
    ExchangeRecord record;
    std::string date, line;  // empty date: nothing filed
  } cases[] = {
      {Request(kRequestBirthday, "24.12.60", "Berg", "Anna"), "24.12.96", "Geb.: Anna Berg"},
      {Request(kRequestBirthday, "24.12.60", "Berg"), "24.12.96", "Geb.: Berg"},
      {lent, "20.05.96", "Bibo: Faust I von: Hans Meier"},
      {Request(kRequestReplyBy, "15.05.96", "", "", "Müller GmbH"_ansi, "Einkauf"), "15.05.96",
       "Post: Antwort an: Müller GmbHEinkauf"_ansi},
      {Request(kRequestReplyAwaited, "15.05.96", "Kurz", "Eva"), "15.05.96",
       "Post: Antwort erbeten von: Eva Kurz"},
      {Request(kRequestReplyBy, "", "Kurz"), "", ""},          // no answer date
      {Request(kRequestReplyBy, "31.02.96", "Kurz"), "", ""},  // no such day
      {Request(kRequestReplyBy, "15.05.96", ""), "", ""},      // nobody
      {Request(11, "15.05.96", "Kurz"), "", ""},
  };
  // An empty date in the table expects no line at all, and the loop goes on before lines[0] would
  // be read from an empty vector. The institution stands in only when there is no name, and its
  // two parts are joined without a space.
  for (const Case& c : cases) {
    std::vector<FiledLine> lines = RequestLines(c.record, "10.05.96");
    if (c.date.empty()) {
      EXPECT_TRUE(lines.empty()) << c.record.request;
      continue;
    }
    ASSERT_EQ(lines.size(), 1u) << c.line;
    EXPECT_EQ(lines[0].date, c.date);
    EXPECT_EQ(lines[0].line, c.line);
  }
  // Cut to the 100 characters of a line.
  std::vector<FiledLine> lines =
      RequestLines(Request(kRequestReplyBy, "15.05.96", std::string(25, 'n'), std::string(20, 'v'),
                           std::string(50, 'i')),
                   "10.05.96");
  ASSERT_EQ(lines.size(), 1u);
  // "Post: Antwort an: " has 18 characters, then come 20 for the first name, a space and 25 for
  // the name: 64 in all. The institution of 50 adds nothing because a name is given.
  EXPECT_EQ(lines[0].line.size(), 18u + 20u + 1u + 25u);
  ExchangeRecord firm =
      Request(kRequestReplyBy, "15.05.96", "", "", std::string(50, 'i'), std::string(50, 'j'));
  // Without a name both institution parts are used: 18 + 50 + 50 would be 118, so the line is cut
  // to 100.
  EXPECT_EQ(RequestLines(firm, "10.05.96")[0].line.size(), 100u);
}

TEST(RequestLinesTest, BirthdayListLineByLine) {
  ExchangeRecord r;
  PostExchange(r, kExchangeCalendar, kExchangeCardIndex, kRequestBirthdayList);  // no Name
  const std::string list =
      "24.12.60 Anna Berg\r\n"
      "03.01.61 \r\n"  // a card without a name
      "10.05.70 Eine Person mit einem sehr langen Namen\r\n"
      "xx.01.61 Ungültig\r\n"_ansi
      "01.06.50 Ohne Zeilenende";
  // Of five entries three remain: the one without a name and the one with an unreadable date are
  // skipped without ending the list. The last entry counts although no line end follows it.
  std::vector<FiledLine> lines = RequestLines(r, "10.05.96", list);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0].date, "24.12.96");
  EXPECT_EQ(lines[0].line, "Geb.: Anna Berg");
  EXPECT_EQ(lines[1].date, "10.05.97");
  EXPECT_EQ(lines[1].line, "Geb.: Eine Person mit einem seh");  // 25 characters
  EXPECT_EQ(lines[2].line, "Geb.: Ohne Zeilenende");
}

class RequestTest : public test::CalendarTest {
 protected:
  // The morning clock makes 10.05.96 today, which decides the year of the birthdays filed below.
  RequestTest() : CalendarTest(test::kMorningClock) {}
  // The record is taken by value, so marking it as handled changes only the copy and a test can
  // deliver the same record again. The check holds for every request, including those that file
  // nothing.
  void Deliver(ExchangeRecord r) {
    layer.HandleExchange(r, app);
    EXPECT_EQ(r.addressee, kExchangeNobody);
  }
  // Find returns 0 when the date has an entry, so a day without one counts as having no extra
  // lines.
  bool HasMore(const std::string& date) {
    IndexEntry e;
    return layer.files().index().Find(date, e) == 0 && e.hasMore == 1;
  }
};

TEST_F(RequestTest, FiledIntoMorekalOnceAndMarkedInTheIndex) {
  Prepare(Day("15.05.96", {{"10:00", "Zahnarzt", ""}}, {"Schon da"}));
  Start();
  Deliver(Request(kRequestReplyBy, "15.05.96", "Kurz", "Eva"));
  // The same request again must add nothing, which the empty third line shows. With the new day
  // 16.05.96 the file then holds two records, one for each day.
  Deliver(Request(kRequestReplyBy, "15.05.96", "Kurz", "Eva"));
  Deliver(Request(kRequestReplyBy, "16.05.96", "Kurz", "Eva"));
  DayBuffer day = OnDisk("15.05.96");
  EXPECT_EQ(day.lines[0], "Schon da");
  EXPECT_EQ(day.lines[1], "Post: Antwort an: Eva Kurz");
  EXPECT_TRUE(day.lines[2].empty());
  EXPECT_EQ(day.slot(0).text, "Zahnarzt");
  EXPECT_EQ(OnDisk("16.05.96").lines[0], "Post: Antwort an: Eva Kurz");
  EXPECT_TRUE(HasMore("16.05.96"));
  EXPECT_EQ(dir.Read(kMoreFile).size(), 2 * MoreRecord::kBytes);
  // Requests that file nothing are still taken off the record.
  Deliver(Request(kRequestReplyBy, "", "Kurz"));
  Deliver(Request(99, "16.05.96", "Kurz"));
  EXPECT_EQ(dir.Read(kMoreFile).size(), 2 * MoreRecord::kBytes);
}

// A day has eight lines. Comparing all of them shows that the ninth is dropped and does not
// replace an existing one.
TEST_F(RequestTest, AFullDayGetsNoFurtherLine) {
  std::vector<std::string> eight;
  for (int k = 1; k <= 8; ++k) eight.push_back("Zeile " + std::to_string(k));
  Prepare(Day("15.05.96", {}, eight));
  Start();
  Deliver(Request(kRequestReplyBy, "15.05.96", "Kurz"));
  DayBuffer day = OnDisk("15.05.96");
  for (int k = 0; k < 8; ++k)
    EXPECT_EQ(day.lines[static_cast<size_t>(k)], eight[static_cast<size_t>(k)]);
}

TEST_F(RequestTest, TheOpenDayShowsTheLineAtOnceAndItsSaveWritesIt) {
  Start();
  layer.window()->OpenAtDate("15.05.96");
  ScriptedDialog mehr(layer.window()->Page(kPageMehr));
  mehr.Fill(kFirstLineField, "Getippt");
  // The line goes into the first free field after the typed, still unsaved text, which must
  // survive.
  Deliver(Request(kRequestReplyAwaited, "15.05.96", "Kurz", "Eva"));
  EXPECT_EQ(mehr.Text(kFirstLineField), "Getippt");
  EXPECT_EQ(mehr.Text(kFirstLineField + 1), "Post: Antwort erbeten von: Eva Kurz");
  EXPECT_TRUE(OnDisk("15.05.96").lines[0].empty());  // with the window's next save
  // The repeat can only be recognised from the window's own lines, since the day on the disk is
  // still empty at this point.
  Deliver(Request(kRequestReplyAwaited, "15.05.96", "Kurz", "Eva"));
  EXPECT_TRUE(mehr.Text(kFirstLineField + 2).empty());
  ASSERT_TRUE(layer.window()->CloseRequest());
  EXPECT_EQ(OnDisk("15.05.96").lines[1], "Post: Antwort erbeten von: Eva Kurz");
  EXPECT_TRUE(HasMore("15.05.96"));
}

// Nothing is typed here, so the filed line alone must mark the day as changed. Otherwise closing
// would have nothing to save and the line would be lost.
TEST_F(RequestTest, AFiledLineAloneCountsAsAChangeOfTheOpenDay) {
  Start();
  layer.window()->OpenAtDate("15.05.96");
  EXPECT_FALSE(layer.window()->DayChanged());
  Deliver(Request(kRequestReplyBy, "15.05.96", "Kurz"));
  EXPECT_TRUE(layer.window()->DayChanged());
  ASSERT_TRUE(layer.window()->CloseRequest());
  EXPECT_EQ(OnDisk("15.05.96").lines[0], "Post: Antwort an: Kurz");
}

TEST_F(RequestTest, BirthdayListIsFiledAndRemoved) {
  Prepare(Day("24.12.96", {}, {"Heiligabend", "Geb.: Anna Berg"}));
  Start();
  // Written after the start, because the start itself files and removes a list it finds, and the
  // request would then have nothing to do.
  dir.Write("geb.tmp", "24.12.60 Anna Berg\r\n03.01.61 Otto Rad\r\n05.01.70 Eva Kurz\r\n");
  ExchangeRecord r;
  PostExchange(r, kExchangeCalendar, kExchangeCardIndex, kRequestBirthdayList);
  Deliver(r);
  EXPECT_EQ(OnDisk("24.12.96").lines[2], "");  // there already
  EXPECT_EQ(OnDisk("03.01.97").lines[0], "Geb.: Otto Rad");
  EXPECT_EQ(OnDisk("05.01.97").lines[0], "Geb.: Eva Kurz");
  EXPECT_TRUE(HasMore("03.01.97"));
  EXPECT_FALSE(dir.Exists("geb.tmp"));
  // Without the list nothing is filed.
  Deliver(r);
  // Three records: the prepared 24.12.96 and the two January days. The second delivery finds no
  // list and adds none.
  EXPECT_EQ(dir.Read(kMoreFile).size(), 3 * MoreRecord::kBytes);
}

TEST_F(RequestTest, OfABirthdayListTheOpenDaysLineGoesToTheWindowAndTheOthersToTheFiles) {
  Start();
  layer.window()->OpenAtDate("24.12.96");
  dir.Write("geb.tmp", "24.12.60 Anna Berg\r\n03.01.61 Otto Rad\r\n");
  ExchangeRecord r;
  PostExchange(r, kExchangeCalendar, kExchangeCardIndex, kRequestBirthdayList);
  Deliver(r);
  EXPECT_EQ(ScriptedDialog(layer.window()->Page(kPageMehr)).Text(kFirstLineField),
            "Geb.: Anna Berg");
  EXPECT_EQ(OnDisk("03.01.97").lines[0], "Geb.: Otto Rad");
  // The single record is that of 03.01.97. The open day's line waits in the window for its save,
  // yet the list is already removed.
  EXPECT_EQ(dir.Read(kMoreFile).size(), MoreRecord::kBytes);  // not the open day's
  EXPECT_FALSE(dir.Exists("geb.tmp"));
}

// The list lies there before the start and no request is delivered, so the start alone must file
// it.
TEST_F(RequestTest, ABirthdayListLeftByTheLastRunIsFiledAtTheStart) {
  dir.Write("geb.tmp", "03.01.61 Otto Rad\r\n");
  Start();
  EXPECT_EQ(OnDisk("03.01.97").lines[0], "Geb.: Otto Rad");
  EXPECT_FALSE(dir.Exists("geb.tmp"));
}

}  // namespace
}  // namespace quend
