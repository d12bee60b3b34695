/*
 * Runs the mail log's dialogs. A command first closes the dialog that is open, then a new window
 * is made, filled by Display and created. Display keeps what it put on the screen in shown_, and
 * ChangeCheck compares the window with it before the letter is left. Save writes the letter, posts
 * a notice for the calendar and displays the letter again. Posts leave through outbox_, and the
 * card index's address comes back through HandleExchange.
 */
#include "mail/mail_log.h"

#include <algorithm>
#include <functional>
#include <vector>

#include "mail/mail_search.h"
#include "platform/ansi_text.h"
#include "shared/file_messages.h"
#include "shared/input_correction.h"
#include "shared/result_list.h"
#include "shared/text_ops.h"

namespace quend {

namespace {

// The bound is tested before the cast to 16 bits, which would turn 70000 into 4464; 12 becomes
// "0012".
std::string Padded(uint32_t n) {
  return n <= 9999 ? PadNumber('0', static_cast<uint16_t>(n)) : std::to_string(n);
}

// The date check on a date field as typed; an empty field is no date and needs none.
// False when the user cancelled the correction.
template <size_t N>
bool CheckTypedDate(Platform& platform, Dialog* parent, CountedString<N>& typed) {
  if (typed.empty()) return true;
  DateInput date = typed.view();
  int result = 0;
  CheckDate(platform, parent, date, result);
  if (result == -1) return false;
  // The text as it stands after the check goes back into the caller's form, so a corrected date is
  // the one that gets stored.
  typed = date.view();
  return true;
}

}  // namespace

std::string MailHeader(uint32_t recordNo, uint32_t count) {
  return Padded(recordNo) + " / " + Padded(count);
}

// A mail dialog: its close box and Abbruch go through the change check of the mail log.
class MailLog::MailWindow : public Dialog {
 public:
  MailWindow(Platform& platform, const DialogTemplate& tmpl, Dialog* parent,
             std::function<bool()> canClose, std::function<void()> setup)
      : Dialog(platform, tmpl, parent), canClose_(std::move(canClose)), setup_(std::move(setup)) {}

  // A window made without a check may always close.
  bool CanClose() override { return canClose_ ? canClose_() : true; }

 protected:
  void SetupWindow() override {
    if (setup_) setup_();
  }

 private:
  std::function<bool()> canClose_;
  std::function<void()> setup_;
};

MailLog::MailLog(Application& app)
    : app_(app), files_(app.ProgramDir(), app.platform().clock()), fields_(MailFields(&lists_)) {}

MailLog::~MailLog() = default;

// window_ keeps its object after the dialog has closed, so the pointer alone does not tell whether
// one is open.
Dialog* MailLog::OpenDialog() const {
  return window_ && window_->IsOpen() ? window_.get() : nullptr;
}

// CloseWindow can be refused by the change check, so the result comes from looking at the window
// again afterwards. True also when nothing was open.
bool MailLog::CloseOpenDialog() {
  Dialog* open = OpenDialog();
  if (!open) return true;
  open->CloseWindow(kIdMailAbbruch);
  return !OpenDialog();
}

int16_t MailLog::Command(uint16_t code) {
  // Handled ahead of the other codes because it alone reports a refusal; the others return 0 even
  // when the open dialog stays and the command is dropped.
  if (code == kCloseRequest) return CloseOpenDialog() ? 0 : -1;
  if (Dialog* open = OpenDialog()) {
    open->Activate();
    if (!CloseOpenDialog()) return 0;
  }
  switch (code) {
    case kMailNewIncoming:
    case kMailNewOutgoing: {
      const uint16_t kind = code == kMailNewOutgoing ? kMailOutgoing : kMailIncoming;
      UseSettingsFiles(app_.ini(), files_);
      OpenEntry(files_.New(kind));
      break;
    }
    case kMailBrowseIncoming:
    case kMailBrowseOutgoing: {
      MailRecord first;
      first.kind = code == kMailBrowseOutgoing ? kMailOutgoing : kMailIncoming;
      first.recordNo = 1;
      if (files_.Read(first).ok()) {
        OpenEntry(first);
      } else {
        // An empty file opens a new entry.
        UseSettingsFiles(app_.ini(), files_);
        OpenEntry(files_.New(first.kind));
      }
      break;
    }
    case kMailSearchIncoming:
      OpenSearch(kMailIncoming);
      break;
    case kMailSearchOutgoing:
      OpenSearch(kMailOutgoing);
      break;
    case kMailChooseYear:
      ChooseYear();
      break;
    default:
      break;
  }
  return 0;
}

void MailLog::MakeWindow(const DialogTemplate& tmpl, bool search) {
  // The old window is set aside, not destroyed, because this can run inside one of its own
  // handlers: Search closes the form and then opens an entry before it returns. Only one is kept,
  // so the window set aside earlier is freed here.
  retired_ = std::move(window_);
  search_ = search;
  window_ = std::make_unique<MailWindow>(
      app_.platform(), tmpl, app_.MainWindow(), [this, search] { return search || ChangeCheck(); },
      [this, search] {
        // Display skips the header while the window is not open, so the text it left in header_ is
        // put up here.
        if (!search) window_->SetText(kIdMailHeader, header_);
        // Centred on the screen.
        const Size screen = app_.platform().ScreenSize();
        const Rect own = window_->NormalPlacement();
        // Half of the space left over goes to each side: a window 600 wide on a screen 800 wide
        // starts at 100.
        window_->Move((screen.width - (own.right - own.left)) / 2,
                      (screen.height - (own.bottom - own.top)) / 2);
        window_->Focus(kIdName);
      });
  MailWindow& w = *window_;
  if (search) {
    w.OnCommand(kIdMailSuchen, [this] { Search(MatchMode::kSuchen); });
    w.OnCommand(kIdMailVergleich, [this] { Search(MatchMode::kVergleich); });
    w.OnCommand(kIdMailAehnlich, [this] { Search(MatchMode::kAehnlich); });
    // A search form has nothing to save and is destroyed directly; the entry dialog's Abbruch
    // below uses CloseWindow, so that the change check can keep it open.
    w.OnCommand(kIdMailAbbruch, [&w] { w.Destroy(kIdMailAbbruch); });
    return;
  }
  w.OnCommand(kIdMailSichern, [this] { Save(); });
  w.OnCommand(kIdMailAbbruch, [&w] { w.CloseWindow(kIdMailAbbruch); });
  w.OnCommand(kIdMailVor, [this] { Step(+1); });
  w.OnCommand(kIdMailZurueck, [this] { Step(-1); });
  w.OnCommand(kIdMailNeu, [this] { NewInDialog(); });
  w.OnCommand(kIdAbsender, [this] { AskCardIndex(); });
  w.OnCommand(kIdEmpfaenger, [this] { AskCardIndex(); });
}

void MailLog::OpenLetter(std::string_view year, uint16_t kind, int32_t recordNo) {
  if (Dialog* open = OpenDialog()) {
    open->Activate();
    // Closing comes before SelectYear because the change check may save the open letter, which
    // belongs in the files that were current when it was opened.
    if (!CloseOpenDialog()) return;
  }
  if (ShowFileFailure(app_.platform(), FileTask::kCreateMailFile, files_.SelectYear(year))) return;
  MailRecord mail;
  mail.kind = kind;
  mail.recordNo = recordNo;
  if (!files_.Read(mail).ok()) {
    app_.platform().MessageBox("Der Brief ist nicht mehr im Postbuch.", "Quendelhof - Post",
                               MbIcon::kInformation);
    return;
  }
  OpenEntry(mail);
}

void MailLog::OpenEntry(const MailRecord& mail) {
  // MakeWindow replaces window_, so an open dialog must not be overwritten; the call is then
  // dropped silently. The order below matters too: Display needs the new window, and the fields
  // are filled before Create.
  if (OpenDialog()) return;
  MakeWindow(MailEntryTemplate(mail.kind), false);
  Display(mail);
  window_->Create();
}

void MailLog::OpenSearch(uint16_t kind) {
  if (OpenDialog()) return;
  searchKind_ = kind;
  MakeWindow(MailSearchTemplate(kind), true);
  // An empty letter blanks the form, and a field left blank does not restrict the search.
  MailRecord empty;
  empty.kind = kind;
  Display(empty);
  window_->Create();
}

void MailLog::Display(const MailRecord& mail) {
  // A negative number is raised to 0 before the cast, which would otherwise turn -1 into
  // 4294967295.
  header_ = MailHeader(static_cast<uint32_t>(std::max(mail.recordNo, 0)), files_.Count(mail.kind));
  recordNo_ = mail.recordNo;
  kind_ = mail.kind;
  // fields_ was built with a pointer to lists_, so the lists are loaded before Put uses the
  // bindings.
  lists_.Load(app_.ini());
  shown_ = FormOfMail(mail);
  fields_.Put(*window_, shown_);
  if (window_->IsOpen() && !search_) window_->SetText(kIdMailHeader, header_);
}

MailForm MailLog::Screen() const {
  // Starting from shown_ lets any part of the form that Take does not set keep its displayed
  // value.
  MailForm form = shown_;
  fields_.Take(*window_, form);
  return form;
}

bool MailLog::ChangeCheck() {
  if (!fields_.Changed(*window_, shown_)) return true;
  // Nobody answers while the program is being ended: the letter is stored when it passes its
  // checks without a question; otherwise nothing of it is.
  if (app_.platform().TerminationRequested()) return Save();
  int answer = app_.platform().MessageBox("Änderungen wurden vorgenommen. Speichern ?"_ansi,
                                          "Kartei", MbIcon::kStop, MbButtons::kYesNoCancel);
  if (answer == kIdYes) return Save();
  // No goes on and gives up the typing; cancel returns false, and the caller leaves the dialog as
  // it is.
  return answer == kIdNo;
}

bool MailLog::Save() {
  MailForm form = Screen();
  // Both dates are checked before anything is written, so a cancelled correction leaves the file
  // untouched.
  if (!CheckTypedDate(app_.platform(), window_.get(), form.schreiben)) return false;
  if (!CheckTypedDate(app_.platform(), window_.get(), form.antwort)) return false;
  MailRecord mail;
  // Number and kind are not taken from the screen; they come from the members that Display set
  // last.
  mail.recordNo = recordNo_;
  mail.kind = kind_;
  FormIntoMail(form, mail);
  // A letter that could not be written stays on the screen as typed.
  if (ShowFileFailure(app_.platform(), FileTask::kSaveLetter, files_.Write(mail))) return false;

  // Built only after the write succeeded, so a failed save sends no notice. The date is the reply
  // date: for an outgoing letter a reply is awaited by then, for an incoming one it is due.
  ExchangeRecord x;
  x.name = mail.name;
  x.vorname = mail.vorname;
  x.institution1 = mail.institution1;
  x.institution2 = mail.institution2;
  x.date = mail.antwort;
  PostExchange(x, kExchangeCalendar, kExchangeMail,
               kind_ == kMailOutgoing ? kRequestReplyAwaited : kRequestReplyBy);
  outbox_.Post(app_.exchange(), x);
  // Makes the saved letter the new state to compare with, and renews the header with the current
  // count.
  Display(mail);
  return true;
}

void MailLog::Step(int delta) {
  // Must come first, since Display overwrites the fields. recordNo_ is read only afterwards
  // because a save inside the check sets it again.
  if (!ChangeCheck()) return;
  MailRecord next;
  next.kind = kind_;
  next.recordNo = recordNo_ + delta;
  if (!files_.Read(next).ok()) {
    app_.platform().Beep();
    return;
  }
  Display(next);
}

void MailLog::NewInDialog() {
  if (!ChangeCheck()) return;
  Display(files_.New(kind_));
}

void MailLog::AskCardIndex() {
  const MailForm form = Screen();
  ExchangeRecord x;
  CopyAddress(form, x);
  // The first name alone does not count: with only Vorname typed, the request is to pick a card,
  // not to search.
  const bool given = !form.institution1.empty() || !form.name.empty();
  PostExchange(x, kExchangeCardIndex, kExchangeMail,
               given ? kRequestSearchCards : kRequestPickCard);
  outbox_.Post(app_.exchange(), x);
}

void MailLog::HandleExchange(ExchangeRecord& x) {
  if (x.addressee != kExchangeMail) {
    // A record for someone else is not changed by the mail log itself, but it may be empty and so
    // able to take a waiting post.
    outbox_.Offer(x);
    return;
  }
  // Only the card index's answer means something to the mail log; whatever else is
  // addressed to it is cleared too, so that it does not hold back the next post.
  if (x.request == kRequestAddress && OpenDialog()) {
    // The fields typed meanwhile stay; the address is the card's.
    MailForm form = Screen();
    CopyAddress(x, form);
    // shown_ is not updated, so the new address counts as a change and the next ChangeCheck asks
    // about saving it.
    fields_.Put(*window_, form);
  }
  // Clearing has to precede Offer, which only fills an empty record.
  ClearExchange(x);
  outbox_.Offer(x);
}

void MailLog::Search(MatchMode mode) {
  if (listShown_) return;
  // Read before Destroy, because the pattern lives in the window's fields.
  const MailForm pattern = Screen();
  window_->Destroy(mode == MatchMode::kSuchen      ? kIdMailSuchen
                   : mode == MatchMode::kVergleich ? kIdMailVergleich
                                                   : kIdMailAehnlich);

  Platform& p = app_.platform();
  ListState& lists = app_.lists();
  p.SetCursor(CursorShape::kClock);
  std::vector<uint8_t> stored;
  uint32_t count = 0;
  (void)files_.ReadStored(searchKind_, stored, count);  // a file that cannot be read has no hits
  // Insertion order keeps the hits in the order of their record numbers.
  MailHits hits(LineOrder::kInsertion);
  CollectMailHits(mode, pattern, stored, count, hits);
  p.SetCursor(CursorShape::kArrow);

  listShown_ = true;
  const ListAnswer chosen = ShowSearchHits(p, app_.MainWindow(), hits.lines());
  listShown_ = false;
  NoteList(lists, hits.lines(), chosen);
  lists.ListOrder = "";  // no search runs any more
  if (chosen.ok()) {
    MailRecord mail;
    mail.kind = searchKind_;
    // CollectMailHits stored each record number as the key of its line, so the chosen place leads
    // back to the letter even though the list skips records.
    mail.recordNo = static_cast<int>(hits.KeyAt(chosen.place()));
    if (files_.Read(mail).ok())
      OpenEntry(mail);
    else
      p.Beep();
  } else if (chosen.button == kResultNeu) {
    OpenEntry(files_.New(searchKind_));
  }
}

void MailLog::ChooseYear() {
  ListState& lists = app_.lists();
  // Each year is both line and key, so the chosen key can go to SelectYear as it is. A cancelled
  // choice leaves the current files selected.
  KeyedLines<std::string> years(LineOrder::kInsertion);
  for (const std::string& year : files_.ListYears()) years.Add(year, year);
  const ListAnswer chosen =
      ShowResultList(app_.platform(), ListKind::kPost, app_.MainWindow(), years.lines());
  NoteList(lists, ListKind::kPost, years.lines(), chosen);
  lists.ListOrder = "";
  if (!chosen.ok()) return;
  ShowFileFailure(app_.platform(), FileTask::kCreateMailFile,
                  files_.SelectYear(years.KeyAt(chosen.place())));
}

}  // namespace quend
