/*
 * Checks the German wording a failed file operation is reported with, from a result made by hand,
 * so no disk is touched. A table sends a task and a FileResult through FileFailureMessage, and
 * CopyFailureMessage gets lists of file names directly. ShowFileFailure runs on a scripted
 * platform that records the message boxes. Expected texts part their lines with \r, and pieces
 * with umlauts carry the _ansi suffix because the messages are in the program's code page.
 */
#include "shared/file_messages.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "platform/ansi_text.h"
#include "support/scripted_platform.h"

namespace quend {
namespace {

// The error number is the same for each failure, so the differing texts in the table come from
// task, operation and file name alone.
FileResult Failed(FileOp op, const std::string& file) {
  return FileResult::Failed(op, file, ENOSPC);
}

TEST(FileMessagesTest, EveryTaskAndOperationHasItsText) {
  constexpr const char* kHint = "Ist der Datenträger voll oder schreibgeschützt?"_ansi;
  // A std::string, because the + that joins the literals around the hint would not compile with
  // two plain character pointers.
  const std::string hint = kHint;
  // Files are named by their last path part in capitals, "/p/kalend.dat" as KALEND.DAT. For
  // kDefragmentCards the operation picks the sentence: a failed read says "gelesen" without the
  // hint, a failed replacement says "geschrieben" with it.
  struct {
    FileTask task;
    FileResult result;
    std::string text, caption;
  } cases[] = {
      {FileTask::kSaveDay, Failed(FileOp::kWrite, "/p/kalend.dat"),
       "\rKALEND.DAT konnte nicht geschrieben werden.\r" + hint +
           "\rDie Eingaben wurden nicht gespeichert.",
       "Quendelhof - Fehler"},
      // A save that failed while reading still names the file it could not write.
      {FileTask::kSaveDay, Failed(FileOp::kRead, "/p/morekal.dat"),
       "\rMOREKAL.DAT konnte nicht geschrieben werden.\r" + hint +
           "\rDie Eingaben wurden nicht gespeichert.",
       "Quendelhof - Fehler"},
      {FileTask::kSaveDayLines, Failed(FileOp::kWrite, "/p/morekal.dat"),
       "\rMOREKAL.DAT konnte nicht geschrieben werden.\r" + hint +
           "\rDie Termine wurden gespeichert, die Einträge unter 'mehr Termine' nicht."_ansi,
       "Quendelhof - Fehler"},
      {FileTask::kDefragmentCalendar, Failed(FileOp::kReplace, "/p/kalend.dat"),
       "\rKALEND.DAT konnte nicht geschrieben werden.\rDer Kalender wurde nicht "
       "defragmentiert.\r" +
           hint,
       "Terminkalender"},
      {FileTask::kShowDay, Failed(FileOp::kRead, "/p/kalend.dat"),
       "\rKALEND.DAT konnte nicht gelesen werden.\rDie Termine dieses Tages werden nicht "
       "angezeigt.",
       "Terminkalender"},
      {FileTask::kSaveCard, Failed(FileOp::kWrite, "/p/bemerk.dat"),
       "BEMERK.DAT konnte nicht geschrieben werden.\r" + hint, "Quendelhof - Fehler"},
      {FileTask::kDefragmentCards, Failed(FileOp::kRead, "/p/kartei.dat"),
       "KARTEI.DAT konnte nicht gelesen werden.\rDie Kartei wurde nicht defragmentiert.",
       "Quendelhof - Fehler"},
      {FileTask::kDefragmentCards, Failed(FileOp::kReplace, "/p/kartei.dat"),
       "KARTEI.DAT konnte nicht geschrieben werden.\rDie Kartei wurde nicht defragmentiert.\r" +
           hint,
       "Quendelhof - Fehler"},
      {FileTask::kCompactCardNotes, Failed(FileOp::kRead, "/p/bemerk.dat"),
       "BEMERK.DAT konnte nicht verdichtet werden.\rDie Bemerkungen bleiben unverändert."_ansi,
       "Quendelhof - Fehler"},
      {FileTask::kBirthdayList, Failed(FileOp::kReplace, "geb.tmp"),
       "GEB.TMP konnte nicht geschrieben werden.\rDie Geburtstage werden nicht in den Kalender "
       "übernommen."_ansi,
       "Quendelhof - Fehler"},
      // The settings message names the whole path, in the program's code page.
      {FileTask::kSaveSettings, Failed(FileOp::kReplace, "/home/jürgen/.config/quend.ini"),
       "Die Einstellungen konnten nicht gespeichert werden:\r/home/jürgen/.config/quend.ini"_ansi,
       "Quendelhof - Fehler"},
  };
  for (const auto& k : cases) {
    FileMessage m = FileFailureMessage(k.task, k.result);
    EXPECT_EQ(m.text, k.text) << k.result.file;
    EXPECT_EQ(m.caption, k.caption) << k.result.file;
    EXPECT_EQ(m.icon, MbIcon::kStop);
  }
}

TEST(FileMessagesTest, CopyFailuresAreOneListInOrder) {
  const std::string hint = "Ist der Datenträger voll oder schreibgeschützt?"_ansi;
  // One name gives the singular sentence; false leaves out the closing line about the earlier
  // copies.
  FileMessage one = CopyFailureMessage({"kalend.bak"}, false);
  EXPECT_EQ(one.text, "\rDie Sicherheitskopie KALEND.BAK konnte nicht angelegt werden.\r" + hint);
  EXPECT_EQ(one.caption, "Quendelhof - Sicherheit");
  // Several names switch to the plural and are joined by commas with "und" before the last; true
  // adds the line that the earlier copies remain.
  EXPECT_EQ(CopyFailureMessage({"kartei.bak", "poste.bak", "bibo.bak"}, true).text,
            "\rDie Sicherheitskopien KARTEI.BAK, POSTE.BAK und BIBO.BAK konnten nicht angelegt "
            "werden.\r" +
                hint + "\rDie bisherigen Kopien bleiben erhalten.");
}

TEST(FileMessagesTest, AnOkResultShowsNothing) {
  test::ScriptedPlatform platform{"/", "/"};
  // A default FileResult counts as success: the text is empty, and ShowFileFailure returns false
  // without opening a box.
  EXPECT_TRUE(FileFailureMessage(FileTask::kSaveDay, {}).text.empty());
  EXPECT_FALSE(ShowFileFailure(platform, FileTask::kSaveDay, {}));
  EXPECT_TRUE(platform.Messages().empty());
  EXPECT_TRUE(ShowFileFailure(platform, FileTask::kSaveCard, Failed(FileOp::kWrite, "a/x.dat")));
  // An assertion that stops the test, since the next line indexes the first message.
  ASSERT_EQ(platform.Messages().size(), 1u);
  EXPECT_EQ(platform.Messages()[0].icon, MbIcon::kStop);
}

}  // namespace
}  // namespace quend
