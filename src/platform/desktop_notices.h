#pragma once
// Messages to the desktop's notification service, beside the program's own windows: a person
// who works in another program sees them too.
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace quend {

// The key of the action that the desktop invokes when the notice itself is clicked.
inline constexpr const char* kNoticeDefaultAction = "default";

struct DesktopNotice {
  std::string summary;    // Windows-1252
  std::string body;       // Windows-1252, plain text; "\n" breaks the line
  bool critical = false;  // the most urgent kind, which a desktop does not hold back
  bool resident = false;  // stays until it is answered or withdrawn
  // Buttons as key and label (the label Windows-1252); kNoticeDefaultAction is the notice
  // clicked.
  std::vector<std::pair<std::string, std::string>> actions;
};

// The desktop's notification service. The notices carry the program's icon and desktop entry.
class DesktopNotices {
 public:
  using ActionHandler = std::function<void(const std::string& key)>;
  virtual ~DesktopNotices() = default;
  // Sends a notice; its actions go only to a service that shows actions. onAction gets the key
  // of an action the person invoked, from the message loop, once at most. Returns the notice's
  // handle; 0 when none could be sent (no desktop session, no service): nothing is told then.
  virtual uint32_t Send(const DesktopNotice& notice, ActionHandler onAction) = 0;
  // Takes the notice off the desktop and forgets its handler; 0 and unknown handles are
  // ignored.
  virtual void Withdraw(uint32_t handle) = 0;
};

}  // namespace quend
