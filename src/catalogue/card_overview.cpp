/*
 * Shows a long list one initial-letter group at a time. Opening the window or pressing a letter
 * button yields a range with an inclusive start and an exclusive bound, and the lines inside it
 * are copied to the list box. For each shown line its place in the whole list is noted alongside,
 * and a selection is translated through that note before the base class stores it, so callers get
 * the same kind of answer as from the plain list.
 */
#include "catalogue/card_overview.h"

#include <cstring>

#include "platform/ansi_text.h"
#include "platform/platform.h"

namespace quend {

namespace {

constexpr const char* kEmptyQuestion =
    "Es wurden keine Einträge gefunden.\rNeuen Eintrag anlegen ?"_ansi;

// Plain byte order, a prefix first.
bool Before(const std::string& a, const std::string& b) {
  size_t n = std::min(a.size(), b.size());
  // memcmp compares bytes as unsigned, so characters above 127, such as umlauts, sort after "Z"
  // whether or not char is signed.
  int c = n ? std::memcmp(a.data(), b.data(), n) : 0;
  return c < 0 || (c == 0 && a.size() < b.size());
}

DialogTemplate MakeOverview() {
  constexpr int kLetterX[2] = {6, 220};
  constexpr int kLetterWidth = 16, kLetterHeight = 10, kLetterStep = 11;
  constexpr int kButtonY = 154, kButtonWidth = 52, kButtonHeight = 15;
  DialogTemplate t;
  t.name = "DLG_KARTEIUEBERSICHT";
  t.caption = "Quendelhof - Übersicht"_ansi;
  t.width = 242;
  t.height = 176;
  t.controls.push_back(
      MakeControl(ControlKind::kListBox, kResultListBox, "", 28, 6, 186, 142, kTabStop));
  for (int i = 0; i < kOverviewLetters; ++i) {
    std::string text =
        i == kOverviewLetters - 1 ? "Z-" : std::string(1, static_cast<char>('A' + i));
    // Two columns of 13: "A" to "M" stand left of the list, "N" (i = 13) starts again at row 0 on
    // the right.
    int column = i < 13 ? 0 : 1;
    int row = i % 13;
    t.controls.push_back(MakeControl(ControlKind::kPushButton, kOverviewFirstLetter + i, text,
                                     kLetterX[column], 6 + row * kLetterStep, kLetterWidth,
                                     kLetterHeight, kStyleNone));
  }
  const int ids[] = {kResultOk, kResultNeu, kResultAbbruch};
  const char* texts[] = {"&Ok", "&Neu", "&Abbruch"};
  // Spreads the three buttons evenly: (242 - 156) / 4 = 21 units of gap, which puts them at x =
  // 21, 94 and 167.
  const int gap = (t.width - 3 * kButtonWidth) / 4;
  for (int i = 0; i < 3; ++i)
    t.controls.push_back(MakeControl(ControlKind::kPushButton, ids[i], texts[i],
                                     gap + i * (kButtonWidth + gap), kButtonY, kButtonWidth,
                                     kButtonHeight, i == 0 ? kTabStop | kDefaultButton : kTabStop));
  return t;
}

}  // namespace

std::string GroupBound(char c) {
  // Without the cast an umlaut would be negative where char is signed, and would get a bound far
  // below "Z". "G" gives "H"; "Z" and all above give character 255.
  if (static_cast<unsigned char>(c) >= 'Z') return std::string(1, '\xFF');
  return std::string(1, static_cast<char>(c + 1));
}

CardOverview::CardOverview(Platform& platform, Dialog* parent, const ResultLines& lines,
                           ListState& lists)
    : SearchResultList(platform, CardOverviewTemplate(), parent, lines, lists) {
  for (int i = 0; i < kOverviewLetters; ++i)
    OnCommand(kOverviewFirstLetter + i, [this, i] { ShowLetter(i); });
}

void CardOverview::SetupWindow() {
  // The first line's group, with whatever sorts before it.
  const std::string first = lines().empty() ? std::string() : lines()[0];
  // The empty start lets in whatever sorts before the first line's letter. With "Goethe" first the
  // range ends before "H"; an empty list or an empty first line gives the bound character 1.
  ShowRange(std::string(), GroupBound(first.empty() ? '\0' : first[0]));
}

void CardOverview::ShowLetter(int letter) {
  if (letter < 0 || letter >= kOverviewLetters) return;
  char c = static_cast<char>('A' + letter);
  ShowRange(std::string(1, c), GroupBound(c));
}

// shown_ and places_ are emptied and filled together, so one index fits both. A range without
// lines leaves groupStart_ at -1 and the list box empty.
void CardOverview::ShowRange(const std::string& from, const std::string& bound) {
  shown_.clear();
  places_.clear();
  groupStart_ = -1;
  for (size_t i = 0; i < lines().size(); ++i) {
    const std::string& s = lines()[i];
    if (Before(s, from) || !Before(s, bound)) continue;
    if (groupStart_ < 0) groupStart_ = static_cast<int>(i);
    shown_.push_back(s);
    places_.push_back(i);
  }
  ShowLines(shown_);
}

bool CardOverview::StoreChoice(int selection) {
  // An empty group offers nothing to take: the list stays open. In a sorted list a group is one
  // run of lines, so that the place is GroupStart + selection; the noted place holds for an
  // unsorted one too.
  if (selection < 0 || static_cast<size_t>(selection) >= places_.size()) return false;
  // If the shown lines have places 5, 6 and 7, selection 1 is passed on as 6.
  return SearchResultList::StoreChoice(static_cast<int>(places_[static_cast<size_t>(selection)]));
}

int ShowCardOverview(Platform& platform, ListState& lists, Dialog* parent,
                     const ResultLines& lines) {
  if (lines.empty()) {
    int answer = platform.MessageBox(kEmptyQuestion, "Quendelhof - Kartei", MbIcon::kQuestion,
                                     MbButtons::kYesNo);
    // Yes counts as the Neu button and any other answer as Abbruch, so the caller needs no
    // separate case for an empty list.
    lists.DialogResult = answer == kIdYes ? kResultNeu : kResultAbbruch;
    return lists.DialogResult;
  }
  CardOverview overview(platform, parent, lines, lists);
  lists.DialogResult = RunModal(overview);
  return lists.DialogResult;
}

const DialogTemplate& CardOverviewTemplate() {
  static const DialogTemplate t = MakeOverview();
  return t;
}

}  // namespace quend
