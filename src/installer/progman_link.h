#pragma once
// The installer's conversation with Program Manager: opened when the main window is set up,
// one execute with the two commands, closed when the window is destroyed.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/dde.h"
#include "platform/platform.h"

namespace quend {

class ProgmanLink : public DdeWindow {
 public:
  // focusMain gives the focus back to the main window after the execute is acknowledged.
  ProgmanLink(DdeBus& bus, Platform& platform, std::function<void()> focusMain);
  ~ProgmanLink() override;
  ProgmanLink(const ProgmanLink&) = delete;
  ProgmanLink& operator=(const ProgmanLink&) = delete;

  // False when no server answered; the message has been shown then.
  bool Open();
  void Execute(std::string_view group, std::string_view commandLine);
  void Close();

  void DdeMessage(uint16_t message, WindowHandle sender, uint16_t low, uint16_t high) override;

  WindowHandle handle() const { return handle_; }
  WindowHandle ServerWindow() const { return serverWindow_; }
  uint16_t PendingTransaction() const { return pendingTransaction_; }

  // "[CreateGroup(group)][AddItem(commandLine)]" and its terminating zero.
  static std::string CommandBlock(std::string_view group, std::string_view commandLine);

 private:
  DdeBus& bus_;
  Platform& platform_;
  std::function<void()> focusMain_;
  WindowHandle handle_;
  WindowHandle serverWindow_ = 0;
  uint16_t pendingTransaction_ = 0;
};

}  // namespace quend
