// A power cut after every call of a card save with its note, a new card, a deletion and the
// defragmentation: every state the disk can be left in starts as the old or the new card
// index, and a save reported done is never lost.
#include <gtest/gtest.h>

#include <functional>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "card_fixture.h"
#include "cardindex/card_exchange.h"
#include "cardindex/card_operations.h"
#include "support/power_cut.h"

namespace quend {
namespace {

using test::MakeCard;
using test::PowerCut;
using test::Sweep;
using test::SweepResult;

const std::string kOldNote = std::string(60, 'a') + "\r\nalt" + std::string(40, 'b');
const std::string kNewNote = std::string(500, 'n') + "\r\nneu" + std::string(90, 'm');

struct CardWorld {
  explicit CardWorld(const std::string& programDir) : programDir(programDir) {
    platform.scriptedClock().Set(1996, 5, 10);
    settings.programDir = programDir;
  }
  std::string programDir;
  test::TempDir settingsDir;
  test::ScriptedPlatform platform{programDir, settingsDir.path()};
  IniFile ini{settingsDir.File("quend.ini")};
  GeneralSettings settings;
  Application app{platform, ini, settings};
  CardFile cards{programDir, programDir};
  NoteEdit note;
};

CardStatus SaveWithNote(CardWorld& w, int position, CardRecord& card, const std::string& note) {
  w.note.text = note;
  w.note.state = NoteState::kEdited;
  if (card.noteNumber == 0 && !note.empty()) card.noteNumber = kNoteNumberPending;
  return SaveCard(w.app, w.cards, position, card, &w.note);
}

int PositionOf(CardFile& cards, const std::string& name) {
  for (int p = 1; p <= cards.EntryCount(); ++p) {
    CardRecord c;
    if (cards.ReadCard(p, c) == CardStatus::kFound && c.name == name) return p;
  }
  return 0;
}

// Every card in index order as "Name Vorname: note", as the next start finds them; the saved
// index is taken as it stands (its time stamp in quend.ini need not have reached the disk).
std::vector<std::string> CardsOnDisk(const std::string& dir) {
  CardWorld w(dir);
  w.cards.OpenCardFile();
  std::vector<std::string> state;
  for (int p = 1; p <= w.cards.EntryCount(); ++p) {
    CardRecord c;
    CardStatus read = w.cards.ReadCard(p, c);
    if (read != CardStatus::kFound) {
      state.push_back(read == CardStatus::kDeleted ? "deleted " + c.name.str() : "unreadable");
      continue;
    }
    std::string note;
    if (c.noteNumber != 0 && w.cards.notes().ReadNote(c.noteNumber, note) != CardStatus::kFound)
      note = "note lost";
    // Short enough to read in a failure: the note's length and its last characters.
    if (note.size() > 12) note = std::to_string(note.size()) + "..." + note.substr(note.size() - 6);
    state.push_back(c.name.str() + " " + c.vorname.str() + ": " + note);
  }
  return state;
}

// Berg and Fink with notes, Kurz without, a deleted card, and the index of an orderly end.
void StoreFixture(CardWorld& w, test::TempDir& dir) {
  CardRecord gone = MakeCard("Alt");
  gone.inUse = kCardDeleted;
  dir.Write("kartei.dat",
            test::CardBytes({MakeCard("Fink"), MakeCard("Berg", "Anna"), MakeCard("Kurz"), gone}));
  w.cards.OpenCardFile();
  for (const char* name : {"Berg", "Fink"}) {
    int p = PositionOf(w.cards, name);
    CardRecord c;
    w.cards.ReadCard(p, c);
    ASSERT_EQ(SaveWithNote(w, p, c, kOldNote + name), CardStatus::kFound);
  }
  w.cards.CloseCardFile();
}

struct Operation {
  const char* name;
  std::function<bool(CardWorld&)> run;                // true when the save was reported done
  std::function<bool(CardWorld&)> prepare = nullptr;  // before the start that the cut may hit
};

const Operation kOperations[] = {
    {"save a card with an edited note",
     [](CardWorld& w) {
       int p = PositionOf(w.cards, "Berg");
       CardRecord c;
       w.cards.ReadCard(p, c);
       c.vorname = "Anne";
       return SaveWithNote(w, p, c, kNewNote) == CardStatus::kFound;
     }},
    {"rename a card, which moves it in the index",
     [](CardWorld& w) {
       int p = PositionOf(w.cards, "Berg");
       CardRecord c;
       w.cards.ReadCard(p, c);
       c.name = "Zahn";
       return SaveCard(w.app, w.cards, p, c) == CardStatus::kFound;
     }},
    {"empty the note of a card",
     [](CardWorld& w) {
       int p = PositionOf(w.cards, "Fink");
       CardRecord c;
       w.cards.ReadCard(p, c);
       c.noteNumber = 0;
       return SaveWithNote(w, p, c, "") == CardStatus::kFound;
     }},
    {"a new card with a note",
     [](CardWorld& w) {
       CardRecord c;
       w.cards.BlankCard(c);
       c.name = "Neu";
       return SaveWithNote(w, 0, c, kNewNote) == CardStatus::kFound;
     }},
    {"delete a card with a note",
     [](CardWorld& w) {
       return RemoveCard(w.app, w.cards, PositionOf(w.cards, "Berg")) == CardStatus::kFound;
     }},
    {"the defragmentation", [](CardWorld& w) { return w.cards.Defragment().done(); },
     [](CardWorld& w) {
       // A note given up, so that the notes are compacted too.
       w.cards.OpenCardFile();
       int p = PositionOf(w.cards, "Fink");
       CardRecord c;
       w.cards.ReadCard(p, c);
       if (SaveWithNote(w, p, c, "kurz") != CardStatus::kFound) return false;
       w.cards.CloseCardFile();
       return true;
     }},
};

// The program starts on the fixture (it finds and removes the saved index), then the
// operation runs; the cut may come at any call from the start on.
SweepResult SweepOf(const Operation& op, bool dropFolderSyncs) {
  test::TempDir dir;
  {
    CardWorld w(dir.path());
    StoreFixture(w, dir);
    if (op.prepare) {
      EXPECT_TRUE(op.prepare(w)) << op.name;
    }
  }
  EXPECT_TRUE(dir.Exists("index.dat"));
  CardWorld w(dir.path());
  PowerCut cut(dir.path());
  cut.DropFolderSyncs(dropFolderSyncs);
  w.cards.OpenCardFile();
  EXPECT_TRUE(op.run(w)) << op.name;
  cut.Done();
  return Sweep(cut, CardsOnDisk);
}

TEST(CardPowerCutTest, EveryCutLeavesTheOldOrTheNewCardIndex) {
  for (const Operation& op : kOperations) {
    SweepResult r = SweepOf(op, false);
    std::cout << test::Describe(op.name, r) << "\n";
    if (std::string(op.name) != "the defragmentation") {
      EXPECT_NE(r.before, r.after) << op.name;
    }
    EXPECT_EQ(r.bad, 0u) << test::Describe(op.name, r);
  }
}

// Without the flush of the folder after the start removed the saved index, a cut of power can
// bring that index back beside a renamed card, which then stands at its old place.
TEST(CardPowerCutTest, WithoutTheFolderFlushTheOldIndexComesBack) {
  SweepResult r = SweepOf(kOperations[1], true);
  EXPECT_GT(r.bad, 0u) << test::Describe(kOperations[1].name, r);
}

}  // namespace
}  // namespace quend

namespace quend {
namespace {

// An import writes card after card (each its own save) after the copies to ".bak": a cut
// leaves the old cards and the first of the imported ones, each whole with its note.
TEST(CardPowerCutTest, AnImportLeavesTheOldCardsAndTheFirstOfTheNewOnes) {
  test::TempDir dir;
  {
    CardWorld w(dir.path());
    StoreFixture(w, dir);
  }
  const std::vector<std::string> names = {"Neu", "Zweit", "Dritt"};
  std::string file;
  for (const std::string& n : names)
    file += "BEGIN:VCARD\r\nVERSION:3.0\r\nN:" + n + ";Hans;;;\r\nFN:Hans " + n +
            "\r\nNOTE:" + std::string(120, 'v') + n + "\r\nEND:VCARD\r\n";
  CardWorld w(dir.path());
  w.cards.OpenCardFile();
  CardImportPlan plan = PlanCardImport(w.cards, file, "neu.vcf");
  ASSERT_EQ(plan.toStore.size(), names.size());
  PowerCut cut(dir.path());
  ASSERT_TRUE(ImportCards(w.cards, plan).ok());
  cut.Done();
  auto good = [&](const std::vector<std::string>& found, bool afterDone,
                  const std::vector<std::string>& before, const std::vector<std::string>& after) {
    if (found == after) return true;
    if (afterDone) return false;
    // The new state less the imported cards from the kth on, for some k.
    for (size_t k = 0; k < names.size(); ++k) {
      std::vector<std::string> expected;
      for (const std::string& line : after) {
        bool later = false;
        for (size_t i = k; i < names.size(); ++i) later |= line.rfind(names[i] + " Hans:", 0) == 0;
        if (!later) expected.push_back(line);
      }
      if (found == expected) return true;
    }
    return found == before;
  };
  SweepResult r = Sweep(cut, CardsOnDisk, good);
  std::cout << test::Describe("a vCard import of three cards", r) << "\n";
  EXPECT_EQ(r.after.size(), r.before.size() + names.size());
  EXPECT_EQ(r.bad, 0u) << test::Describe("a vCard import of three cards", r);
}

}  // namespace
}  // namespace quend
