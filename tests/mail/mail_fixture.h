#pragma once
// A program directory with the mail files, a scripted platform at a fixed day and the mail log.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mail/mail_log.h"
#include "mail/mail_record.h"
#include "shared/settings.h"
#include "support/printers.h"
#include "support/scripted_platform.h"
#include "support/temp_dir.h"

namespace quend::test {

inline MailRecord MakeMail(const std::string& name, const std::string& vorname = "",
                           const std::string& institution1 = "") {
  MailRecord m;
  m.name = name;
  m.vorname = vorname;
  m.institution1 = institution1;
  return m;
}

// The stored bytes of letters, numbered from 1.
inline std::string MailBytes(std::vector<MailRecord> letters, uint16_t kind = kMailIncoming) {
  std::string bytes(letters.size() * kMailRecordSize, '\0');
  for (size_t i = 0; i < letters.size(); ++i) {
    letters[i].recordNo = static_cast<int32_t>(i + 1);
    letters[i].kind = kind;
    EncodeMail(letters[i], reinterpret_cast<uint8_t*>(bytes.data()) + i * kMailRecordSize);
  }
  return bytes;
}

class MailFixture : public ::testing::Test {
 protected:
  MailFixture() {
    platform.scriptedClock().Set(1996, 3, 1);
    settings.programDir = dir.path();
  }

  static GeneralSettings SettingsFor(const std::string& programDir) {
    GeneralSettings s;
    s.programDir = programDir;
    return s;
  }

  // Both mail files of 1996 exist (the incoming one with these letters) and are current.
  void StoreIncoming(const std::vector<MailRecord>& letters) {
    dir.Write("poe1996.dat", MailBytes(letters, kMailIncoming));
    if (!dir.Exists("poa1996.dat")) dir.Write("poa1996.dat", "");
    mail.Start();
  }
  void StoreOutgoing(const std::vector<MailRecord>& letters) {
    dir.Write("poa1996.dat", MailBytes(letters, kMailOutgoing));
    if (!dir.Exists("poe1996.dat")) dir.Write("poe1996.dat", "");
    mail.Start();
  }

  // The open mail dialog; fails the test when none is open.
  ScriptedDialog Open() {
    Dialog* d = mail.OpenDialog();
    EXPECT_NE(d, nullptr) << "no mail dialog open";
    return ScriptedDialog(*d);
  }
  std::string Header() { return mail.OpenDialog()->Text(kIdMailHeader); }
  std::vector<std::string> MessageTexts() const {
    std::vector<std::string> texts;
    for (const auto& m : platform.Messages()) texts.push_back(m.text);
    return texts;
  }
  std::string Ini(const std::string& key) const {
    return ini.ReadString("Quend", key, "missing", 20);
  }
  MailRecord Stored(uint16_t kind, int32_t n) {
    MailRecord m;
    m.kind = kind;
    m.recordNo = n;
    EXPECT_TRUE(mail.files().Read(m).ok()) << "letter " << n;
    return m;
  }

  TempDir dir;
  ScriptedPlatform platform{dir.path(), dir.path()};
  IniFile ini{dir.File("quend.ini")};
  GeneralSettings settings = SettingsFor(dir.path());
  Application app{platform, ini, settings};
  MailLog mail{app};
};

}  // namespace quend::test
