#pragma once
// A program directory with bibo.dat, a scripted platform, the application and the library's
// layer started on it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "catalogue/book_record.h"
#include "catalogue/catalogue_layer.h"
#include "support/printers.h"
#include "support/scripted_platform.h"
#include "support/temp_dir.h"

namespace quend::test {

inline BookRecord MakeEntry(const std::string& signatur, const std::string& titel,
                            const std::string& autor, const std::string& name = "") {
  BookRecord b;
  b.signatur = signatur;
  b.titel = titel;
  b.autor = autor;
  b.bestand = "1";
  b.name = name;
  return b;
}

// The stored bytes of entries, as the program writes them.
inline std::string EntryBytes(const std::vector<BookRecord>& entries) {
  std::string bytes(entries.size() * kBookRecordSize, '\0');
  for (size_t i = 0; i < entries.size(); ++i)
    EncodeBookRecord(entries[i], reinterpret_cast<uint8_t*>(bytes.data()) + i * kBookRecordSize);
  return bytes;
}

class CatalogueFixture : public ::testing::Test {
 protected:
  CatalogueFixture() {
    platform.scriptedClock().Set(1996, 5, 10);
    dir.Write("bibo.dat", "");
  }
  ~CatalogueFixture() override { library.End(app); }

  static GeneralSettings SettingsFor(const std::string& programDir) {
    GeneralSettings s;
    s.programDir = programDir;
    return s;
  }

  void Store(const std::vector<BookRecord>& entries) { dir.Write("bibo.dat", EntryBytes(entries)); }
  std::vector<BookRecord> Stored() {
    std::vector<BookRecord> entries;
    EXPECT_TRUE(LibraryFile(dir.path()).ReadAll(entries).ok());
    return entries;
  }
  std::vector<std::string> StoredSignaturen() {
    std::vector<std::string> out;
    for (const BookRecord& b : Stored()) out.push_back(b.signatur.str());
    return out;
  }
  std::vector<std::string> MessageTexts() const {
    std::vector<std::string> texts;
    for (const auto& m : platform.Messages()) texts.push_back(m.text);
    return texts;
  }

  int16_t Command(uint16_t code) {
    int16_t result = 0;
    library.Command(code, result, app);
    return result;
  }
  void Start() {
    library.Start(app);
    app.CreatePrinter();
  }
  // The open entry dialog; fails the test when none is open.
  ScriptedDialog EntryDialog() {
    Dialog* d = platform.FindOpen("DLG_BIBO");
    EXPECT_NE(d, nullptr) << "no entry dialog is open";
    return ScriptedDialog(*d);
  }
  bool EntryDialogOpen() const { return platform.FindOpen("DLG_BIBO") != nullptr; }
  // The next list of the named resource picks the line (0-based) with Ok.
  void PickLine(const std::string& list, int line) {
    platform.OnModal(list, [line](ScriptedDialog& d) {
      d.Select(kResultListBox, line);
      d.Press(kResultOk);
    });
  }
  // Fills the entry dialog's keys and Bestand.
  void FillKeys(ScriptedDialog d, const std::string& signatur, const std::string& titel,
                const std::string& autor, const std::string& bestand = "1") {
    d.Fill(kEntrySignatur, signatur);
    d.Fill(kEntryTitel, titel);
    d.Fill(kEntryAutor, autor);
    d.Fill(kEntryBestand, bestand);
  }

  TempDir dir;
  ScriptedPlatform platform{dir.path(), dir.path()};
  IniFile ini{dir.File("quend.ini")};
  GeneralSettings settings = SettingsFor(dir.path());
  Application app{platform, ini, settings};
  CatalogueLayer library;
};

}  // namespace quend::test
