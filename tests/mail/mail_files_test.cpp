/*
 * Checks how the current incoming and outgoing mail files are chosen, restored, read and written.
 * A test usually prepares the directory and the settings first, because Start() reads both and
 * settles the names; afterwards it looks at the messages, the settings and the bytes on disk. The
 * fixture's clock stands at 1 March 1996, so "this year" is 1996 throughout.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "mail/mail_files.h"
#include "mail_fixture.h"
#include "shared/backup.h"

namespace quend::test {
namespace {

using MailFilesTest = MailFixture;

TEST_F(MailFilesTest, FirstStartMakesThisYearsFilesAndNamesThemInTheSettings) {
  mail.Start();
  EXPECT_EQ(Ini("Postein_File"), "poe1996.dat");
  EXPECT_EQ(Ini("Postaus_File"), "poa1996.dat");
  // One message for each kind, the incoming file first.
  ASSERT_EQ(platform.Messages().size(), 2u);
  EXPECT_EQ(MessageTexts()[0],
            "poe1996.dat und Sicherheitskopie nicht gefunden\rNeue Datei wird erstellt.");
  EXPECT_EQ(MessageTexts()[1],
            "poa1996.dat und Sicherheitskopie nicht gefunden\rNeue Datei wird erstellt.");
  EXPECT_EQ(platform.Messages()[0].caption, "Datei fehlt");
  EXPECT_EQ(platform.Messages()[0].icon, MbIcon::kStop);
  EXPECT_EQ(dir.Read("poe1996.dat"), "");
  EXPECT_EQ(dir.Read("poa1996.dat"), "");
  // The mail files are the program's own, and the backup copies them.
  std::vector<std::string> own = ProgramFiles(app);
  for (const char* file : {"poe1996.dat", "poa1996.dat"})
    EXPECT_NE(std::find(own.begin(), own.end(), dir.File(file)), own.end()) << file;
}

TEST_F(MailFilesTest, AFileOfAnEarlierYearStaysCurrent) {
  // Only the incoming name is set; the outgoing one is left out and falls to the current year.
  ASSERT_TRUE(ini.WriteString("Quend", "Postein_File", "poe1995.dat"));
  dir.Write("poe1995.dat", MailBytes({MakeMail("Alt")}));
  mail.Start();
  EXPECT_EQ(Ini("Postein_File"), "poe1995.dat");
  EXPECT_EQ(mail.files().Name(kMailIncoming), "poe1995.dat");
  EXPECT_EQ(mail.files().Count(kMailIncoming), 1u);
  EXPECT_EQ(mail.files().Name(kMailOutgoing), "poa1996.dat");
}

TEST_F(MailFilesTest, AMissingFileIsRestoredFromItsCopy) {
  const std::string copy = MailBytes({MakeMail("Meier"), MakeMail("Berg")});
  dir.Write("poste.bak", copy);
  // The outgoing file exists, if empty, so the one message expected can only be about the incoming
  // file.
  dir.Write("poa1996.dat", "");
  mail.Start();
  ASSERT_EQ(MessageTexts(),
            std::vector<std::string>{"poe1996.dat nicht gefunden\rSicherheitskopie wird genutzt."});
  EXPECT_EQ(dir.Read("poe1996.dat"), copy);
}

TEST_F(MailFilesTest, ANameThatIsNoMailFileGivesThisYearsFile) {
  // Outside the program directory, another book's file, the other kind's file, a short year.
  for (const char* bad :
       {"../poe1996.d", "kartei.dat", "poa1996.dat", "poe96.dat", "Poe1996.dat"}) {
    SCOPED_TRACE(bad);
    ASSERT_TRUE(ini.WriteString("Quend", "Postein_File", bad));
    // With both files of the year in place, the refused name is the only thing left to report.
    dir.Write("poe1996.dat", "");
    dir.Write("poa1996.dat", "");
    platform.ClearMessages();
    // The name is settled at the start, so each bad name gets a mail log of its own, started after
    // the setting was written.
    MailLog fresh{app};
    fresh.Start();
    EXPECT_EQ(fresh.files().Name(kMailIncoming), "poe1996.dat");
    EXPECT_EQ(Ini("Postein_File"), "poe1996.dat") << "the settings name the file in use";
    ASSERT_EQ(platform.Messages().size(), 1u);
    EXPECT_NE(platform.Messages()[0].text.find(bad), std::string::npos);
  }
  // A refused name must not be created as a mail file either.
  EXPECT_FALSE(dir.Exists("kartei.dat"));
}

TEST_F(MailFilesTest, ReadWriteAndNewAddressTheCurrentFile) {
  StoreIncoming({MakeMail("Meier"), MakeMail("M\xFCller")});
  MailFiles& files = mail.files();
  MailRecord m;
  m.kind = kMailIncoming;
  // Two letters are stored, so 1 and 2 are the valid numbers; these lie just outside and below
  // zero.
  for (int32_t bad : {0, 3, -1}) {
    m.recordNo = bad;
    EXPECT_FALSE(files.Read(m).ok()) << bad;
  }
  m.recordNo = 2;
  ASSERT_TRUE(files.Read(m).ok());
  EXPECT_EQ(m.name, "M\xFCller");

  MailRecord fresh = files.New(kMailIncoming);
  // One behind the last letter, 2 + 1, and dated by the scripted clock.
  EXPECT_EQ(fresh.recordNo, 3);
  EXPECT_EQ(fresh.eingang, "01.03.96");
  fresh.name = "Neu";
  ASSERT_TRUE(files.Write(fresh).ok());
  EXPECT_EQ(files.Count(kMailIncoming), 3u);
  EXPECT_EQ(Stored(kMailIncoming, 3).name, "Neu");
  EXPECT_EQ(fresh.name, "Neu") << "the caller's buffer stays plain";

  // With three letters stored the next number is 4; writing 5 would leave a gap, so it is refused
  // and the count stays.
  fresh.recordNo = 5;  // not behind the last letter
  EXPECT_FALSE(files.Write(fresh).ok());
  EXPECT_EQ(files.Count(kMailIncoming), 3u);
  EXPECT_EQ(files.Count(kMailOutgoing), 0u);
}

TEST_F(MailFilesTest, ListAndSelectTheFilesOfAYear) {
  // A file of either kind is enough for its year, a year with both is listed once, and the list is
  // sorted whatever the order of creation. 1994 and 2080 are outside the accepted years.
  struct Case {
    std::vector<std::string> files, years;
  } cases[] = {
      {{"poa1997.dat"}, {"1997"}},
      {{"poe1996.dat", "poe1995.dat"}, {"1995", "1996"}},
      {{"poe1994.dat", "poe2080.dat", "poe1999.dat", "poa1999.dat"}, {"1999"}},
      {{}, {}},
  };
  for (const Case& c : cases) {
    TempDir d;
    for (const auto& f : c.files) d.Write(f, "");
    EXPECT_EQ(MailFiles(d.path(), platform.clock()).ListYears(), c.years);
  }

  mail.Start();
  // Choosing a year creates its missing files and switches to them in memory only. The settings
  // keep their names, which is how UseSettingsFiles can lead back to 1996.
  ASSERT_TRUE(mail.files().SelectYear("1998").ok());
  EXPECT_TRUE(dir.Exists("poe1998.dat"));
  EXPECT_TRUE(dir.Exists("poa1998.dat"));
  EXPECT_EQ(mail.files().Name(kMailOutgoing), "poa1998.dat");
  EXPECT_EQ(Ini("Postein_File"), "poe1996.dat");
  UseSettingsFiles(ini, mail.files());
  EXPECT_EQ(mail.files().Name(kMailIncoming), "poe1996.dat");
}

}  // namespace
}  // namespace quend::test
