#include "mail/mail_record.h"

#include <type_traits>

#include "shared/text_ops.h"

namespace quend {

namespace {

// Applies f(field, offset, scrambled) to every text field, in the order of the disk (Vermerk
// before Betreff).
template <typename Mail, typename F>
void ForEachMailText(Mail& m, F&& f) {
  f(m.institution1, 6, true);
  f(m.institution2, 57, true);
  f(m.institution3, 108, true);
  f(m.anrede, 159, false);
  f(m.name, 170, true);
  f(m.vorname, 196, true);
  f(m.titel, 217, true);
  f(m.amtsbezeichnung, 248, false);
  f(m.street, 279, false);
  f(m.plz, 362, false);
  f(m.ort, 375, false);
  f(m.land, 406, false);
  f(m.eingang, 432, false);
  f(m.schreiben, 441, false);
  f(m.antwort, 450, false);
  f(m.fuerVon, 459, true);
  f(m.vermerk, 560, true);
  f(m.betreff, 661, true);
}

static_assert(661 + CountedString<100>::kBytes == kMailRecordSize, "the letter's size");
static_assert(kMailKindOffset + 2 == 6, "the first text follows the kind");

}  // namespace

void EncodeMail(const MailRecord& mail, uint8_t* out) {
  const auto no = static_cast<uint32_t>(mail.recordNo);
  for (int i = 0; i < 4; ++i) out[kMailRecordNoOffset + i] = static_cast<uint8_t>(no >> (8 * i));
  out[kMailKindOffset] = static_cast<uint8_t>(mail.kind & 0xFF);
  out[kMailKindOffset + 1] = static_cast<uint8_t>(mail.kind >> 8);
  ForEachMailText(mail, [&](const auto& field, size_t offset, bool scrambled) {
    auto copy = field;
    if (scrambled) ScrambleText(copy);
    copy.Encode(out + offset);
  });
}

MailRecord DecodeMail(const uint8_t* in) {
  MailRecord mail;
  uint32_t no = 0;
  for (int i = 0; i < 4; ++i) no |= static_cast<uint32_t>(in[kMailRecordNoOffset + i]) << (8 * i);
  mail.recordNo = static_cast<int32_t>(no);
  mail.kind = static_cast<uint16_t>(in[kMailKindOffset] | (in[kMailKindOffset + 1] << 8));
  ForEachMailText(mail, [&](auto& field, size_t offset, bool scrambled) {
    field = std::remove_reference_t<decltype(field)>::Decode(in + offset);
    if (scrambled) ScrambleText(field);
  });
  return mail;
}

}  // namespace quend
