#include "shared/exchange_record.h"

namespace quend {

void ClearExchange(ExchangeRecord& r) {
  r.addressee = r.sender = r.request = 0;
  r.reserved[0] = r.reserved[1] = 0;
  r.institution1.Clear();
  r.institution2.Clear();
  r.institution3.Clear();
  r.anrede.Clear();
  r.name.Clear();
  r.vorname.Clear();
  r.titel.Clear();
  r.amtsbezeichnung.Clear();
  r.street.Clear();
  r.plz.Clear();
  r.ort.Clear();
  r.land.Clear();
  r.extra1.Clear();
  r.extra2.Clear();
  r.extra3.Clear();
  r.extra4.Clear();
  r.date.Clear();
  r.time.Clear();
  r.text.Clear();
}

}  // namespace quend
