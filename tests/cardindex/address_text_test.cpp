/*
 * Checks how a card record becomes an address of eleven lines, and how the address dialog shows,
 * cycles and copies that text. The table test gives each case a fresh base card, applies one
 * change and compares the composed text line by line. The dialog tests run a handler inside the
 * modal call of a scripted platform, so the handler has to be registered before ShowAddressText is
 * called. They take ComposeAddress itself as the expected text, so the layout is pinned by the
 * table alone.
 */
#include "cardindex/address_text.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/ansi_text.h"
#include "support/printers.h"
#include "support/scripted_platform.h"

namespace quend {
namespace {

using test::ScriptedDialog;
using test::ScriptedPlatform;
using Lines = std::vector<std::string>;
using namespace quend::literals;

// Dr. Hans Meier, a private person with his Post address in Germany.
CardRecord Meier() {
  // The Privat and Haus address fields stay unset, so a case for one of those kinds has to fill
  // them itself. The country given here adds no line to the address, just as "Deutschland" adds
  // none.
  CardRecord c;
  c.anrede = "Herrn";
  c.titel = "Dr.";
  c.vorname = "Hans";
  c.name = "Meier";
  c.postStreet = "Hauptstr. 5";
  c.postPlz = "12345";
  c.postOrt = "Musterstadt";
  c.land = "Germany";
  return c;
}

// The text as lines 1 to 11, each of which must end with "\r\n".
Lines Split(const std::string& text) {
  // Cuts at every "\r\n" and keeps empty lines, because the position of a line is what the cases
  // compare: "A\r\n\r\n" gives "A" and "".
  Lines lines;
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find("\r\n", at);
    if (end == std::string::npos) {
      // The failure is not fatal, so the lines found so far are still returned; the unfinished
      // rest is left out of them.
      ADD_FAILURE() << "text does not end with a line end";
      break;
    }
    lines.push_back(text.substr(at, end - at));
    at = end + 2;
  }
  return lines;
}

// The expected lists pin blanks as well as words. For Post and Haus the Anrede line keeps its
// blank even with no Amtsbezeichnung behind it ("Herrn "), while for Privat it has none ("Herrn").
TEST(ComposeAddress, TheExamples) {
  // Each expected list needs all eleven entries, trailing empty ones included, because the vectors
  // are compared with their lengths.
  struct Case {
    const char* what;
    std::function<void(CardRecord&)> change;
    AddressKind kind;
    Lines lines;
  };
  const Case cases[] = {
      {"private person, Post",
       [](CardRecord&) {},
       AddressKind::kPost,
       {"", "", "Herrn ", "Dr. Hans Meier", "Hauptstr. 5", "", "12345 Musterstadt", "", "", "",
        ""}},
      {"Amtsbezeichnung after the Anrede",
       [](CardRecord& c) { c.amtsbezeichnung = "Bürgermeister"_ansi; },
       AddressKind::kPost,
       {"", "", "Herrn Bürgermeister"_ansi, "Dr. Hans Meier", "Hauptstr. 5", "",
        "12345 Musterstadt", "", "", "", ""}},
      {"institution: the Titel drops the Anrede",
       [](CardRecord& c) { c.institution1 = "Amt für Wasser"_ansi; },
       AddressKind::kPost,
       {"", "", "Amt für Wasser"_ansi, "Dr. Hans Meier", "Hauptstr. 5", "", "12345 Musterstadt", "",
        "", "", ""}},
      {"institution without Titel keeps the Anrede",
       [](CardRecord& c) {
         c.institution1 = "Stadtwerke";
         c.titel.Clear();
       },
       AddressKind::kPost,
       {"", "", "Stadtwerke", "Herrn Hans Meier", "Hauptstr. 5", "", "12345 Musterstadt", "", "",
        "", ""}},
      {"Institution 3 needs Institution 2",
       [](CardRecord& c) {
         c.institution1 = "Stadtwerke";
         c.institution3 = "Zimmer 4";
       },
       AddressKind::kPost,
       {"", "", "Stadtwerke", "Dr. Hans Meier", "Hauptstr. 5", "", "12345 Musterstadt", "", "", "",
        ""}},
      {"two street lines",
       [](CardRecord& c) { c.postStreet = "Postfach 10, Hauptstr. 5"; },
       AddressKind::kPost,
       {"", "", "Herrn ", "Dr. Hans Meier", "Postfach 10", "Hauptstr. 5", "", "12345 Musterstadt",
        "", "", ""}},
      {"a comma without blank splits too",
       [](CardRecord& c) { c.postStreet = "Postfach 10,Hauptstr. 5"; },
       AddressKind::kPost,
       {"", "", "Herrn ", "Dr. Hans Meier", "Postfach 10", "Hauptstr. 5", "", "12345 Musterstadt",
        "", "", ""}},
      {"Deutschland adds no line",
       [](CardRecord& c) { c.land = "Deutschland"; },
       AddressKind::kPost,
       {"", "", "Herrn ", "Dr. Hans Meier", "Hauptstr. 5", "", "12345 Musterstadt", "", "", "",
        ""}},
      {"Schweiz two lines below the town",
       [](CardRecord& c) { c.land = "Schweiz"; },
       AddressKind::kPost,
       {"", "", "Herrn ", "Dr. Hans Meier", "Hauptstr. 5", "", "12345 Musterstadt", "", "Schweiz",
        "", ""}},
      {"Ort alone without PLZ",
       [](CardRecord& c) { c.postPlz.Clear(); },
       AddressKind::kPost,
       {"", "", "Herrn ", "Dr. Hans Meier", "Hauptstr. 5", "", "Musterstadt", "", "", "", ""}},
      {"Privat with a two-part street",
       [](CardRecord& c) {
         c.privatStreet = "Am Hang 3, Hinterhaus";
         c.privatPlz = "54321";
         c.privatOrt = "Dorf";
       },
       AddressKind::kPrivat,
       {"", "", "Herrn", "Dr. Hans Meier", "Am Hang 3", "Hinterhaus", "", "54321 Dorf", "", "",
        ""}},
      {"Privat ignores the institution",
       [](CardRecord& c) {
         // The Privat fields are unset here, so the street and town lines come out empty, without
         // a stray blank between PLZ and Ort.
         c.institution1 = "Stadtwerke";
         c.anrede.Clear();
       },
       AddressKind::kPrivat,
       {"", "", "", "Dr. Hans Meier", "", "", "", "", "", "", ""}},
      {"Haus uses the Haus fields",
       [](CardRecord& c) {
         c.hausStreet = "Rathausplatz 1";
         c.hausPlz = "11111";
         c.hausOrt = "Amtsstadt";
       },
       AddressKind::kHaus,
       {"", "", "Herrn ", "Dr. Hans Meier", "Rathausplatz 1", "", "11111 Amtsstadt", "", "", "",
        ""}},
      {"no names: the single blank goes",
       [](CardRecord& c) {
         c.titel.Clear();
         c.vorname.Clear();
         c.name.Clear();
         c.anrede.Clear();
       },
       AddressKind::kPost,
       {"", "", "", "", "Hauptstr. 5", "", "12345 Musterstadt", "", "", "", ""}},
      // Three institution lines, a two-part street and a country: the country would be line 12.
      {"what falls beyond line 11 is left out",
       [](CardRecord& c) {
         c.institution1 = "Land";
         c.institution2 = "Ministerium";
         c.institution3 = "Referat 7";
         c.postStreet = "Postfach 1, Allee 2";
         c.land = "Schweiz";
       },
       AddressKind::kPost,
       {"", "", "Land", "Ministerium", "Referat 7", "Dr. Hans Meier", "Postfach 1", "Allee 2", "",
        "12345 Musterstadt", ""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new copy for each case keeps one case's change out of the next.
    CardRecord card = Meier();
    c.change(card);
    EXPECT_EQ(Split(ComposeAddress(card, c.kind)), c.lines);
  }
}

// GoogleTest builds this fixture anew for each test, so the clipboard counter and the list of
// modals run start fresh.
class AddressDialogTest : public ::testing::Test {
 protected:
  ScriptedPlatform platform{"", ""};
};

// Three presses lead from Post through Privat and Haus back to Post. The arrays kinds and values
// run in parallel and must keep the same order.
TEST_F(AddressDialogTest, AnschriftCyclesTheKindsAndReplacesEdits) {
  CardRecord card = Meier();
  card.privatStreet = "Am Hang 3";
  card.hausStreet = "Rathausplatz 1";
  platform.OnModal("DLG_ADRESSEN", [&](ScriptedDialog& d) {
    EXPECT_EQ(d.Text(kAddressKindLabel), "Post");
    EXPECT_EQ(d.Text(kAddressText), ComposeAddress(card, AddressKind::kPost));
    // This edit must be gone after the next press, which puts the newly composed address in its
    // place.
    d.Fill(kAddressText, "geändert"_ansi);
    const char* kinds[] = {"Privat", "Haus", "Post"};
    const AddressKind values[] = {AddressKind::kPrivat, AddressKind::kHaus, AddressKind::kPost};
    for (int i = 0; i < 3; ++i) {
      d.Press(kAddressNext);
      EXPECT_EQ(d.Text(kAddressKindLabel), kinds[i]);
      EXPECT_EQ(d.Text(kAddressText), ComposeAddress(card, values[i]));
    }
    d.Press(kIdAbbruch);
  });
  ShowAddressText(platform, nullptr, card);
  EXPECT_EQ(platform.ModalsRun(), (Lines{"DLG_ADRESSEN"}));
  // Browsing the kinds and leaving with Abbruch must not touch the clipboard.
  EXPECT_EQ(platform.clipboardWrites, 0);
}

// A star behind the kind marks the address as copied; moving on to the next kind shows a label
// without it.
TEST_F(AddressDialogTest, KopieCopiesTheEditedTextWithoutItsFinalLineEnd) {
  CardRecord card = Meier();
  platform.OnModal("DLG_ADRESSEN", [&](ScriptedDialog& d) {
    d.Press(kAddressCopy);
    EXPECT_EQ(d.Text(kAddressKindLabel), "Post*");
    std::string whole = ComposeAddress(card, AddressKind::kPost);
    // The last two characters are the final "\r\n", which the copy leaves off.
    EXPECT_EQ(platform.clipboard, whole.substr(0, whole.size() - 2));

    d.Press(kAddressNext);
    EXPECT_EQ(d.Text(kAddressKindLabel), "Privat");
    // The copy has to take what stands in the field, not the address composed for Privat.
    d.Fill(kAddressText, "Frau\r\nErika Muster\r\n");
    d.Press(kAddressCopy);
    EXPECT_EQ(d.Text(kAddressKindLabel), "Privat*");
    EXPECT_EQ(platform.clipboard, "Frau\r\nErika Muster");

    // A final line end the user removed costs no character of the address.
    d.Fill(kAddressText, "Frau Muster");
    d.Press(kAddressCopy);
    EXPECT_EQ(platform.clipboard, "Frau Muster");

    // Two characters and fewer are not copied.
    d.Fill(kAddressText, "\r\n");
    d.Press(kAddressCopy);
    d.Close();
  });
  ShowAddressText(platform, nullptr, card);
  // Three of the four presses on copy write: the composed Post address, the two edited lines and
  // the single line. The text of two characters adds nothing.
  EXPECT_EQ(platform.clipboardWrites, 3);
}

}  // namespace
}  // namespace quend
