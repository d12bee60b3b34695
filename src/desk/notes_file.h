#pragma once
// The notes text file quend.txt in the program directory, opened in the desktop's text editor.
#include <optional>
#include <string>

#include "shared/application.h"

namespace quend {

class NotesFile {
 public:
  // Creates the notes file empty when it is missing (an existing one is never touched), then
  // starts the desktop's text editor on it (xdg-open, else $VISUAL) without waiting. Nothing is
  // reported when no editor starts. A second command while the editor started a moment ago
  // (kSettleSeconds by the platform clock) is still coming up starts no second one: a double
  // click or a held key would otherwise open the file in a row of editors.
  void Open(Application& app);

  static constexpr long kSettleSeconds = 2;

 private:
  std::optional<long long> lastStart_;  // seconds of the platform clock
};

}  // namespace quend
