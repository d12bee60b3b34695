// Field bindings over a small record with every kind of field: the template they feed, the
// transfer buffer they build and read back, and the change check, also through a live dialog.
#include "shared/field_binding.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "platform/ansi_text.h"
#include "support/scripted_platform.h"
#include "support/temp_dir.h"

namespace quend {
namespace {

enum class Delivery { kPost, kFax, kMail };

struct Letter {
  CountedString<25> name;
  CountedString<10> geb;  // shown with 8 characters
  CountedString<10> anrede;
  std::string note;  // multi-line
  bool urgent = false;
  bool copy = false;
  Delivery delivery = Delivery::kPost;
  std::string intervalText = "15";  // shown as typed, stored as a number text
  std::array<CountedString<20>, 2> phones;
  CountedString<5> unbound;  // not on the screen
};

constexpr int kName = 10, kGeb = 11, kAnrede = 12, kNote = 13, kUrgent = 14, kCopy = 15, kPost = 16,
              kFax = 17, kMail = 18, kInterval = 19, kPhone = 20, kLoose = 30;

class FieldBindingTest : public ::testing::Test {
 protected:
  FieldBindingTest() {
    fields.Edit(kName, &Letter::name)
        .Edit(kGeb, &Letter::geb, 8)
        .Combo(kAnrede, &Letter::anrede, &anreden)
        .MultiEdit(kNote, &Letter::note, 200)
        .Check(kUrgent, &Letter::urgent)
        .Check(
            kCopy, [](const Letter& l) { return l.copy; }, [](Letter& l, bool on) { l.copy = on; })
        .Radio(kPost, &Letter::delivery, Delivery::kPost)
        .Radio(kFax, &Letter::delivery, Delivery::kFax)
        .Radio(kMail, &Letter::delivery, Delivery::kMail)
        .Edit(
            kInterval, 2, [](const Letter& l) { return l.intervalText; },
            [](Letter& l, std::string_view typed) {
              l.intervalText = typed.empty() ? "30" : std::string(typed);
            });
    for (int k = 0; k < 2; ++k)
      fields.Edit(
          kPhone + k, [k](auto& l) -> auto& { return l.phones[static_cast<size_t>(k)]; });

    tmpl.name = "DLG_BRIEF";
    tmpl.controls = {
        MakeControl(ControlKind::kStatic, -1, "Name:", 0, 0, 30, 9),
        fields.Control(kName, "", 30, 0, 100, 12),
        fields.Control(kGeb, "", 30, 14, 40, 12),
        MakeControl(ControlKind::kEdit, kLoose, "", 80, 14, 40, 12),  // bound to nothing
        fields.Control(kAnrede, "", 30, 28, 60, 60, kTabStop | kSorted),
        fields.Control(kNote, "", 30, 42, 100, 40),
        fields.Control(kUrgent, "eilig", 30, 84, 40, 10),
        fields.Control(kCopy, "Kopie", 80, 84, 40, 10),
        fields.Control(kPost, "Post", 30, 96, 40, 10, kTabStop | kGroup),
        fields.Control(kFax, "Fax", 80, 96, 40, 10),
        fields.Control(kMail, "E-Mail", 130, 96, 40, 10),
        fields.Control(kInterval, "", 30, 108, 14, 12),
        fields.Control(kPhone, "", 30, 122, 60, 12),
        fields.Control(kPhone + 1, "", 100, 122, 60, 12),
        MakeControl(ControlKind::kPushButton, 116, "&Sichern", 30, 140, 50, 14),
    };

    letter.name = "Müller"_ansi;
    letter.geb = "24.12.1960";
    letter.anrede = "Frau";
    letter.note = "erste Zeile\r\nzweite Zeile";
    letter.urgent = true;
    letter.delivery = Delivery::kFax;
    letter.intervalText = "45";
    letter.phones[1] = "0711 123";
    letter.unbound = "fest";
  }

  std::vector<std::string> anreden{"Frau", "Herr"};
  FieldBindings<Letter> fields;
  DialogTemplate tmpl;
  Letter letter;
};

TEST_F(FieldBindingTest, TemplateTakesKindsAndLimitsFromTheFields) {
  struct Expected {
    int id;
    ControlKind kind;
    int limit;
  } expected[] = {
      {kName, ControlKind::kEdit, 25},       {kGeb, ControlKind::kEdit, 8},
      {kAnrede, ControlKind::kComboBox, 10}, {kNote, ControlKind::kMultiEdit, 200},
      {kUrgent, ControlKind::kCheckBox, 0},  {kFax, ControlKind::kRadio, 0},
      {kInterval, ControlKind::kEdit, 2},    {kPhone + 1, ControlKind::kEdit, 20},
  };
  for (const Expected& e : expected) {
    const ControlTemplate* c = tmpl.Find(e.id);
    ASSERT_NE(c, nullptr) << e.id;
    EXPECT_EQ(c->kind, e.kind) << e.id;
    EXPECT_EQ(c->limit, e.limit) << e.id;
  }
  EXPECT_TRUE(fields.Mismatches(tmpl).empty());

  // A template built elsewhere gets its limits; what cannot agree is named.
  DialogTemplate other = tmpl;
  other.controls[1].limit = 40;
  other.controls[2].limit = 0;
  other.controls[6].kind = ControlKind::kRadio;       // kUrgent
  other.controls.erase(other.controls.begin() + 13);  // kPhone + 1
  EXPECT_EQ(fields.Mismatches(other), (std::vector<int>{kName, kGeb, kUrgent, kPhone + 1}));
  fields.ApplyLimits(other);
  EXPECT_EQ(other.Find(kName)->limit, 25);
  EXPECT_EQ(other.Find(kGeb)->limit, 8);
  EXPECT_EQ(fields.Mismatches(other), (std::vector<int>{kUrgent, kPhone + 1}));
}

TEST_F(FieldBindingTest, BuildAndReadRoundTrip) {
  TransferBuffer b = fields.Build(tmpl, letter);
  // Control order: name, geb, loose, anrede, note, urgent, copy, post, fax, mail, interval,
  // phone 1, phone 2.
  ASSERT_EQ(b.size(), 13u);
  EXPECT_EQ(b[0].text, "Müller"_ansi);
  EXPECT_EQ(b[1].text, "24.12.19");  // cut at the control's limit
  EXPECT_EQ(b[2], TransferValue{});
  EXPECT_EQ(b[3].text, "Frau");
  EXPECT_EQ(b[3].items, anreden);
  EXPECT_EQ(b[4].text, letter.note);
  EXPECT_TRUE(b[5].checked);
  EXPECT_FALSE(b[6].checked);
  EXPECT_FALSE(b[7].checked);
  EXPECT_TRUE(b[8].checked);
  EXPECT_FALSE(b[9].checked);
  EXPECT_EQ(b[10].text, "45");
  EXPECT_EQ(b[11].text, "");
  EXPECT_EQ(b[12].text, "0711 123");

  Letter back;
  fields.Read(tmpl, b, back);
  EXPECT_EQ(back.name, letter.name);
  EXPECT_EQ(back.geb, "24.12.19");
  EXPECT_EQ(back.anrede, letter.anrede);
  EXPECT_EQ(back.note, letter.note);
  EXPECT_EQ(back.urgent, true);
  EXPECT_EQ(back.copy, false);
  EXPECT_EQ(back.delivery, Delivery::kFax);
  EXPECT_EQ(back.intervalText, "45");
  EXPECT_EQ(back.phones[1], "0711 123");
  EXPECT_EQ(back.unbound, "");  // not on the screen: untouched
  EXPECT_FALSE(fields.Differ(back, letter));

  // The setter decides what a typed text becomes; a text longer than the field is cut; a
  // radio group without a checked button leaves the field alone; a short buffer reads what it
  // holds.
  b[10].text = "";
  b[0].text = std::string(40, 'x');
  for (int i : {7, 8, 9}) b[static_cast<size_t>(i)].checked = false;
  fields.Read(tmpl, b, back);
  EXPECT_EQ(back.intervalText, "30");
  EXPECT_EQ(back.name, std::string(25, 'x'));
  EXPECT_EQ(back.delivery, Delivery::kFax);
  b[9].checked = true;
  b.resize(10);
  fields.Read(tmpl, b, back);
  EXPECT_EQ(back.delivery, Delivery::kMail);
  EXPECT_EQ(back.phones[1], "0711 123");
}

TEST_F(FieldBindingTest, ChangeCheckComparesEveryBoundValueExactly) {
  const TransferBuffer shown = fields.Build(tmpl, letter);
  EXPECT_FALSE(fields.Changed(tmpl, shown, letter));
  struct Case {
    size_t slot;
    const char* text;  // nullptr: the check state flips
    bool changed;
  } cases[] = {
      {0, "müller"_ansi, true},   // case counts
      {0, "Müller "_ansi, true},  // a blank counts
      {1, "24.12.19", false},     // what the control can show of a longer field
      {2, "lose", false},         // not bound
      {3, "Herr", true},         {4, "erste Zeile", true}, {5, nullptr, true},
      {6, nullptr, true},        {9, nullptr, true},       {10, "46", true},
      {12, "0711 124", true},
  };
  for (const Case& c : cases) {
    TransferBuffer screen = shown;
    if (c.text)
      screen[c.slot].text = c.text;
    else
      screen[c.slot].checked = !screen[c.slot].checked;
    EXPECT_EQ(fields.Changed(tmpl, screen, letter), c.changed) << c.slot;
  }
  // A different pick list alone is no change.
  TransferBuffer screen = shown;
  screen[3].items = {"Dr."};
  EXPECT_FALSE(fields.Changed(tmpl, screen, letter));

  Letter other = letter;
  other.unbound = "anders";
  EXPECT_FALSE(fields.Differ(letter, other));
  other.delivery = Delivery::kMail;
  EXPECT_TRUE(fields.Differ(letter, other));
}

TEST_F(FieldBindingTest, LiveDialogShowsTakesAndComparesTheRecord) {
  test::TempDir dir;
  test::ScriptedPlatform platform(dir.path(), dir.path());
  Dialog dialog(platform, tmpl);
  fields.Put(dialog, letter);  // before the window exists: waits in the transfer buffer
  ASSERT_TRUE(dialog.Create());
  test::ScriptedDialog d(dialog);
  EXPECT_EQ(d.Text(kName), "Müller"_ansi);
  EXPECT_EQ(dialog.ListItems(kAnrede), anreden);
  EXPECT_TRUE(d.Checked(kFax));
  EXPECT_FALSE(fields.Changed(dialog, letter));

  d.Fill(kPhone, "030 9");
  d.Check(kMail);
  EXPECT_TRUE(fields.Changed(dialog, letter));
  Letter read = letter;
  fields.Take(dialog, read);
  EXPECT_EQ(read.phones[0], "030 9");
  EXPECT_EQ(read.delivery, Delivery::kMail);
  EXPECT_FALSE(fields.Changed(dialog, read));

  // An open window shows a new record at once.
  Letter blank;
  fields.Put(dialog, blank);
  EXPECT_EQ(d.Text(kName), "");
  EXPECT_TRUE(d.Checked(kPost));
  EXPECT_FALSE(d.Checked(kMail));
  dialog.Destroy();
}

}  // namespace
}  // namespace quend
