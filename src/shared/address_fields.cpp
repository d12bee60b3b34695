/*
 * Copies person and address blocks field by field through views of their texts, the address copy
 * starting with the person copy.
 */
#include "shared/address_fields.h"

namespace quend {

// A field added to PersonFields needs its own line here: the defaulted == compares it by itself,
// this copy does not.
void CopyPerson(const PersonFields& from, PersonFields& to) {
  to.institution1 = from.institution1.view();
  to.institution2 = from.institution2.view();
  to.institution3 = from.institution3.view();
  to.anrede = from.anrede.view();
  to.name = from.name.view();
  to.vorname = from.vorname.view();
  to.titel = from.titel.view();
  to.amtsbezeichnung = from.amtsbezeichnung.view();
}

void CopyAddress(const AddressFields& from, AddressFields& to) {
  CopyPerson(from, to);
  to.street = from.street.view();
  to.plz = from.plz.view();
  to.ort = from.ort.view();
  to.land = from.land.view();
}

}  // namespace quend
