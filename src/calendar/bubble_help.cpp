/*
 * Shows an appointment's text beside the resting mouse, driven by one page timer with two uses.
 * Moved starts it as the rest period; when it fires, Timer looks up the bar at the last position,
 * and Show restarts it at the shorter interval to watch the mouse. The page must pass on both its
 * mouse moves and its timer. The window is made at the first bubble and reused until Close.
 */
#include "calendar/bubble_help.h"

#include "calendar/calendar_paint.h"

namespace quend {

namespace {

constexpr Font kBubbleFont{11, 0, 400};
constexpr int kTextLeft = 10;
constexpr int kTextTop = 13;
constexpr int kTextWidth = kBubbleWidth - 2 * kTextLeft;
constexpr int kLineHeight = 14;

DialogTemplate MakeBubbleTemplate() {
  DialogTemplate t;
  t.name = "BUBBLE_HELP";
  t.width = kBubbleWidth;
  t.height = kBubbleHeight;
  t.pixels = true;
  t.painted = true;
  t.popup = true;
  t.startHidden = true;
  t.shape = "BUBBLE_AND";
  return t;
}

}  // namespace

const DialogTemplate& BubbleTemplate() {
  static const DialogTemplate t = MakeBubbleTemplate();
  return t;
}

// Fills the first line word by word, then puts all the rest on the second, which is cut
// afterwards. The canvas must already have the bubble's font, or the widths are wrong. Empty text
// gives one empty line.
std::vector<std::string> BubbleLines(const Canvas& canvas, const std::string& text) {
  std::vector<std::string> lines(1);
  size_t pos = 0;
  while (pos < text.size()) {
    size_t space = text.find(' ', pos);
    std::string word =
        text.substr(pos, space == std::string::npos ? std::string::npos : space - pos);
    pos = space == std::string::npos ? text.size() : space + 1;
    std::string& line = lines.back();
    std::string joined = line.empty() ? word : line + " " + word;
    if (line.empty() || canvas.TextWidth(joined) <= kTextWidth) {
      line = joined;
    } else if (lines.size() < 2) {
      // This may move the strings, so the reference line must not be used after it.
      lines.push_back(word);
    } else {
      line = joined;
    }
  }
  // What the two lines cannot hold ends in dots.
  for (std::string& line : lines) {
    if (canvas.TextWidth(line) <= kTextWidth) continue;
    while (!line.empty() && canvas.TextWidth(line + "...") > kTextWidth) line.pop_back();
    line += "...";
  }
  return lines;
}

BubbleHelp::~BubbleHelp() {
  Close();
}

void BubbleHelp::Moved(Dialog& page, int x, int y) {
  Hide(page);
  lastX_ = x;
  lastY_ = y;
  page.SetTimer(kTimer, kRestMs);
}

void BubbleHelp::Timer(Dialog& page, const OverviewPage& overview) {
  if (visible_) {
    if (!page.HasMouse()) Hide(page);
    return;
  }
  // Nothing is visible here, so this just stops the timer: a rest fires once, even where there is
  // no bar.
  Hide(page);
  if (const OverviewBar* bar = overview.BarAt(lastX_, lastY_)) Show(page, bar->text);
}

void BubbleHelp::Show(Dialog& page, const std::string& text) {
  // Only over the active page: a bubble above another program's window would stay there.
  if (!page.HasMouse()) return;
  if (!window_) {
    window_ = std::make_unique<Dialog>(platform_, BubbleTemplate());
    window_->OnPaint([this](Canvas& canvas, const Rect&) { Paint(canvas); });
  }
  if (!window_->IsOpen() && !window_->Create()) return;
  int x = lastX_, y = lastY_;
  page.ClientToScreen(x, y);
  // Text and position are set before the window is shown, because Paint reads text_.
  text_ = text;
  window_->Move(x + 5, y + 5);
  window_->Invalidate();
  window_->Show(true);
  visible_ = true;
  page.SetTimer(kTimer, kWatchMs);
}

void BubbleHelp::Hide(Dialog& page) {
  page.KillTimer(kTimer);
  if (!visible_) return;
  if (window_) window_->Show(false);
  visible_ = false;
}

// Takes no page and so leaves the timer alone; Hide stops it. A second call, as from the
// destructor, does no harm.
void BubbleHelp::Close() {
  visible_ = false;
  if (window_) window_->Destroy();
  window_.reset();
}

void BubbleHelp::Paint(Canvas& canvas) {
  canvas.Picture(0, 0, "BUBBLE_XOR");
  canvas.SetFont(kBubbleFont);
  canvas.SetTextColors(kBlack);
  int y = kTextTop;
  for (const std::string& line : BubbleLines(canvas, text_)) {
    canvas.Text(kTextLeft, y, line);
    y += kLineHeight;
  }
}

}  // namespace quend
