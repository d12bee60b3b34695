// A power cut after every call of the letters' and the library entries' saves, made through
// their stores: every state the disk can be left in opens as the old or the new file, and a
// save reported done is never lost.
#include <gtest/gtest.h>

#include <functional>
#include <iostream>
#include <string>
#include <vector>

#include "catalogue/library_file.h"
#include "mail/mail_files.h"
#include "platform/clock.h"
#include "shared/backup.h"
#include "support/power_cut.h"
#include "support/temp_dir.h"

namespace quend {
namespace {

using test::PowerCut;
using test::Sweep;
using test::SweepResult;
using test::TempDir;

class FixedClock : public Clock {
 public:
  ClockTime Now() const override { return {1996, 5, 10, 9, 30, 0, 5}; }
};

// Every letter of both of the year's files as "kind number: name, subject", as the next
// start opens them.
std::vector<std::string> LettersOnDisk(const std::string& dir) {
  FixedClock clock;
  MailFiles files(dir, clock);
  MailOpenResult open = files.OpenFiles("poe1996.dat", "poa1996.dat");
  std::vector<std::string> state;
  for (uint16_t kind : {kMailIncoming, kMailOutgoing}) {
    const uint32_t count = files.Count(kind);
    for (uint32_t n = 1; n <= count; ++n) {
      MailRecord m;
      m.kind = kind;
      m.recordNo = static_cast<int32_t>(n);
      if (!files.Read(m).ok()) {
        state.push_back("unreadable");
        continue;
      }
      state.push_back(std::to_string(kind) + " " + std::to_string(n) + ": " + m.name.str() + ", " +
                      m.betreff.str());
    }
  }
  return state;
}

void StoreLetters(MailFiles& files) {
  for (const char* name : {"Meier", "Berg", "Kurz"}) {
    MailRecord m = files.New(kMailIncoming);
    m.name = name;
    m.betreff = "Rechnung";
    EXPECT_TRUE(files.Write(m).ok());
  }
}

TEST(StoresPowerCutTest, Letters) {
  const struct {
    const char* name;
    std::function<bool(MailFiles&)> run;
  } kCases[] = {
      {"a new letter",
       [](MailFiles& files) {
         MailRecord m = files.New(kMailIncoming);
         m.name = "Neu";
         m.betreff = std::string(60, 'b');
         return files.Write(m).ok();
       }},
      {"a letter changed",
       [](MailFiles& files) {
         MailRecord m;
         m.kind = kMailIncoming;
         m.recordNo = 2;
         if (!files.Read(m).ok()) return false;
         m.name = "Bergmann";
         m.betreff = "Mahnung";
         return files.Write(m).ok();
       }},
      {"the first letter of the outgoing file",
       [](MailFiles& files) {
         MailRecord m = files.New(kMailOutgoing);
         m.name = "Amt";
         return files.Write(m).ok();
       }},
  };
  for (const auto& c : kCases) {
    TempDir dir;
    FixedClock clock;
    MailFiles files(dir.path(), clock);
    (void)files.OpenFiles("poe1996.dat", "poa1996.dat");
    StoreLetters(files);
    PowerCut cut(dir.path());
    ASSERT_TRUE(c.run(files)) << c.name;
    cut.Done();
    SweepResult r = Sweep(cut, LettersOnDisk);
    std::cout << test::Describe(c.name, r) << "\n";
    EXPECT_NE(r.before, r.after) << c.name;
    EXPECT_EQ(r.bad, 0u) << test::Describe(c.name, r);
  }
}

// Every library entry in file order as "shelf mark: title, author", as the library's next
// start finds them (after the recovery that the start runs on bibo.dat).
std::vector<std::string> LibraryOnDisk(const std::string& dir) {
  (void)RecoverDataFile(dir + "bibo.dat", dir + "bibo.bak");
  LibraryFile library(dir);
  std::vector<BookRecord> all;
  if (!library.ReadAll(all).ok()) return {"unreadable"};
  std::vector<std::string> state;
  for (const BookRecord& e : all)
    state.push_back(e.signatur.str() + ": " + e.titel.str() + ", " + e.autor.str());
  return state;
}

BookRecord Entry(const char* signatur, const char* titel, const char* autor = "Goethe") {
  BookRecord e;
  e.signatur = signatur;
  e.titel = titel;
  e.autor = autor;
  return e;
}

TEST(StoresPowerCutTest, LibraryEntries) {
  const struct {
    const char* name;
    std::function<bool(LibraryFile&)> run;
  } kCases[] = {
      {"a new entry", [](LibraryFile& l) { return l.Save(Entry("D-4", "Kabale"), "").ok(); }},
      {"an entry changed (its record lies across a sector)",
       [](LibraryFile& l) {
         return l.Save(Entry("B-2", "Die Leiden", "J. W. von Goethe"), "B-2").ok();
       }},
      {"an entry deleted",
       [](LibraryFile& l) {
         int removed = 0;
         return l.Delete("A-1", &removed).ok() && removed == 1;
       }},
  };
  for (const auto& c : kCases) {
    TempDir dir;
    LibraryFile library(dir.path());
    for (const BookRecord& e :
         {Entry("A-1", "Faust"), Entry("B-2", "Werther"), Entry("C-3", "Nathan")})
      ASSERT_TRUE(library.Save(e, "").ok());
    PowerCut cut(dir.path());
    ASSERT_TRUE(c.run(library)) << c.name;
    cut.Done();
    SweepResult r = Sweep(cut, LibraryOnDisk);
    std::cout << test::Describe(c.name, r) << "\n";
    EXPECT_NE(r.before, r.after) << c.name;
    EXPECT_EQ(r.bad, 0u) << test::Describe(c.name, r);
  }
}

}  // namespace
}  // namespace quend
