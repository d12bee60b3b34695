#pragma once
// The bubble help of the page "Übersicht": after 0.8 seconds of rest over a bar a small speech
// bubble beside the mouse cursor shows the bar's appointment. The bubble is a frameless window
// that never takes the mouse, so the page goes on seeing the moves that hide it.
#include <memory>
#include <string>
#include <vector>

#include "calendar/overview_page.h"
#include "platform/dialog.h"
#include "platform/platform.h"

namespace quend {

// The bubble's picture: BUBBLE_XOR drawn, BUBBLE_AND its shape.
constexpr int kBubbleWidth = 220;
constexpr int kBubbleHeight = 46;

const DialogTemplate& BubbleTemplate();

// The bubble's text broken into at most two lines that fit the bubble.
std::vector<std::string> BubbleLines(const Canvas& canvas, const std::string& text);

class BubbleHelp {
 public:
  static constexpr int kTimer = 10;
  static constexpr int kRestMs = 800;
  // While the bubble shows, the timer watches that the page keeps the activation and the mouse.
  static constexpr int kWatchMs = 250;

  explicit BubbleHelp(Platform& platform) : platform_(platform) {}
  ~BubbleHelp();
  BubbleHelp(const BubbleHelp&) = delete;
  BubbleHelp& operator=(const BubbleHelp&) = delete;

  // A mouse move over the page: the bubble goes, and the rest is timed anew.
  void Moved(Dialog& page, int x, int y);
  // Timer 10 of the page.
  void Timer(Dialog& page, const OverviewPage& overview);
  // Stops the timer and takes the bubble away.
  void Hide(Dialog& page);
  // The page closes: the bubble's window goes with it.
  void Close();

  bool Visible() const { return visible_; }
  const std::string& Text() const { return text_; }
  Dialog* Window() { return window_.get(); }

 private:
  void Show(Dialog& page, const std::string& text);
  void Paint(Canvas& canvas);

  Platform& platform_;
  std::unique_ptr<Dialog> window_;
  std::string text_;
  bool visible_ = false;
  int lastX_ = 0, lastY_ = 0;
};

}  // namespace quend
