/*
 * Converts a letter between memory and its stored 762 bytes. Encoding and decoding share one walk
 * over the text fields, so both use the same offsets and scramble the same fields; the number and
 * kind are handled byte by byte ahead of it.
 */
#include "mail/mail_record.h"

#include <cstring>
#include <type_traits>

#include "shared/text_ops.h"

namespace quend {

namespace {

// Applies f(field, offset, scrambled) to every text field, in the order of the disk (Vermerk
// before Betreff).
template <typename Mail, typename F>
void ForEachMailText(Mail& m, F&& f) {
  using namespace mail_layout;
  f(m.institution1, kInstitution1);
  f(m.institution2, kInstitution2);
  f(m.institution3, kInstitution3);
  f(m.anrede, kAnrede);
  f(m.name, kName);
  f(m.vorname, kVorname);
  f(m.titel, kTitel);
  f(m.amtsbezeichnung, kAmtsbezeichnung);
  f(m.street, kStreet);
  f(m.plz, kPlz);
  f(m.ort, kOrt);
  f(m.land, kLand);
  f(m.eingang, kEingang);
  f(m.schreiben, kSchreiben);
  f(m.antwort, kAntwort);
  f(m.fuerVon, kFuerVon);
  f(m.vermerk, kVermerk);
  f(m.betreff, kBetreff);
}

// Each field follows the one before it.
constexpr bool Contiguous() {
  using namespace mail_layout;
  const MailTextField order[] = {
      kInstitution1, kInstitution2,    kInstitution3, kAnrede,  kName,    kVorname,
      kTitel,        kAmtsbezeichnung, kStreet,       kPlz,     kOrt,     kLand,
      kEingang,      kSchreiben,       kAntwort,      kFuerVon, kVermerk, kBetreff};
  // Text starts after the two bytes of the kind, at 6. Each field takes its capacity plus one
  // byte: 6 + 50 + 1 = 57 for the second, and the last ends at 661 + 101 = 762.
  size_t at = kMailKindOffset + 2;
  for (const MailTextField& f : order) {
    if (f.offset != at) return false;
    at += f.capacity + 1;
  }
  return at == kMailRecordSize;
}
static_assert(Contiguous(), "the fields of the letter, one after the other, 762 bytes");

}  // namespace

void EncodeMail(const MailRecord& mail, uint8_t* out) {
  const auto no = static_cast<uint32_t>(mail.recordNo);
  // Lowest byte first, whatever the machine's own order: 300 is stored as 44, 1, 0, 0.
  for (int i = 0; i < 4; ++i) out[kMailRecordNoOffset + i] = static_cast<uint8_t>(no >> (8 * i));
  out[kMailKindOffset] = static_cast<uint8_t>(mail.kind & 0xFF);
  out[kMailKindOffset + 1] = static_cast<uint8_t>(mail.kind >> 8);
  ForEachMailText(mail, [&](const auto& field, MailTextField at) {
    // Scrambling works in place, so it is done on a copy and the caller's letter stays plain.
    auto copy = field;
    if (at.scrambled) ScrambleText(copy);
    copy.Encode(out + at.offset);
  });
}

MailRecord DecodeMail(const uint8_t* in) {
  MailRecord mail;
  uint32_t no = 0;
  for (int i = 0; i < 4; ++i) no |= static_cast<uint32_t>(in[kMailRecordNoOffset + i]) << (8 * i);
  mail.recordNo = static_cast<int32_t>(no);
  mail.kind = static_cast<uint16_t>(in[kMailKindOffset] | (in[kMailKindOffset + 1] << 8));
  ForEachMailText(mail, [&](auto& field, MailTextField at) {
    // The reverse order of encoding: decode, then scramble. The same ScrambleText serves both
    // ways, so it must undo itself.
    field = std::remove_reference_t<decltype(field)>::Decode(in + at.offset);
    if (at.scrambled) ScrambleText(field);
  });
  return mail;
}

}  // namespace quend
