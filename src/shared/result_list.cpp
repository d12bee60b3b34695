/*
 * Keeps text lines in a chosen order and shows them in a modal list dialog, or a message box when
 * there are none. Added lines are only appended; the first read that depends on their order
 * settles them, and each line's addition number moves along with it, so that a caller gets from a
 * place in the list back to its own entry. To show a list, the kind is looked up in one table,
 * whose row yields the dialog template. The button pressed and, on Ok, the chosen place travel
 * back in a ListAnswer, which NoteList then copies into the application's record.
 */
#include "shared/result_list.h"

#include <algorithm>
#include <cstring>
#include <numeric>

#include "platform/ansi_text.h"
#include "platform/platform.h"
#include "shared/date_time.h"

namespace quend {

namespace {

constexpr const char* kCaption = "Quendelhof - Übersicht"_ansi;
constexpr const char* kNothingFound = "Es wurden keine Einträge gefunden."_ansi;
// Ends in a question, so it belongs with the Yes/No buttons; kNothingFound goes with a plain Ok.
constexpr const char* kNothingFoundNew =
    "Es wurden keine Einträge gefunden.\rNeuen Eintrag anlegen ?"_ansi;

// Negative: a comes before b.
int ByteCompare(std::string_view a, std::string_view b) {
  size_t n = std::min(a.size(), b.size());
  // An empty view may have a null data pointer, which memcmp must not be given even for zero
  // bytes.
  int c = n ? std::memcmp(a.data(), b.data(), n) : 0;  // memcmp compares unsigned bytes
  if (c != 0) return c;
  // With an equal common part the shorter line comes first: "Ab" before "Abc".
  return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
}

// An existing line against the new one; negative puts the new line after it. A line without a
// date compares as -2, i.e. before the other line.
int CompareLines(LineOrder order, std::string_view existing, std::string_view added) {
  if (order == LineOrder::kBytes) return ByteCompare(existing, added);
  return CompareDates(existing.substr(0, 8), added.substr(0, 8));
}

}  // namespace

namespace {

// The place of line among the ordered lines: behind the last one that is before it, in front
// of its equals. A line that sorts behind the last one (hits that come in order) costs one
// comparison.
size_t PlaceOf(LineOrder order, const std::vector<std::string>& lines, size_t n,
               std::string_view line) {
  if (order == LineOrder::kInsertion || (n > 0 && CompareLines(order, lines[n - 1], line) < 0))
    return n;
  // Lines below lo are before the new line, those from hi on are not; this needs lines[0, n) to be
  // in order already. For a 20 put into 10, 20, 20, 30 the search narrows hi to 2, then 1, then
  // sets lo to 1, the place in front of both equals.
  size_t lo = 0, hi = n;
  while (lo < hi) {
    size_t mid = lo + (hi - lo) / 2;
    if (CompareLines(order, lines[mid], line) < 0)
      lo = mid + 1;
    else
      hi = mid;
  }
  return lo;
}

}  // namespace

std::string_view LineOrderName(LineOrder order) {
  switch (order) {
    case LineOrder::kBytes:
      return "string";
    case LineOrder::kDate:
      return "datum";
    case LineOrder::kInsertion:
      break;
  }
  return "NO";
}

size_t ResultLines::Insert(std::string_view line) {
  // PlaceOf searches by halves, so lines still waiting from Add must be in their places first.
  Settle();
  line = line.substr(0, line.find('\0'));
  size_t at = PlaceOf(order_, lines_, lines_.size(), line);
  lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(at), std::string(line));
  // The line is already in lines_, so size() - 1 is the count before it, which is its number.
  // added_ has to grow at the same place as lines_, or AddedAs would answer for a neighbour.
  added_.insert(added_.begin() + static_cast<std::ptrdiff_t>(at),
                static_cast<uint32_t>(lines_.size() - 1));
  settled_ = lines_.size();
  return at;
}

void ResultLines::Add(std::string_view line) {
  // Its number is its place until the lines settle.
  lines_.emplace_back(line.substr(0, line.find('\0')));
}

// Const for the readers, yet it moves strings within the mutable members: a reference or iterator
// into the lines taken before an Add must not be used after it.
void ResultLines::Settle() const {
  const size_t n = lines_.size();
  if (settled_ == n) return;
  const LineOrder order = order_;
  const size_t first = settled_;
  settled_ = n;
  // The numbers of the lines behind the ordered ones are their places.
  const auto numberTheAdded = [this, first, n] {
    // With 3 lines settled and 2 added behind them, the new entries become 3 and 4, and the first
    // three keep their numbers.
    added_.resize(n);
    std::iota(added_.begin() + static_cast<std::ptrdiff_t>(first), added_.end(),
              static_cast<uint32_t>(first));
  };
  if (order == LineOrder::kInsertion) {
    numberTheAdded();
    return;
  }
  // Each line goes in front of its equals, so equal lines end in the reverse of the order they
  // came in. With one sort this holds when the lines compare as a total order: an empty line
  // is never after another one under "datum", and lines already in place take the insertion.
  bool sortable = first == 0;
  if (sortable && order == LineOrder::kDate)
    for (const std::string& l : lines_)
      if (l.empty()) sortable = false;
  if (!sortable) {
    numberTheAdded();
    // Before each round lines_[0, i) is in order. The rotation lifts line i to its place and moves
    // those from there on back by one; added_ gets the same rotation to stay parallel.
    for (size_t i = first; i < n; ++i) {
      size_t at = PlaceOf(order, lines_, i, lines_[i]);
      std::rotate(lines_.begin() + static_cast<std::ptrdiff_t>(at),
                  lines_.begin() + static_cast<std::ptrdiff_t>(i),
                  lines_.begin() + static_cast<std::ptrdiff_t>(i) + 1);
      std::rotate(added_.begin() + static_cast<std::ptrdiff_t>(at),
                  added_.begin() + static_cast<std::ptrdiff_t>(i),
                  added_.begin() + static_cast<std::ptrdiff_t>(i) + 1);
    }
    return;
  }
  // The sort moves indices, not strings; at[p] ends up as the former place of the line that
  // belongs at p.
  std::vector<uint32_t> at(n);
  for (uint32_t i = 0; i < n; ++i) at[i] = i;
  if (order == LineOrder::kDate) {
    std::vector<int32_t> key(n);
    // The date is decoded once per line here instead of in every comparison.
    for (size_t i = 0; i < n; ++i) key[i] = DateOrderKey(std::string_view(lines_[i]).substr(0, 8));
    std::sort(at.begin(), at.end(), [&key](uint32_t a, uint32_t b) {
      return key[a] != key[b] ? key[a] < key[b] : a > b;
    });
  } else {
    std::sort(at.begin(), at.end(), [this](uint32_t a, uint32_t b) {
      int c = ByteCompare(lines_[a], lines_[b]);
      // Among equals the later addition wins, as with single insertion, and the tie-break makes
      // the result independent of std::sort being unstable. Adding "x", "x", "a" gives the indices
      // 2, 1, 0.
      return c != 0 ? c < 0 : a > b;
    });
  }
  std::vector<std::string> ordered;
  ordered.reserve(std::max<size_t>(n, 10));
  // Each index occurs once in at, so no string is moved from twice.
  for (uint32_t i : at) ordered.push_back(std::move(lines_[i]));
  lines_ = std::move(ordered);
  // Nothing was in place before, so every line's number was its place.
  added_ = std::move(at);
}

// ---------------------------------------------------------------------------------------------
// The list dialog

SearchResultList::SearchResultList(Platform& platform, DialogTemplate tmpl, Dialog* parent,
                                   const ResultLines& lines)
    : Dialog(platform, std::move(tmpl), parent), lines_(lines) {
  // The dialog keeps only a reference to the lines, so the collection must outlive it. Ok and a
  // double click share Choose; the other buttons end the list with chosen_ still at -1.
  OnCommand(kResultOk, [this] { Choose(); });
  OnNotify(kResultListBox, Notify::kDoubleClicked, [this] { Choose(); });
  OnCommand(kResultAbbruch, [this] { EndWith(kResultAbbruch); });
  OnCommand(kResultNeu, [this] { EndWith(kResultNeu); });
  OnCommand(kResultDrucken, [this] { EndWith(kResultDrucken); });
}

void SearchResultList::SetupWindow() {
  // Reading through lines() settles the collection first, so row i of the list box is place i,
  // which the base PlaceOfSelection relies on.
  ShowLines(lines_.lines());
}

void SearchResultList::ShowLines(const std::vector<std::string>& shown) {
  ListClear(kResultListBox);
  ListFill(kResultListBox, shown);
  ListSelect(kResultListBox, shown.empty() ? -1 : 0);
  Focus(kResultListBox);
}

// A descendant that shows only some of the lines must override this, because here the row number
// is taken as the place unchanged.
int SearchResultList::PlaceOfSelection(int selection) const {
  if (selection < 0 || static_cast<size_t>(selection) >= lines_.size()) return -1;
  return selection;
}

void SearchResultList::Choose() {
  const int place = PlaceOfSelection(ListSelection(kResultListBox));
  if (place < 0) return;
  // Stored before the dialog ends, since RunList reads it once RunModal has returned.
  chosen_ = place;
  EndWith(kResultOk);
}

void SearchResultList::EndWith(int id) {
  Destroy(id);
}

ListAnswer RunList(SearchResultList& list) {
  ListAnswer answer;
  answer.button = RunModal(list);
  if (answer.button == kResultOk) answer.index = list.Chosen();
  return answer;
}

void NoteList(ListState& record, const ResultLines& lines, const ListAnswer& answer) {
  record.ListOrder = LineOrderName(lines.order());
  // Button 0 means that nothing was asked, so the record keeps the result of the earlier dialog.
  if (answer.button != 0) record.DialogResult = answer.button;
  // Without a valid choice the record's former index and line stay as they were.
  if (!answer.ok() || answer.place() >= lines.size()) return;
  record.SelectedIndex = static_cast<int16_t>(answer.index);
  record.SelectedLine = lines[answer.place()];
}

void NoteList(ListState& record, ListKind kind, const ResultLines& lines,
              const ListAnswer& answer) {
  record.ListKind = ListKindName(kind);
  NoteList(record, lines, answer);
}

// ---------------------------------------------------------------------------------------------
// Templates

namespace {

struct KindInfo {
  ListKind id;
  const char* kind;
  const char* resource;
  const char* heading;  // nullptr: none
  int extraButton;      // 0: none
  const char* extraText;
  bool columns;  // tab stops and horizontal scroll
};

// The first row is the fallback of both KindOf functions, and a row's position is also the index
// of its template in Templates(). Rows are found by id or name, so their order need not follow the
// enum.
constexpr KindInfo kKinds[] = {
    {ListKind::kSuchen, "Suchen", "DLG_CSEBOX", nullptr, kResultNeu, "&Neu", false},
    {ListKind::kKalsuche, "Kalsuche", "DLG_CSEBOXKAL",
     "Das Suchwort wurde in folgenden Daten gefunden:", 0, nullptr, true},
    {ListKind::kBibo, "Bibo", "DLG_CSEBOXBIBO", "Folgende Literatur steht zur Auswahl:", 0, nullptr,
     false},
    {ListKind::kBiboNut, "BiboNut", "DLG_CSEBOXBIBO2",
     "Folgende Literatur wurde zur gesuchten Person gefunden:", kResultDrucken, "&Drucken", false},
    {ListKind::kPost, "Post", "DLG_CSEBOXPOST", "Folgende Postbücher sind verfügbar:"_ansi, 0,
     nullptr, true},
};

const KindInfo& KindOf(std::string_view kind) {
  for (const auto& k : kKinds)
    if (kind == k.kind) return k;
  return kKinds[0];
}

const KindInfo& KindOf(ListKind kind) {
  for (const auto& k : kKinds)
    if (kind == k.id) return k;
  return kKinds[0];
}

constexpr int kWidth = 240;
constexpr int kHeight = 150;
constexpr int kButtonWidth = 52;
constexpr int kButtonHeight = 15;
constexpr int kButtonY = 128;

DialogTemplate MakeList(const KindInfo& k) {
  DialogTemplate t;
  t.name = k.resource;
  t.caption = kCaption;
  t.width = kWidth;
  t.height = kHeight;
  int listY = 6;
  if (k.heading) {
    t.controls.push_back(
        MakeControl(ControlKind::kStatic, -1, k.heading, 8, 5, kWidth - 16, 9, kStyleNone));
    listY = 17;
  }
  // The height is worked out from listY so that the list ends at 122, 6 above the buttons, with or
  // without a heading: 6 + 116 or 17 + 105.
  ControlTemplate list = MakeControl(ControlKind::kListBox, kResultListBox, "", 8, listY,
                                     kWidth - 16, kButtonY - 6 - listY);
  list.accessibleName = k.heading ? std::string() : std::string("Trefferliste");
  if (k.columns) {
    list.style |= kHScroll;
    list.tabStops = {40, 80, 120, 160};
  }
  t.controls.push_back(list);

  // Ok first, the kind's own button in the middle, Abbruch last; spread evenly.
  std::vector<ControlTemplate> buttons;
  buttons.push_back(MakeControl(ControlKind::kPushButton, kResultOk, "&Ok", 0, kButtonY,
                                kButtonWidth, kButtonHeight, kTabStop | kDefaultButton));
  // extraText is null in rows without an extra button, so it may be read only behind this test.
  if (k.extraButton)
    buttons.push_back(MakeControl(ControlKind::kPushButton, k.extraButton, k.extraText, 0, kButtonY,
                                  kButtonWidth, kButtonHeight));
  buttons.push_back(MakeControl(ControlKind::kPushButton, kResultAbbruch, "&Abbruch", 0, kButtonY,
                                kButtonWidth, kButtonHeight));
  int n = static_cast<int>(buttons.size());
  // Equal gaps before, between and after the buttons. Three buttons give (240 - 156) / 4 = 21 and
  // x = 21, 94, 167; two give 136 / 3 = 45 and x = 45, 142, the remainder of the division falling
  // to the right edge.
  int gap = (kWidth - n * kButtonWidth) / (n + 1);
  for (int i = 0; i < n; ++i) {
    buttons[i].x = gap + i * (kButtonWidth + gap);
    t.controls.push_back(buttons[i]);
  }
  return t;
}

const std::vector<DialogTemplate>& Templates() {
  // Built on the first call and kept until the program ends, so the references handed out by
  // ResultListTemplate stay valid.
  static const std::vector<DialogTemplate> all = [] {
    std::vector<DialogTemplate> v;
    for (const auto& k : kKinds) v.push_back(MakeList(k));
    return v;
  }();
  return all;
}

// The list's absence: a message, and the button it counts as.
ListAnswer EmptyList(Platform& platform, const KindInfo& k, const char* questionCaption) {
  // Starts out as kResultAbbruch, which is what the two library kinds return after their message.
  ListAnswer answer;
  if (k.id == ListKind::kBibo || k.id == ListKind::kBiboNut) {
    platform.MessageBox(k.id == ListKind::kBibo ? kNothingFound : "Der Name wurde nicht gefunden.",
                        "Bibliothek", MbIcon::kInformation, MbButtons::kOk);
  } else if (k.id == ListKind::kKalsuche) {
    // Nothing is asked: the search form's button stays the last one pressed.
    platform.MessageBox(kNothingFound, "Kalender", MbIcon::kInformation, MbButtons::kOk);
    answer.button = 0;
  } else {
    int reply = platform.MessageBox(kNothingFoundNew, questionCaption, MbIcon::kQuestion,
                                    MbButtons::kYesNo);
    // kPost also comes through here, so its caller can receive kResultNeu although that list has
    // no such button.
    answer.button = reply == kIdYes ? kResultNeu : kResultAbbruch;
  }
  return answer;
}

ListAnswer ShowList(Platform& platform, Dialog* parent, const KindInfo& k, const ResultLines& lines,
                    const char* questionCaption) {
  // questionCaption matters only on this path, and there only for the kinds that ask.
  if (lines.empty()) return EmptyList(platform, k, questionCaption);
  SearchResultList list(platform, ResultListTemplate(k.id), parent, lines);
  return RunList(list);
}

}  // namespace

const DialogTemplate& ResultListTemplate(ListKind kind) {
  const KindInfo& k = KindOf(kind);
  // The subtraction gives the row's index, kBibo for example 2; it works only because KindOf
  // returns a reference into kKinds and not a copy.
  return Templates()[static_cast<size_t>(&k - kKinds)];
}

const DialogTemplate& ResultListTemplate(std::string_view kind) {
  return ResultListTemplate(KindOf(kind).id);
}

std::string_view ListKindName(ListKind kind) {
  return KindOf(kind).kind;
}

std::vector<DialogTemplate> AllResultListTemplates() {
  return Templates();
}

ListAnswer ShowResultList(Platform& platform, ListKind kind, Dialog* parent,
                          const ResultLines& lines) {
  return ShowList(platform, parent, KindOf(kind), lines, "Quendelhof");
}

ListAnswer ShowSearchHits(Platform& platform, Dialog* parent, const ResultLines& lines) {
  return ShowList(platform, parent, KindOf(ListKind::kSuchen), lines, "Quendelhof - Kartei");
}

}  // namespace quend
