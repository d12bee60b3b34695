#pragma once
// The mail log's dialogs: the entry dialogs DLG_POSTEIN and DLG_POSTAUS and the search forms
// DLG_POSTSUCHEIN and DLG_POSTSUCHAUS, which share their fields, and the letter as the fields
// show it.
#include <cstdint>

#include "mail/mail_record.h"
#include "platform/dialog_template.h"
#include "shared/address_block.h"
#include "shared/counted_string.h"
#include "shared/field_binding.h"

namespace quend {

enum MailControl : int {
  kIdMailHeader = 800,
  kIdEingang = 920,  // set by the program in the entry dialog
  kIdSchreiben = 921,
  kIdAntwort = 922,
  kIdFuerVon = 923,
  kIdBetreff = 924,
  kIdVermerk = 925,
  kIdMailSichern = 116,
  kIdMailAbbruch = 111,
  kIdMailZurueck = 105,
  kIdMailVor = 104,
  kIdMailNeu = 151,
  kIdAbsender = 118,    // incoming only
  kIdEmpfaenger = 119,  // outgoing only
  kIdMailSuchen = 150,
  kIdMailVergleich = 152,
  kIdMailAehnlich = 153,
};

// A date field takes a four-digit year as typed; the date check makes TT.MM.JJ of it.
inline constexpr int kMailDateLimit = 10;

// The eighteen texts of a letter as the dialog shows them, in the order of its fields: the
// address block inherited, then the dates as typed and the three texts.
struct MailForm : AddressFields {
  CountedString<kMailDateLimit> eingang, schreiben, antwort;
  CountedString<100> fuerVon, betreff, vermerk;

  friend bool operator==(const MailForm&, const MailForm&) = default;
};

MailForm FormOfMail(const MailRecord& mail);
// The form's texts into the letter (its number and kind stay); dates longer than a DateText
// are cut, so they are checked before.
void FormIntoMail(const MailForm& form, MailRecord& mail);

// The fields of all four dialogs; the three drop-down lists offer the pick lists given (none
// when nullptr).
FieldBindings<MailForm> MailFields(const AddressPickLists* lists);

const DialogTemplate& MailEntryTemplate(uint16_t kind);
const DialogTemplate& MailSearchTemplate(uint16_t kind);

}  // namespace quend
