/*
 * Tests turn records into the bytes of kartei.dat, rebuild the index from them, and then check
 * names, messages and settings. Names follows index positions, which need not match the order the
 * cards were stored in. googletest builds a new fixture for each test, so no cards or messages
 * carry over.
 */
#pragma once
// A program directory with the card index's files, a scripted platform and the application.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cardindex/card_file.h"
#include "shared/application.h"
#include "support/printers.h"
#include "support/scripted_platform.h"
#include "support/temp_dir.h"

namespace quend::test {

inline CardRecord MakeCard(const std::string& name, const std::string& vorname = "",
                           const std::string& institution1 = "", const std::string& geb = "") {
  CardRecord c;
  c.name = name;
  c.vorname = vorname;
  c.institution1 = institution1;
  c.geb = geb;
  c.land = "Germany";
  return c;
}

// The stored bytes of cards, as the program writes them.
inline std::string CardBytes(const std::vector<CardRecord>& cards) {
  std::string bytes(cards.size() * kCardRecordSize, '\0');
  // Card i starts at byte i * kCardRecordSize, so the third card begins at twice the record size;
  // no cards give an empty string.
  for (size_t i = 0; i < cards.size(); ++i)
    EncodeCard(cards[i], reinterpret_cast<uint8_t*>(bytes.data()) + i * kCardRecordSize);
  return bytes;
}

class CardFixture : public ::testing::Test {
 protected:
  CardFixture() { platform.scriptedClock().Set(1996, 5, 10); }

  static GeneralSettings SettingsFor(const std::string& programDir) {
    GeneralSettings s;
    s.programDir = programDir;
    return s;
  }

  // kartei.dat holds these cards; the index is rebuilt from it.
  void StoreCards(const std::vector<CardRecord>& cards) {
    dir.Write("kartei.dat", CardBytes(cards));
    // The file must be written first, since the index is built from its contents.
    cards_.BuildIndex(1);
  }
  // The names at positions 1, 2, ...
  std::vector<std::string> Names() {
    std::vector<std::string> names;
    for (int p = 1; p <= cards_.EntryCount(); ++p) {
      // A fresh record each time, so a failed read cannot repeat the previous name.
      CardRecord c;
      cards_.ReadCard(p, c);
      names.push_back(c.name.str());
    }
    return names;
  }
  std::vector<std::string> MessageTexts() const {
    std::vector<std::string> texts;
    for (const auto& m : platform.Messages()) texts.push_back(m.text);
    return texts;
  }
  std::string Ini(const std::string& key) const {
    return ini.ReadString("Quend", key, "default", 20);
  }

  // Declaration order matters: members below take their paths from dir, app needs platform, ini
  // and settings, and destruction runs in reverse, so dir goes last.
  TempDir dir;
  ScriptedPlatform platform{dir.path(), dir.path()};
  IniFile ini{dir.File("quend.ini")};
  GeneralSettings settings = SettingsFor(dir.path());
  Application app{platform, ini, settings};
  CardFile cards_{app.ProgramDir(), dir.path()};
};

}  // namespace quend::test
