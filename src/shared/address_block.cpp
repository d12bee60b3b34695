#include "shared/address_block.h"

#include <algorithm>

#include "platform/ansi_text.h"
#include "shared/settings.h"

namespace quend {

namespace {

constexpr int kWidth = 252;
constexpr int kFieldX = 48;  // the labels stand left of it
constexpr int kLabelWidth = 46;
constexpr int kEditHeight = 12;
constexpr int kDropHeight = 60;  // a drop-down list with its list dropped down
constexpr int kGroupTop = 88;
constexpr int kGroupPitch = 40;
// 88 + 120 + 4 + 12 = 224: three groups, a gap and the Land line. The mail height is 88 + 30 + 12
// = 130, with one address of two lines.
constexpr int kCardHeight = kGroupTop + 3 * kGroupPitch + 4 + kEditHeight;
constexpr int kMailHeight = kGroupTop + 30 + kEditHeight;

class Builder {
 public:
  Builder(DialogTemplate& t, AddressBlockKind kind, int x, int y)
      : t_(t), card_(kind == AddressBlockKind::kCard), x_(x), y_(y) {}

  void Label(const char* text, int x, int y, int w = kLabelWidth, uint32_t style = kStyleNone) {
    t_.controls.push_back(MakeControl(ControlKind::kStatic, -1, text, x_ + x, y_ + y, w, 9, style));
  }
  // spoken: what a screen reader says where the label alone would not tell the field.
  void Edit(int id, int limit, int x, int y, int w, std::string spoken = {}) {
    t_.controls.push_back(
        MakeControl(ControlKind::kEdit, id, "", x_ + x, y_ + y, w, kEditHeight, kTabStop, limit));
    t_.controls.back().accessibleName = std::move(spoken);
  }
  // The card's lists are sorted by the control too; the mail dialogs get them sorted.
  void Drop(int id, int limit, int x, int y, int w) {
    t_.controls.push_back(MakeControl(ControlKind::kComboBox, id, "", x_ + x, y_ + y, w,
                                      kDropHeight, card_ ? kTabStop | kSorted : kTabStop, limit));
  }
  void Frame(int y, int h) {
    t_.controls.push_back(
        MakeControl(ControlKind::kFrame, -1, "", x_, y_ + y, kWidth, h, kStyleNone));
  }
  bool Card() const { return card_; }

 private:
  DialogTemplate& t_;
  bool card_;
  int x_, y_;
};

// Street on the first line, PLZ and Ort on the second; inside the card's frames a little
// narrower than the lines above, outside as wide.
void Address(Builder& b, int firstId, int y, const std::string& group) {
  const int width = b.Card() ? 200 : 204;
  b.Edit(firstId, kStreetLimit, kFieldX, y, width, group + ": Straße"_ansi);
  b.Edit(firstId + 1, kPlzLimit, kFieldX, y + 15, 44, group + ": PLZ");
  b.Edit(firstId + 2, kOrtLimit, kFieldX + 48, y + 15, width - 48, group + ": Ort");
}

}  // namespace

Size AddressBlockSize(AddressBlockKind kind) {
  return {kWidth, kind == AddressBlockKind::kCard ? kCardHeight : kMailHeight};
}

Size AppendAddressBlock(DialogTemplate& tmpl, AddressBlockKind kind, int x, int y) {
  Builder b(tmpl, kind, x, y);
  const bool card = b.Card();
  b.Label(" Institution: ", 0, 2);
  b.Edit(kIdInstitution1, kInstitutionLimit, kFieldX, 0, 204);
  b.Edit(kIdInstitution2, kInstitutionLimit, kFieldX, 14, 204, "Institution, 2. Zeile");
  b.Edit(kIdInstitution3, kInstitutionLimit, kFieldX, 28, 204, "Institution, 3. Zeile");
  b.Label(card ? " Anrede: " : " Anrede:", 0, 46);
  b.Drop(kIdAnrede, kAnredeLimit, kFieldX, 44, 56);
  b.Label(card ? " Name: " : " Name:", 0, 60);
  b.Edit(kIdName, kNameLimit, kFieldX, 58, 96);
  b.Label(card ? " Vorname: " : " Vorname:", 148, 60, 40);
  b.Edit(kIdVorname, kVornameLimit, 190, 58, 62);
  b.Label(" Titel:", 110, 46, 30);
  b.Drop(kIdTitel, kTitelLimit, 142, 44, 110);
  b.Label(" Amtsbez.:", 0, 74);
  b.Edit(kIdAmtsbezeichnung, kAmtsbezeichnungLimit, kFieldX, 72, 120);
  if (card) {
    b.Label(" Geb.:", 172, 74, 26);
    b.Edit(kIdGeb, kGebLimit, 200, 72, 52);
    const char* groups[] = {" Post: ", " Haus: ", " Privat: "};
    for (int g = 0; g < 3; ++g) {
      const int top = kGroupTop + g * kGroupPitch;
      b.Frame(top, kGroupPitch - 4);
      b.Label(groups[g], 4, top + 6, 40, kHeading);
      static const char* const kGroups[] = {"Post", "Haus", "Privat"};
      Address(b, kIdPostStreet + 3 * g, top + 4, kGroups[g]);
    }
  } else {
    b.Label(" Post: ", 0, kGroupTop + 2);
    Address(b, kIdPostStreet, kGroupTop, "Post");
  }
  const int landY = AddressBlockSize(kind).height - kEditHeight;
  b.Label(" Land: ", 0, landY + 2);
  b.Drop(kIdLand, kLandLimit, kFieldX, landY, 100);
  // Titel stands right of Anrede, a row above Name and Vorname: Tab takes it in that row.
  for (int id : {kIdAnrede, kIdTitel, kIdName, kIdVorname}) tmpl.tabOrder.push_back(id);
  return AddressBlockSize(kind);
}

void PickList::Load(const IniFile& ini) {
  items_.clear();
  for (int n = 1;; ++n) {
    std::string value = ReadIniList(ini, section_, prefix_, n);
    // The only way out of the loop: ReadIniList has to give "default" for a number that has no
    // key.
    if (value == "default") break;
    Insert(value);
  }
}

bool PickList::Contains(std::string_view value) const {
  // Needs items_ sorted, which holds because Insert is the only way in.
  return std::binary_search(items_.begin(), items_.end(), value);
}

// Finds the first item not less than the value and inserts there, which keeps the order and shows
// a duplicate at once: "Dipl." goes before "Dr.". Bytes above 0x7F sort after all ASCII letters.
// An insertion may move the items, so references into Items() do not survive it.
bool PickList::Insert(std::string_view value) {
  auto at = std::lower_bound(items_.begin(), items_.end(), value);
  if (at != items_.end() && *at == value) return false;
  items_.insert(at, std::string(value));
  return true;
}

FileResult PickList::Remember(IniFile& ini, std::string_view value) {
  // The list holds a value as quend.ini keeps it, so that it is found there the next time; a
  // value the file cannot keep whole stays out of the list.
  std::string kept;
  if (value.empty() || !IniListValue(value, kept) || !Insert(kept)) return {};
  return WriteIniList(ini, section_, prefix_, items_);
}

void AddressPickLists::Load(const IniFile& ini) {
  anrede.Load(ini);
  titel.Load(ini);
  land.Load(ini);
}

}  // namespace quend
