#pragma once
// The address controls 901-919 that the card window and the mail dialogs share, and the pick
// lists of their drop-down lists Anrede, Titel and Land, kept in quend.ini.
#include <string>
#include <string_view>
#include <vector>

#include "platform/dialog_template.h"
#include "platform/geometry.h"
#include "shared/address_fields.h"
#include "shared/file_result.h"
#include "shared/ini_file.h"

namespace quend {

enum AddressControl : int {
  kIdInstitution1 = 901,
  kIdInstitution2 = 902,
  kIdInstitution3 = 903,
  kIdAnrede = 904,
  kIdName = 905,
  kIdVorname = 906,
  kIdTitel = 907,
  kIdAmtsbezeichnung = 908,
  kIdGeb = 909,
  kIdPostStreet = 910,  // street, PLZ, Ort of Post; Haus 913-915, Privat 916-918
  kIdPostPlz = 911,
  kIdPostOrt = 912,
  kIdHausStreet = 913,
  kIdHausPlz = 914,
  kIdHausOrt = 915,
  kIdPrivatStreet = 916,
  kIdPrivatPlz = 917,
  kIdPrivatOrt = 918,
  kIdLand = 919,
};

enum class AddressBlockKind {
  kCard,  // card page 1: all of 901-919, the three addresses in groups " Post: ", " Haus: ",
          // " Privat: "
  kMail,  // the mail dialogs: no Geb., one address after the label " Post: "
};

// Appends the block's controls to a template, with its top left corner at (x, y) in dialog
// units, in the order 901 ... 919; the size it takes.
Size AppendAddressBlock(DialogTemplate& tmpl, AddressBlockKind kind, int x, int y);
Size AddressBlockSize(AddressBlockKind kind);

// A drop-down list's texts from the numbered keys of its section (An1, An2, ... in [Anrede]),
// sorted by byte order, each once. New values are added and the whole list is written back.
class PickList {
 public:
  PickList(std::string section, std::string prefix)
      : section_(std::move(section)), prefix_(std::move(prefix)) {}

  // Reads the keys up to the first missing one.
  void Load(const IniFile& ini);
  const std::vector<std::string>& Items() const { return items_; }
  bool Contains(std::string_view value) const;
  // A value that is not empty and not yet in the list goes in at its place and the list is
  // written back. The list takes the value as quend.ini keeps it (IniListValue), and nothing
  // when the file cannot keep it whole. A failure is that write's; the list holds the value
  // then anyway.
  FileResult Remember(IniFile& ini, std::string_view value);

 private:
  bool Insert(std::string_view value);

  std::string section_, prefix_;
  std::vector<std::string> items_;
};

// The three lists of the address block.
struct AddressPickLists {
  PickList anrede{"Anrede", "An"};
  PickList titel{"Titel", "Ti"};
  PickList land{"Land", "La"};

  void Load(const IniFile& ini);
};

}  // namespace quend
