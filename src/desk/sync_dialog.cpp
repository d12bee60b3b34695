// The dialog "Abgleich mit einem Server": where the calendar and the card index are synced, the
// password for the secret store, when the desk syncs, and the report of the last run.
#include <vector>

#include "desk/desk_sync.h"
#include "desk/sync_command.h"
#include "desk/sync_dialog.h"
#include "platform/ansi_text.h"
#include "platform/codepage.h"
#include "shared/dav_client.h"
#include "shared/file_messages.h"
#include "shared/ini_file.h"
#include "shared/sync_questions.h"

namespace quend {

namespace {

// The labels take only kNoTransfer, so the Tab key passes over them; the controls a user works
// with carry both flags.
constexpr uint32_t kField = kTabStop | kNoTransfer;
// Passed to the server for a new calendar and a new address book alike.
constexpr const char* kNewName = "Quendelhof";

// The labels share the id -1, so none of them can be addressed later; a text that changes, such as
// the hint, needs an id of its own.
ControlTemplate Label(const char* text, int x, int y, int w) {
  return MakeControl(ControlKind::kStatic, -1, text, x, y, w, 9, kNoTransfer);
}

// The last numbers of the server, user and collection fields (512, 256, 1024) are the ones
// SyncCommand passes to ReadString for the same keys, and the 4 of the minutes matches IsDecimal.
// Change them together.
DialogTemplate MakeSyncDialog() {
  DialogTemplate t;
  t.name = kSyncDialogName;
  t.caption = "Quendelhof - Abgleich mit einem Server";
  t.width = 260;
  t.height = 196;
  t.controls = {
      Label("Server:", 6, 8, 44),
      MakeControl(ControlKind::kEdit, kIdAbgServer, "", 52, 6, 202, 12, kField, 512),
      Label("Benutzer:", 6, 24, 44),
      MakeControl(ControlKind::kEdit, kIdAbgBenutzer, "", 52, 22, 90, 12, kField, 256),
      Label("Kennwort:", 6, 40, 44),
      MakeControl(ControlKind::kEdit, kIdAbgKennwort, "", 52, 38, 90, 12, kField | kPassword,
                  256),
      MakeControl(ControlKind::kPushButton, kIdAbgPruefen, "&Verbindung prüfen"_ansi, 150, 37,
                  104, 14, kField),
      MakeControl(ControlKind::kStatic, kIdAbgHinweis, "", 6, 54, 248, 18, kNoTransfer),
      Label("Kalender:", 6, 78, 44),
      MakeControl(ControlKind::kComboBox, kIdAbgKalender, "", 52, 76, 146, 60, kField, 1024),
      MakeControl(ControlKind::kPushButton, kIdAbgKalenderNeu, "&neu anlegen", 202, 75, 52, 14,
                  kField),
      Label("Kartei:", 6, 96, 44),
      MakeControl(ControlKind::kComboBox, kIdAbgKartei, "", 52, 94, 146, 60, kField, 1024),
      MakeControl(ControlKind::kPushButton, kIdAbgKarteiNeu, "n&eu anlegen", 202, 93, 52, 14,
                  kField),
      MakeControl(ControlKind::kCheckBox, kIdAbgStart, "&beim Start abgleichen", 6, 116, 110, 10,
                  kField),
      Label("alle", 124, 117, 16),
      MakeControl(ControlKind::kEdit, kIdAbgMinuten, "", 142, 115, 22, 12, kField, 4),
      Label("Minuten (0: nie)", 168, 117, 86),
      MakeControl(ControlKind::kPushButton, kIdAbgJetzt, "&jetzt abgleichen", 6, 138, 80, 14,
                  kField),
      MakeControl(ControlKind::kPushButton, kIdAbgBericht, "Be&richt…"_ansi, 92, 138, 60, 14,
                  kField),
      MakeControl(ControlKind::kPushButton, kIdSyncSichern, "&Sichern", 72, 172, 52, 15,
                  kField | kDefaultButton),
      MakeControl(ControlKind::kPushButton, kIdAbbruch, "&Abbruch", 136, 172, 52, 15, kField),
  };
  return t;
}

DialogTemplate MakeReportDialog() {
  DialogTemplate t;
  t.name = kSyncReportName;
  t.caption = "Quendelhof - Bericht des letzten Abgleichs";
  t.width = 260;
  t.height = 160;
  ControlTemplate text = MakeControl(ControlKind::kMultiEdit, kIdAbgBerichtText, "", 6, 6, 248,
                                     128, kField | kReadOnly);
  // The field has no label beside it, so it needs a name for screen readers.
  text.accessibleName = "Bericht des letzten Abgleichs";
  t.controls = {
      text,
      MakeControl(ControlKind::kPushButton, kIdOk, "&OK", 104, 140, 52, 15,
                  kField | kDefaultButton),
  };
  return t;
}

// Accepts one to four digits and nothing else, so that std::stoi can neither throw nor overflow on
// the result. "0015" passes and later becomes 15; an empty text, "-5" and "14400" do not.
bool IsDecimal(const std::string& s) {
  if (s.empty() || s.size() > 4) return false;
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

// Cuts spaces and tabs at both ends only. A text of nothing but blanks is used up by the first
// loop and comes back empty.
std::string Trimmed(std::string s) {
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.pop_back();
  size_t i = 0;
  while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
  return s.substr(i);
}

// The list of one kind of collection: what the server named, shown by name and address.
struct Listed {
  std::vector<DavCollection> collections;
  // The format UrlOf takes apart again: "Team" with the URL "/t/" gives "Team </t/>", a collection
  // without a name gives just its URL.
  std::string ItemText(const DavCollection& c) const {
    return c.displayName.empty() ? c.url : c.displayName + " <" + c.url + ">";
  }
  // The URL behind a shown or typed text.
  std::string UrlOf(const std::string& shown) const {
    // The exact comparison comes first because it does not depend on the brackets, which a name or
    // URL could contain itself.
    for (const DavCollection& c : collections)
      if (ItemText(c) == shown) return c.url;
    // Reached for a text not in the list, also when a name lost characters on its way through
    // Windows-1252 and no longer compares equal. The last "<" counts, since a name may hold one
    // too: in "Team </t/>" it is at 5 of 10 characters, so 3 are taken from 6, "/t/". Text without
    // brackets is returned as typed.
    const size_t open = shown.rfind('<');
    if (open != std::string::npos && !shown.empty() && shown.back() == '>')
      return shown.substr(open + 1, shown.size() - open - 2);
    return shown;
  }
};

// The dialog's result is the id given to CloseWindow, which RunSyncDialog evaluates. Server
// answers are kept in homes_, calendars_ and books_ while the window is open; nothing reaches
// quend.ini before Store.
class SyncDialog : public Dialog {
 public:
  SyncDialog(Application& app, DeskSync& sync)
      : Dialog(app.platform(), SyncDialogTemplate(), app.MainWindow()), app_(app), sync_(sync) {
    // Loaded here because SetupWindow fills the controls from it and Store later compares the
    // account with it.
    shown_ = LoadSyncSettings(app.ini());
    OnCommand(kIdAbgPruefen, [this] { Discover(); });
    OnCommand(kIdAbgKalenderNeu, [this] { MakeNew(DavKind::kCalendar); });
    OnCommand(kIdAbgKarteiNeu, [this] { MakeNew(DavKind::kAddressBook); });
    OnCommand(kIdAbgBericht, [this] { ShowSyncReport(app_, sync_, this); });
    // When Store refuses, the window stays open with everything typed, so the user can correct it.
    OnCommand(kIdSyncSichern, [this] {
      if (Store()) CloseWindow(kIdSyncSichern);
    });
    // Stores like "Sichern" but closes with another id. The sync itself is not started here;
    // RunSyncDialog passes the wish on to its caller.
    OnCommand(kIdAbgJetzt, [this] {
      if (Store()) CloseWindow(kIdAbgJetzt);
    });
    OnCommand(kIdAbbruch, [this] { CloseWindow(kIdAbbruch); });
  }

 protected:
  // The settings are UTF-8 and the controls Windows-1252, hence the conversions. The password
  // field is left empty on purpose: Store takes an empty one as "keep what is stored".
  void SetupWindow() override {
    SetText(kIdAbgServer, Utf8ToCp1252(shown_.server));
    SetText(kIdAbgBenutzer, Utf8ToCp1252(shown_.user));
    SetText(kIdAbgKalender, Utf8ToCp1252(shown_.calendarUrl));
    SetText(kIdAbgKartei, Utf8ToCp1252(shown_.bookUrl));
    SetChecked(kIdAbgStart, shown_.atStart);
    SetText(kIdAbgMinuten, std::to_string(shown_.minutes));
    // The missing HTTP client is reported ahead of a missing secret store, because without it no
    // password is of use. Settings can still be stored.
    if (!sync_.http()) {
      SetText(kIdAbgHinweis, "Der Abgleich ist in diesem Programm nicht verfügbar."_ansi);
      Enable(kIdAbgPruefen, false);
      Enable(kIdAbgJetzt, false);
    } else if (sync_.StoreMissing()) {
      SetText(kIdAbgHinweis,
              "Dieser Desktop hat keinen Schlüsselbund: Das Kennwort gilt nur, bis Quendelhof "
              "endet, und wird beim nächsten Start wieder erfragt."_ansi);
    } else {
      SetText(kIdAbgHinweis,
              "Das Kennwort wird im Schlüsselbund des Desktops aufbewahrt. Leer gelassen, "
              "bleibt das gespeicherte."_ansi);
    }
  }

 private:
  // Expects Windows-1252 text. A focus of 0 leaves the focus where it is; otherwise it moves to
  // the faulty field once the message has been shown.
  void Say(const std::string& text, int focus = 0) {
    platform().MessageBox(text, kSyncCaption, MbIcon::kInformation);
    if (focus) Focus(focus);
  }

  // Server and user as typed, checked; false (and said so) when they are no account.
  bool TakeAccount(DavAccount& account) {
    account.server = Cp1252ToUtf8(Trimmed(Text(kIdAbgServer)));
    account.user = Cp1252ToUtf8(Trimmed(Text(kIdAbgBenutzer)));
    if (UrlOrigin(account.server).empty()) {
      Say("Bitte geben Sie die Adresse des Servers mit http:// oder https:// an,\r"
          "zum Beispiel https://kalender.example.org/."_ansi,
          kIdAbgServer);
      return false;
    }
    if (account.user.empty()) {
      Say("Bitte geben Sie den Benutzernamen für den Server an."_ansi, kIdAbgBenutzer);
      return false;
    }
    // Not trimmed, unlike server and user, because blanks can belong to a password.
    account.password = Cp1252ToUtf8(Text(kIdAbgKennwort));
    // The stored password is looked up only when none was typed, and for the server and user now
    // in the fields, not for those the dialog was opened with.
    if (account.password.empty() && !sync_.Password(account.server, account.user, account.password)) {
      Say("Bitte geben Sie das Kennwort für den Server an."_ansi, kIdAbgKennwort);
      return false;
    }
    return true;
  }

  // Asks the server for its homes, then for the collections in each, and offers them in the two
  // lists. Nothing is stored by it.
  void Discover() {
    DavAccount account;
    if (!TakeAccount(account)) return;
    platform().SetCursor(CursorShape::kClock);
    DavClient dav(*sync_.http(), account);
    // Wiped only after the client has been built from the account; the other way round it would
    // log in with zeros.
    account.password.assign(account.password.size(), '\0');
    DavResult r = dav.Discover(homes_);
    // Emptied even if the discovery failed, so that UrlOf cannot match entries of a server asked
    // earlier.
    calendars_.collections.clear();
    books_.collections.clear();
    // A server may offer only one kind. An empty home is skipped without an error, and the closing
    // message then counts 0 for that kind.
    if (r.ok() && !homes_.calendarHome.empty())
      r = dav.ListCollections(homes_.calendarHome, DavKind::kCalendar, calendars_.collections);
    if (r.ok() && !homes_.addressbookHome.empty())
      r = dav.ListCollections(homes_.addressbookHome, DavKind::kAddressBook, books_.collections);
    platform().SetCursor(CursorShape::kArrow);
    // On failure the fields keep their contents, since Fill is not reached.
    if (!r.ok()) {
      Say(DavErrorText(r));
      return;
    }
    Fill(kIdAbgKalender, calendars_);
    Fill(kIdAbgKartei, books_);
    Say(Utf8ToCp1252("Die Verbindung steht: " + std::to_string(calendars_.collections.size()) +
                     " Kalender und " + std::to_string(books_.collections.size()) +
                     " Adressbücher gefunden."));
  }

  void Fill(int id, const Listed& listed) {
    const std::string typed = Text(id);
    std::vector<std::string> items;
    // Built in the order of the collections, so that an index into one serves for the other;
    // MakeNew relies on this when it selects its new entry.
    for (const DavCollection& c : listed.collections) items.push_back(Utf8ToCp1252(listed.ItemText(c)));
    ListFill(id, items);
    // The collection in use stays chosen; else the first the server named.
    int chosen = items.empty() ? -1 : 0;
    for (size_t i = 0; i < listed.collections.size(); ++i)
      if (Utf8ToCp1252(listed.collections[i].url) == typed) chosen = static_cast<int>(i);
    // An empty list leaves chosen at -1, and nothing is selected.
    if (chosen >= 0) ListSelect(id, chosen);
  }

  // Creates a collection on the server at once, before "Sichern"; cancelling the dialog afterwards
  // does not remove it.
  void MakeNew(DavKind kind) {
    DavAccount account;
    if (!TakeAccount(account)) return;
    platform().SetCursor(CursorShape::kClock);
    DavClient dav(*sync_.http(), account);
    account.password.assign(account.password.size(), '\0');
    DavResult r;
    if (homes_.principal.empty()) r = dav.Discover(homes_);
    // Read only after the discovery above, which may have just filled homes_.
    const std::string home =
        kind == DavKind::kCalendar ? homes_.calendarHome : homes_.addressbookHome;
    std::string url;
    // Turns a missing home into an error the user gets to see, and keeps MakeCollection from being
    // called with an empty address.
    if (r.ok() && home.empty()) r.error = DavError::kNoService;
    if (r.ok()) r = dav.MakeCollection(home, kind, kNewName, url);
    Listed& listed = kind == DavKind::kCalendar ? calendars_ : books_;
    // The result is dropped because the collection already exists by then; a failed listing must
    // not be reported as a failed creation.
    if (r.ok()) (void)dav.ListCollections(home, kind, listed.collections);
    platform().SetCursor(CursorShape::kArrow);
    if (!r.ok()) {
      Say(DavErrorText(r));
      return;
    }
    const int id = kind == DavKind::kCalendar ? kIdAbgKalender : kIdAbgKartei;
    Fill(id, listed);
    // Replaces the choice Fill made with the new collection, recognised by the URL that
    // MakeCollection returned. If the list does not hold it, the choice of Fill stands.
    for (size_t i = 0; i < listed.collections.size(); ++i)
      if (listed.collections[i].url == url) ListSelect(id, static_cast<int>(i));
  }

  // Checks everything typed, then stores it: quend.ini in one replacement, the password in the
  // secret store (or for this run). False, with nothing changed, when something is wrong.
  bool Store() {
    SyncSettings s;
    s.server = Cp1252ToUtf8(Trimmed(Text(kIdAbgServer)));
    s.user = Cp1252ToUtf8(Trimmed(Text(kIdAbgBenutzer)));
    // The field may show name and address together; only the URL goes into the settings.
    s.calendarUrl = Trimmed(calendars_.UrlOf(Cp1252ToUtf8(Text(kIdAbgKalender))));
    s.bookUrl = Trimmed(books_.UrlOf(Cp1252ToUtf8(Text(kIdAbgKartei))));
    s.atStart = Checked(kIdAbgStart);
    const std::string minutes = Trimmed(Text(kIdAbgMinuten));
    const std::string password = Cp1252ToUtf8(Text(kIdAbgKennwort));
    // Four empty fields are a valid input that turns the sync off, so the account checks are left
    // out. The minutes are checked all the same.
    const bool none = s.server.empty() && s.user.empty() && s.calendarUrl.empty() &&
                      s.bookUrl.empty();
    if (!none) {
      if (UrlOrigin(s.server).empty()) {
        Say("Bitte geben Sie die Adresse des Servers mit http:// oder https:// an,\r"
            "zum Beispiel https://kalender.example.org/."_ansi,
            kIdAbgServer);
        return false;
      }
      if (s.user.empty()) {
        Say("Bitte geben Sie den Benutzernamen für den Server an."_ansi, kIdAbgBenutzer);
        return false;
      }
      if (s.calendarUrl.empty() && s.bookUrl.empty()) {
        Say("Bitte wählen Sie einen Kalender oder ein Adressbuch des Servers;\r"
            "„Verbindung prüfen“ listet sie."_ansi,
            kIdAbgKalender);
        return false;
      }
      // The password goes only to the server's own address.
      const std::string origin = UrlOrigin(s.server);
      // An empty URL is passed over, since one book is enough. The id travels with its URL so that
      // the focus lands on the field that is wrong.
      for (const auto& [url, id] : {std::pair{s.calendarUrl, int{kIdAbgKalender}},
                                    std::pair{s.bookUrl, int{kIdAbgKartei}}}) {
        if (!url.empty() && UrlOrigin(url) != origin) {
          Say("Kalender und Adressbuch müssen auf dem angegebenen Server liegen:\r"
              "Bitte wählen Sie sie aus der Liste."_ansi,
              id);
          return false;
        }
      }
    }
    // The order matters: std::stoi runs only on text that IsDecimal has accepted.
    if (!IsDecimal(minutes) || std::stoi(minutes) > kSyncMaxMinutes) {
      Say("Bitte geben Sie bei „alle … Minuten“ eine Zahl von 0 bis 1440 an (0: nie)."_ansi,
          kIdAbgMinuten);
      return false;
    }
    s.minutes = std::stoi(minutes);
    // Written before the password is handled, so a failed write of quend.ini leaves the secret
    // store as it was.
    if (ShowFileFailure(platform(), FileTask::kSaveSettings, StoreSyncSettings(app_.ini(), s)))
      return false;
    if (!password.empty()) {
      SecretStore* store = sync_.secrets();
      // With a new password for another account, the entry of the former one is removed instead of
      // being left behind. An empty former server means there was none.
      if (store && (s.server != shown_.server || s.user != shown_.user) &&
          !shown_.server.empty())
        (void)store->Forget(shown_.server, shown_.user);
      // Without a store, or when saving fails, the password is kept in memory. The message is left
      // out when StoreMissing is true, as the hint from SetupWindow has said it already. Store
      // still succeeds, because the settings are written.
      if (!store || !store->Save(s.server, s.user, password)) {
        sync_.KeepForThisRun(s.server, s.user, password);
        if (store && !sync_.StoreMissing())
          Say("Das Kennwort lässt sich nicht im Schlüsselbund des Desktops speichern:\r"
              "Es gilt nur, bis Quendelhof endet."_ansi);
      }
    }
    return true;
  }

  Application& app_;
  DeskSync& sync_;
  // The settings as they were when the dialog opened; Store does not update them.
  SyncSettings shown_;
  DavHomes homes_;
  Listed calendars_, books_;
};

}  // namespace

// Built on the first call and kept until the program ends, so the returned reference stays valid.
const DialogTemplate& SyncDialogTemplate() {
  static const DialogTemplate t = MakeSyncDialog();
  return t;
}

const DialogTemplate& SyncReportTemplate() {
  static const DialogTemplate t = MakeReportDialog();
  return t;
}

void ShowSyncReport(Application& app, const DeskSync& sync, Dialog* owner) {
  std::string report = sync.Report(app.ProgramDir());
  if (report.empty()) report = "Es wurde noch nicht abgeglichen."_ansi;
  // Puts a carriage return before each line feed for the text field: "a\nb" becomes "a\r\nb". The
  // report therefore has to hold bare line feeds, as RunSyncBooks writes them.
  std::string shown;
  for (char c : report) {
    if (c == '\n') shown += '\r';
    shown += c;
  }
  // Keeps the text until SetupWindow puts it into the field. Without an owner the main window
  // takes that place.
  class ReportDialog : public Dialog {
   public:
    ReportDialog(Platform& p, Dialog* owner, std::string text)
        : Dialog(p, SyncReportTemplate(), owner), text_(std::move(text)) {
      OnCommand(kIdOk, [this] { CloseWindow(kIdOk); });
    }

   protected:
    void SetupWindow() override { SetText(kIdAbgBerichtText, text_); }

   private:
    std::string text_;
  } dialog(app.platform(), owner ? owner : app.MainWindow(), shown);
  RunModal(dialog);
}

// True only when the dialog was closed with "jetzt abgleichen" and its settings were stored; the
// caller then has to run the sync.
bool RunSyncDialog(Application& app, DeskSync& sync) {
  SyncDialog dialog(app, sync);
  const int result = RunModal(dialog);
  // Read again after every outcome, so that a changed interval applies without a restart; after
  // "Abbruch" the dialog has left the file unchanged.
  sync.ReadInterval(app.ini());
  return result == kIdAbgJetzt;
}

}  // namespace quend
