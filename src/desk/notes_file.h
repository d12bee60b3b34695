#pragma once
// The notes text file quend.txt in the program directory, opened in the desktop's text editor.
#include <string>

#include "shared/application.h"

namespace quend {

// Creates the notes file empty when it is missing (an existing one is never touched), then
// starts the desktop's text editor on it (xdg-open, else $VISUAL) without waiting. Nothing is
// reported when no editor starts.
void OpenNotesFile(Application& app);

}  // namespace quend
