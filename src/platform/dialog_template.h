#pragma once
// Dialogs and menus are declared as data, one template per resource name, next to the book that
// owns them. Geometry is in dialog units; the backend turns it into pixels.
#include <cstdint>
#include <string>
#include <vector>

namespace quend {

enum class ControlKind {
  kStatic,     // static text
  kEdit,       // single-line edit
  kMultiEdit,  // multi-line edit
  kPushButton,
  kBitmapButton,  // picture button: picture ids are control id + 1000 / + 3000 / + 5000
  kRadio,
  kCheckBox,
  kComboBox,  // editable drop-down list
  kListBox,
  kFrame,    // frame or shade around a group of controls
  kPicture,  // a picture by id (picture = its resource number)
};

// Style flags of a control.
enum ControlStyle : uint32_t {
  kStyleNone = 0,
  kDisabled = 1u << 0,
  kReadOnly = 1u << 1,
  kDefaultButton = 1u << 2,
  kTabStop = 1u << 3,
  kGroup = 1u << 4,       // first control of a radio group
  kSorted = 1u << 5,      // list or drop-down list kept sorted
  kHScroll = 1u << 6,     // list box with horizontal scroll
  kNoTransfer = 1u << 7,  // does not take part in the transfer buffer
  kHidden = 1u << 8,
  kPassword = 1u << 9,
  kRightAlign = 1u << 10,
  kCenter = 1u << 11,
  kHeading = 1u << 12,  // static text set off as a heading
};

struct ControlTemplate {
  int id = 0;  // -1 for controls that are never addressed
  ControlKind kind = ControlKind::kStatic;
  std::string text;  // Windows-1252, "&" marks the mnemonic
  int x = 0, y = 0, width = 0, height = 0;
  int limit = 0;  // text limit of edits and drop-down lists; 0 = none
  uint32_t style = kTabStop;
  std::vector<int> tabStops;  // list boxes: tab stops in dialog units
  int picture = 0;            // kPicture: picture id
  // The name assistive technology reads, where the control's text or label does not say it.
  std::string accessibleName;
  friend bool operator==(const ControlTemplate&, const ControlTemplate&) = default;
};

struct MenuItem {
  enum class Kind { kCommand, kPopup, kSeparator };
  Kind kind = Kind::kCommand;
  int id = 0;
  std::string text;  // "&" mnemonics, "\t" before the accelerator text
  bool grayed = false;
  bool checked = false;
  bool helpPopup = false;  // right-aligned help popup of the menu bar
  std::vector<MenuItem> items;

  static MenuItem Command(int id, std::string text) {
    MenuItem m;
    m.id = id;
    m.text = std::move(text);
    return m;
  }
  static MenuItem Heading(int id, std::string text) {
    MenuItem m = Command(id, std::move(text));
    m.grayed = true;
    return m;
  }
  static MenuItem Separator() {
    MenuItem m;
    m.kind = Kind::kSeparator;
    return m;
  }
  static MenuItem Popup(std::string text, std::vector<MenuItem> items, bool help = false) {
    MenuItem m;
    m.kind = Kind::kPopup;
    m.text = std::move(text);
    m.items = std::move(items);
    m.helpPopup = help;
    return m;
  }
};

struct MenuTemplate {
  std::string name;
  std::vector<MenuItem> popups;
};

struct DialogTemplate {
  std::string name;           // resource name, e.g. "DLG_QH"
  std::string caption;        // Windows-1252
  int width = 0, height = 0;  // client size in dialog units
  std::vector<ControlTemplate> controls;
  // Tab goes through the controls in control order, which is also the order of the transfer
  // buffer. Where the two must differ, the ids listed here take, in the order listed, the
  // places in the Tab order that the same ids have in control order.
  std::vector<int> tabOrder;
  bool minimizeBox = false;
  bool mainWindow = false;   // the program's main window: ends the message loop when destroyed
  std::string icon;          // icon resource, e.g. "ICO_MAIN"
  bool pixels = false;       // size and control geometry in pixels instead of dialog units
  bool painted = false;      // the book paints the client area (Dialog::OnPaint) under the controls
  bool startHidden = false;  // a modeless window that is created without being shown
  // A frameless window above its parent, without a taskbar entry, that never takes the focus,
  // the activation or the mouse: the mouse goes on to the window below. The book paints it
  // (with painted set) and places it with Move.
  bool popup = false;
  // Popups: a picture of the program's resources whose transparent pixels are left out of
  // the window, so that only its shape shows. Empty: the whole rectangle.
  std::string shape;

  const ControlTemplate* Find(int id) const {
    for (const auto& c : controls)
      if (c.id == id) return &c;
    return nullptr;
  }
  friend bool operator==(const DialogTemplate&, const DialogTemplate&) = default;
};

// A control of a template, as the templates of every book declare them.
inline ControlTemplate MakeControl(ControlKind kind, int id, std::string text, int x, int y,
                                   int width, int height, uint32_t style = kTabStop,
                                   int limit = 0) {
  ControlTemplate c;
  c.id = id;
  c.kind = kind;
  c.text = std::move(text);
  c.x = x;
  c.y = y;
  c.width = width;
  c.height = height;
  c.style = style;
  c.limit = limit;
  return c;
}

// Kinds that carry a value in the transfer buffer.
inline bool TakesTransfer(const ControlTemplate& c) {
  if (c.style & kNoTransfer) return false;
  switch (c.kind) {
    case ControlKind::kEdit:
    case ControlKind::kMultiEdit:
    case ControlKind::kRadio:
    case ControlKind::kCheckBox:
    case ControlKind::kComboBox:
    case ControlKind::kListBox:
      return true;
    default:
      return false;
  }
}

}  // namespace quend
