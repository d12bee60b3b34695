// Ending the program with a new card or an appointment note in work: the desk's close chain
// asks the card window and then the card index, and a termination ends the modal dialogs first;
// what was typed is stored once, and a card saved in the first round counts as saved.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <ostream>
#include <string>
#include <vector>

#include "calendar/calendar_files.h"
#include "calendar/calendar_note_dialog.h"
#include "calendar/calendar_pages.h"
#include "calendar/calendar_window.h"
#include "cardindex/card_notes.h"
#include "cardindex/card_pages.h"
#include "cardindex/card_record.h"
#include "desk/desk_fixture.h"
#include "platform/ansi_text.h"

namespace quend {
namespace {

using test::ScriptedDialog;
using test::WatchedDesk;

// Each test runs the whole desk, types into a card or an appointment inside the session and ends
// the program there. The session checks only that the desk has gone; what was kept is read from
// the program directory after Run has returned, so the checks see the files and not the windows.
// The parameterized suite crosses two ways of ending with one or two open card pages, and counts
// the save questions by their exact text, this constant. The two fixed tests raise the termination
// from within a modal note dialog and follow the note number from the record to the note's text.
constexpr const char* kSaveQuestion =
    "Änderungen am Datensatz wurden vorgenommen.\r\rSpeichern ?"_ansi;
constexpr int kCardNoteText = 101;

// The cards of kartei.dat that are in use.
std::vector<CardRecord> CardsInUse(const test::TempDir& dir) {
  // The file is taken as a row of records of one fixed size. A rest shorter than a record is not
  // decoded, and an empty file gives an empty list.
  const std::string bytes = dir.Read("kartei.dat");
  std::vector<CardRecord> cards;
  for (size_t at = 0; at + kCardRecordSize <= bytes.size(); at += kCardRecordSize) {
    CardRecord c = DecodeCard(reinterpret_cast<const uint8_t*>(bytes.data() + at));
    // Records without the in-use mark are left out, so the size of the result is the number of
    // stored cards however many free records the file holds.
    if (c.inUse == kCardInUse) cards.push_back(c);
  }
  return cards;
}

enum class Ending { kDeskClosedWithYes, kTermination };

struct CardCase {
  const char* name;
  Ending ending;
  bool onPage2;  // page 2 is open when the program is ended
};

// GoogleTest finds this function through the namespace of CardCase and prints the name in its
// failure messages instead of the raw bytes of the struct.
void PrintTo(const CardCase& c, std::ostream* os) {
  *os << c.name;
}

class NewCardAtTheEndTest : public test::DeskFixture,
                            public ::testing::WithParamInterface<CardCase> {};

TEST_P(NewCardAtTheEndTest, IsStoredOnceAfterOneQuestion) {
  const CardCase& c = GetParam();
  Run([&](WatchedDesk& app, ScriptedDialog& desk) {
    app.BookCommand(Book::kCardIndex, 4900);
    CardWindow& window = app.cardIndex.commands()->window();
    // A failed ASSERT leaves only this lambda. Run then closes the desk itself, and the checks
    // below Run still take place.
    ASSERT_TRUE(window.IsOpen());
    ScriptedDialog(window.Page(kCardPage1)).Fill(kIdName, "Berg");
    if (c.onPage2) {
      ScriptedDialog(window.Page(kCardPage1)).Press(kIdCardSeite2);
      ScriptedDialog(window.Page(kCardPage2)).Fill(kIdMobil1, "0170");
    }
    // Forgets what was said up to here, so that the count below covers only the ending.
    platform.ClearMessages();
    if (c.ending == Ending::kTermination) {
      platform.RaiseTermination();
    } else {
      // A second question would be answered alike.
      platform.Answer(kIdYes);
      platform.Answer(kIdYes);
      desk.Close();
    }
    // This has to be checked inside the session: Run closes a desk that is still open afterwards,
    // which would hide a desk that had stayed.
    EXPECT_EQ(platform.MainWindow(), nullptr) << "the desk has ended";
  });
  const auto& m = platform.Messages();
  // Only messages that were really shown count. The scripted platform also records messages that
  // were not shown, and a termination must not show this question at all.
  const auto asked = std::count_if(m.begin(), m.end(), [](const test::RecordedMessage& r) {
    return r.text == kSaveQuestion && r.shown;
  });
  EXPECT_EQ(asked, c.ending == Ending::kTermination ? 0 : 1);
  const std::vector<CardRecord> cards = CardsInUse(programDir);
  // Exactly one record: a card stored again in a later round would give two.
  ASSERT_EQ(cards.size(), 1u);
  EXPECT_EQ(cards[0].name, "Berg");
  EXPECT_EQ(cards[0].mobil1, c.onPage2 ? "0170" : "");
}

INSTANTIATE_TEST_SUITE_P(Endings, NewCardAtTheEndTest,
                         ::testing::Values(CardCase{"AltF4", Ending::kDeskClosedWithYes, false},
                                           CardCase{"AltF4OnPage2", Ending::kDeskClosedWithYes,
                                                    true},
                                           CardCase{"Sigterm", Ending::kTermination, false},
                                           CardCase{"SigtermOnPage2", Ending::kTermination, true}),
                         [](const ::testing::TestParamInfo<CardCase>& info) {
                           // GoogleTest accepts only letters, digits and underscores here, so the
                           // case names must do without spaces.
                           return std::string(info.param.name);
                         });

class ModalNoteAtTheEndTest : public test::DeskFixture {};

// The note dialog is modal over page 2: the termination ends it, and the card is stored with
// the note as typed.
TEST_F(ModalNoteAtTheEndTest, TheCardNoteTypedIsStoredWithItsCard) {
  Run([&](WatchedDesk& app, ScriptedDialog&) {
    app.BookCommand(Book::kCardIndex, 4900);
    CardWindow& window = app.cardIndex.commands()->window();
    ScriptedDialog(window.Page(kCardPage1)).Fill(kIdName, "Berg");
    ScriptedDialog(window.Page(kCardPage1)).Press(kIdCardSeite2);
    // The script must be registered before the press below, because the dialog runs, and the
    // script with it, inside that press.
    platform.OnModal("DLG_BEMERKUNG", [&](ScriptedDialog& note) {
      note.Fill(kCardNoteText, "Ruft abends an");
      platform.RaiseTermination();
    });
    ScriptedDialog(window.Page(kCardPage2)).Press(kIdCardBemerkung);
    platform.TickTimers();  // the message loop delivers the close request
    EXPECT_EQ(platform.MainWindow(), nullptr) << "the desk has ended";
  });
  const std::vector<CardRecord> cards = CardsInUse(programDir);
  ASSERT_EQ(cards.size(), 1u);
  EXPECT_EQ(cards[0].name, "Berg");
  // The card holds only the number of its note; the text lies in bemerk.dat. The assertion stops
  // the test before 0 is used as a number to read.
  ASSERT_NE(cards[0].noteNumber, 0);
  CardNotes notes(programDir.File("bemerk.dat"));
  std::string note;
  EXPECT_EQ(notes.ReadNote(cards[0].noteNumber, note), CardStatus::kFound);
  EXPECT_EQ(note, "Ruft abends an");
}

TEST_F(ModalNoteAtTheEndTest, TheAppointmentNoteTypedIsStoredWithItsDay) {
  std::string date;
  Run([&](WatchedDesk& app, ScriptedDialog&) {
    app.BookCommand(Book::kCalendar, 5400);
    CalendarWindow* calendar = app.calendar.window();
    ASSERT_TRUE(calendar && calendar->IsOpen());
    // The date is copied while the window exists; the files are read after it has gone.
    date = calendar->Day().date().str();
    ScriptedDialog page(calendar->Page(kPageTermine));
    page.Fill(kFirstAppointmentField, "09:00");
    page.Fill(kFirstAppointmentField + 1, "Zahnarzt");
    platform.OnModal("DLG_BEMERKUNG", [&](ScriptedDialog& note) {
      note.Fill(kNoteText, "Karteikarte mitbringen");
      platform.RaiseTermination();
    });
    page.MouseDown(418, 57 + 10);  // the note of row 1
    // Shows that the click hit the note field. Without the dialog its script would not have run
    // and no termination would have been raised.
    ASSERT_EQ(platform.ModalsRun().size(), 1u);
    platform.TickTimers();
    EXPECT_EQ(platform.MainWindow(), nullptr) << "the desk has ended";
  });
  CalendarFiles files(programDir.path());
  // A new CalendarFiles object knows nothing of the desk's own, so it needs its index before the
  // day can be read.
  files.LoadOrRebuildIndex();
  DayBuffer day;
  day.SetDate(date);
  ASSERT_TRUE(files.ReadDay(day).ok());
  const Appointment& a = day.record.appointments[0];
  EXPECT_EQ(a.text.str(), "Zahnarzt");
  ASSERT_NE(a.noteNumber, 0);
  EXPECT_EQ(files.notes().Load(a.noteNumber), "Karteikarte mitbringen");
}

}  // namespace
}  // namespace quend
