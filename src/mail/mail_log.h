#pragma once
// The mail log's user side: one entry dialog or search form at a time, modeless beside the desk;
// the change check, saving with the date checks and the calendar notice, browsing, the address
// from the card index, the search with its result list and the choice of the year's mail files.
#include <cstdint>
#include <memory>
#include <string>

#include "mail/mail_dialogs.h"
#include "mail/mail_files.h"
#include "mail/mail_settings.h"
#include "platform/dialog.h"
#include "shared/address_block.h"
#include "shared/application.h"
#include "shared/exchange_record.h"
#include "shared/matcher.h"

namespace quend {

// The desk's command codes of the mail log.
enum MailCommandCode : uint16_t {
  kMailNewIncoming = 5650,
  kMailNewOutgoing = 5640,
  kMailBrowseIncoming = 5601,
  kMailBrowseOutgoing = 5604,
  kMailSearchIncoming = 5652,
  kMailSearchOutgoing = 5653,
  kMailChooseYear = 5602,
};

// "0012 / 0047": both numbers filled to four digits, longer ones with every digit.
std::string MailHeader(uint32_t recordNo, uint32_t count);

class MailLog {
 public:
  explicit MailLog(Application& app);
  ~MailLog();
  MailLog(const MailLog&) = delete;
  MailLog& operator=(const MailLog&) = delete;

  MailFiles& files() { return files_; }
  // Opens the mail files at program start.
  void Start() { OpenMailFiles(app_, files_); }
  // MailCommand: code 16 answers -1 while a mail dialog stays open, else 0; the others 0.
  int16_t Command(uint16_t code);
  // A record addressed to the mail log: the card index's address goes into an open dialog;
  // the record is cleared whatever it holds. A post of the mail log that waited goes out into
  // the empty record.
  void HandleExchange(ExchangeRecord& record);
  // The mail log's notices and requests go into an empty record; one that finds it filled
  // waits and goes out with this.
  void OfferWaiting(ExchangeRecord& record) { outbox_.Offer(record); }
  size_t WaitingPosts() const { return outbox_.Waiting(); }

  // Opens the letter at recordNo of the year's file of its kind (a line of the desk's list of
  // what is overdue). The year's files become the current ones, as a change of the books makes
  // them; an open dialog is closed first, with its change check.
  void OpenLetter(std::string_view year, uint16_t kind, int32_t recordNo);

  // The open dialog, nullptr when none.
  Dialog* OpenDialog() const;
  bool SearchFormOpen() const { return OpenDialog() && search_; }

 private:
  class MailWindow;

  bool CloseOpenDialog();
  void OpenEntry(const MailRecord& mail);
  void OpenSearch(uint16_t kind);
  void MakeWindow(const DialogTemplate& tmpl, bool search);
  void Display(const MailRecord& mail);
  MailForm Screen() const;
  // True when the action may go on: no changes, saved, or not to be saved.
  bool ChangeCheck();
  // True when the letter was written.
  bool Save();
  void Step(int delta);
  void NewInDialog();
  void AskCardIndex();
  void Search(MatchMode mode);
  void ChooseYear();

  Application& app_;
  MailFiles files_;
  AddressPickLists lists_;
  FieldBindings<MailForm> fields_;
  std::unique_ptr<MailWindow> window_;
  // The window replaced last: its handler may still be running when a new one opens.
  std::unique_ptr<MailWindow> retired_;
  bool search_ = false;
  int32_t recordNo_ = 0;
  uint16_t kind_ = kMailIncoming;
  std::string header_;
  MailForm shown_;  // the fields as last put on the screen
  uint16_t searchKind_ = kMailIncoming;
  bool listShown_ = false;  // a search's result list is on the screen
  ExchangeOutbox outbox_;
};

}  // namespace quend
