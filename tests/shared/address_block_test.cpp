// The shared address block: its controls for the card page and the mail dialogs, the limits
// a record's bindings find there, and the pick lists in quend.ini (CP850, sorted, each value
// once, new values written back).
#include "shared/address_block.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/ansi_text.h"
#include "shared/field_binding.h"
#include "support/temp_dir.h"

namespace quend {
namespace {

struct Expected {
  int id;
  ControlKind kind;
  int limit;
};

// The card block holds every row; the mail block is checked against the same rows, passing over
// the ids it lacks.
constexpr Expected kCardControls[] = {
    {901, ControlKind::kEdit, 50},     {902, ControlKind::kEdit, 50}, {903, ControlKind::kEdit, 50},
    {904, ControlKind::kComboBox, 10}, {905, ControlKind::kEdit, 25}, {906, ControlKind::kEdit, 20},
    {907, ControlKind::kComboBox, 30}, {908, ControlKind::kEdit, 30}, {909, ControlKind::kEdit, 10},
    {910, ControlKind::kEdit, 82},     {911, ControlKind::kEdit, 12}, {912, ControlKind::kEdit, 30},
    {913, ControlKind::kEdit, 82},     {914, ControlKind::kEdit, 12}, {915, ControlKind::kEdit, 30},
    {916, ControlKind::kEdit, 82},     {917, ControlKind::kEdit, 12}, {918, ControlKind::kEdit, 30},
    {919, ControlKind::kComboBox, 25},
};

// Collects only the static texts with id -1, in template order, so the static 800 that the test
// puts in beforehand does not count as a label of the block.
std::vector<std::string> Labels(const DialogTemplate& t) {
  std::vector<std::string> texts;
  for (const auto& c : t.controls)
    if (c.kind == ControlKind::kStatic && c.id == -1) texts.push_back(c.text);
  return texts;
}

TEST(AddressBlockTest, CardAndMailControlsInIdOrderWithTheirLimitsAndLabels) {
  struct Case {
    AddressBlockKind kind;
    std::vector<int> ids;
    std::vector<std::string> labels;
  } cases[] = {
      {AddressBlockKind::kCard,
       {901, 902, 903, 904, 905, 906, 907, 908, 909, 910, 911, 912, 913, 914, 915, 916, 917, 918,
        919},
       {" Institution: ", " Anrede: ", " Name: ", " Vorname: ", " Titel:", " Amtsbez.:", " Geb.:",
        " Post: ", " Haus: ", " Privat: ", " Land: "}},
      {AddressBlockKind::kMail,
       {901, 902, 903, 904, 905, 906, 907, 908, 910, 911, 912, 919},
       {" Institution: ", " Anrede:", " Name:", " Vorname:", " Titel:", " Amtsbez.:", " Post: ",
        " Land: "}},
  };
  for (const Case& c : cases) {
    DialogTemplate t;
    // A control that is in the template before the block: appending must leave it there, and it
    // lies outside the area checked below.
    t.controls.push_back(MakeControl(ControlKind::kStatic, 800, "", 0, 0, 60, 9));
    // An origin away from zero, so that a block placed without regard to x and y fails the lower
    // bounds.
    const int x = 20, y = 16;
    Size size = AppendAddressBlock(t, c.kind, x, y);
    EXPECT_EQ(size.width, AddressBlockSize(c.kind).width);
    std::vector<int> ids;
    for (const auto& ctl : t.controls) {
      // Collected in template order and compared as a list, so a control that is missing, extra or
      // out of order fails the test.
      if (TakesTransfer(ctl)) ids.push_back(ctl.id);
      if (ctl.id == 800) continue;
      EXPECT_GE(ctl.x, x) << ctl.id;
      EXPECT_GE(ctl.y, y) << ctl.id;
      EXPECT_LE(ctl.x + ctl.width, x + size.width) << ctl.id << " " << ctl.text;
      if (ctl.kind != ControlKind::kComboBox) {  // the dropped-down list may reach below
        EXPECT_LE(ctl.y + ctl.height, y + size.height) << ctl.id << " " << ctl.text;
      }
    }
    EXPECT_EQ(ids, c.ids);
    for (const Expected& e : kCardControls) {
      const ControlTemplate* ctl = t.Find(e.id);
      // The mail block has no 909 and no 913 to 918. A control missing by mistake is already
      // caught by the id list above.
      if (!ctl) continue;
      EXPECT_EQ(ctl->kind, e.kind) << e.id;
      EXPECT_EQ(ctl->limit, e.limit) << e.id;
      if (e.kind == ControlKind::kComboBox) {
        // Only the card's combo boxes sort their entries; in the mail block the style must be
        // absent.
        EXPECT_EQ((ctl->style & kSorted) != 0, c.kind == AddressBlockKind::kCard) << e.id;
      }
    }
    EXPECT_EQ(Labels(t), c.labels);
  }
}

// An address as the mail dialogs hold it: its bindings and the block agree.
struct Sender {
  // Each capacity equals the limit of the control it is bound to: street holds 82 characters and
  // control 910 takes 82.
  CountedString<50> institution1, institution2, institution3;
  CountedString<10> anrede;
  CountedString<25> name;
  CountedString<20> vorname;
  CountedString<30> titel, amtsbezeichnung;
  CountedString<82> street;
  CountedString<12> plz;
  CountedString<30> ort;
  CountedString<25> land;
};

TEST(AddressBlockTest, RecordBindingsFindTheirControlsAndLimits) {
  // Declared before the bindings, which are given the addresses of its item lists, so that it
  // outlives them.
  AddressPickLists lists;
  FieldBindings<Sender> f;
  f.Edit(901, &Sender::institution1)
      .Edit(902, &Sender::institution2)
      .Edit(903, &Sender::institution3)
      .Combo(904, &Sender::anrede, &lists.anrede.Items())
      .Edit(905, &Sender::name)
      .Edit(906, &Sender::vorname)
      .Combo(907, &Sender::titel, &lists.titel.Items())
      .Edit(908, &Sender::amtsbezeichnung)
      .Edit(910, &Sender::street)
      .Edit(911, &Sender::plz)
      .Edit(912, &Sender::ort)
      .Combo(919, &Sender::land, &lists.land.Items());
  DialogTemplate t;
  AppendAddressBlock(t, AddressBlockKind::kMail, 4, 4);
  // Empty means that each bound field found its control in the block and that the two agree.
  EXPECT_TRUE(f.Mismatches(t).empty());
  // A field whose control the block lacks is named.
  f.Edit(909, &Sender::plz);
  EXPECT_EQ(f.Mismatches(t), std::vector<int>{909});  // no Geb. in the mail dialogs
}

// Each of the twelve fields of the address block, by name.
struct AddressMember {
  const char* name;
  std::function<std::string(const AddressFields&)> get;
  std::function<void(AddressFields&, std::string_view)> set;
};

template <size_t N, class Owner>
AddressMember Member(const char* name, CountedString<N> Owner::*m) {
  return {name, [m](const AddressFields& a) { return (a.*m).str(); },
          [m](AddressFields& a, std::string_view text) { a.*m = text; }};
}

const std::vector<AddressMember>& AddressMembers() {
  static const std::vector<AddressMember> members = {
      Member("institution1", &AddressFields::institution1),
      Member("institution2", &AddressFields::institution2),
      Member("institution3", &AddressFields::institution3),
      Member("anrede", &AddressFields::anrede),
      Member("name", &AddressFields::name),
      Member("vorname", &AddressFields::vorname),
      Member("titel", &AddressFields::titel),
      Member("amtsbezeichnung", &AddressFields::amtsbezeichnung),
      Member("street", &AddressFields::street),
      Member("plz", &AddressFields::plz),
      Member("ort", &AddressFields::ort),
      Member("land", &AddressFields::land),
  };
  return members;
}

TEST(AddressFieldsTest, EachTextGoesToItsOwnFieldAndNothingBehindItsLength) {
  // Every field of its own text, shortened so that characters stay behind its length.
  AddressFields from, to;
  for (size_t i = 0; i < AddressMembers().size(); ++i) {
    const AddressMember& m = AddressMembers()[i];
    m.set(from, "f" + std::to_string(i) + "-rest");
    m.set(to, "alt " + std::to_string(i));
  }
  from.name.SetLength(2);
  from.street.SetLength(2);

  AddressFields person = to;
  CopyPerson(from, person);
  CopyAddress(from, to);
  for (size_t i = 0; i < AddressMembers().size(); ++i) {
    const AddressMember& m = AddressMembers()[i];
    SCOPED_TRACE(m.name);
    EXPECT_EQ(m.get(to), m.get(from));
    // The person's eight fields only; the address of the target stays.
    EXPECT_EQ(m.get(person), i < 8 ? m.get(from) : "alt " + std::to_string(i));
  }
  // What lay behind the shortened texts does not go over.
  EXPECT_EQ(to.name[2], '\0');
  EXPECT_EQ(to.street[2], '\0');
  EXPECT_EQ(person.name[2], '\0');
}

class PickListTest : public ::testing::Test {
 protected:
  test::TempDir dir;
  // Built from dir, so it must stay below it. The tests write the file after this object exists,
  // so Load has to see the contents of that moment.
  IniFile ini{dir.File("quend.ini")};
};

// CP850 bytes as they stand in the file: a-umlaut 0x84, u-umlaut 0x81.
constexpr char kAeCp850[] = "\x84";
constexpr char kUeCp850[] = "\x81";

TEST_F(PickListTest, LoadsUpToTheFirstGapSortedAndEachOnce) {
  // An5 is missing, so reading stops after An4; the second Herr is dropped, which leaves three of
  // the four values read.
  dir.Write("quend.ini", std::string("[Anrede]\nAn1=Herr\nAn2=Frau\nAn3=Herr\nAn4=Fr") + kAeCp850 +
                             "ulein\nAn6=Dr.\n[Land]\nLa1=Schweiz\n");
  AddressPickLists lists;
  lists.Load(ini);
  // Frau comes before Fräulein because u is 0x75, while the umlaut is a byte above 0x7F.
  EXPECT_EQ(lists.anrede.Items(),
            (std::vector<std::string>{"Frau", "Fräulein"_ansi, "Herr"}));  // byte order
  EXPECT_TRUE(lists.titel.Items().empty());
  EXPECT_EQ(lists.land.Items(), std::vector<std::string>{"Schweiz"});
  EXPECT_TRUE(lists.anrede.Contains("Herr"));
  EXPECT_FALSE(lists.anrede.Contains("Dr."));  // behind the gap

  // Loading again starts afresh.
  dir.Write("quend.ini", "[Anrede]\nAn1=Herr\n");
  lists.Load(ini);
  EXPECT_EQ(lists.anrede.Items(), std::vector<std::string>{"Herr"});
}

TEST_F(PickListTest, NewValueIsAddedInOrderAndTheListWrittenBack) {
  // Ti3 and Ti4 are missing, so only Prof. and Dr. are loaded and Ti5 stays outside the list.
  dir.Write("quend.ini", "[Titel]\nTi1=Prof.\nTi2=Dr.\nTi5=alt\n");
  PickList titel("Titel", "Ti");
  titel.Load(ini);
  ASSERT_TRUE(titel.Remember(ini, "Dipl.-Ing. Müller"_ansi));
  EXPECT_EQ(titel.Items(), (std::vector<std::string>{"Dipl.-Ing. Müller"_ansi, "Dr.", "Prof."}));
  // The whole list in its order, in CP850; keys behind it stay.
  EXPECT_EQ(dir.Read("quend.ini"), std::string("[Titel]\nTi1=Dipl.-Ing. M") + kUeCp850 +
                                       "ller\nTi2=Dr.\nTi5=alt\nTi3=Prof.\n");
  // A fresh list reads Ti1 to Ti3 and stops at the missing Ti4, so the old Ti5 does not slip in.
  PickList again("Titel", "Ti");
  again.Load(ini);
  EXPECT_EQ(again.Items(), titel.Items());

  // A value already there and an empty one write nothing.
  const std::string before = dir.Read("quend.ini");
  // True here means that no write failed, not that something was written.
  EXPECT_TRUE(titel.Remember(ini, "Dr."));
  EXPECT_TRUE(titel.Remember(ini, ""));
  EXPECT_EQ(titel.Items().size(), 3u);
  EXPECT_EQ(dir.Read("quend.ini"), before);
}

// A value with a character CP850 lacks: the list keeps it as the file does, written once; typed
// again it is found and nothing is written.
TEST_F(PickListTest, AValueTheDosPageCannotHoldWholeIsKeptInItsNearestFormOnce) {
  PickList titel("Titel", "Ti");
  titel.Load(ini);
  ASSERT_TRUE(titel.Remember(ini, "Dipl.\x96Ing."));  // with an en dash
  EXPECT_EQ(titel.Items(), std::vector<std::string>{"Dipl.-Ing."});
  EXPECT_EQ(dir.Read("quend.ini"), "[Titel]\nTi1=Dipl.-Ing.\n");
  const ino_t written = test::InodeOf(dir.File("quend.ini"));
  PickList again("Titel", "Ti");
  again.Load(ini);
  EXPECT_EQ(again.Items(), titel.Items());
  ASSERT_TRUE(again.Remember(ini, "Dipl.\x96Ing."));
  EXPECT_EQ(again.Items(), std::vector<std::string>{"Dipl.-Ing."});
  EXPECT_EQ(test::InodeOf(dir.File("quend.ini")), written) << "not written again";

  // A code that stands for no character is kept nowhere.
  ASSERT_TRUE(again.Remember(ini, "Dr.\x81"));
  EXPECT_EQ(again.Items(), std::vector<std::string>{"Dipl.-Ing."});
  EXPECT_EQ(test::InodeOf(dir.File("quend.ini")), written);
}

TEST_F(PickListTest, FailedWriteIsReportedAndTheValueStaysInTheList) {
  // The folder does not exist, so loading finds no values and the later write cannot create the
  // file.
  IniFile nowhere(dir.File("missing/quend.ini"));
  PickList land("Land", "La");
  land.Load(nowhere);
  // The result speaks only of the file; the value is kept in memory although it was not stored.
  EXPECT_FALSE(land.Remember(nowhere, "Italien"));
  EXPECT_TRUE(land.Contains("Italien"));
}

}  // namespace
}  // namespace quend
