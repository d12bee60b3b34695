#include "shared/card_overview.h"

#include <limits>

#include "platform/ansi_text.h"
#include "platform/platform.h"

namespace quend {

namespace {

constexpr const char* kCaption = "Quendelhof - Übersicht"_ansi;
constexpr const char* kNothingFoundNew =
    "Es wurden keine Einträge gefunden.\rNeuen Eintrag anlegen ?"_ansi;
constexpr const char* kQuestionCaption = "Quendelhof - Kartei";

// A group holds the lines from the one-character string `from` up to (not including) the
// one-character string `bound`. Against a one-character string the whole-line byte comparison
// comes down to the line's first character: s < "b" when s is empty or s[0] < b, and "f" <= s
// when s is not empty and s[0] >= f. kNoBound stands for the end of the character set.
constexpr unsigned kNoBound = std::numeric_limits<unsigned>::max();

// The character after c; from "Z" on the group reaches to the end of the character set.
// (Taken as the character 255 itself, the bound would leave out the lines that start with it,
// though they sort after "Z".)
unsigned GroupBound(unsigned char c) {
  return c >= static_cast<unsigned char>('Z') ? kNoBound : c + 1u;
}

bool Below(const std::string& s, unsigned bound) {
  return bound == kNoBound || s.empty() || static_cast<unsigned char>(s[0]) < bound;
}

bool AtOrAfter(const std::string& s, unsigned from) {
  return !s.empty() && static_cast<unsigned char>(s[0]) >= from;
}

OverviewGroup Collect(const std::vector<std::string>& full, bool hasFrom, unsigned from,
                      unsigned bound) {
  OverviewGroup g;
  for (size_t i = 0; i < full.size(); ++i) {
    const std::string& s = full[i];
    if (hasFrom && !AtOrAfter(s, from)) continue;
    if (!Below(s, bound)) continue;
    g.lines.push_back(s);
    g.places.push_back(i);
  }
  return g;
}

}  // namespace

OverviewGroup FirstOverviewGroup(const std::vector<std::string>& full) {
  if (full.empty()) return {};
  const std::string& first = full.front();
  unsigned char c = first.empty() ? 0 : static_cast<unsigned char>(first[0]);
  return Collect(full, false, 0, GroupBound(c));
}

OverviewGroup LetterOverviewGroup(const std::vector<std::string>& full, char letter) {
  unsigned char l = static_cast<unsigned char>(letter);
  return Collect(full, true, l, GroupBound(l));
}

// ---------------------------------------------------------------------------------------------
// The dialog

CardOverview::CardOverview(Platform& platform, Dialog* parent, const ResultLines& lines)
    : SearchResultList(platform, CardOverviewTemplate(), parent, lines) {
  for (int id = kOverviewLetterA; id <= kOverviewLetterZ; ++id) {
    const char letter = static_cast<char>('A' + (id - kOverviewLetterA));
    OnCommand(id,
              [this, letter] { ShowGroup(LetterOverviewGroup(this->lines().lines(), letter)); });
  }
}

void CardOverview::SetupWindow() {
  ShowGroup(FirstOverviewGroup(lines().lines()));
}

void CardOverview::ShowGroup(OverviewGroup group) {
  group_ = std::move(group);
  ShowLines(group_.lines);
}

int CardOverview::PlaceOfSelection(int selection) const {
  if (selection < 0 || static_cast<size_t>(selection) >= group_.places.size()) return -1;
  return static_cast<int>(group_.places[static_cast<size_t>(selection)]);
}

// ---------------------------------------------------------------------------------------------
// Template and entry points

namespace {

constexpr int kWidth = 252;
constexpr int kHeight = 190;
constexpr int kLetterWidth = 16;
constexpr int kLetterHeight = 11;
constexpr int kLetterStep = 12;
constexpr int kMargin = 6;
constexpr int kListX = kMargin + kLetterWidth + 6;
constexpr int kListWidth = kWidth - 2 * kListX;
constexpr int kListHeight = 13 * kLetterStep - 1;
constexpr int kButtonY = 168;
constexpr int kButtonWidth = 52;
constexpr int kButtonHeight = 15;

DialogTemplate MakeOverview() {
  DialogTemplate t;
  t.name = "DLG_KARTEIUEBERSICHT";
  t.caption = kCaption;
  t.width = kWidth;
  t.height = kHeight;
  t.controls.push_back(MakeControl(ControlKind::kListBox, kResultListBox, "", kListX, kMargin,
                                   kListWidth, kListHeight));
  t.controls.back().accessibleName = "Karteikarten";
  // A-M left of the list, N-Z- right of it.
  for (int i = 0; i <= kOverviewLetterZ - kOverviewLetterA; ++i) {
    const bool last = i == kOverviewLetterZ - kOverviewLetterA;
    const std::string text = last ? std::string("Z-") : std::string(1, static_cast<char>('A' + i));
    const bool left = i < 13;
    const int x = left ? kMargin : kWidth - kMargin - kLetterWidth;
    const int y = kMargin + (left ? i : i - 13) * kLetterStep;
    t.controls.push_back(MakeControl(ControlKind::kPushButton, kOverviewLetterA + i, text, x, y,
                                     kLetterWidth, kLetterHeight));
  }
  const int gap = (kWidth - 3 * kButtonWidth) / 4;
  t.controls.push_back(MakeControl(ControlKind::kPushButton, kResultOk, "&Ok", gap, kButtonY,
                                   kButtonWidth, kButtonHeight, kTabStop | kDefaultButton));
  t.controls.push_back(MakeControl(ControlKind::kPushButton, kResultNeu, "&Neu",
                                   2 * gap + kButtonWidth, kButtonY, kButtonWidth, kButtonHeight));
  t.controls.push_back(MakeControl(ControlKind::kPushButton, kResultAbbruch, "&Abbruch",
                                   3 * gap + 2 * kButtonWidth, kButtonY, kButtonWidth,
                                   kButtonHeight));
  return t;
}

}  // namespace

const DialogTemplate& CardOverviewTemplate() {
  static const DialogTemplate t = MakeOverview();
  return t;
}

ListAnswer ShowCardOverview(Platform& platform, Dialog* parent, const ResultLines& lines) {
  if (lines.empty()) {
    ListAnswer answer;
    const int reply = platform.MessageBox(kNothingFoundNew, kQuestionCaption, MbIcon::kQuestion,
                                          MbButtons::kYesNo);
    answer.button = reply == kIdYes ? kResultNeu : kResultAbbruch;
    return answer;
  }
  CardOverview overview(platform, parent, lines);
  return RunList(overview);
}

ListAnswer ShowListOrOverview(Platform& platform, ListKind kind, Dialog* parent,
                              const ResultLines& lines) {
  if (lines.size() < kOverviewFromLines) return ShowResultList(platform, kind, parent, lines);
  return ShowCardOverview(platform, parent, lines);
}

}  // namespace quend
