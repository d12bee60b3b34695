// "Kalender exportieren…" and "Kalender importieren…" in the calendar: the file dialog, the
// preview window, and what each answer writes.
#include <gtest/gtest.h>

#include "calendar/ical_dialogs.h"
#include "calendar_fixture.h"
#include "platform/ansi_text.h"
#include "platform/codepage.h"
#include "shared/import_preview_dialog.h"

namespace quend::test {
namespace {

// Three events, one for each list of the preview. UID 1 is new and carries a note. UID 2 matches
// the appointment the fixture's constructor puts on 15.01.96 at 08:00, so it counts as present.
// UID 3 is an all-day event whose smiley has no place in code page 1252, so it is taken over with
// "?" and listed with its reason.
constexpr const char* kFile =
    "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Andere//EN\r\n"
    "BEGIN:VEVENT\r\nUID:1\r\nDTSTAMP:19960101T000000Z\r\nDTSTART:19960120T090000\r\n"
    "DTEND:19960120T100000\r\nSUMMARY:Zahnarzt\r\nDESCRIPTION:Dr. Müller\r\nEND:VEVENT\r\n"
    "BEGIN:VEVENT\r\nUID:2\r\nDTSTAMP:19960101T000000Z\r\nDTSTART:19960115T080000\r\n"
    "SUMMARY:Schon da\r\nEND:VEVENT\r\n"
    "BEGIN:VEVENT\r\nUID:3\r\nDTSTAMP:19960101T000000Z\r\nDTSTART;VALUE=DATE:19960121\r\n"
    "SUMMARY:Geburtstag Anna ☺\r\nEND:VEVENT\r\n"
    "END:VCALENDAR\r\n";

// The tests steer one import or export through shared state: "chosen" is the path the file dialog
// answers with, and "shown" and "replaced" receive what the preview held. The constructor prepares
// the day before a test calls Start(), so the calendar finds it on the disk when it starts.
class IcalDialogTest : public CalendarTest {
 protected:
  IcalDialogTest() {
    Prepare(Day("15.01.96", {{"08:00", "Schon da", ""}}));
    work.Write("termine.ics", kFile);
    // The lambda reads "chosen" at the moment the dialog is asked for, so a test may set another
    // path between two commands. An empty path plays the cancelled dialog.
    platform.fileChooser = [this](const FileChoice&) { return chosen; };
    chosen = work.File("termine.ics");
  }
  // The preview's three lists as they were shown, and its answer.
  void Preview(int answer) {
    // Registered before the command, because the preview opens and ends inside Command(). "answer"
    // is captured by value since Preview() has returned by then. The lists are appended, so a
    // second preview would bring "shown" to six entries.
    platform.OnModal("DLG_IMPORTVORSCHAU", [this, answer](ScriptedDialog& d) {
      shown.push_back(d.dialog().ListItems(kPreviewAdded));
      shown.push_back(d.dialog().ListItems(kPreviewPresent));
      shown.push_back(d.dialog().ListItems(kPreviewNotFitting));
      replaced = d.Text(kPreviewReplaced);
      d.Press(answer);
    });
  }
  std::string Files() {
    // Days, extra lines and notes joined into one string, so that a single comparison shows
    // whether an import touched the calendar. The note file need not exist yet and then counts as
    // empty.
    return dir.Read(kKalendFile) + "|" + dir.Read(kMoreFile) + "|" +
           (dir.Exists(kNoteFile) ? dir.Read(kNoteFile) : "");
  }

  TempDir work;
  std::string chosen;
  std::vector<std::vector<std::string>> shown;
  std::string replaced;
};

TEST_F(IcalDialogTest, ImportierenWritesWhatThePreviewShowedAfterOneBackup) {
  Start();
  // Read after Start(), so that whatever the start itself writes is already in it; the backup is
  // compared with this text below.
  const std::string before = dir.Read(kKalendFile);
  Preview(kPreviewImport);
  Command(kCalendarImport);
  ASSERT_EQ(platform.fileChoices.size(), 1u);
  EXPECT_FALSE(platform.fileChoices[0].save);
  EXPECT_EQ(platform.fileChoices[0].caption, "Kalender importieren");
  ASSERT_EQ(shown.size(), 3u);
  EXPECT_EQ(shown[0], std::vector<std::string>{"20.01.1996 09:00 Zahnarzt"});
  EXPECT_EQ(shown[1], std::vector<std::string>{"15.01.1996 08:00 Schon da"});
  EXPECT_EQ(shown[2],
            std::vector<std::string>{
                "21.01.1996 ganztägig: Geburtstag Anna ? – 1 Zeichen außerhalb des Zeichensatzes "
                "als „?“ (wird so übernommen)"_ansi});
  EXPECT_NE(replaced.find("1 Zeichen ist"), std::string::npos) << replaced;

  const DayBuffer day = OnDisk("20.01.96");
  EXPECT_EQ(day.record.appointments[0].text.view(), "Zahnarzt");
  EXPECT_EQ(day.record.appointments[0].endTime.view(), "10:00");
  EXPECT_EQ(layer.files().notes().Load(day.record.appointments[0].noteNumber), "Dr. Müller"_ansi);
  EXPECT_EQ(OnDisk("21.01.96").lines[0].view(), "Geburtstag Anna ?");
  // The second row of the 15th is still empty: the event reported as present was not stored a
  // second time beside the first.
  EXPECT_EQ(OnDisk("15.01.96").record.appointments[1].startTime.view(), "");
  // The copy holds the calendar as it was before the import.
  EXPECT_EQ(dir.Read(kKalendBackup), before);
  ASSERT_FALSE(platform.Messages().empty());
  // Two entries are one appointment on the 20th and one free line on the 21st. The line with the
  // replaced character counts although it stood in the third list; the present event does not.
  EXPECT_EQ(platform.Messages().back().text,
            "2 Einträge wurden in den Kalender übernommen.\rDie Sicherheitskopie vorher hat die "
            "Endung BAK."_ansi);
  // The new appointment is in the alarm queue at once.
  bool queued = false;
  for (const auto& a : layer.alarms().entries())
    if (a.text.view() == "Zahnarzt") queued = true;
  EXPECT_TRUE(queued);
}

TEST_F(IcalDialogTest, AbbruchAndACancelledFileDialogWriteNothing) {
  Start();
  const std::string before = Files();
  Preview(kPreviewAbbruch);
  Command(kCalendarImport);
  EXPECT_EQ(shown.size(), 3u);
  // The second round ends at the file dialog: "fileChoices" grows to two, but no preview is
  // answered, so none is registered for it.
  chosen.clear();
  Command(kCalendarImport);
  EXPECT_EQ(platform.fileChoices.size(), 2u);
  EXPECT_EQ(Files(), before);
  EXPECT_FALSE(dir.Exists(kKalendBackup));
  EXPECT_TRUE(platform.Messages().empty());
}

TEST_F(IcalDialogTest, ADamagedFileIsToldWithItsNameAndLine) {
  Start();
  work.Write("kaputt.ics",
             "BEGIN:VCALENDAR\r\nBEGIN:VEVENT\r\nDTSTART:morgen\r\nEND:VEVENT\r\n"
             "END:VCALENDAR\r\n");
  chosen = work.File("kaputt.ics");
  const std::string before = Files();
  // DTSTART is the third physical line of the file, hence "Zeile 3" in the message. Reading fails
  // before a preview could be built, which the empty ModalsRun() confirms.
  Command(kCalendarImport);
  ASSERT_EQ(platform.Messages().size(), 1u);
  EXPECT_EQ(platform.Messages()[0].text,
            "Die Datei „kaputt.ics“ ist beschädigt oder keine Kalenderdatei.\rZeile 3: DTSTART: "
            "kein Datum und keine Uhrzeit (morgen)\rEs wurde nichts importiert."_ansi);
  EXPECT_EQ(platform.Messages()[0].icon, MbIcon::kStop);
  EXPECT_TRUE(platform.ModalsRun().empty());
  EXPECT_EQ(Files(), before);
}

TEST_F(IcalDialogTest, TheOpenDayIsSavedFirstAndShowsTheImportAfter) {
  Start("20.01.96");
  ScriptedDialog page = Page(kPageTermine);
  page.Fill(100, "07:00");  // the first row's start, typed and not saved yet
  page.Fill(101, "Frühstück"_ansi);
  Preview(kPreviewImport);
  // Reached through the page's system menu with a day open and edited, unlike the other tests,
  // which send the command directly. The typed 07:00 row has to be on the disk before the import
  // is planned, otherwise the imported 09:00 appointment and the typed one would compete for the
  // same day.
  page.SysMenu(kSysCalendarImport);
  const DayBuffer& day = window().Day();
  EXPECT_EQ(day.record.appointments[0].text.view(), "Frühstück"_ansi);
  EXPECT_EQ(day.record.appointments[1].text.view(), "Zahnarzt");
  EXPECT_EQ(OnDisk("20.01.96").record.appointments[0].text.view(), "Frühstück"_ansi);
  // After the import the window holds the merged day as stored, so closing or leafing on has
  // nothing left to save.
  EXPECT_FALSE(window().DayChanged());
}

TEST_F(IcalDialogTest, ExportWritesTheWholeCalendarAndTellsWhatItHolds) {
  Start();
  chosen = work.File("aus.ics");
  // Called again before each export, so that each export dialog finds an answer waiting. Pressing
  // start without filling the dates exports the whole calendar.
  auto whole = [this] {
    platform.OnModal("DLG_KALEXPORT", [](ScriptedDialog& d) { d.Press(kExportStart); });
  };
  whole();
  Command(kCalendarExport);
  ASSERT_EQ(platform.fileChoices.size(), 1u);
  EXPECT_TRUE(platform.fileChoices[0].save);
  EXPECT_EQ(platform.fileChoices[0].suggestedName, "kalender.ics");
  const std::string text = work.Read("aus.ics");
  EXPECT_NE(text.find("DTSTART:19960115T080000\r\nSUMMARY:Schon da\r\n"), std::string::npos);
  // The salt is made once and kept.
  const std::string salt = ini.ReadString("Quend", "Export-Kennung", "", 64);
  EXPECT_EQ(salt.size(), 32u);
  whole();
  Command(kCalendarExport);
  EXPECT_EQ(ini.ReadString("Quend", "Export-Kennung", "", 64), salt);
  // Equal bytes on the second export depend on the kept salt, because the UIDs are derived from
  // it; a new salt would make other programs see new events.
  EXPECT_EQ(work.Read("aus.ics"), text);
  ASSERT_FALSE(platform.Messages().empty());
  EXPECT_EQ(platform.Messages().back().text,
            "Der Kalender steht jetzt in der Datei „aus.ics“:\r1 Termin und 0 freie Zeilen an 1 "
            "Tag."_ansi);

  // The folder "fehlt" does not exist, so the file cannot be created. The message names the file
  // without its folder.
  chosen = work.File("fehlt/aus.ics");
  whole();
  Command(kCalendarExport);
  EXPECT_EQ(platform.Messages().back().text,
            "Die Datei „aus.ics“ kann nicht geschrieben werden.\rDer Kalender wurde nicht "
            "exportiert."_ansi);
}

}  // namespace
}  // namespace quend::test

namespace quend::test {
namespace {

TEST_F(IcalDialogTest, ExportTakesTheDaysAskedFor) {
  // With the 15th from the fixture there are three days in a row, so a range of the 16th alone has
  // a neighbour on both sides that must stay out. The two fields take the year with four digits
  // and with two.
  Prepare(Day("16.01.96", {{"09:00", "Zweiter Tag", ""}}));
  Prepare(Day("17.01.96", {{"09:00", "Dritter Tag", ""}}));
  Start();
  chosen = work.File("aus.ics");
  platform.OnModal("DLG_KALEXPORT", [](ScriptedDialog& d) {
    d.Fill(kExportFrom, "16.01.1996");
    d.Fill(kExportTo, "16.01.96");
    d.Press(kExportStart);
  });
  Command(kCalendarExport);
  const std::string text = work.Read("aus.ics");
  EXPECT_EQ(text.find("Schon da"), std::string::npos);
  EXPECT_NE(text.find("Zweiter Tag"), std::string::npos);
  EXPECT_EQ(text.find("Dritter Tag"), std::string::npos);

  // A wrong day is corrected or the export waits; "bis" before "von" is told.
  work.Write("aus.ics", "alt");
  platform.OnModal("DLG_KALEXPORT", [&](ScriptedDialog& d) {
    d.Fill(kExportFrom, "31.02.1996");
    d.Press(kExportStart);  // the correction is cancelled: the dialog stays
    EXPECT_FALSE(d.Ended());
    d.Fill(kExportFrom, "17.01.96");
    d.Fill(kExportTo, "16.01.96");
    d.Press(kExportStart);
    EXPECT_FALSE(d.Ended());
    d.Press(kExportAbbruch);
  });
  platform.ClearMessages();
  Command(kCalendarExport);
  EXPECT_EQ(work.Read("aus.ics"), "alt");
  // One message for two refused starts: 31.02. is handled by the correction dialog, and the
  // reversed range alone produces the text. The old content "alt" shows that the target file was
  // not opened for writing before the range was accepted.
  ASSERT_EQ(platform.Messages().size(), 1u);
  EXPECT_EQ(platform.Messages()[0].text, "Der Tag bei „von“ liegt nach dem Tag bei „bis“."_ansi);
  bool corrected = false;
  for (const auto& name : platform.ModalsRun()) corrected = corrected || name == "DLG_DATKORREKTUR";
  EXPECT_TRUE(corrected);
}

}  // namespace
}  // namespace quend::test
