#pragma once
// The overview of long lists (DLG_KARTEIUEBERSICHT): one initial-letter group of the lines at a
// time, a row of letter buttons to switch groups. It answers as the plain result list does, with
// a place in the whole list, so that callers treat both alike. It needs nothing of the card
// index itself.
#include <string>
#include <string_view>
#include <vector>

#include "platform/dialog.h"
#include "shared/result_list.h"

namespace quend {

class Platform;

// The letter buttons: 300 = "A" ... 324 = "Y", 325 = "Z-".
inline constexpr int kOverviewLetterA = 300;
inline constexpr int kOverviewLetterZ = 325;
// Lists from this many lines on are shown in the overview instead of the plain list.
inline constexpr size_t kOverviewFromLines = 16;

// One letter group of the full list: the lines s with from <= s < bound (byte comparison of the
// whole line), in full-list order, and their places in the full list.
struct OverviewGroup {
  std::vector<std::string> lines;
  std::vector<size_t> places;
  // The place of the first line in the full list; -1 when the group is empty.
  int GroupStart() const { return places.empty() ? -1 : static_cast<int>(places.front()); }
};

// The group the dialog opens with: every line below the bound of the first line's first
// character, which in an ascending list is that letter and whatever sorts before it.
OverviewGroup FirstOverviewGroup(const std::vector<std::string>& full);
// The group of a letter button, 'A' to 'Z'; the group of 'Z' ("Z-") holds every line from "Z"
// on, the lower-case letters and the umlauts included.
OverviewGroup LetterOverviewGroup(const std::vector<std::string>& full, char letter);

class CardOverview : public SearchResultList {
 public:
  CardOverview(Platform& platform, Dialog* parent, const ResultLines& lines);

  const OverviewGroup& Group() const { return group_; }

 protected:
  void SetupWindow() override;
  // The selection is a place in the shown group; an empty group leaves the dialog open.
  int PlaceOfSelection(int selection) const override;

 private:
  void ShowGroup(OverviewGroup group);

  OverviewGroup group_;
};

// Shows the overview of lines (the caller's, in its order). Answers 124 with the chosen line's
// place in lines, 111 or 151. An empty list asks whether to make a new entry instead (Yes 151,
// No 111).
ListAnswer ShowCardOverview(Platform& platform, Dialog* parent, const ResultLines& lines);
// The plain result list of that kind below 16 lines, the overview from 16 lines on; both
// answer alike.
ListAnswer ShowListOrOverview(Platform& platform, ListKind kind, Dialog* parent,
                              const ResultLines& lines);

const DialogTemplate& CardOverviewTemplate();

}  // namespace quend
