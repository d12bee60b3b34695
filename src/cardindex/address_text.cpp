/*
 * Turns a card into an eleven-line letter address and runs the dialog in which it can be adjusted
 * and copied. ComposeAddress puts recipient, street, town and country on numbered lines and moves
 * the later ones down when institutions or a split street need more room. The dialog starts with
 * the postal address and composes anew for each kind. Copying takes the text from the edit field,
 * including the user's changes, and the card itself stays as it is.
 */
#include "cardindex/address_text.h"

#include <array>
#include <string_view>

#include "platform/platform.h"

namespace quend {

namespace {

constexpr int kLines = 11;
constexpr size_t kLineMax = 100;

// Lines 1..11; a line set beyond 11 is not part of the text.
class AddressLines {
 public:
  void Set(int n, std::string text) {
    if (n < 1 || n > kLines) return;
    if (text.size() > kLineMax) text.resize(kLineMax);
    lines_[static_cast<size_t>(n - 1)] = std::move(text);
  }
  std::string Text() const {
    std::string t;
    // Lines that were not set still get their line end, so the text has eleven line ends whatever
    // was filled in.
    for (const std::string& line : lines_) {
      // A line of one blank comes from empty fields joined by their blank.
      if (line != " ") t += line;
      t += "\r\n";
    }
    return t;
  }

 private:
  std::array<std::string, kLines> lines_;
};

// The blank is added even if a part is empty. Two empty parts give " ", which AddressLines::Text
// turns into an empty line.
std::string Join(std::string_view a, std::string_view b) {
  std::string s(a);
  s += ' ';
  s += b;
  return s;
}

// Titel, Vorname, Name, or Vorname, Name without a Titel.
std::string NameLine(const CardRecord& card) {
  std::string first = Join(card.vorname, card.name);
  return card.titel.empty() ? first : Join(card.titel, first);
}

// The street field in two lines: split at the first ", ", else at the first ",".
struct StreetLines {
  std::string first, second;
  bool two = false;
};

// "Hofweg 5, Hinterhaus" becomes "Hofweg 5" and "Hinterhaus". In "A,B, C" the ", " wins over the
// earlier comma and gives "A,B" and "C". Further commas stay in the second line.
StreetLines SplitStreet(std::string_view street) {
  size_t at = street.find(", ");
  size_t skip = 2;
  if (at == std::string_view::npos) {
    at = street.find(',');
    skip = 1;
  }
  if (at == std::string_view::npos) return {std::string(street), {}, false};
  return {std::string(street.substr(0, at)), std::string(street.substr(at + skip)), true};
}

// The members are views of the card's fields, so an Address must not outlive its card.
struct Address {
  std::string_view street, plz, ort;
};

Address AddressOf(const CardRecord& card, AddressKind kind) {
  switch (kind) {
    case AddressKind::kPrivat:
      return {card.privatStreet, card.privatPlz, card.privatOrt};
    case AddressKind::kHaus:
      return {card.hausStreet, card.hausPlz, card.hausOrt};
    case AddressKind::kPost:
      break;
  }
  return {card.postStreet, card.postPlz, card.postOrt};
}

}  // namespace

const char* AddressKindName(AddressKind kind) {
  switch (kind) {
    case AddressKind::kPrivat:
      return "Privat";
    case AddressKind::kHaus:
      return "Haus";
    case AddressKind::kPost:
      break;
  }
  return "Post";
}

AddressKind NextAddressKind(AddressKind kind) {
  switch (kind) {
    case AddressKind::kPost:
      return AddressKind::kPrivat;
    case AddressKind::kPrivat:
      return AddressKind::kHaus;
    case AddressKind::kHaus:
      break;
  }
  return AddressKind::kPost;
}

std::string ComposeAddress(const CardRecord& card, AddressKind kind) {
  AddressLines lines;
  int n = 0;
  // A private address leaves out the institutions even if the card has them.
  if (kind == AddressKind::kPrivat) {
    lines.Set(3, card.anrede.str());
    lines.Set(4, NameLine(card));
  } else if (card.institution1.empty()) {
    lines.Set(3, card.anrede.empty() ? card.amtsbezeichnung.str()
                                     : Join(card.anrede, card.amtsbezeichnung));
    lines.Set(4, NameLine(card));
  } else {
    lines.Set(3, card.institution1.str());
    // The third institution counts only if the second is filled, so the lines have no gap between
    // them.
    if (!card.institution2.empty()) {
      lines.Set(4, card.institution2.str());
      n = 1;
      if (!card.institution3.empty()) {
        lines.Set(5, card.institution3.str());
        n = 2;
      }
    }
    // Below an institution the Anrede has no line of its own. It goes in front of the name, and
    // only if there is no Titel.
    std::string person = NameLine(card);
    if (card.titel.empty() && !card.anrede.empty())
      person = Join(card.anrede, Join(card.vorname, card.name));
    lines.Set(n + 4, person);
  }

  const Address a = AddressOf(card, kind);
  const StreetLines street = SplitStreet(a.street);
  lines.Set(n + 5, street.first);
  if (street.two) {
    ++n;
    lines.Set(n + 5, street.second);
  }
  // Line n + 6 stays unset and separates street and town by an empty line.
  lines.Set(n + 7, a.plz.empty() ? std::string(a.ort) : Join(a.plz, a.ort));

  if (!card.land.empty() && card.land != "Germany" && card.land != "Deutschland")
    lines.Set(n + 9, card.land.str());
  return lines.Text();
}

// ---------------------------------------------------------------------------------------------
// The dialog

namespace {

constexpr int kTextLimit = 1000;

DialogTemplate MakeAddressDialog() {
  DialogTemplate t;
  t.name = "DLG_ADRESSEN";
  t.caption = "Quendelhof - Adressen";
  t.width = 230;
  t.height = 170;
  t.controls.push_back(MakeControl(ControlKind::kFrame, -1, "", 6, 4, 60, 14, kStyleNone));
  t.controls.push_back(
      MakeControl(ControlKind::kStatic, kAddressKindLabel, "Post", 10, 7, 52, 9, kStyleNone));
  t.controls.push_back(MakeControl(ControlKind::kMultiEdit, kAddressText, "", 6, 22, 218, 120,
                                   kTabStop, kTextLimit));
  t.controls.push_back(
      MakeControl(ControlKind::kPushButton, kAddressNext, "A&nschrift", 16, 149, 52, 15));
  t.controls.push_back(
      MakeControl(ControlKind::kPushButton, kAddressCopy, "&Kopie", 89, 149, 52, 15));
  t.controls.push_back(
      MakeControl(ControlKind::kPushButton, kIdAbbruch, "&Abbruch", 162, 149, 52, 15));
  return t;
}

// Keeps a reference to the card, not a copy, so the card has to live as long as the dialog.
class AddressDialog : public Dialog {
 public:
  AddressDialog(Platform& platform, Dialog* parent, const CardRecord& card)
      : Dialog(platform, AddressTextTemplate(), parent), card_(card) {
    OnCommand(kAddressNext, [this] {
      kind_ = NextAddressKind(kind_);
      Compose();
    });
    OnCommand(kAddressCopy, [this] { Copy(); });
    OnCommand(kIdAbbruch, [this] { CloseWindow(kIdAbbruch); });
  }

 protected:
  void SetupWindow() override { Compose(); }

 private:
  // Replaces the whole text, so changes typed by the user are lost when the kind changes. It also
  // removes the asterisk that Copy sets.
  void Compose() {
    SetText(kAddressKindLabel, AddressKindName(kind_));
    SetText(kAddressText, ComposeAddress(card_, kind_));
    Focus(kAddressText);
  }

  void Copy() {
    std::string text = Text(kAddressText);
    // Two characters are no more than one line end, so there is nothing to copy and the label
    // stays unmarked.
    if (text.size() <= 2) return;
    // The asterisk shows that this text has been copied.
    SetText(kAddressKindLabel, std::string(AddressKindName(kind_)) + "*");
    // The final line end stays behind, so that the pasted block does not end in an empty line.
    // A text whose final line end the user removed is copied whole.
    if (text.ends_with("\r\n")) text.resize(text.size() - 2);
    platform().SetClipboardText(text);
  }

  const CardRecord& card_;
  AddressKind kind_ = AddressKind::kPost;
};

}  // namespace

const DialogTemplate& AddressTextTemplate() {
  static const DialogTemplate t = MakeAddressDialog();
  return t;
}

void ShowAddressText(Platform& platform, Dialog* parent, const CardRecord& card) {
  AddressDialog dialog(platform, parent, card);
  RunModal(dialog);
}

}  // namespace quend
