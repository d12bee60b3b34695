/*
 * Checks that a letter's texts survive the way into the dialog's form and back, by converting a
 * fully filled record both ways and comparing the results.
 */
#include <gtest/gtest.h>

#include <string>

#include "mail/mail_dialogs.h"
#include "support/printers.h"

namespace quend::test {
namespace {

TEST(MailFormTest, TheFormShowsEveryTextOfTheLetterAndGivesItBack) {
  MailRecord m;
  m.recordNo = 12;
  m.kind = kMailOutgoing;
  // Each text differs from the others, so two fields swapped on the way would be noticed.
  m.institution1 = "Stadtwerke";
  m.institution2 = "Abt. 3";
  m.institution3 = "Haus B";
  m.anrede = "Herrn";
  m.name = "Berg";
  m.vorname = "Hans";
  m.titel = "Dr.";
  m.amtsbezeichnung = "Leiter";
  m.street = "Hauptstr. 5";
  m.plz = "53111";
  m.ort = "Bonn";
  m.land = "Schweiz";
  m.eingang = "02.01.27";
  m.schreiben = "30.12.26";
  m.antwort = "15.01.27";
  m.fuerVon = "Chef";
  m.vermerk = "eilig";
  m.betreff = "Rechnung";
  const MailForm f = FormOfMail(m);
  EXPECT_EQ(f.name, "Berg");
  EXPECT_EQ(f.ort, "Bonn");
  EXPECT_EQ(f.schreiben, "30.12.26");
  EXPECT_EQ(f.vermerk, "eilig");
  EXPECT_EQ(f.betreff, "Rechnung");

  // The form's texts into a letter of its own number and kind: the same letter again.
  MailRecord back;
  // The form carries neither number nor kind; without these two lines the comparison of whole
  // records would fail.
  back.recordNo = m.recordNo;
  back.kind = m.kind;
  FormIntoMail(f, back);
  EXPECT_EQ(back, m);
}

}  // namespace
}  // namespace quend::test
