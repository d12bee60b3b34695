#pragma once
// What a caller of a list or a modal dialog and the list itself leave for each other: which list
// is asked for, how its lines are ordered, which button closed it and which line was chosen. The
// application owns one for the whole run; the values stay until the next list or search sets them.
#include <cstdint>

#include "platform/dialog.h"
#include "shared/counted_string.h"

namespace quend {

struct ListState {
  // The id of the button that closed the last modal dialog or list. A caller that needs it
  // assigns what RunModal returns; a list sets it itself.
  int DialogResult = kIdAbbruch;
  // "Suchen", "Kalsuche", "Bibo", "BiboNut" or "Post": which list, which empty-list message.
  CountedString<8> ListKind;
  // "NO", "string" or "datum": the order of ResultLines and the empty-field rule of MatchField;
  // empty when no search runs.
  CountedString<8> ListOrder;
  // Set by Ok: the chosen line and its 0-based place in the ResultLines.
  CountedString<255> SelectedLine;
  int16_t SelectedIndex = 0;
};

}  // namespace quend
