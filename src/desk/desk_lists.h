#pragma once
// The desk's menu "Listen": the list of what is overdue on the screen, each line opening its
// letter or book, and the printed layouts of the four books.
#include "calendar/calendar_layer.h"
#include "cardindex/card_index_layer.h"
#include "catalogue/catalogue_layer.h"
#include "mail/mail_layer.h"
#include "platform/dialog_template.h"
#include "shared/application.h"

namespace quend {

// The books the lists read and open.
struct DeskBooks {
  CardIndexLayer& cardIndex;
  CalendarLayer& calendar;
  CatalogueLayer& catalogue;
  MailLayer& mail;
};

// Carries out a command of the menu (kCmFaellig to kCmDruckFaellig).
void RunDeskList(Application& app, DeskBooks books, int command);

// The reminder list's line about what is overdue, when the setting [Quend] Faellig-Meldung is 1
// and something is; empty otherwise.
std::string OverdueMention(Application& app);

// DLG_FAELLIG: the overdue letters and books, with "Öffnen", "Drucken" and "Schließen".
const DialogTemplate& OverdueListTemplate();

}  // namespace quend
