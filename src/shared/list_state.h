#pragma once
// The record of the last list and modal dialog, kept as the desk's globals held them: which list
// was shown, how its lines were ordered, which button closed it and which line was chosen. The
// application owns one for the whole run; the values stay until the next list or search sets them.
// Nothing decides by it: a list takes its kind and lines as arguments and answers by value
// (ListAnswer), and NoteList writes the answer here.
#include <cstdint>

#include "platform/dialog.h"
#include "shared/counted_string.h"

namespace quend {

struct ListState {
  // The id of the button that closed the last modal dialog or list.
  int DialogResult = kIdAbbruch;
  // "Suchen", "Kalsuche", "Bibo", "BiboNut" or "Post": the last list's ListKindName.
  CountedString<8> ListKind;
  // "NO", "string" or "datum": the LineOrderName of the last list's lines; empty when no search
  // runs.
  CountedString<8> ListOrder;
  // Set by Ok: the chosen line and its 0-based place in the ResultLines.
  CountedString<255> SelectedLine;
  int16_t SelectedIndex = 0;
};

}  // namespace quend
