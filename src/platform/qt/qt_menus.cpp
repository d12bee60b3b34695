// The menu bar of a window and its system menu, which is the window's context menu.
#include "platform/qt/qt_dialog_peer.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QToolButton>
#include <algorithm>

#include "platform/qt/qt_controls.h"
#include "platform/qt/qt_text.h"

namespace quend {

namespace {

// The kinds of control whose label counts when MenuTitle looks for a letter already taken.
bool HasVisibleMnemonic(ControlKind kind) {
  switch (kind) {
    case ControlKind::kStatic:
    case ControlKind::kPushButton:
    case ControlKind::kBitmapButton:
    case ControlKind::kRadio:
    case ControlKind::kCheckBox:
      return true;
    default:
      return false;
  }
}

}  // namespace

// Compares the title's mnemonic with the labels in controls_ at the time of the call, so the
// controls must be there before the bar is built. With a button "&Drucken", the title "&Datei" has
// the same letter D and is returned through DropMnemonic.
QString QtDialogPeer::MenuTitle(const std::string& text) const {
  QString title = ToQt(text);
  QChar m = MnemonicOf(title);
  if (m.isNull()) return title;
  // The window's own controls take Alt+letter first, as they did in dialogs with a menu.
  for (const auto& c : controls_) {
    // Controls without a widget or with the hidden style in their template do not claim a letter.
    if (!HasVisibleMnemonic(c.tmpl.kind) || !c.widget || (c.tmpl.style & kHidden)) continue;
    if (MnemonicOf(ToQt(c.label)) == m) return DropMnemonic(title);
  }
  return title;
}

void QtDialogPeer::BuildMenuBar(const MenuTemplate& menu) {
  menuBar_ = new QMenuBar(window_);
  // Keeps the bar inside the window on platforms that would move it to a global menu bar.
  menuBar_->setNativeMenuBar(false);
  auto* style = new MenuBarStyle;
  // setStyle() does not take ownership; the parent deletes the style together with the bar.
  style->setParent(menuBar_);
  menuBar_->setStyle(style);
  for (const auto& popup : menu.popups) {
    // Only popups get a place on the bar; commands and separators at the top level are skipped.
    if (popup.kind != MenuItem::Kind::kPopup) continue;
    if (popup.helpPopup) {
      // The help popup sits at the right end of the bar.
      auto* m = new QMenu(MenuTitle(popup.text), window_);
      FillMenu(m, popup.items);
      auto* button = new QToolButton(menuBar_);
      button->setObjectName(QStringLiteral("helpPopup"));
      button->setText(MenuTitle(popup.text));
      button->setMenu(m);
      button->setPopupMode(QToolButton::InstantPopup);
      button->setAutoRaise(true);
      // Clicking the button must not take the focus from the control that has it.
      button->setFocusPolicy(Qt::NoFocus);
      button->setStyleSheet(QStringLiteral("QToolButton::menu-indicator { image: none; }"));
      menuBar_->setCornerWidget(button, Qt::TopRightCorner);
      continue;
    }
    QMenu* m = menuBar_->addMenu(MenuTitle(popup.text));
    FillMenu(m, popup.items);
  }
}

// Calls itself for nested popups. Their texts are used unchanged, since only titles on the bar
// compete with the controls for Alt+letter.
void QtDialogPeer::FillMenu(QMenu* menu, const std::vector<MenuItem>& items) {
  DialogWindow* win = window_;
  for (const auto& item : items) {
    switch (item.kind) {
      case MenuItem::Kind::kSeparator:
        menu->addSeparator();
        break;
      case MenuItem::Kind::kPopup: {
        QMenu* sub = menu->addMenu(ToQt(item.text));
        FillMenu(sub, item.items);
        break;
      }
      case MenuItem::Kind::kCommand: {
        // A "\t" in the text puts the accelerator text right-aligned in the item; the key it
        // names (F1, Alt-F4) works in the whole window, as the menu promises.
        QAction* a = menu->addAction(ToQt(item.text));
        a->setEnabled(!item.grayed);
        // For "Hilfe\tAlt-F1" the part after the tab is "Alt-F1", which becomes "Alt+F1", the form
        // QKeySequence parses. Without a tab the item gets no shortcut.
        if (auto tab = item.text.find('\t'); tab != std::string::npos) {
          QString keys =
              ToQt(item.text.substr(tab + 1)).replace(QLatin1Char('-'), QLatin1Char('+'));
          QKeySequence seq(keys, QKeySequence::PortableText);
          if (!seq.isEmpty() && seq[0] != QKeyCombination()) {
            a->setShortcut(seq);
            a->setShortcutContext(Qt::WindowShortcut);
            win->addAction(a);
          }
        }
        if (item.checked) {
          a->setCheckable(true);
          a->setChecked(true);
        }
        int id = item.id;
        // Both maps are keyed by id, so if an id occurs twice the later item replaces the earlier
        // one for SetMenuChecked, SetMenuEnabled and MenuAction.
        menuActions_[id] = a;
        menuChecked_[id] = item.checked;
        // Qt flips a checkable action before it emits triggered. The stored mark is put back
        // before the command is dispatched, so that a change made by the command itself stands.
        QObject::connect(a, &QAction::triggered, win, ToPeer(win, [id, a](QtDialogPeer& p) {
                           // The check mark is the program's to set, not Qt's.
                           a->setChecked(p.menuChecked_[id]);
                           p.dialog().DispatchCommand(id);
                         }));
        break;
      }
    }
  }
}

void QtDialogPeer::BuildSystemMenu() {
  DialogWindow* win = window_;
  sysMenu_ = new QMenu(window_);
  sysMenu_->setObjectName(QStringLiteral("systemMenu"));
  if (dialog_.Template().minimizeBox) {
    QAction* a = sysMenu_->addAction(QStringLiteral("Minimieren"));
    QObject::connect(a, &QAction::triggered, win, [win] { win->showMinimized(); });
  }
  // The text after the tab is only displayed; no shortcut is set here, as HandleWindowKey answers
  // Alt+F4.
  QAction* close = sysMenu_->addAction(QStringLiteral("Schlie\u00DFen\tAlt+F4"));
  QObject::connect(close, &QAction::triggered, win,
                   ToPeer(win, [](QtDialogPeer& p) { p.CloseRequest(); }));
}

// Narrower than sysMenu_ being set: a plain dialog without appended items says no, and
// HandleWindowKey then lets Shift+F10 pass.
bool QtDialogPeer::HasSystemMenu() const {
  return dialog_.Template().mainWindow || sysAppended_;
}

void QtDialogPeer::ShowSystemMenu(const QPoint& globalPos) {
  // popup() returns at once, so the choice arrives later through the triggered signals.
  if (sysMenu_) sysMenu_->popup(globalPos);
}

void QtDialogPeer::AppendSystemMenu(const std::vector<MenuItem>& items) {
  if (!sysMenu_) return;
  DialogWindow* win = window_;
  // One separator divides the built-in items from the appended ones; further calls add below
  // without another.
  if (!sysAppended_) {
    sysMenu_->addSeparator();
    sysAppended_ = true;
  }
  for (const auto& item : items) {
    if (item.kind == MenuItem::Kind::kSeparator) {
      sysMenu_->addSeparator();
      continue;
    }
    // Nested popups are not taken over into the system menu.
    if (item.kind != MenuItem::Kind::kCommand) continue;
    QAction* a = sysMenu_->addAction(ToQt(item.text));
    a->setEnabled(!item.grayed);
    int id = item.id;
    if (item.checked) {
      a->setCheckable(true);
      a->setChecked(true);
    }
    // Kept apart from the menu bar's maps, so the same id may stand in both menus with its own
    // mark.
    sysActions_[id] = a;
    sysChecked_[id] = item.checked;
    QObject::connect(a, &QAction::triggered, win, ToPeer(win, [id, a](QtDialogPeer& p) {
                       a->setChecked(p.sysChecked_[id]);
                       p.dialog().DispatchSysCommand(id);
                     }));
  }
}

void QtDialogPeer::SetSystemMenuChecked(int id, bool on) {
  // Recorded even when no item has this id, and read back by SystemMenuChecked. Appending an item
  // with the id later overwrites it with the item's own mark.
  sysChecked_[id] = on;
  auto it = sysActions_.find(id);
  if (it != sysActions_.end() && it->second) {
    // Must precede setChecked(), which does nothing on an action that is not checkable; items that
    // start unmarked are not.
    it->second->setCheckable(true);
    it->second->setChecked(on);
  }
}

bool QtDialogPeer::SystemMenuChecked(int id) const {
  auto it = sysChecked_.find(id);
  return it != sysChecked_.end() && it->second;
}

void QtDialogPeer::SetMenuChecked(int id, bool on) {
  // This map, not the action, is what the triggered handler restores from, so it has to be updated
  // along with the visible mark.
  menuChecked_[id] = on;
  auto it = menuActions_.find(id);
  if (it != menuActions_.end() && it->second) {
    it->second->setCheckable(true);
    it->second->setChecked(on);
  }
}

bool QtDialogPeer::MenuChecked(int id) const {
  auto it = menuChecked_.find(id);
  return it != menuChecked_.end() && it->second;
}

void QtDialogPeer::SetMenuEnabled(int id, bool on) {
  auto it = menuActions_.find(id);
  // Unlike the mark, the enabled state is held only by the action, so an unknown id leaves no
  // trace.
  if (it != menuActions_.end() && it->second) it->second->setEnabled(on);
}

QAction* QtDialogPeer::MenuAction(int id) const {
  // The menu bar wins when an id stands in both menus.
  auto it = menuActions_.find(id);
  if (it != menuActions_.end()) return it->second;
  auto s = sysActions_.find(id);
  return s != sysActions_.end() ? s->second.data() : nullptr;
}

}  // namespace quend
