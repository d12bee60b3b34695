#pragma once
// The card index with its window and command entry over a small card file.
#include <string>
#include <vector>

#include "card_fixture.h"
#include "cardindex/card_commands.h"
#include "cardindex/card_pages.h"
#include "cardindex/card_window.h"
#include "platform/ansi_text.h"
#include "shared/result_list.h"

namespace quend::test {

inline constexpr const char* kSaveQuestion =
    "Änderungen am Datensatz wurden vorgenommen.\r\rSpeichern ?"_ansi;

class CardWindowFixture : public CardFixture {
 protected:
  int16_t Command(uint16_t code) {
    int16_t result = 0;
    commands.CardIndexCommand(code, result);
    return result;
  }
  CardWindow& window() { return commands.window(); }
  ScriptedDialog Page1() { return ScriptedDialog(window().Page(kCardPage1)); }
  ScriptedDialog Page2() { return ScriptedDialog(window().Page(kCardPage2)); }
  // Blättern: the window on the first card in use.
  void Browse() {
    Command(kCardBrowse);
    ASSERT_TRUE(window().IsOpen());
  }
  std::string Counter() { return window().Page(kCardPage1).Text(kIdCardCounter); }
  // The list of all cards answers with the line chosen (0-based) and Ok.
  void PickInList(int line) {
    platform.OnModal("DLG_CSEBOX", [line](ScriptedDialog& d) {
      d.Select(kResultListBox, line);
      d.Press(kResultOk);
    });
  }
  void PressInList(int button) {
    platform.OnModal("DLG_CSEBOX", [button](ScriptedDialog& d) { d.Press(button); });
  }
  // Page 2's "Bemerkung", the note typed and stored with "Sichern" in its dialog.
  void TypeNote(const std::string& text) {
    platform.OnModal("DLG_BEMERKUNG", [text](ScriptedDialog& d) {
      d.Fill(101, text);
      d.Press(116);
    });
    Page2().Press(kIdCardBemerkung);
  }
  bool Asked(const std::string& text) const {
    for (const auto& m : platform.Messages())
      if (m.text == text) return true;
    return false;
  }
  // A request of another book, as it arrives in the record.
  void Post(uint16_t sender, uint16_t request) {
    PostExchange(app.exchange(), kExchangeCardIndex, sender, request);
  }
  void Tick() { commands.HandleCardRequest(app.exchange()); }

  CardCommands commands{app, cards_};
};

}  // namespace quend::test
