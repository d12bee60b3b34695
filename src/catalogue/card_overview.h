#pragma once
// The overview list DLG_KARTEIUEBERSICHT: a long list shown one initial-letter group at a time,
// with a row of letter buttons. It answers in the same ListState as the plain result list, with
// SelectedIndex a place in the whole collection.
#include <string>
#include <vector>

#include "platform/dialog_template.h"
#include "shared/result_list.h"

namespace quend {

// The letter buttons: 300 = "A" .. 324 = "Y", 325 = "Z-".
inline constexpr int kOverviewFirstLetter = 300;
inline constexpr int kOverviewLetters = 26;

// The upper bound of the group of lines that start with c: the next character, and for "Z"
// and everything after it the character 255.
std::string GroupBound(char c);

class CardOverview : public SearchResultList {
 public:
  CardOverview(Platform& platform, Dialog* parent, const ResultLines& lines, ListState& lists);

  // The lines shown now, and the place of the first of them in the whole list (-1: none).
  const std::vector<std::string>& Shown() const { return shown_; }
  int GroupStart() const { return groupStart_; }
  // Shows the group of the letter button (0 = "A" .. 25 = "Z-").
  void ShowLetter(int letter);

 protected:
  void SetupWindow() override;
  bool StoreChoice(int selection) override;

 private:
  // Every line s with from <= s < bound, in list order.
  void ShowRange(const std::string& from, const std::string& bound);

  std::vector<std::string> shown_;
  std::vector<size_t> places_;  // of the shown lines in the whole list
  int groupStart_ = -1;
};

// Shows the overview over the lines; an empty collection asks whether to make a new entry.
// Sets and returns lists.DialogResult.
int ShowCardOverview(Platform& platform, ListState& lists, Dialog* parent,
                     const ResultLines& lines);

const DialogTemplate& CardOverviewTemplate();

}  // namespace quend
