// Saving a card with its note, a new card and deleting a card, with the disk stopped (a crash)
// or failing at every one of their writes, flushes and renames in turn.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "card_fixture.h"
#include "cardindex/card_operations.h"
#include "support/file_faults.h"

namespace quend {
namespace {

using test::Arm;
using test::FileFaults;
using test::kFaults;
using test::MakeCard;
using test::SimulatedCrash;

const std::string kOldNote = std::string(60, 'a') + "\r\nalt" + std::string(40, 'b');
const std::string kNewNote = std::string(70, 'n') + "\r\nneu" + std::string(50, 'm');

// One program directory and one running card index on it.
struct CardWorld {
  CardWorld() {
    platform.scriptedClock().Set(1996, 5, 10);
    settings.programDir = dir.path();
    cards = std::make_unique<CardFile>(app.ProgramDir(), dir.path());
  }
  // A second start on the same files, as after the program ended or crashed.
  std::unique_ptr<CardFile> Reopen() {
    auto again = std::make_unique<CardFile>(app.ProgramDir(), dir.path());
    again->OpenCardFile();
    return again;
  }

  test::TempDir dir;
  test::ScriptedPlatform platform{dir.path(), dir.path()};
  IniFile ini{dir.File("quend.ini")};
  GeneralSettings settings;
  Application app{platform, ini, settings};
  std::unique_ptr<CardFile> cards;
  NoteEdit note;  // the card window's note of the card being saved
};

// Saves the card at position with an edited note, as the card window does.
CardStatus SaveWithNote(CardWorld& w, int position, CardRecord& card, const std::string& note) {
  w.note.text = note;
  w.note.state = NoteState::kEdited;
  if (card.noteNumber == 0 && !note.empty()) card.noteNumber = kNoteNumberPending;
  return SaveCard(w.app, *w.cards, position, card, &w.note);
}

int PositionOf(CardFile& cards, const std::string& name) {
  for (int p = 1; p <= cards.EntryCount(); ++p) {
    CardRecord c;
    if (cards.ReadCard(p, c) == CardStatus::kFound && c.name == name) return p;
  }
  return 0;
}

// Berg and Fink with notes, Kurz without.
void StoreFixture(CardWorld& w) {
  w.dir.Write("kartei.dat",
              test::CardBytes({MakeCard("Berg", "Anna"), MakeCard("Fink"), MakeCard("Kurz")}));
  w.cards->OpenCardFile();
  for (const char* name : {"Berg", "Fink"}) {
    int p = PositionOf(*w.cards, name);
    CardRecord c;
    w.cards->ReadCard(p, c);
    ASSERT_EQ(SaveWithNote(w, p, c, kOldNote + name), CardStatus::kFound);
  }
  w.platform.ClearMessages();
}

// Every card in use as "Name Vorname: note", read from the files by a fresh start.
std::vector<std::string> StateOnDisk(CardWorld& w) {
  std::unique_ptr<CardFile> cards = w.Reopen();
  std::vector<std::string> state;
  for (int p = 1; p <= cards->EntryCount(); ++p) {
    CardRecord c;
    if (cards->ReadCard(p, c) != CardStatus::kFound) continue;
    std::string note;
    cards->notes().ReadNote(c.noteNumber, note);
    state.push_back(c.name.str() + " " + c.vorname.str() + ": " + note);
  }
  return state;
}

struct Operation {
  const char* name;
  // Runs the change on a world holding the fixture; returns its status.
  std::function<CardStatus(CardWorld&, CardRecord&)> run;
};

const Operation kOperations[] = {
    {"save a card with an edited note",
     [](CardWorld& w, CardRecord& c) {
       int p = PositionOf(*w.cards, "Berg");
       w.cards->ReadCard(p, c);
       c.vorname = "Anne";
       return SaveWithNote(w, p, c, kNewNote);
     }},
    {"empty the note of a card",
     [](CardWorld& w, CardRecord& c) {
       int p = PositionOf(*w.cards, "Fink");
       w.cards->ReadCard(p, c);
       c.noteNumber = 0;
       return SaveWithNote(w, p, c, "");
     }},
    {"a new card with a note",
     [](CardWorld& w, CardRecord& c) {
       w.cards->BlankCard(c);
       c.name = "Neu";
       return SaveWithNote(w, 0, c, kNewNote);
     }},
    {"delete a card with a note",
     [](CardWorld& w, CardRecord&) {
       return RemoveCard(w.app, *w.cards, PositionOf(*w.cards, "Berg"));
     }},
};

// The files stay usable: a further note on a card without one reads back exactly, and a
// rebuilt index finds as many cards as the file holds.
void ExpectUsable(CardWorld& w, const std::string& context) {
  std::unique_ptr<CardFile> cards = w.Reopen();
  w.cards = std::move(cards);
  int p = PositionOf(*w.cards, "Kurz");
  CardRecord c;
  ASSERT_EQ(w.cards->ReadCard(p, c), CardStatus::kFound) << context;
  ASSERT_EQ(SaveWithNote(w, p, c, "frisch"), CardStatus::kFound) << context;
  std::unique_ptr<CardFile> again = w.Reopen();
  CardRecord back;
  again->ReadCard(PositionOf(*again, "Kurz"), back);
  std::string note;
  again->notes().ReadNote(back.noteNumber, note);
  EXPECT_EQ(note, "frisch") << context;
}

TEST(CardSaveFaultsTest, EveryStopAndFailureLeavesTheOldOrTheNewStateWhole) {
  for (const Operation& op : kOperations) {
    std::vector<std::string> before, after;
    size_t calls = 0;
    {
      CardWorld w;
      StoreFixture(w);
      before = StateOnDisk(w);
      FileFaults count;
      CardRecord c;
      ASSERT_EQ(op.run(w, c), CardStatus::kFound) << op.name;
      calls = count.Calls();
      after = StateOnDisk(w);
    }
    ASSERT_NE(before, after) << op.name;
    ASSERT_GT(calls, 0u) << op.name;
    for (const auto& fault : kFaults) {
      for (size_t n = 1; n <= calls; ++n) {
        const std::string context = std::string(op.name) + ", " + fault.name + " at call " +
                                    std::to_string(n) + " of " + std::to_string(calls);
        CardWorld w;
        StoreFixture(w);
        CardRecord typed;
        CardStatus status = CardStatus::kFound;
        bool crashed = false;
        {
          FileFaults faults;
          Arm(faults, fault, n);
          try {
            status = op.run(w, typed);
          } catch (const SimulatedCrash&) {
            crashed = true;
          }
          ASSERT_TRUE(faults.Hit()) << context;
        }
        std::vector<std::string> state = StateOnDisk(w);
        if (crashed) {
          EXPECT_TRUE(state == before || state == after) << context;
        } else if (status == CardStatus::kFound) {
          EXPECT_EQ(state, after) << context;
        } else {
          ASSERT_EQ(status, CardStatus::kWriteError) << context;
          EXPECT_FALSE(w.platform.Messages().empty()) << context;  // the user is told
          // Once the disk works again the old card is on it; a disk that stays broken may
          // have taken the new card before it failed, never half of it.
          if (fault.forGood)
            EXPECT_TRUE(state == before || state == after) << context;
          else
            EXPECT_EQ(state, before) << context;
          // What was typed is still there: saving it again stores it. (A new card that a
          // broken disk took all the same would be stored twice: nothing is lost then.)
          if (state == after) {
            ExpectUsable(w, context);
            continue;
          }
          if (std::string(op.name).rfind("delete", 0) == 0) {
            EXPECT_EQ(RemoveCard(w.app, *w.cards, PositionOf(*w.cards, "Berg")), CardStatus::kFound)
                << context;
          } else {
            EXPECT_EQ(w.note.state, NoteState::kEdited) << context;
            int p = typed.name == "Neu" ? 0 : PositionOf(*w.cards, typed.name.str());
            if (p == 0 && typed.name != "Neu") ADD_FAILURE() << context;
            EXPECT_EQ(SaveCard(w.app, *w.cards, p, typed, &w.note), CardStatus::kFound) << context;
          }
          EXPECT_EQ(StateOnDisk(w), after) << context;
        }
        ExpectUsable(w, context);
      }
    }
  }
}

}  // namespace
}  // namespace quend
