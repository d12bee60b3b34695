/*
 * Plays the window system, the printer and the notification service in memory, so that a test can
 * drive dialogs and look at the result. A dialog gets a ScriptedPeer that holds its control
 * values. A modal one runs its queued script inside RunModal and is closed after it, while a
 * modeless one joins the platform's list of open windows, where timer ticks and the termination's
 * close request find it. ScriptedDialog turns a test's actions into the dispatch calls of the
 * dialog. Peers share activation, mouse capture and owner relations through the platform, so the
 * order of steps when a window ends matters.
 */
#include "support/scripted_platform.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>

namespace quend::test {

// timegm carries fields that are out of range into the next larger ones, and gmtime_r reads the
// result back with its weekday. Set(1996, 2, 30) thus becomes 1 March 1996 with weekday 5, a
// Friday (0 is Sunday).
void ScriptedClock::Set(int year, int month, int day, int hour, int minute, int second) {
  std::tm tm{};
  tm.tm_year = year - 1900;
  tm.tm_mon = month - 1;
  tm.tm_mday = day;
  tm.tm_hour = hour;
  tm.tm_min = minute;
  tm.tm_sec = second;
  time_t t = timegm(&tm);
  gmtime_r(&t, &tm);
  now_ = {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour,
          tm.tm_min,         tm.tm_sec,     tm.tm_wday};
}

// The seconds may leave 0 to 59 here because Set carries them: 12:00:50 advanced by 20 is passed
// on as second 70 and becomes 12:01:10. A negative number goes back in the same way.
void ScriptedClock::AdvanceSeconds(long seconds) {
  Set(now_.year, now_.month, now_.day, now_.hour, now_.minute,
      static_cast<int>(now_.second + seconds));
}

std::vector<std::string> RecordingCanvas::Texts() const {
  std::vector<std::string> out;
  for (const auto& op : ops)
    if (op.kind == CanvasOp::Kind::kText) out.push_back(op.text);
  return out;
}

void RecordingCanvas::SetFont(const Font& font) {
  // Kept besides being recorded: later Text calls store this font with their text, and TextHeight
  // answers from it.
  font_ = font;
  CanvasOp op;
  op.kind = CanvasOp::Kind::kFont;
  op.font = font;
  ops.push_back(op);
}

void RecordingCanvas::SetTextColors(Color text, std::optional<Color> background) {
  CanvasOp op;
  op.kind = CanvasOp::Kind::kTextColors;
  op.color = text;
  // Tells a text without a background from one whose background happens to equal the default
  // colour; op.background means something just when this is set.
  op.opaque = background.has_value();
  if (background) op.background = *background;
  ops.push_back(op);
}

void RecordingCanvas::Text(int x, int y, std::string_view text) {
  CanvasOp op;
  op.kind = CanvasOp::Kind::kText;
  op.x = x;
  op.y = y;
  op.text = std::string(text);
  op.font = font_;
  ops.push_back(op);
}

void RecordingCanvas::Fill(const Rect& r, Color color) {
  CanvasOp op;
  op.kind = CanvasOp::Kind::kFill;
  op.rect = r;
  op.color = color;
  ops.push_back(op);
}

bool RecordingCanvas::Picture(int x, int y, std::string_view name) {
  // A missing picture leaves no trace in ops, so a recorded kPicture was reported to the caller as
  // drawn.
  if (missingPictures.count(std::string(name))) return false;
  CanvasOp op;
  op.kind = CanvasOp::Kind::kPicture;
  op.x = x;
  op.y = y;
  op.text = std::string(name);
  ops.push_back(op);
  return true;
}

bool RecordingCanvas::Pattern(const Rect& r, std::string_view name) {
  if (missingPictures.count(std::string(name))) return false;
  CanvasOp op;
  op.kind = CanvasOp::Kind::kPattern;
  op.rect = r;
  op.text = std::string(name);
  ops.push_back(op);
  return true;
}

// With lineHeight 10, texts at y 0 and y 25 land in rows 0 and 2, and row 1 stays empty. Texts in
// one row are joined in the order they were drawn, not by their x, with nothing between them. A
// page that does not exist gives no lines.
std::vector<std::string> PrintedDocument::Lines(size_t page) const {
  std::vector<std::string> lines;
  if (page >= pages.size() || lineHeight <= 0) return lines;
  for (const auto& op : pages[page]) {
    // A negative y is left out before the division, which would put -5 into row 0 and turn -25
    // into a huge index.
    if (op.kind != CanvasOp::Kind::kText || op.y < 0) continue;
    size_t row = static_cast<size_t>(op.y / lineHeight);
    if (lines.size() <= row) lines.resize(row + 1);
    lines[row] += op.text;
  }
  return lines;
}

namespace {

// Prints like the real printer, onto recording canvases, with the answers of the test.
class ScriptedPrinter : public Printer {
 public:
  explicit ScriptedPrinter(ScriptedPlatform& platform) : platform_(platform) {
    ++platform_.printersAlive;
  }
  ~ScriptedPrinter() override { --platform_.printersAlive; }

  PrintResult Print(Dialog* parent, Printout& printout) override {
    // A copy, so one run keeps the same answers even if the printout's callbacks change
    // platform_.printing meanwhile.
    const ScriptedPrinting cfg = platform_.printing;
    PrintedDocument doc;
    doc.title = printout.Title();
    doc.parent = parent;
    doc.lineHeight = cfg.textHeight;
    RecordingCanvas canvas(cfg.page, cfg.textHeight);
    // The printout gets the canvas and page size before it is asked for its page count, which may
    // depend on them.
    printout.SetPrintParams(canvas, cfg.page);
    doc.offeredPages = printout.PageCount();
    doc.result = Run(cfg, printout, canvas, doc);
    // Recorded before the failure message is shown, and for cancelled and failed runs too. From
    // here on doc is moved from, so the result is read from the list.
    platform_.printed.push_back(std::move(doc));
    if (platform_.printed.back().result == PrintResult::kFailed)
      platform_.MessageBox(kPrintFailedText, kPrintFailedCaption, MbIcon::kStop);
    return platform_.printed.back().result;
  }

  bool Setup(Dialog*) override {
    ++platform_.printerSetups;
    return platform_.printing.confirm;
  }

 private:
  // Gives the answer of the print dialog, then prints the chosen range. Pages are gathered in doc,
  // and those finished before an abort stay there.
  static PrintResult Run(const ScriptedPrinting& cfg, Printout& printout, RecordingCanvas& canvas,
                         PrintedDocument& doc) {
    if (!cfg.confirm) return PrintResult::kCancelled;
    printout.SetPrintParams(canvas, cfg.page);
    bool failed = false, inPage = false;
    // Called as a page is about to be printed. It files the drawing of the page before, so the
    // last page is still on the canvas when the run is over and is filed after it. With
    // abortBeforePage 3, page 1 is filed as page 2 starts, page 3 is refused, and page 2 is filed
    // at the end: two pages and kCancelled.
    auto startPage = [&](int page) {
      if (cfg.fail) {
        failed = true;
        return false;
      }
      if (cfg.abortBeforePage > 0 && page >= cfg.abortBeforePage) return false;
      if (inPage) doc.pages.push_back(std::move(canvas.ops));
      canvas.ops.clear();  // what silent pages left
      inPage = true;
      return true;
    };
    int drawn =
        RunPrintPages(printout, canvas, cfg.fromPage > 0 ? cfg.fromPage : 1, cfg.toPage, startPage);
    if (inPage) doc.pages.push_back(std::move(canvas.ops));
    // Asked before the page count, because a printer that cannot start also stops the run by a
    // false from startPage and must not pass for a cancel.
    if (failed) return PrintResult::kFailed;
    return drawn < 0 ? PrintResult::kCancelled : PrintResult::kPrinted;
  }

  ScriptedPlatform& platform_;
};

}  // namespace

// One control's state.
struct ControlState {
  std::string text;
  bool checked = false;
  bool enabled = true;
  std::vector<std::string> items;
  // An index into items, or -1 when nothing is selected.
  int selection = -1;
};

// The window behind one Dialog, held as plain values. shown_ is set just for a modeless window
// that is in the platform's open list; ended_ is set once and never cleared, and guards End and
// OwnerGone against running twice.
class ScriptedPeer : public DialogPeer {
 public:
  ScriptedPeer(ScriptedPlatform& platform, Dialog& dialog) : platform_(platform), dialog_(dialog) {
    for (const auto& c : dialog.Template().controls) {
      ControlState s;
      // Edit fields and combo boxes start empty; the template's text is taken over for the other
      // kinds.
      if (c.kind != ControlKind::kEdit && c.kind != ControlKind::kMultiEdit &&
          c.kind != ControlKind::kComboBox)
        s.text = c.text;
      s.enabled = !(c.style & kDisabled);
      controls_[c.id] = s;
    }
    if (const MenuTemplate* m = dialog.Menu()) CollectMenu(m->popups, menu_);
  }
  // Covers a modeless window destroyed without End. After End shown_ is false, and what is left is
  // LetGo, which does nothing when this window holds neither capture nor activation.
  ~ScriptedPeer() override {
    if (shown_) platform_.WindowGone(dialog_);
    LetGo();
    if (shown_) platform_.PeerClosed(this);
  }

  Dialog& dialog() { return dialog_; }
  bool ended() const { return ended_; }
  // The window a modal dialog belongs to while its loop runs: its parent, when that was open
  // as the loop began.
  const Dialog* owner() const { return owner_; }
  const std::map<int, int>& timers() const { return timers_; }
  bool HasControl(int id) const { return controls_.count(id) != 0; }
  const ControlTemplate* Template(int id) const { return dialog_.Template().Find(id); }

  // Setup comes first and may already end the dialog, in which case no script runs and its result
  // is returned. Otherwise the script acts on the dialog, and a dialog still open afterwards is
  // offered the termination, then a close request, and is at last ended by force, so the call
  // returns with ended_ set. A script that leaves by an exception skips these closing steps.
  int RunModal() override {
    dialog_.DispatchSetup();
    if (!ended_ && platform_.TerminationRequested()) dialog_.Destroy(kIdCancel);  // never shown
    if (ended_) return result_;
    TakeActivation();
    Dialog* parent = dialog_.Parent();
    auto* parentPeer = parent ? dynamic_cast<ScriptedPeer*>(parent->peer()) : nullptr;
    // Without a live parent owner_ stays null, and no window's end can take this dialog with it.
    if (parent && parent->IsOpen() && parentPeer && !parentPeer->ended()) owner_ = parent;
    ++platform_.modalDepth;
    {
      // A script may leave by an exception (a simulated crash): the loop is over then too.
      struct Running {
        ScriptedPlatform& platform;
        ScriptedPeer* peer;
        // Takes the peer out of the list of running modals, so that WindowGone does not reach it
        // once the loop is over.
        ~Running() { platform.ModalReturned(peer); }
      } running{platform_, this};
      platform_.ModalStarted(this);
      platform_.RunScript(dialog_);
    }
    --platform_.modalDepth;
    // A termination during the script ends the loop without asking the dialog; what the
    // dialog keeps of its typing it keeps.
    if (!ended_ && platform_.TerminationRequested()) dialog_.DispatchTermination();
    // The dialog may refuse to close. The next line then ends it with kIdCancel, since nobody is
    // left to answer it.
    if (!ended_) dialog_.DispatchCloseRequest();
    if (!ended_) End(kIdCancel);
    return result_;
  }
  bool ShowModeless() override {
    dialog_.DispatchSetup();
    if (ended_) {
      // Ended while being set up: gone before it was shown, as the real window is.
      dialog_.DispatchDestroyed();
      return true;
    }
    // Set before the window joins the open list; from now on End and the destructor must take it
    // out again.
    shown_ = true;
    platform_.PeerOpened(this);
    if (!dialog_.Template().startHidden) TakeActivation();
    return true;
  }
  // The order matters. Children are destroyed while this window still counts as open, ended_ is
  // set before further calls so that a nested End returns at once, and the dialog hears of its
  // destruction last, when the platform no longer lists the window.
  void End(int result) override {
    if (ended_) return;
    if (shown_) {
      // Owned windows go first, as on the real window system.
      std::vector<Dialog*> children = dialog_.Children();
      for (Dialog* child : children) child->Destroy(kIdCancel);
    }
    ended_ = true;
    result_ = result;
    timers_.clear();
    // The modal dialogs that belong to it go before it: the activation comes back past them.
    if (shown_) platform_.WindowGone(dialog_);
    LetGo();
    if (shown_) {
      shown_ = false;
      platform_.PeerClosed(this);
      dialog_.DispatchDestroyed();
    }
  }
  // The owner's window is gone and this dialog's window with it: the loop ends with the cancel
  // answer, without asking the dialog, and so do the modal dialogs that belong to this one.
  void OwnerGone() {
    if (ended_) return;
    ended_ = true;
    result_ = kIdCancel;
    timers_.clear();
    // Passes the end down the chain of owners. ended_ is already set, so a second call for this
    // peer stops at the top.
    platform_.WindowGone(dialog_);
    LetGo();
  }

  std::string Text(int id) const override { return Get(id).text; }
  void SetText(int id, std::string_view text) override {
    auto& s = Get(id);
    s.text = std::string(text);
    const ControlTemplate* c = Template(id);
    // A limit of 0 means none. With a limit of 5, "abcdefg" is kept as "abcde", whether the
    // program or the test set it.
    if (c && c->limit > 0 && s.text.size() > static_cast<size_t>(c->limit)) s.text.resize(c->limit);
  }
  bool Checked(int id) const override { return Get(id).checked; }
  void SetChecked(int id, bool on) override { Get(id).checked = on; }
  bool Enabled(int id) const override { return Get(id).enabled; }
  void Enable(int id, bool on) override { Get(id).enabled = on; }
  void Focus(int id) override { focus_ = id; }
  void ListClear(int id) override {
    auto& s = Get(id);
    s.items.clear();
    s.selection = -1;
  }
  void ListAdd(int id, std::string_view item) override {
    auto& s = Get(id);
    const ControlTemplate* c = Template(id);
    if (c && (c->style & kSorted)) {
      // upper_bound places an item after those equal to it, which is the order ListFill's stable
      // sort gives too. The list has to be sorted already for the search to work.
      auto pos = std::upper_bound(s.items.begin(), s.items.end(), std::string(item));
      s.items.insert(pos, std::string(item));
    } else {
      s.items.emplace_back(item);
    }
  }
  void ListFill(int id, const std::vector<std::string>& items) override {
    auto& s = Get(id);
    // Added to the lines already there; a caller that wants to replace them calls ListClear first.
    s.items.insert(s.items.end(), items.begin(), items.end());
    const ControlTemplate* c = Template(id);
    // Stable: equal lines keep their order, as one insertion after the other leaves them.
    if (c && (c->style & kSorted)) std::stable_sort(s.items.begin(), s.items.end());
  }
  std::vector<std::string> ListItems(int id) const override { return Get(id).items; }
  int ListSelection(int id) const override { return Get(id).selection; }
  void ListSelect(int id, int index) override {
    auto& s = Get(id);
    // An index outside the list clears the selection: with three items, 0 to 2 select and 3 or -1
    // gives -1. A combo box copies the selected line into its text, and keeps its old text when
    // the selection is cleared.
    s.selection = (index >= 0 && index < static_cast<int>(s.items.size())) ? index : -1;
    const ControlTemplate* c = Template(id);
    if (c && c->kind == ControlKind::kComboBox && s.selection >= 0) s.text = s.items[s.selection];
  }
  void SetCaption(std::string_view caption) override {
    platform_.captions[&dialog_] = std::string(caption);
  }
  void Move(int x, int y) override {
    // The far edges are worked out from the old left and top, so those are overwritten last.
    // Moving {0, 0, 360, 110} to 100, 50 gives {100, 50, 460, 160}, the same size.
    placement_.right = x + (placement_.right - placement_.left);
    placement_.bottom = y + (placement_.bottom - placement_.top);
    placement_.left = x;
    placement_.top = y;
  }
  Rect NormalPlacement() const override { return placement_; }
  void SetTopmost(bool on) override { topmost_ = on; }
  void Activate() override { TakeActivation(); }
  void SetMenuChecked(int id, bool on) override { menu_[id] = on; }
  bool MenuChecked(int id) const override {
    auto it = menu_.find(id);
    return it != menu_.end() && it->second;
  }
  void SetMenuEnabled(int, bool) override {}
  void AppendSystemMenu(const std::vector<MenuItem>& items) override {
    for (const auto& i : items) {
      sysMenu_.push_back(i);
      // Separators and popups are listed but have no check mark to keep.
      if (i.kind == MenuItem::Kind::kCommand) sysChecked_[i.id] = i.checked;
    }
  }
  void SetSystemMenuChecked(int id, bool on) override { sysChecked_[id] = on; }
  bool SystemMenuChecked(int id) const override {
    auto it = sysChecked_.find(id);
    return it != sysChecked_.end() && it->second;
  }
  bool SetTimer(int id, int periodMs) override {
    if (!platform_.grantTimers) return false;
    // Setting an id again replaces its period. No time is measured: TickTimers fires the timer
    // whatever the period says.
    timers_[id] = periodMs;
    return true;
  }
  void KillTimer(int id) override { timers_.erase(id); }
  void Invalidate(const Rect& area) override { platform_.invalidated.emplace_back(&dialog_, area); }
  void Show(bool on) override {
    if (on) TakeActivation();
  }
  void SetCapture(bool on) override {
    // An ended window cannot take the capture. Letting go touches the capture just when this
    // window holds it, so a late release does not rob another window.
    if (on && !ended_) {
      platform_.capture = &dialog_;
    } else if (platform_.capture == &dialog_) {
      platform_.capture = nullptr;
    }
  }

  // The screen is the platform's: the client starts at the window's placement.
  void ClientToScreen(int& x, int& y) const override {
    x += placement_.left;
    y += placement_.top;
  }
  bool HasMouse() const override {
    return !ended_ && platform_.active == &dialog_ && !platform_.mouseElsewhere;
  }

  int focus() const { return focus_; }
  bool topmost() const { return topmost_; }
  const std::vector<MenuItem>& sysMenu() const { return sysMenu_; }

 private:
  // A popup never becomes the active window. A window that ends lets go of the capture, and
  // its owner gets the activation back.
  void TakeActivation() {
    if (!dialog_.Template().popup) platform_.active = &dialog_;
  }
  void LetGo() {
    if (platform_.capture == &dialog_) platform_.capture = nullptr;
    // A window that is not the active one leaves the activation alone when it ends.
    if (platform_.active == &dialog_) platform_.active = dialog_.Parent();
  }
  // Flattens nested popups into one map from command id to check mark, so a command is found
  // without knowing which popup it sits in.
  static void CollectMenu(const std::vector<MenuItem>& items, std::map<int, bool>& out) {
    for (const auto& i : items) {
      if (i.kind == MenuItem::Kind::kPopup)
        CollectMenu(i.items, out);
      else if (i.kind == MenuItem::Kind::kCommand)
        out[i.id] = i.checked;
    }
  }
  ControlState& Get(int id) const {
    auto it = controls_.find(id);
    if (it == controls_.end()) {
      ADD_FAILURE() << dialog_.Template().name << " has no control " << id;
      // The failure is reported but the test goes on, so callers need a state to work on. All
      // unknown ids of a peer share this one, and it keeps what was written to it.
      return scratch_;
    }
    return it->second;
  }

  ScriptedPlatform& platform_;
  Dialog& dialog_;
  mutable std::map<int, ControlState> controls_;
  mutable ControlState scratch_;
  std::map<int, bool> menu_;
  std::vector<MenuItem> sysMenu_;
  std::map<int, bool> sysChecked_;
  std::map<int, int> timers_;
  Rect placement_{0, 0, 360, 110};
  int focus_ = 0;
  bool topmost_ = false;
  bool shown_ = false;
  bool ended_ = false;
  const Dialog* owner_ = nullptr;
  int result_ = kIdCancel;
};

namespace {

// Fails the test for an id the template lacks and returns nullptr; callers then leave without
// dispatching anything.
const ControlTemplate* RequireControl(Dialog& d, int id) {
  const ControlTemplate* c = d.Template().Find(id);
  if (!c) ADD_FAILURE() << d.Template().name << " has no control " << id;
  return c;
}

}  // namespace

// A peer that has ended counts as gone even while the dialog object still exists, as during a
// modal script that closed its own dialog.
bool ScriptedDialog::Gone() const {
  auto* p = dynamic_cast<ScriptedPeer*>(dialog_.peer());
  return !dialog_.IsOpen() || !p || p->ended();
}

void ScriptedDialog::Press(int id) {
  if (Gone() || !RequireControl(dialog_, id)) return;
  // A person could not press a disabled control, so this fails the test and does not reach the
  // dialog's handler.
  if (!dialog_.Enabled(id)) {
    ADD_FAILURE() << Name() << ": control " << id << " is disabled";
    return;
  }
  dialog_.DispatchCommand(id);
}

void ScriptedDialog::Fill(int id, const std::string& text) {
  if (Gone() || !RequireControl(dialog_, id)) return;
  // The text is set before the notice, so a handler that reads the field finds the new text.
  dialog_.SetText(id, text);
  dialog_.DispatchNotify(id, Notify::kChanged);
}

void ScriptedDialog::Check(int id, bool on) {
  if (Gone()) return;
  const ControlTemplate* c = RequireControl(dialog_, id);
  if (!c) return;
  if (c->kind == ControlKind::kRadio && on) {
    // Uncheck the other radio buttons of the same group: from the group's first control to the
    // next group start.
    const auto& ctl = dialog_.Template().controls;
    // Pointer arithmetic: c has to point into this same vector of controls, which is where the
    // template keeps them.
    size_t me = static_cast<size_t>(c - ctl.data());
    size_t first = me;
    // Walks back to the radio button that carries kGroup, or to the first of an unbroken run. For
    // radios 10 (kGroup), 11, 12 and 20 (kGroup), checking 12 goes back to 10, the loop below
    // clears 10, 11 and 12, and it stops at 20 because a new group starts there.
    while (first > 0 && !(ctl[first].style & kGroup) && ctl[first - 1].kind == ControlKind::kRadio)
      --first;
    for (size_t i = first; i < ctl.size() && ctl[i].kind == ControlKind::kRadio; ++i) {
      if (i != first && (ctl[i].style & kGroup)) break;
      dialog_.SetChecked(ctl[i].id, false);
    }
  }
  // Comes after the group was cleared, since that loop clears this button as well, and before the
  // command, so the handler sees the final marks.
  dialog_.SetChecked(id, on);
  dialog_.DispatchCommand(id);
}

void ScriptedDialog::Select(int id, int index) {
  if (Gone() || !RequireControl(dialog_, id)) return;
  dialog_.ListSelect(id, index);
  dialog_.DispatchNotify(id, Notify::kSelectionChanged);
}

std::vector<CanvasOp> ScriptedDialog::Paint() {
  const DialogTemplate& t = dialog_.Template();
  // A fresh canvas for each paint, as large as the template says, so the result holds the calls of
  // this paint alone.
  RecordingCanvas canvas(Size{t.width, t.height});
  dialog_.DispatchPaint(canvas, Rect{0, 0, t.width, t.height});
  return canvas.ops;
}

void ScriptedDialog::MouseDown(int x, int y, uint32_t mods) {
  if (Gone()) return;
  dialog_.DispatchMouse(MouseAction::kDown, MouseEvent{MouseButton::kLeft, x, y, mods});
}

void ScriptedDialog::MouseUp(int x, int y, uint32_t mods) {
  if (Gone()) return;
  dialog_.DispatchMouse(MouseAction::kUp, MouseEvent{MouseButton::kLeft, x, y, mods});
}

void ScriptedDialog::MouseMove(int x, int y, uint32_t mods) {
  if (Gone()) return;
  dialog_.DispatchMouse(MouseAction::kMove, MouseEvent{MouseButton::kNone, x, y, mods});
}

void ScriptedDialog::Click(int x, int y, uint32_t mods) {
  // The left button's flag is set for the press and not for the release, when the button is
  // already up.
  MouseDown(x, y, mods | kModLeftButton);
  MouseUp(x, y, mods);
}

bool ScriptedDialog::Captured() const {
  // A dialog on another kind of platform gives a null pointer here and counts as not captured.
  auto* platform = dynamic_cast<const ScriptedPlatform*>(&dialog_.platform());
  return platform && platform->capture == &dialog_;
}

int ScriptedDialog::Focused() const {
  auto* p = dynamic_cast<ScriptedPeer*>(dialog_.peer());
  return p ? p->focus() : 0;
}

bool ScriptedDialog::Ended() const {
  auto* p = dynamic_cast<ScriptedPeer*>(dialog_.peer());
  return !p || p->ended();
}

void ScriptedDialog::DoubleClick(int id, int index) {
  if (Gone()) return;
  // The selection is made and reported first, so the handler of the double click finds the line
  // selected.
  Select(id, index);
  dialog_.DispatchNotify(id, Notify::kDoubleClicked);
}

ScriptedPlatform::ScriptedPlatform(std::string programDir, std::string settingsDir)
    : programDir_(std::move(programDir)), settingsDir_(std::move(settingsDir)) {}

ScriptedPlatform::~ScriptedPlatform() = default;

// While the program is ending, the box is recorded as not shown and answered by SafeAnswer, and
// the queued answers stay untouched. Otherwise the first of these decides: the next queued answer,
// the default button, then OK for a box with just that button and Yes for the others.
int ScriptedPlatform::MessageBox(std::string_view text, std::string_view caption, MbIcon icon,
                                 MbButtons buttons, int defaultButton) {
  if (terminating_) {
    RecordedMessage m{std::string(text), std::string(caption), icon,
                      buttons,           defaultButton,        SafeAnswer(buttons)};
    m.shown = false;
    messages_.push_back(m);
    return m.answer;
  }
  int answer;
  if (!answers_.empty()) {
    answer = answers_.front();
    answers_.pop_front();
  } else if (defaultButton != 0) {
    answer = defaultButton;
  } else {
    answer = buttons == MbButtons::kOk ? kIdOk : kIdYes;
  }
  messages_.push_back(
      {std::string(text), std::string(caption), icon, buttons, defaultButton, answer});
  // One splash shown and none hidden gives true; after HideSplash the counts are equal and it is
  // false.
  messages_.back().overSplash = splashShown > splashHidden;
  messages_.back().splashesGone = splashHidden;
  return answer;
}

std::unique_ptr<DialogPeer> ScriptedPlatform::CreatePeer(Dialog& dialog) {
  return std::make_unique<ScriptedPeer>(*this, dialog);
}

std::unique_ptr<Printer> ScriptedPlatform::CreatePrinter() {
  return std::make_unique<ScriptedPrinter>(*this);
}

void ScriptedPlatform::Sleep(int ms) {
  sleptMs += ms;
  // The clock moves with the sleep, in whole seconds once enough has gathered.
  static thread_local long pending = 0;
  // Two sleeps of 700 ms gather 1400: the clock moves on by one second and 400 ms wait for the
  // next sleep. sleptMs counts the full time at once.
  pending += ms;
  if (pending >= 1000) {
    clock_.AdvanceSeconds(pending / 1000);
    pending %= 1000;
  }
}

void ScriptedPlatform::PlaySound(const std::string& waveFile) {
  sounds.push_back(waveFile);
  if (soundFails) Beep();
}

bool ScriptedPlatform::StartProgram(const std::vector<std::string>& argv) {
  // Recorded before the outcome is known, so failed starts are listed too. Just the program name
  // in argv[0] decides, and an empty argv counts as started.
  started.push_back(argv);
  return argv.empty() || !missingPrograms.count(argv[0]);
}

void ScriptedPlatform::Help(const std::string& helpFile, HelpCommand command) {
  helpCalls.emplace_back(helpFile, command);
}

Rect ScriptedPlatform::ShowSplash(const std::string&, const std::string&) {
  // An empty rectangle means that no splash was shown, and it is not counted. Otherwise the
  // picture is 400 by 250 in the middle: on a 1024 by 768 screen {312, 259, 712, 509}.
  if (!splashAvailable) return {};
  ++splashShown;
  return {screen.width / 2 - 200, screen.height / 2 - 125, screen.width / 2 + 200,
          screen.height / 2 + 125};
}

void ScriptedPlatform::RunMessageLoop() {
  if (session_) {
    // Taken out and cleared before the call, so the session runs once even if it enters the
    // message loop again. Clearing is needed because a moved-from std::function may still hold
    // something.
    auto s = std::move(session_);
    session_ = nullptr;
    s();
  }
  DeliverTerminationClose();
}

void ScriptedPlatform::RaiseTermination() {
  // Further signals change nothing; the main window gets one close request for the whole
  // termination.
  if (terminating_) return;
  terminating_ = true;
  terminationCloseDue_ = true;
  if (modalDepth == 0) DeliverTerminationClose();
}

void ScriptedPlatform::DeliverTerminationClose() {
  if (!terminationCloseDue_ || modalDepth > 0) return;
  // Cleared before the dispatch, since the close handler may get back here, for example through
  // TickTimers. Without a main window the request is dropped.
  terminationCloseDue_ = false;
  if (Dialog* main = MainWindow()) {
    ++terminationCloses;
    main->DispatchCloseRequest();
  }
}

void ScriptedPlatform::OnModal(const std::string& name, DialogScript script) {
  // Scripts of one name are used up in order, one for each run of that dialog.
  scripts_[name].push_back(std::move(script));
}

void ScriptedPlatform::RunScript(Dialog& d) {
  // Noted even when no script waits, so ModalsRun also lists dialogs that were simply closed.
  modalsRun_.push_back(d.Template().name);
  auto it = scripts_.find(d.Template().name);
  if (it == scripts_.end() || it->second.empty()) return;
  DialogScript s = std::move(it->second.front());
  // Removed before it runs: a script that opens a dialog of the same name again gets the next
  // script, not itself.
  it->second.pop_front();
  ScriptedDialog sd(d);
  s(sd);
}

Dialog* ScriptedPlatform::FindOpen(const std::string& name) const {
  for (auto* p : open_)
    if (p->dialog().Template().name == name) return &p->dialog();
  return nullptr;
}

Dialog* ScriptedPlatform::MainWindow() const {
  for (auto* p : open_)
    if (p->dialog().Template().mainWindow) return &p->dialog();
  return nullptr;
}

void ScriptedPlatform::TickTimers() {
  DeliverTerminationClose();  // posted before the ticks
  // Copy first: a tick may open or close windows.
  std::vector<std::pair<Dialog*, int>> due;
  // Windows come in the order they were opened, and the timers of one window by ascending id, as
  // the map holds them.
  for (auto* p : open_)
    for (auto [id, period] : p->timers()) due.emplace_back(&p->dialog(), id);
  for (auto [d, id] : due) {
    // The pointer is just compared, never followed, because an earlier tick may have destroyed the
    // dialog.
    bool stillOpen =
        std::any_of(open_.begin(), open_.end(), [&](ScriptedPeer* p) { return &p->dialog() == d; });
    if (stillOpen) d->DispatchTimer(id);
  }
}

bool ScriptedPlatform::TimerSet(const Dialog& d, int id) const {
  for (auto* p : open_)
    if (&p->dialog() == &d) return p->timers().count(id) != 0;
  return false;
}

void ScriptedPlatform::ModalStarted(ScriptedPeer* p) {
  modals_.push_back(p);
}

void ScriptedPlatform::ModalReturned(ScriptedPeer* p) {
  modals_.erase(std::remove(modals_.begin(), modals_.end(), p), modals_.end());
}

void ScriptedPlatform::WindowGone(const Dialog& window) {
  // Copy first: each ending removes nothing from the list, but may reach further owners.
  std::vector<ScriptedPeer*> running = modals_;
  for (ScriptedPeer* p : running)
    if (p->owner() == &window) p->OwnerGone();
}

void ScriptedPlatform::PeerOpened(ScriptedPeer* p) {
  open_.push_back(p);
}
void ScriptedPlatform::PeerClosed(ScriptedPeer* p) {
  // The list does not own the peers, so a shown one has to be taken out before it is destroyed.
  open_.erase(std::remove(open_.begin(), open_.end(), p), open_.end());
}

uint32_t ScriptedNotices::Send(const DesktopNotice& notice, ActionHandler onAction) {
  // 0 means that nothing was sent; real handles start at 1.
  if (!running) return 0;
  Sent s;
  s.handle = ++next_;
  s.notice = notice;
  // Done before recording, so the handler is dropped along with the actions and Invoke finds
  // nothing to call.
  if (!showsActions) s.notice.actions.clear();
  sent.push_back(s);
  if (!s.notice.actions.empty()) handlers_[s.handle] = std::move(onAction);
  return s.handle;
}

void ScriptedNotices::Withdraw(uint32_t handle) {
  handlers_.erase(handle);
  for (Sent& s : sent)
    if (s.handle == handle) s.withdrawn = true;
}

// Works once for each notice: the handler is used up, though the notice still counts as showing
// until it is withdrawn. A key the notice does not offer returns false and leaves the handler in
// place.
bool ScriptedNotices::Invoke(uint32_t handle, const std::string& key) {
  for (const Sent& s : sent) {
    if (s.handle != handle || s.withdrawn) continue;
    bool offered = false;
    for (const auto& action : s.notice.actions) offered |= action.first == key;
    auto h = handlers_.find(handle);
    if (!offered || h == handlers_.end()) return false;
    // Once: the desktop forgets the handler as it hands the action over.
    ActionHandler handler = std::move(h->second);
    handlers_.erase(h);
    // The handler may send or withdraw notices. Send can move the elements of sent, so s and h are
    // not used after this call and the loop is left at once.
    handler(key);
    return true;
  }
  return false;
}

size_t ScriptedNotices::Showing() const {
  size_t n = 0;
  for (const Sent& s : sent) n += !s.withdrawn;
  return n;
}

}  // namespace quend::test
