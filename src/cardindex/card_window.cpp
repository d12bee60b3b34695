#include "cardindex/card_window.h"

#include "cardindex/card_exchange_dialogs.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "cardindex/address_text.h"
#include "cardindex/card_list_print.h"
#include "cardindex/card_note_dialog.h"
#include "cardindex/card_operations.h"
#include "cardindex/card_printout.h"
#include "platform/ansi_text.h"
#include "shared/date_time.h"
#include "shared/file_messages.h"
#include "shared/input_correction.h"
#include "shared/text_ops.h"

namespace quend {

namespace {

constexpr const char* kCardCaption = "Kartei";
constexpr const char* kConfirmText =
    "Änderungen am Datensatz wurden vorgenommen.\r\rSpeichern ?"_ansi;
constexpr const char* kConfirmCaption = "Kartei - Bestätigung"_ansi;
constexpr const char* kNeedNameOnQuestion =
    "Ein Eintrag für Institut oder Name ist mindestens erforderlich."_ansi;
constexpr const char* kNeedNameOnSave = "Institut bzw. Name ist mindestens erforderlich";
constexpr const char* kCopied = "\rEintrag wurde kopiert.\rSie sehen die Kopie.";
constexpr const char* kDeleteQuestion = "Möchten Sie den Eintrag wirklich löschen ?"_ansi;

// The 31 texts, compared exactly.
bool SameTexts(const CardRecord& a, const CardRecord& b) {
  // inUse and noteNumber are made equal on a copy, so that the comparison of the whole record
  // turns on the texts alone. A changed note therefore does not show here; ConfirmChanges looks at
  // the note's state separately.
  CardRecord x = a;
  x.inUse = b.inUse;
  x.noteNumber = b.noteNumber;
  return x == b;
}

// Picks the controls of a page template that get a Command handler. The letter buttons must keep
// consecutive ids, since Command turns an id into a letter by its distance from
// kIdCardFirstLetter.
bool IsButton(int id) {
  switch (id) {
    case kIdCardSichern:
    case kIdCardAbbruch:
    case kIdCardNeu:
    case kIdCardKopie:
    case kIdCardLoeschen:
    case kIdCardVor:
    case kIdCardZurueck:
    case kIdCardSeite2:
    case kIdCardSeite1:
    case kIdCardBemerkung:
    case kIdCardAdresse:
    case kIdCardDrucken:
      return true;
    default:
      return id >= kIdCardFirstLetter && id <= kIdCardLastLetter;
  }
}

}  // namespace

CardWindow::CardWindow(Application& app, CardFile& cards, CardRequests& requests)
    : app_(app),
      cards_(cards),
      requests_(requests),
      pages_(app.platform(), kCardPages),
      pagePair_(
          app, pages_, CardPageKind::kCard, &lists_, kIdInstitution1,
          [this] { return CounterText(); }, [this](int, Dialog& d) { BindPage(d); }),
      form_(app, cards) {
  pages_.OnConfirmClose(
      [this](int) { return closeConfirmed_ || ConfirmChanges() != ConfirmResult::kCancel; });
  pages_.OnClosed([this] { Closed(); });
}

CardWindow::~CardWindow() = default;

void CardWindow::BindPage(Dialog& d) {
  for (const ControlTemplate& c : d.Template().controls) {
    if (IsButton(c.id)) d.OnCommand(c.id, [this, id = c.id] { Command(id); });
    if (c.kind == ControlKind::kEdit || c.kind == ControlKind::kComboBox)
      d.OnNotify(c.id, Notify::kChanged, [this] { pages_.Touched(); });
  }
  d.OnKey([this](int key, uint32_t mods) {
    if (key != 'L' || (mods & (kModShift | kModControl | kModAlt)) != kModControl) return false;
    PrintAddressList();
    return true;
  });
  d.OnSysCommand(kSysCardExport, [this] { ExportFromWindow(); });
  d.OnSysCommand(kSysCardImport, [this] { ImportFromWindow(); });
}

void CardWindow::PrintAddressList() {
  std::vector<CardRecord> cards;
  std::vector<int> positions = hits_.hitMode ? hits_.positions : std::vector<int>();
  if (!hits_.hitMode)
    for (int p = 1; p <= cards_.EntryCount(); ++p) positions.push_back(p);
  for (int p : positions) {
    CardRecord card;
    if (cards_.ReadCard(p, card) == CardStatus::kFound) cards.push_back(card);
  }
  const DateParts t = SplitDateText(TodayText(app_.platform().clock()).view());
  char stand[16];
  std::snprintf(stand, sizeof stand, "%02d.%02d.%04d", t.day, t.month, t.year);
  std::unique_ptr<LayoutPrintout> printout = AddressList(
      cards, hits_.hitMode ? "Adressliste - Suchergebnis" : "Adressliste", stand);
  PrintLayout(app_, Front(), *printout);
}

void CardWindow::ExportFromWindow() {
  RunCardExport(app_, cards_, hits_.hitMode ? &hits_.positions : nullptr, Front());
}

void CardWindow::ImportFromWindow() {
  Abbruch();
  if (IsOpen()) return;
  RunCardImport(app_, cards_, app_.MainWindow());
}

// The parent for a dialog is page 2 while it is shown, otherwise page 1 unless it is closed,
// otherwise the main window.
Dialog* CardWindow::Front() {
  if (pages_.State(kCardPage2) == kPageShown) return &Page(kCardPage2);
  if (pages_.State(kCardPage1) != kPageClosed) return &Page(kCardPage1);
  return app_.MainWindow();
}

int CardWindow::OpenCardWindow(int position, const CardRecord& card) {
  if (listShown_) return -1;
  if (form_.IsOpen()) {
    form_.Activate();
    return kCardWindowOpen;
  }
  if (IsOpen()) {
    if (int shown = pages_.Shown(); shown >= 0) Page(shown).Activate();
    return kCardWindowOpen;
  }
  shownCard_ = card;
  shownPosition_ = position;
  pagePair_.Make(kCardPage1);
  ShowCard();
  if (!pages_.Open(kCardPage1)) return -1;
  Page(kCardPage1).AppendSystemMenu(CardExchangeMenuEntries());
  Page(kCardPage1).Activate();
  return 0;
}

int CardWindow::OpenSearchForm() {
  if (listShown_) return -1;
  if (IsOpen()) {
    // The window is known to be open here, so this call returns before it uses the position or the
    // card.
    OpenCardWindow(0, shownCard_);  // to the front
    return kCardWindowOpen;
  }
  CardRecord criteria;
  cards_.BlankCard(criteria);
  criteria.land = "";
  return form_.Open(criteria) ? 0 : -1;
}

bool CardWindow::CloseRequest() {
  if (form_.IsOpen()) return form_.CloseRequest();
  return pages_.CloseRequest();
}

void CardWindow::ShowCard() {
  lists_.Load(app_.ini());
  note_.Show(shownCard_.noteNumber);
  closeConfirmed_ = false;
  pagePair_.Show(shownCard_);
  pagePair_.ShowCounter();
  pages_.Touched();
}

std::string CardWindow::CounterText() const {
  return PadNumber('0', static_cast<uint16_t>(shownPosition_)) + " / " +
         PadNumber('0', static_cast<uint16_t>(cards_.EntryCount()));
}

CardRecord CardWindow::ReadWindow() {
  CardRecord r = pagePair_.Read();
  r.noteNumber = note_.number;
  r.inUse = shownCard_.inUse;
  return r;
}

bool CardWindow::StoreCard(int position, CardRecord& card, int* storedAt) {
  // SaveCard shows its own failures.
  CardStatus s = SaveCard(app_, cards_, position, card, &note_, storedAt);
  if (s == CardStatus::kNoEntry && position != 0)
    s = SaveCard(app_, cards_, 0, card, &note_, storedAt);
  if (s != CardStatus::kFound) return false;
  note_.Stored(card.noteNumber);
  return true;
}

bool CardWindow::HasUnsavedInput() {
  if (pages_.State(kCardPage1) == kPageClosed) return false;
  return !SameTexts(ReadWindow(), shownCard_) || note_.state == NoteState::kEdited;
}

void CardWindow::ReloadAfterSync() {
  hits_.End();
  if (pages_.State(kCardPage1) == kPageClosed) return;
  CardRecord card;
  if (shownPosition_ > 0 && cards_.ReadCard(shownPosition_, card) == CardStatus::kFound &&
      card.inUse) {
    shownCard_ = card;
    ShowCard();
  } else {
    ShowBlankCard();
  }
}

ConfirmResult CardWindow::ConfirmChanges() {
  Platform& p = app_.platform();
  editCard_ = ReadWindow();
  if (SameTexts(editCard_, shownCard_) && note_.state != NoteState::kEdited)
    return ConfirmResult::kNotSaved;
  pages_.Show(kCardPage1);
  // Nobody answers while the program is being ended: the card is stored when it passes the
  // checks that need no answer; otherwise nothing of it is.
  int answer = p.TerminationRequested() ? kIdYes
                                        : p.MessageBox(kConfirmText, kConfirmCaption, MbIcon::kStop,
                                                       MbButtons::kYesNoCancel);
  editCard_.inUse = shownCard_.inUse;
  if (answer == kIdNo) return ConfirmResult::kNotSaved;
  if (answer != kIdYes) return ConfirmResult::kCancel;
  if (editCard_.institution1.empty() && editCard_.name.empty()) {
    p.MessageBox(kNeedNameOnQuestion, kCardCaption, MbIcon::kStop);
    return ConfirmResult::kCancel;
  }
  // A card that could not be stored stays on the screen as typed.
  int storedAt = 0;
  if (!StoreCard(shownPosition_, editCard_, &storedAt)) return ConfirmResult::kCancel;
  // The index is sorted again: the hit positions are stale.
  hits_.End();
  // The window now shows a stored card: asked again (the desk asks its windows, then the card
  // index), it has nothing to save, and a later save writes this card, not a second new one.
  shownCard_ = editCard_;
  shownPosition_ = storedAt;
  pagePair_.Page2Record().noteNumber = shownCard_.noteNumber;
  if (pages_.State(kCardPage1) != kPageClosed) {
    Page(kCardPage1).SetText(kIdCardCounter, CounterText());
    // A four-digit year was stored short.
    if (Page(kCardPage1).Text(kIdGeb) != shownCard_.geb.view())
      Page(kCardPage1).SetText(kIdGeb, shownCard_.geb.view());
  }
  if (pages_.State(kCardPage2) != kPageClosed &&
      Page(kCardPage2).Text(kIdGeb + kIdCardPage2Offset) != shownCard_.geb.view())
    Page(kCardPage2).SetText(kIdGeb + kIdCardPage2Offset, shownCard_.geb.view());
  pagePair_.Page2Record().geb = shownCard_.geb;
  return ConfirmResult::kSaved;
}

void CardWindow::Command(int id) {
  pages_.Touched();
  switch (id) {
    case kIdCardSichern:
      Sichern();
      break;
    case kIdCardAbbruch:
      Abbruch();
      break;
    case kIdCardNeu:
      Neu();
      break;
    case kIdCardVor:
      Browse(+1);
      break;
    case kIdCardZurueck:
      Browse(-1);
      break;
    case kIdCardKopie:
      Kopie();
      break;
    case kIdCardLoeschen:
      Loeschen();
      break;
    case kIdCardSeite2:
      // The note's number goes with the card to page 2: "Markierung" shows it.
      pagePair_.Page2Record().noteNumber = note_.number;
      pagePair_.OpenPage2();
      break;
    case kIdCardSeite1:
      pagePair_.BackToPage1();
      break;
    case kIdCardBemerkung:
      Bemerkung();
      break;
    case kIdCardAdresse:
      Adresse();
      break;
    case kIdCardDrucken:
      Drucken();
      break;
    default:
      if (id >= kIdCardFirstLetter && id <= kIdCardLastLetter) Letter(id - kIdCardFirstLetter);
      break;
  }
}

bool CardWindow::CheckBirthDate(CardRecord& card) {
  const std::string typed = card.geb.str();
  DateInput text(typed);
  int result = 0;
  // A birth year is often written with its century: that is no error to be corrected.
  if (!TakeFourDigitYear(text, app_.platform().clock()))
    CheckDate(app_.platform(), Front(), text, result);
  if (result == -1) return false;
  card.geb = text.view();
  // The field shows what is stored: the correction, or the date of a keyword.
  if (text.view() != typed) Page(kCardPage1).SetText(kIdGeb, text.view());
  return true;
}

// Called once the card is stored, so values from a refused save do not enter the pick lists. Each
// list reports its own result, and a failure in one does not keep the next from being tried.
void CardWindow::RememberPickValues(const CardRecord& card) {
  Platform& p = app_.platform();
  ShowFileFailure(p, FileTask::kSaveSettings, lists_.anrede.Remember(app_.ini(), card.anrede));
  ShowFileFailure(p, FileTask::kSaveSettings, lists_.titel.Remember(app_.ini(), card.titel));
  ShowFileFailure(p, FileTask::kSaveSettings, lists_.land.Remember(app_.ini(), card.land));
}

void CardWindow::Sichern() {
  hits_.End();
  // The window is read into the scratch card: until the card is stored, ShownCard stays the
  // reference of the save question, so that a refused save loses nothing on leaving.
  editCard_ = ReadWindow();
  // An empty birth date is allowed and skips the check.
  if (!editCard_.geb.empty() && !CheckBirthDate(editCard_)) return;
  if (editCard_.institution1.empty() && editCard_.name.empty()) {
    app_.platform().MessageBox(kNeedNameOnSave, kCardCaption, MbIcon::kStop);
    return;
  }
  if (!StoreCard(shownPosition_, editCard_)) return;
  // Only a stored card answers a request. The address goes first; the birthday notice waits
  // until the requester has taken it.
  ExchangeRecord& record = app_.exchange();
  if (requests_.Pending()) {
    requests_.SendAddress(record, editCard_);
    requests_.pendingRequester = kRequestAnswered;
  }
  requests_.PostBirthday(record, editCard_);
  RememberPickValues(editCard_);
  // A new card was saved from position 0, which names no entry to read back, so the window goes to
  // position 1.
  if (shownPosition_ == 0) shownPosition_ = 1;
  if (cards_.ReadCard(shownPosition_, shownCard_) != CardStatus::kFound) {
    CloseConfirmed();
    return;
  }
  // The card that now stands at the position, which after the sort need not be the one saved.
  ShowCard();
  // The mark set above is still there after ShowCard. Closing must wait until here, because Closed
  // sets pendingRequester back to 0.
  if (requests_.pendingRequester == kRequestAnswered) CloseConfirmed();
}

void CardWindow::CloseConfirmed() {
  closeConfirmed_ = true;
  pages_.CloseRequest();
  // If the window is still open, the flag is taken back; left set, it would let a later close drop
  // changes without asking.
  if (IsOpen()) closeConfirmed_ = false;
}

void CardWindow::Closed() {
  // A request still waiting is taken up again on a later tick.
  requests_.pendingRequester = 0;
  hits_.End();
  closeConfirmed_ = false;
  navigationBusy_ = false;
}

void CardWindow::Abbruch() {
  // The closing forgets the requester; only the request this window served ends with it.
  const uint16_t requester = requests_.pendingRequester;
  if (ConfirmChanges() == ConfirmResult::kCancel) return;
  CloseConfirmed();
  if (!IsOpen()) requests_.DropRequest(app_.exchange(), requester);
}

void CardWindow::ShowBlankCard() {
  const ExchangeRecord& record = app_.exchange();
  // The exchange record fills the new card only while a request is pending and the record is
  // addressed to the card index; otherwise the card starts without it.
  const bool carries = requests_.Pending() && record.addressee == kExchangeCardIndex;
  cards_.BlankCard(shownCard_, carries ? &record : nullptr);
  shownPosition_ = 0;
  ShowCard();
}

void CardWindow::Neu() {
  if (ConfirmChanges() == ConfirmResult::kCancel) return;
  ShowBlankCard();
  Page(kCardPage1).Focus(kIdInstitution1);
}

bool CardWindow::ShowFoundFrom(int position, int direction) {
  // From 5 with direction -1, where 5 and 4 are deleted, it reads 5, 4 and 3 and shows 3.
  // Downwards the loop ends at 0, upwards at the first position that reads as neither found nor
  // deleted. The card is read into a local, so shownCard_ is unchanged when nothing is found.
  for (int p = position; p > 0; p += direction) {
    CardRecord card;
    CardStatus s = cards_.ReadCard(p, card);
    if (s == CardStatus::kDeleted) continue;
    if (s != CardStatus::kFound) return false;
    shownCard_ = card;
    shownPosition_ = p;
    ShowCard();
    return true;
  }
  return false;
}

void CardWindow::Browse(int direction) {
  // A further press that arrives before this one is finished, for instance while the save question
  // is up, is ignored.
  if (navigationBusy_) return;
  navigationBusy_ = true;
  int p = shownPosition_;
  for (;;) {
    // The hits are stepped from the shown position itself, also from a new card at 0.
    const int next = hits_.hitMode ? hits_.NextHit(p + direction, direction)
                                   : (direction > 0 ? p + 1 : std::max(p - 1, 0));
    // A step can lead nowhere: from 0 backwards, max(0 - 1, 0) is 0 again. If such a position
    // reads as deleted, going round once more would never end, so it falls through to the beep.
    const bool same = next == p;
    p = next;
    CardStatus s = cards_.ReadCard(p, editCard_);
    if (s == CardStatus::kDeleted && !same) continue;
    if (s != CardStatus::kFound) {
      app_.platform().Beep();
      break;
    }
    ConfirmResult r = ConfirmChanges();
    if (r == ConfirmResult::kCancel) break;
    if (r == ConfirmResult::kNotSaved) {
      shownPosition_ = p;
      // Read a second time because ConfirmChanges has put the window's contents into editCard_,
      // where the first read went.
      cards_.ReadCard(p, shownCard_);
      ShowCard();
      break;
    }
    // The save sorted the index again: the card at p now, passing deleted cards.
    if (!ShowFoundFrom(p, direction) && !ShowFoundFrom(p - direction, -direction)) ShowBlankCard();
    break;
  }
  navigationBusy_ = false;
}

void CardWindow::Letter(int k) {
  // Asked first: a save sorts the index again, which moves the card the letter is to find.
  if (ConfirmChanges() == ConfirmResult::kCancel) return;
  const unsigned char letter = static_cast<unsigned char>('A' + k);
  int p = 1;
  for (;; ++p) {
    CardRecord summary;
    CardStatus s = cards_.ReadCardSummary(p, summary);
    if (s == CardStatus::kDeleted) continue;
    if (s != CardStatus::kFound) break;
    std::string_view text =
        summary.name.empty() ? summary.institution1.view() : summary.name.view();
    // Stops at the first card whose first byte is not below the letter, so for k = 10, which is
    // 'K', a name with L is taken when none begins with K. The bytes are compared unsigned: an
    // umlaut lies above 'Z' and counts as later, where a signed char would make it negative and
    // the card would be passed over.
    if (!text.empty() && static_cast<unsigned char>(text[0]) >= letter) break;
  }
  const int count = cards_.EntryCount();
  // With no match p has run past the last entry and is set back to it. In an empty index this
  // gives 0, ShowFoundFrom finds nothing and a blank card is shown.
  if (p >= count) p = count;
  // A deleted last card is passed as browsing passes it.
  if (!ShowFoundFrom(p, -1)) ShowBlankCard();
}

void CardWindow::Kopie() {
  hits_.End();
  if (ConfirmChanges() == ConfirmResult::kCancel) return;
  shownPosition_ = 0;
  note_.Show(0);
  pagePair_.Page2Record().noteNumber = 0;
  app_.platform().MessageBox(kCopied, kCardCaption, MbIcon::kInformation);
}

void CardWindow::Loeschen() {
  Platform& p = app_.platform();
  if (p.MessageBox(kDeleteQuestion, kCardCaption, MbIcon::kStop, MbButtons::kYesNo, kIdNo) !=
      kIdYes)
    return;
  // A deleted hit would keep "Vor" and "Zurück" on it for ever.
  hits_.End();
  const int at = shownPosition_;
  // A card at position 0 is not in the file, so there is nothing to remove. On a write error the
  // card stays on the screen.
  if (at != 0 && RemoveCard(app_, cards_, at) == CardStatus::kWriteError) return;
  // The next card in use is preferred, then the one before: after deleting 7 it looks from 8
  // upwards, then from 6 downwards.
  if (at == 0 || (!ShowFoundFrom(at + 1, +1) && !ShowFoundFrom(at - 1, -1))) ShowBlankCard();
}

void CardWindow::Bemerkung() {
  RunCardNoteDialog(app_.platform(), &Page(kCardPage2), cards_.notes(), note_);
  pagePair_.Page2Record().noteNumber = note_.number;
  Page(kCardPage2).SetChecked(kIdCardMarkierung, note_.number != 0);
}

// The address text and the printout take the card as its fields stand, saved or not.
void CardWindow::Adresse() {
  editCard_ = ReadWindow();
  ShowAddressText(app_.platform(), &Page(kCardPage1), editCard_);
}

void CardWindow::Drucken() {
  editCard_ = ReadWindow();
  // print.tmp goes where geb.tmp goes: the working directory the card file was given.
  const std::string birthdays = cards_.BirthdayPath();
  const std::string printDir = birthdays.substr(0, birthdays.rfind('/') + 1);
  // A failure is told there.
  (void)PrintCard(app_, &Page(kCardPage1), editCard_, cards_.notes(), note_, printDir);
}

}  // namespace quend
