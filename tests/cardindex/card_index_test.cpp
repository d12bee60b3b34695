/*
 * Checks the order in which the card index keeps its entries, and its positions and limit. Some
 * tests state the expected order outright; two others put random entries through CardIndex and
 * through InsertionSort, which works on a plain vector and serves as the model, and demand equal
 * entries. Since comparing also fills empty sort names, the index has to match the model in the
 * names filled, not just in the order.
 */
#include "cardindex/card_index.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "platform/ansi_text.h"
#include "support/printers.h"

namespace quend {
namespace {

CardIndexEntry Entry(const std::string& name, const std::string& vorname = "",
                     const std::string& institution1 = "", uint16_t record = 0) {
  CardIndexEntry e;
  e.sortName = name;
  e.vorname = vorname;
  e.institution1 = institution1;
  e.recordNumber = record;
  return e;
}

// The insertion sort as the card index always did it, comparison by comparison: the order and
// the filled sort names the fast sort must reproduce.
void InsertionSort(std::vector<CardIndexEntry>& v) {
  // Entries before p are already in order. x goes in front of the first of them that it precedes,
  // so an entry that ties with earlier ones lands behind them.
  for (size_t p = 1; p < v.size(); ++p) {
    CardIndexEntry x = v[p];
    for (size_t q = 0; q < p; ++q) {
      // Filling happens just before a comparison and changes both entries, so a vector of one
      // entry keeps its empty sort name.
      FillSortName(x);
      FillSortName(v[q]);
      if (EntryBefore(x, v[q])) {
        for (size_t k = p; k > q; --k) v[k] = v[k - 1];
        v[q] = x;
        goto placed;
      }
    }
    // No earlier entry has to follow x; it is still written back, because the sort name was filled
    // in the copy and not in v[p].
    v[p] = x;
  placed:;
  }
}

std::vector<std::string> SortNames(const CardIndex& index) {
  std::vector<std::string> names;
  for (const auto& e : index.entries()) names.push_back(e.sortName.str());
  return names;
}

TEST(CardIndexSortTest, ByteOrderOfTheNames) {
  CardIndex index;
  index.Assign({Entry("meier"), Entry("Müller"_ansi), Entry("Mz"), Entry("Meier-Schulz"),
                Entry("Meier"), Entry("", "", "Stadtwerke Kiel GmbH und Co. KG")});
  // The entry without a name sorts by its institution, cut to the 25 characters of "Stadtwerke
  // Kiel GmbH und ".
  index.SortIndex();
  // Upper case before lower case, the shorter first, umlauts after "z".
  EXPECT_EQ(SortNames(index),
            (std::vector<std::string>{"Meier", "Meier-Schulz", "Mz", "Müller"_ansi,
                                      "Stadtwerke Kiel GmbH und ", "meier"}));
}

TEST(CardIndexSortTest, AnInstitutionAloneKeepsItsEmptySortName) {
  CardIndex index;
  CardRecord firm;
  firm.institution1 = "Stadtwerke";
  index.AddEntry(1, firm);
  // With a single entry no comparison has run; the second AddEntry brings one, which fills the
  // name.
  EXPECT_TRUE(index.Entry(1)->sortName.empty());
  CardRecord person;
  person.name = "Berg";
  index.AddEntry(2, person);
  EXPECT_EQ(SortNames(index), (std::vector<std::string>{"Berg", "Stadtwerke"}));
}

TEST(CardIndexSortTest, FieldsAfterTheNameDecideInTurn) {
  CardIndex index;
  index.Assign({Entry("Berg", "Anna", "Z"), Entry("Berg", "", "A"), Entry("Berg", "Anna", "B"),
                Entry("Berg", "Anna", "B", 9)});
  index.SortIndex();
  std::vector<std::string> got;
  for (const auto& e : index.entries())
    got.push_back(e.vorname.str() + "/" + e.institution1.str() + "/" +
                  std::to_string(e.recordNumber));
  // Equal keys keep their order.
  EXPECT_EQ(got, (std::vector<std::string>{"/A/0", "Anna/B/0", "Anna/B/9", "Anna/Z/0"}));
}

// Random indexes from a small alphabet, so that ties and prefixes are common.
std::vector<CardIndexEntry> RandomEntries(std::mt19937& rng, size_t n) {
  const std::vector<std::string> parts = {"", "a", "A", "ab", "B", "ä"_ansi, "a b"};
  std::uniform_int_distribution<size_t> pick(0, parts.size() - 1);
  std::vector<CardIndexEntry> v;
  for (size_t i = 0; i < n; ++i) {
    // Record numbers 1 to n tell entries with equal keys apart, so a change in the order of ties
    // shows.
    CardIndexEntry e =
        Entry(parts[pick(rng)], parts[pick(rng)], parts[pick(rng)], static_cast<uint16_t>(i + 1));
    e.institution2 = parts[pick(rng)];
    v.push_back(e);
  }
  return v;
}

TEST(CardIndexSortTest, SameOrderAsTheInsertionSort) {
  std::mt19937 rng(7);
  for (size_t n : {0u, 1u, 2u, 3u, 10u, 200u}) {
    for (int round = 0; round < 20; ++round) {
      std::vector<CardIndexEntry> v = RandomEntries(rng, n);
      CardIndex index;
      index.Assign(v);
      index.SortIndex();
      InsertionSort(v);
      ASSERT_EQ(index.entries(), v) << "n = " << n << ", round " << round;
    }
  }
}

TEST(CardIndexSortTest, ChangedAndAddedEntriesLandWhereTheInsertionSortPutsThem) {
  std::mt19937 rng(11);
  std::uniform_int_distribution<int> coin(0, 2);
  const std::vector<std::string> names = {"", "a", "A", "ab", "B", "ä"_ansi};
  std::uniform_int_distribution<size_t> pick(0, names.size() - 1);
  for (int round = 0; round < 50; ++round) {
    std::vector<CardIndexEntry> v = RandomEntries(rng, 60);
    InsertionSort(v);
    CardIndex index;
    index.Assign(v);
    for (int step = 0; step < 20; ++step) {
      CardRecord card;
      card.name = names[pick(rng)];
      card.vorname = names[pick(rng)];
      card.institution1 = names[pick(rng)];
      if (coin(rng) == 0) {
        index.AddEntry(static_cast<uint16_t>(100 + step), card);
        v.push_back(EntryOfCard(card, static_cast<uint16_t>(100 + step)));
      } else {
        // Positions count from 1, so position p is v[p - 1]. UpdateEntry returns the record
        // number, which stays while the card's fields change.
        int p = 1 + static_cast<int>(rng() % v.size());
        EXPECT_EQ(index.UpdateEntry(p, card), v[static_cast<size_t>(p - 1)].recordNumber);
        CardIndexEntry& e = v[static_cast<size_t>(p - 1)];
        e.institution1 = card.institution1;
        e.institution2 = card.institution2;
        e.institution3 = card.institution3;
        // The sort name goes back to the card's name, even an empty one, so that the next sort
        // fills it afresh from the new institution.
        e.sortName = card.name;
        e.vorname = card.vorname;
      }
      InsertionSort(v);
      ASSERT_EQ(index.entries(), v) << "round " << round << ", step " << step;
    }
  }
}

TEST(CardIndexTest, PositionsAndTheLimit) {
  CardIndex index;
  CardRecord card;
  card.name = "Berg";
  for (int i = 1; i <= kIndexSlots; ++i)
    ASSERT_EQ(index.AddEntry(static_cast<uint16_t>(i), card), CardStatus::kFound);
  EXPECT_EQ(index.EntryCount(), 5000);
  uint16_t n = 0;
  EXPECT_EQ(index.LookupPosition(5000, n), CardStatus::kFound);
  EXPECT_EQ(n, 5000);  // equal names keep the order they came in
  EXPECT_EQ(index.AddEntry(5001, card), CardStatus::kIndexFull);
  EXPECT_EQ(index.EntryCount(), 5000);
  for (int p : {0, -1, 5001}) EXPECT_EQ(index.LookupPosition(p, n), CardStatus::kNoEntry) << p;

  // A deleted entry stays in its place with inUse cleared, so the positions behind it do not
  // shift.
  EXPECT_EQ(index.MarkEntryDeleted(3), CardStatus::kFound);
  EXPECT_EQ(index.Entry(3)->inUse, 0);
  EXPECT_EQ(index.EntryCount(), 5000);
  EXPECT_EQ(index.MarkEntryDeleted(5001), CardStatus::kNoEntry);
  // UpdateEntry returns no status: record number 0 says that the position holds no entry.
  EXPECT_EQ(index.UpdateEntry(5001, card), 0);
}

}  // namespace
}  // namespace quend
