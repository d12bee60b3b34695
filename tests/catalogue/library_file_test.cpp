#include "catalogue/library_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "catalogue_fixture.h"
#include "support/file_faults.h"
#include "support/file_size_limit.h"

namespace quend {
namespace {

using test::CatalogueFixture;
using test::EntryBytes;
using test::InodeOf;
using test::MakeEntry;

// Each field's length byte at its offset, its characters behind it: a reader and a writer that
// are wrong in the same way still fail here.
TEST(BookRecordTest, FieldsAtTheirOffsets) {
  BookRecord b;
  b.signatur = "A7";
  b.titel = "Faust";
  b.autor = "Goethe";
  b.verlag = "Reclam";
  b.erscheinungsort = "Stuttgart";
  b.auflage = "3.";
  b.isbn = "3-15-000001-X";
  b.jahr = "1986";
  b.bestand = "2";
  b.name = "Berg";
  b.vorname = "Anna";
  b.lentFrom = "10.05.96";
  b.lentUntil = "24.05.96";
  std::string bytes = EntryBytes({b});
  ASSERT_EQ(bytes.size(), 437u);
  const struct {
    size_t offset;
    std::string text;
  } fields[] = {{0, "A7"},          {11, "Faust"}, {112, "Goethe"},        {173, "Reclam"},
                {244, "Stuttgart"}, {315, "3."},   {346, "3-15-000001-X"}, {362, "1986"},
                {367, "2"},         {372, "Berg"}, {398, "Anna"},          {419, "10.05.96"},
                {428, "24.05.96"}};
  for (const auto& f : fields) {
    SCOPED_TRACE(f.offset);
    EXPECT_EQ(static_cast<uint8_t>(bytes[f.offset]), f.text.size());
    EXPECT_EQ(bytes.substr(f.offset + 1, f.text.size()), f.text);
  }
  EXPECT_EQ(DecodeBookRecord(reinterpret_cast<const uint8_t*>(bytes.data())), b);
}

TEST(BookRecordTest, ALengthByteBeyondItsFieldIsClamped) {
  std::string bytes(437, 'x');
  bytes[0] = static_cast<char>(200);  // Signatur holds 10
  bytes[362] = 2;                     // Jahr "xx"
  BookRecord b = DecodeBookRecord(reinterpret_cast<const uint8_t*>(bytes.data()));
  EXPECT_EQ(b.signatur, std::string(10, 'x'));
  EXPECT_EQ(b.jahr, "xx");
}

class LibraryFileTest : public CatalogueFixture {
 protected:
  LibraryFile file{dir.path()};
};

TEST_F(LibraryFileTest, AnEmptyOrMissingFileHoldsNoEntry) {
  for (bool missing : {false, true}) {
    if (missing) std::remove(dir.File("bibo.dat").c_str());
    BookRecord entry = MakeEntry("keep", "", "");
    bool found = true;
    EXPECT_TRUE(file.Find("A1", entry, found).ok());
    EXPECT_FALSE(found);
    EXPECT_EQ(entry.signatur, "keep");  // the caller's buffer stays
    std::vector<BookRecord> all{MakeEntry("x", "", "")};
    EXPECT_TRUE(file.ReadAll(all).ok());
    EXPECT_TRUE(all.empty());
  }
}

TEST_F(LibraryFileTest, SaveAppendsANewEntryAndOverwritesItUnderItsPreviousShelfMark) {
  Store({MakeEntry("B2", "Zauberberg", "Mann")});
  BookRecord faust = MakeEntry("A1", "Faust", "Goethe");
  ASSERT_TRUE(file.Save(faust, "").ok());
  EXPECT_EQ(StoredSignaturen(), (std::vector<std::string>{"B2", "A1"}));

  faust.titel = "Faust I";
  ASSERT_TRUE(file.Save(faust, "A1").ok());
  ASSERT_EQ(Stored().size(), 2u);
  EXPECT_EQ(Stored()[1].titel, "Faust I");

  // A changed shelf mark replaces the old record in its place.
  faust.signatur = "A2";
  ASSERT_TRUE(file.Save(faust, "A1").ok());
  EXPECT_EQ(StoredSignaturen(), (std::vector<std::string>{"B2", "A2"}));

  // A new entry (no previous shelf mark) is appended even beside one of the same mark.
  ASSERT_TRUE(file.Save(MakeEntry("A2", "Anderes", "Autor"), "").ok());
  EXPECT_EQ(StoredSignaturen(), (std::vector<std::string>{"B2", "A2", "A2"}));
}

// The place holds while the record there is unchanged: once a delete has moved another entry
// into it, the shelf mark decides again, and an entry without one is added.
TEST_F(LibraryFileTest, APlaceThatNowHoldsAnotherEntryIsNotOverwritten) {
  Store({MakeEntry("A1", "a", "a"), MakeEntry("", "ohne", "x"), MakeEntry("", "auch ohne", "y")});
  BookRecord entry;
  LibraryEntryPlace place;
  bool found = false;
  ASSERT_TRUE(file.Find("", entry, found, &place).ok());
  ASSERT_EQ(place.number, 2u);
  ASSERT_TRUE(file.Delete("A1").ok());

  entry.signatur = "N1";
  ASSERT_TRUE(file.Save(entry, "", place).ok());
  std::vector<BookRecord> entries = Stored();
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries[1].titel, "auch ohne");
  EXPECT_EQ(entries[2].signatur, "N1");
  EXPECT_EQ(place.number, 3u);
}

TEST_F(LibraryFileTest, SaveCreatesAMissingFile) {
  std::remove(dir.File("bibo.dat").c_str());
  ASSERT_TRUE(file.Save(MakeEntry("A1", "Faust", "Goethe"), "A1").ok());
  EXPECT_EQ(StoredSignaturen(), std::vector<std::string>{"A1"});
}

TEST_F(LibraryFileTest, FindIsExactAndTakesTheFirstOfEqualShelfMarks) {
  Store({MakeEntry("x1", "klein", "a"), MakeEntry("X1", "erstes", "a"),
         MakeEntry("X1", "zweites", "a")});
  BookRecord entry;
  bool found = false;
  ASSERT_TRUE(file.Find("X1", entry, found).ok());
  ASSERT_TRUE(found);
  EXPECT_EQ(entry.titel, "erstes");
  ASSERT_TRUE(file.Find("X", entry, found).ok());
  EXPECT_FALSE(found);
}

TEST_F(LibraryFileTest, DeleteRemovesEveryEntryOfTheShelfMarkByReplacingTheFile) {
  Store({MakeEntry("X1", "a", "a"), MakeEntry("B2", "b", "b"), MakeEntry("X1", "c", "c")});
  ino_t before = InodeOf(dir.File("bibo.dat"));
  int removed = 0;
  ASSERT_TRUE(file.Delete("X1", &removed).ok());
  EXPECT_EQ(removed, 2);
  EXPECT_EQ(StoredSignaturen(), std::vector<std::string>{"B2"});
  EXPECT_NE(InodeOf(dir.File("bibo.dat")), before);  // a new file renamed over the old one

  // A shelf mark that is not there leaves the file as it was.
  before = InodeOf(dir.File("bibo.dat"));
  ASSERT_TRUE(file.Delete("Q9", &removed).ok());
  EXPECT_EQ(removed, 0);
  EXPECT_EQ(InodeOf(dir.File("bibo.dat")), before);
}

TEST_F(LibraryFileTest, AFullDiskLeavesTheFileAsItWas) {
  std::vector<BookRecord> entries;
  for (int i = 0; i < 4; ++i) entries.push_back(MakeEntry("S" + std::to_string(i), "t", "a"));
  Store(entries);
  const std::string before = dir.Read("bibo.dat");
  {
    test::FileSizeLimit full(before.size());
    EXPECT_FALSE(file.Save(MakeEntry("N1", "neu", "a"), "").ok());
  }
  EXPECT_EQ(dir.Read("bibo.dat"), before);
  {
    test::FileSizeLimit full(kBookRecordSize);
    FileResult r = file.Delete("S0");
    EXPECT_FALSE(r.ok());
    EXPECT_EQ(r.file, dir.File("bibo.dat"));
  }
  EXPECT_EQ(dir.Read("bibo.dat"), before);
}

// A save stopped (a crash) or failing at each of its writes and flushes in turn: a crash leaves
// the old file or the new one; a failure reported leaves the old one, or, where the disk stays
// broken, a second save once it is well gives the new one, never an entry twice.
TEST_F(LibraryFileTest, EveryStopAndFailureOfASaveLeavesTheOldOrTheNewFile) {
  const std::vector<BookRecord> old{MakeEntry("A7", "Faust", "Goethe"),
                                    MakeEntry("", "ohne", "Mark")};
  BookRecord renamed = MakeEntry("A8", "Faust", "Goethe");
  BookRecord marked = MakeEntry("M1", "ohne", "Mark");
  BookRecord fresh = MakeEntry("C3", "Ulysses", "Joyce");
  const struct {
    const char* what;
    const BookRecord& entry;
    const char* previous;
    uint32_t at;  // the place it was found at, 0 for a new entry
    std::vector<BookRecord> after;
  } saves[] = {{"shelf mark changed", renamed, "A7", 1, {renamed, old[1]}},
               {"shelf mark given", marked, "", 2, {old[0], marked}},
               {"new entry", fresh, "", 0, {old[0], old[1], fresh}}};
  const std::string before = EntryBytes(old);
  for (const auto& save : saves) {
    const std::string after = EntryBytes(save.after);
    for (const test::Fault& f : test::kFaults) {
      for (size_t n = 1;; ++n) {
        SCOPED_TRACE(std::string(save.what) + ", " + f.name + " at call " + std::to_string(n));
        dir.Write("bibo.dat", before);
        LibraryEntryPlace place;
        if (save.at) {
          place.number = save.at;
          std::copy_n(before.data() + (save.at - 1) * kBookRecordSize, kBookRecordSize,
                      place.bytes.begin());
        }
        bool hit = false, crashed = false;
        FileResult r;
        {
          test::FileFaults faults;
          test::Arm(faults, f, n);
          try {
            r = file.Save(save.entry, save.previous, place);
          } catch (const test::SimulatedCrash&) {
            crashed = true;
          }
          hit = faults.Hit();
        }
        const std::string now = dir.Read("bibo.dat");
        if (crashed) {
          EXPECT_TRUE(now == before || now == after) << "neither the old file nor the new";
        } else if (!r.ok()) {
          if (!f.forGood) {
            EXPECT_TRUE(now == before) << "a failure left something behind";
          }
          ASSERT_TRUE(file.Save(save.entry, save.previous, place).ok());
          EXPECT_TRUE(dir.Read("bibo.dat") == after) << "saving again gave another file";
        } else {
          EXPECT_TRUE(now == after);
        }
        if (!hit) break;
      }
    }
  }
}

TEST_F(LibraryFileTest, OpenLibraryRestoresFromTheCopyOrCreatesAnEmptyFile) {
  std::remove(dir.File("bibo.dat").c_str());
  const std::string copy = EntryBytes({MakeEntry("A7", "Faust", "Goethe")});
  dir.Write("bibo.bak", copy);
  EXPECT_EQ(OpenLibrary(app), Recovery::kRestored);
  EXPECT_EQ(dir.Read("bibo.dat"), copy);
  ASSERT_EQ(platform.Messages().size(), 1u);
  EXPECT_EQ(platform.Messages()[0].text,
            "\rBIBO.DAT nicht gefunden\rSicherheitskopie wird genutzt.");
  EXPECT_EQ(platform.Messages()[0].caption, "Datei fehlt");
  EXPECT_EQ(platform.Messages()[0].icon, MbIcon::kStop);

  platform.ClearMessages();
  EXPECT_EQ(OpenLibrary(app), Recovery::kPresent);
  EXPECT_TRUE(platform.Messages().empty());

  std::remove(dir.File("bibo.dat").c_str());
  std::remove(dir.File("bibo.bak").c_str());
  EXPECT_EQ(OpenLibrary(app), Recovery::kCreated);
  EXPECT_TRUE(dir.Exists("bibo.dat"));
  EXPECT_EQ(dir.Read("bibo.dat"), "");
  ASSERT_EQ(platform.Messages().size(), 1u);
  EXPECT_EQ(platform.Messages()[0].text,
            "\rBIBO.DAT und Sicherheitskopie nicht gefunden\rNeue Datei wird erstellt.");
}

}  // namespace
}  // namespace quend
