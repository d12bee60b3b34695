/*
 * Converts a library entry to its 437 stored bytes and back. Encoding and decoding walk the same
 * field list, so both use the same offset for a field, and the assertions tie those offsets to the
 * field widths at compile time. A new field has to go into the struct, the offsets, the walk and
 * the assertions together.
 */
#include "catalogue/book_record.h"

#include <type_traits>

namespace quend {

namespace {

// Applies f(field, offset) to every field, in record order.
template <typename Record, typename F>
void ForEachBookRecordField(Record& b, F&& f) {
  namespace L = book_record_layout;
  f(b.signatur, L::kSignatur);
  f(b.titel, L::kTitel);
  f(b.autor, L::kAutor);
  f(b.verlag, L::kVerlag);
  f(b.erscheinungsort, L::kErscheinungsort);
  f(b.auflage, L::kAuflage);
  f(b.isbn, L::kIsbn);
  f(b.jahr, L::kJahr);
  f(b.bestand, L::kBestand);
  f(b.name, L::kName);
  f(b.vorname, L::kVorname);
  f(b.lentFrom, L::kLentFrom);
  f(b.lentUntil, L::kLentUntil);
}

// Each field ends where the next begins, and the last one where the record ends.
namespace L = book_record_layout;
// A counted string takes one byte more than its capacity: Titel starts at 0 + 11 = 11 and Autor at
// 11 + 101 = 112. A changed width stops the build here until the offsets behind it are moved.
static_assert(L::kTitel == L::kSignatur + CountedString<10>::kBytes);
static_assert(L::kAutor == L::kTitel + CountedString<100>::kBytes);
static_assert(L::kVerlag == L::kAutor + CountedString<60>::kBytes);
static_assert(L::kErscheinungsort == L::kVerlag + CountedString<70>::kBytes);
static_assert(L::kAuflage == L::kErscheinungsort + CountedString<70>::kBytes);
static_assert(L::kIsbn == L::kAuflage + CountedString<30>::kBytes);
static_assert(L::kJahr == L::kIsbn + CountedString<15>::kBytes);
static_assert(L::kBestand == L::kJahr + CountedString<4>::kBytes);
static_assert(L::kName == L::kBestand + CountedString<4>::kBytes);
static_assert(L::kVorname == L::kName + CountedString<25>::kBytes);
static_assert(L::kLentFrom == L::kVorname + CountedString<20>::kBytes);
static_assert(L::kLentUntil == L::kLentFrom + DateText::kBytes);
static_assert(L::kLentUntil + DateText::kBytes == kBookRecordSize);

}  // namespace

void EncodeBookRecord(const BookRecord& entry, uint8_t* out) {
  ForEachBookRecordField(entry,
                         [out](const auto& field, size_t offset) { field.Encode(out + offset); });
}

BookRecord DecodeBookRecord(const uint8_t* in) {
  BookRecord entry;
  // decltype(field) is a reference type here; the reference has to be stripped before the static
  // Decode can be named.
  ForEachBookRecordField(entry, [in](auto& field, size_t offset) {
    field = std::remove_reference_t<decltype(field)>::Decode(in + offset);
  });
  return entry;
}

CountedString<10> StoredSignatur(const uint8_t* in) {
  return CountedString<10>::Decode(in + book_record_layout::kSignatur);
}

}  // namespace quend
