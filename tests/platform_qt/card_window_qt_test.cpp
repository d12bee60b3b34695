// The card window on the real widgets: typing a card, saving it, page 2 at the place of page 1,
// a request of another book answered from the list picked with the real list box (also after a
// defragmentation from the desk took the list's window away), and the search form typed into
// with its hit opened in the card window.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QTimer>

#include "cardindex/address_text.h"
#include "cardindex/card_commands.h"
#include "cardindex/card_pages.h"
#include "desk/desk_templates.h"
#include "platform/qt/qt_inspect.h"
#include "platform/qt/qt_modality.h"
#include "qt_test_env.h"
#include "shared/result_list.h"
#include "support/temp_dir.h"

namespace quend {
namespace {

using test::PressKey;
using test::Pump;
using test::TestPlatform;
using test::Type;
using test::WhenModal;

// The text must match exactly, "&" included. Without a match nothing is clicked and nothing is
// reported, so the caller's own checks have to notice.
void ClickButton(QWidget* window, const QString& text) {
  for (auto* button : window->findChildren<QAbstractButton*>())
    if (button->text() == text) button->click();
}

// The rows come back in display order. A window without a list box gives an empty list, so the
// caller's comparison fails instead of a null pointer being used.
QStringList Lines(QWidget* list) {
  QStringList lines;
  if (auto* box = list->findChild<QListWidget*>())
    for (int i = 0; i < box->count(); ++i) lines << box->item(i)->text();
  return lines;
}

// A failed ASSERT_NE leaves only this helper: the test is marked as failed but carries on after
// the call.
void Click(const Dialog& d, int id) {
  auto* b = qobject_cast<QAbstractButton*>(inspect::ControlOf(d, id));
  ASSERT_NE(b, nullptr) << id;
  b->click();
  Pump();
}

// A missing control and one of another kind also give an empty string, so comparing with a
// non-empty text proves the control exists, while comparing with an empty one does not.
QString TextOf(const Dialog& d, int id) {
  QWidget* w = inspect::ControlOf(d, id);
  if (auto* e = qobject_cast<QLineEdit*>(w)) return e->text();
  if (auto* c = qobject_cast<QComboBox*>(w)) return c->currentText();
  return {};
}

class CardWindowQtTest : public ::testing::Test {
 protected:
  // This body runs once all members below are built, but before the members of a derived fixture,
  // so the directory is set by the time those ask app for ProgramDir().
  CardWindowQtTest() { settings.programDir = dir.path(); }

  // The order of these members matters: ini takes its path from dir, and app is given ini and
  // settings. They are destroyed in reverse, app first.
  test::TempDir dir;
  IniFile ini{dir.File("quend.ini")};
  GeneralSettings settings;
  Application app{TestPlatform(), ini, settings};
};

TEST_F(CardWindowQtTest, ACardTypedSavedAndShownOnBothPages) {
  // Starting from an empty file makes the typed card the only entry, which is why it is read back
  // from position 1.
  dir.Write("kartei.dat", "");
  CardFile cards(app.ProgramDir(), dir.path());
  cards.BuildIndex(1);
  CardCommands commands(app, cards);
  int16_t result = 0;
  commands.CardIndexCommand(kCardNew, result);
  Pump();
  CardWindow& w = commands.window();
  ASSERT_TRUE(w.IsOpen());
  Dialog& page1 = w.Page(kCardPage1);
  auto* name = qobject_cast<QLineEdit*>(inspect::ControlOf(page1, kIdName));
  ASSERT_NE(name, nullptr);
  EXPECT_EQ(name->maxLength(), 25);
  EXPECT_EQ(qobject_cast<QLineEdit*>(inspect::ControlOf(page1, kIdGeb))->maxLength(), 10);
  Type(name, QStringLiteral("Müller"));
  Type(inspect::ControlOf(page1, kIdGeb), QStringLiteral("01.02.1960"));
  auto* titel = qobject_cast<QComboBox*>(inspect::ControlOf(page1, kIdTitel));
  ASSERT_NE(titel, nullptr);
  // setEditText fills only the edit part and adds no item, so the one entry counted after saving
  // does not come from this call.
  titel->setEditText(QStringLiteral("Dr."));
  // A valid date written with its century needs no correction: it is stored with two digits.
  bool corrected = false;
  // A correction box would wait in its own loop inside the click on "Sichern". The timer still
  // fires there, notes the box and answers it with Enter, so the test fails at the check below
  // instead of hanging.
  QTimer watch;
  QObject::connect(&watch, &QTimer::timeout, [&corrected] {
    QWidget* modal = ActiveModal();
    if (!modal || !modal->isVisible()) return;
    corrected = true;
    PressKey(modal, Qt::Key_Return);
  });
  watch.start(10);
  Click(page1, kIdCardSichern);
  watch.stop();
  EXPECT_FALSE(corrected);

  ASSERT_EQ(cards.EntryCount(), 1);
  CardRecord stored;
  cards.ReadCard(1, stored);
  // The widget's "ü" is stored as the single Windows-1252 byte 0xFC. The escape ends before "l",
  // which is no hex digit.
  EXPECT_EQ(stored.name, "M\xFCller");
  EXPECT_EQ(stored.geb, "01.02.60");
  // Saving also rewrites the field on the page: the ten characters typed become the eight that
  // were stored.
  EXPECT_EQ(TextOf(page1, kIdGeb), QStringLiteral("01.02.60"));
  EXPECT_EQ(titel->count(), 1);

  Click(page1, kIdCardSeite2);
  ASSERT_EQ(w.ShownPage(), kCardPage2);
  // Both pointers are taken once and used across the page changes, since turning the page hides a
  // window and keeps it for the way back.
  QWidget* window1 = inspect::WindowOf(page1);
  QWidget* window2 = inspect::WindowOf(w.Page(kCardPage2));
  EXPECT_FALSE(window1->isVisible());
  EXPECT_TRUE(window2->isVisible());
  EXPECT_EQ(window2->pos(), window1->pos());
  // A field repeated on page 2 has its page 1 id plus the offset.
  EXPECT_EQ(TextOf(w.Page(kCardPage2), kIdName + kIdCardPage2Offset), QStringLiteral("Müller"));
  Click(w.Page(kCardPage2), kIdCardSeite1);
  EXPECT_TRUE(window1->isVisible());
  EXPECT_TRUE(w.CloseRequest());
  Pump();
}

// Two stored cards, Adam and Berg, and the card window open on Adam.
class CardKeysTest : public CardWindowQtTest {
 protected:
  // cards and commands already exist when this body runs, so the index is built here, after the
  // records have been written.
  CardKeysTest() {
    CardRecord a, b;
    a.name = "Adam";
    b.name = "Berg";
    uint8_t raw[2 * kCardRecordSize];
    EncodeCard(a, raw);
    EncodeCard(b, raw + kCardRecordSize);
    // The length is passed explicitly because the records are binary: a zero byte inside one would
    // otherwise end the string.
    dir.Write("kartei.dat", std::string(reinterpret_cast<char*>(raw), sizeof raw));
    cards.BuildIndex(1);
    int16_t result = 0;
    commands.CardIndexCommand(kCardBrowse, result);
    Pump();
  }
  // The window is closed here while cards, commands and the base fixture's app still exist; they
  // are destroyed only after this body.
  ~CardKeysTest() override {
    commands.window().CloseRequest();
    Pump();
  }
  Dialog& Page1() { return commands.window().Page(kCardPage1); }
  // Reads the first name through the card file and not from the widgets, so it shows what was
  // really saved. Positions count from 1.
  std::string Stored(int position) {
    CardRecord r;
    cards.ReadCard(position, r);
    return std::string(r.vorname.view());
  }

  CardFile cards{app.ProgramDir(), dir.path()};
  CardCommands commands{app, cards};
};

// Enter in any field of page 1 saves the card: in an edit and in a drop-down list's edit.
TEST_F(CardKeysTest, EnterInAFieldSavesTheCard) {
  ASSERT_TRUE(commands.window().IsOpen());
  ASSERT_EQ(TextOf(Page1(), kIdName), QStringLiteral("Adam"));
  QWidget* vorname = inspect::ControlOf(Page1(), kIdVorname);
  Type(vorname, QStringLiteral("Anna"));
  PressKey(vorname, Qt::Key_Return);
  Pump();
  EXPECT_EQ(Stored(1), "Anna");

  auto* anrede = qobject_cast<QComboBox*>(inspect::ControlOf(Page1(), kIdAnrede));
  ASSERT_NE(anrede, nullptr);
  // Moves the cursor to the end and drops any selection, so that the typing adds to "Anna" and
  // does not replace it.
  qobject_cast<QLineEdit*>(vorname)->end(false);
  Type(vorname, QStringLiteral("-Maria"));
  // The change sits in another field than the one receiving Enter, so this also shows that the
  // whole card is saved.
  PressKey(anrede->lineEdit(), Qt::Key_Return);
  Pump();
  EXPECT_EQ(Stored(1), "Anna-Maria");
}

// The letter buttons are reached with Tab after the buttons, from "A" to "Z-", and Space
// presses the one with the focus.
TEST_F(CardKeysTest, TabReachesTheLetterButtonsAfterTheButtons) {
  QWidget* seite2 = inspect::ControlOf(Page1(), kIdCardSeite2);
  // The focus chain is a ring that also holds widgets Tab does not stop at. Those are skipped, and
  // coming back to the start ends the search.
  QWidget* next = seite2->nextInFocusChain();
  while (next != seite2 && !(next->focusPolicy() & Qt::TabFocus)) next = next->nextInFocusChain();
  EXPECT_EQ(next, inspect::ControlOf(Page1(), kIdCardFirstLetter));
  QWidget* w = inspect::ControlOf(Page1(), kIdCardFirstLetter);
  for (int id = kIdCardFirstLetter + 1; id <= kIdCardLastLetter; ++id) {
    // The step comes before the test because w itself accepts Tab and would otherwise be found
    // again.
    do w = w->nextInFocusChain();
    while (!(w->focusPolicy() & Qt::TabFocus));
    EXPECT_EQ(w, inspect::ControlOf(Page1(), id)) << id;
  }
  // and from "Z-" on to the first field.
  do w = w->nextInFocusChain();
  while (!(w->focusPolicy() & Qt::TabFocus));
  EXPECT_EQ(w, inspect::ControlOf(Page1(), kIdInstitution1));
  QWidget* b = inspect::ControlOf(Page1(), kIdCardFirstLetter + 1);
  b->setFocus();
  PressKey(b, Qt::Key_Space);
  Pump();
  EXPECT_EQ(TextOf(Page1(), kIdName), QStringLiteral("Berg"));
}

TEST_F(CardWindowQtTest, ARequestIsAnsweredWithTheCardPickedInTheList) {
  CardRecord a, b;
  a.name = "Adam";
  a.land = "Germany";
  b.name = "Berg";
  // Only the private address is filled, so the street and town in the answer can come from nowhere
  // else.
  b.privatStreet = "Hauptstr. 5";
  b.privatOrt = "Bonn";
  b.land = "Germany";
  uint8_t raw[2 * kCardRecordSize];
  EncodeCard(a, raw);
  EncodeCard(b, raw + kCardRecordSize);
  dir.Write("kartei.dat", std::string(reinterpret_cast<char*>(raw), sizeof raw));
  CardFile cards(app.ProgramDir(), dir.path());
  cards.BuildIndex(1);
  CardCommands commands(app, cards);

  PostExchange(app.exchange(), kExchangeCardIndex, kExchangeMail, kRequestPickCard);
  QStringList shown;
  // Set up before the request is handled, because that call returns only after the list has been
  // answered.
  WhenModal([&shown](QWidget* list) {
    auto* box = list->findChild<QListWidget*>();
    ASSERT_NE(box, nullptr);
    for (int i = 0; i < box->count(); ++i) shown << box->item(i)->text();
    // Rows count from 0, so this is the second card, Berg.
    box->setCurrentRow(1);
    for (auto* button : list->findChildren<QAbstractButton*>())
      if (button->text() == QStringLiteral("&Ok")) button->click();
  });
  commands.HandleCardRequest(app.exchange());
  Pump();
  EXPECT_EQ(shown, (QStringList{QStringLiteral("Adam"), QStringLiteral("Berg")}));
  EXPECT_FALSE(commands.window().IsOpen());
  // Question and answer share this one record: the addressee changes from the card index to the
  // sender, and the request becomes an address.
  const ExchangeRecord& r = app.exchange();
  EXPECT_EQ(r.addressee, kExchangeMail);
  EXPECT_EQ(r.request, kRequestAddress);
  EXPECT_EQ(r.name, "Berg");
  EXPECT_EQ(r.street, "Hauptstr. 5");
  EXPECT_EQ(r.ort, "Bonn");
}

// The mail log's request lists the cards over the open card window; meanwhile the desk's
// "Defragmentieren" closes the card window and renumbers the cards. The list goes with its
// window, unanswered, and the request, still in the record, lists the cards anew.
TEST_F(CardWindowQtTest, ADefragmentationFromTheDeskEndsTheRequestsListAndTheRequestComesAgain) {
  // The deleted card holds position 1. Defragmenting drops it, so Berg, Christ and Dorn move from
  // 2, 3, 4 to 1, 2, 3, and an old position 3 kept for Christ would now name Dorn.
  CardRecord gone, berg, christ, dorn;
  gone.name = "Adam";
  gone.inUse = kCardDeleted;
  berg.name = "Berg";
  christ.name = "Christ";
  dorn.name = "Dorn";
  uint8_t raw[4 * kCardRecordSize];
  EncodeCard(gone, raw);
  EncodeCard(berg, raw + kCardRecordSize);
  EncodeCard(christ, raw + 2 * kCardRecordSize);
  EncodeCard(dorn, raw + 3 * kCardRecordSize);
  dir.Write("kartei.dat", std::string(reinterpret_cast<char*>(raw), sizeof raw));
  CardFile cards(app.ProgramDir(), dir.path());
  cards.BuildIndex(1);
  CardCommands commands(app, cards);
  Dialog desk(TestPlatform(), DeskTemplate(DeskOutfit::kNormal), nullptr,
              &DeskMenu(DeskOutfit::kNormal));
  // Only this menu command is connected, so the defragmentation takes the same way as from the
  // desk's menu, while the list is open.
  desk.OnCommand(kCmKarteiDefrag, [&] {
    int16_t ignored = 0;
    commands.CardIndexCommand(kCardDefragment, ignored);
  });
  ASSERT_TRUE(desk.Create());
  int16_t result = 0;
  commands.CardIndexCommand(kCardBrowse, result);
  Pump();
  ASSERT_TRUE(commands.window().IsOpen());

  PostExchange(app.exchange(), kExchangeCardIndex, kExchangeMail, kRequestPickCard);
  QStringList shown;
  bool survived = false;
  WhenModal([&](QWidget* list) {
    shown = Lines(list);
    // QPointer turns null when the widget is deleted, so the check after the command can tell a
    // deleted list from a hidden one without touching freed memory.
    QPointer<QWidget> stale = list;
    inspect::MenuActionOf(desk, kCmKarteiDefrag)->trigger();
    // Had the list outlived its window, its line would now be stale: it is picked.
    if (!stale || !stale->isVisible()) return;
    survived = true;
    stale->findChild<QListWidget*>()->setCurrentRow(1);
    ClickButton(stale, QStringLiteral("&Ok"));
  });
  commands.HandleCardRequest(app.exchange());
  Pump();
  EXPECT_EQ(shown, (QStringList{QStringLiteral("Berg"), QStringLiteral("Christ"),
                                QStringLiteral("Dorn")}));
  EXPECT_FALSE(survived) << "the list goes with its window";
  EXPECT_FALSE(commands.window().IsOpen());
  EXPECT_EQ(cards.EntryCount(), 3) << "defragmented";
  // A list that loses its window counts as cancelled, and no request stays pending, so the same
  // record can be offered again.
  EXPECT_EQ(app.lists().DialogResult, kResultAbbruch);
  EXPECT_FALSE(commands.requests().Pending());
  // A reference, so the checks after the second round see the new answer in the same record.
  const ExchangeRecord& r = app.exchange();
  ASSERT_EQ(r.addressee, kExchangeCardIndex) << "the request waits in the record";
  EXPECT_EQ(r.sender, kExchangeMail);
  EXPECT_EQ(r.request, kRequestPickCard);

  // Offered again, it lists the cards at their new positions.
  WhenModal([&](QWidget* list) {
    shown = Lines(list);
    list->findChild<QListWidget*>()->setCurrentRow(1);
    ClickButton(list, QStringLiteral("&Ok"));
  });
  commands.HandleCardRequest(app.exchange());
  Pump();
  EXPECT_EQ(shown, (QStringList{QStringLiteral("Berg"), QStringLiteral("Christ"),
                                QStringLiteral("Dorn")}));
  EXPECT_EQ(r.addressee, kExchangeMail);
  EXPECT_EQ(r.request, kRequestAddress);
  // Row 1 is Christ, now at position 2. Dorn here would mean that a position from before the
  // defragmentation was used.
  EXPECT_EQ(r.name, "Christ");
  desk.Destroy();
  Pump();
}

TEST_F(CardWindowQtTest, TheSearchFormFindsTheCardTypedAndItsAddressGoesToTheClipboard) {
  CardRecord a, b;
  a.name = "Adam";
  a.land = "Germany";
  b.name = "Berg";
  b.vorname = "Anna";
  b.postStreet = "Hauptstr. 5";
  b.postOrt = "Bonn";
  b.land = "Germany";
  uint8_t raw[2 * kCardRecordSize];
  EncodeCard(a, raw);
  EncodeCard(b, raw + kCardRecordSize);
  dir.Write("kartei.dat", std::string(reinterpret_cast<char*>(raw), sizeof raw));
  CardFile cards(app.ProgramDir(), dir.path());
  cards.BuildIndex(1);
  CardCommands commands(app, cards);
  int16_t result = 0;
  commands.CardIndexCommand(kCardSearch, result);
  Pump();
  CardWindow& w = commands.window();
  ASSERT_TRUE(w.SearchMode());
  Dialog& form = w.form().Page(kCardPage1);
  EXPECT_EQ(inspect::WindowOf(form)->windowTitle(),
            QStringLiteral("Quendelhof Karteisuche - Seite 1"));
  EXPECT_EQ(TextOf(form, kIdLand), QString());
  // Both patterns are typed in lower case and still have to find "Berg" and "Bonn". Adam matches
  // neither.
  Type(inspect::ControlOf(form, kIdName), QStringLiteral("b*"));
  Type(inspect::ControlOf(form, kIdPostOrt), QStringLiteral("bonn"));
  QStringList shown;
  WhenModal([&shown](QWidget* list) {
    auto* box = list->findChild<QListWidget*>();
    ASSERT_NE(box, nullptr);
    for (int i = 0; i < box->count(); ++i) shown << box->item(i)->text();
    box->setCurrentRow(0);
    for (auto* button : list->findChildren<QAbstractButton*>())
      if (button->text() == QStringLiteral("&Ok")) button->click();
  });
  // Enter in the form starts "Suchen".
  PressKey(inspect::ControlOf(form, kIdName), Qt::Key_Return);
  Pump();
  // A hit is listed as name, comma and first name.
  EXPECT_EQ(shown, QStringList{QStringLiteral("Berg, Anna")});
  ASSERT_FALSE(w.SearchMode());
  ASSERT_TRUE(w.IsOpen());
  Dialog& page1 = w.Page(kCardPage1);
  EXPECT_EQ(TextOf(page1, kIdName), QStringLiteral("Berg"));

  // Copying leaves the address window open, so "Abbruch" has to follow, or the click that opened
  // it would not return.
  WhenModal([](QWidget* addresses) {
    for (auto* button : addresses->findChildren<QAbstractButton*>())
      if (button->text() == QStringLiteral("&Kopie")) button->click();
    for (auto* button : addresses->findChildren<QAbstractButton*>())
      if (button->text() == QStringLiteral("&Abbruch")) button->click();
  });
  Click(page1, kIdCardAdresse);
  // Linux text on the clipboard: the lines end in line feeds.
  EXPECT_EQ(QApplication::clipboard()->text(),
            QStringLiteral("\n\n\nAnna Berg\nHauptstr. 5\n\nBonn\n\n\n\n"));
  EXPECT_TRUE(w.CloseRequest());
  Pump();
}

}  // namespace
}  // namespace quend
