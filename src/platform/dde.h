#pragma once
// The window system's conversation between programs (DDE), carried inside one process: windows
// with 16-bit handles, messages that are sent (handled at once) or posted (handled when the
// queue is delivered), global atoms and shareable memory blocks. Program Manager's stand-in
// (program_manager.h) is one such window.
#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace quend {

using WindowHandle = uint16_t;

enum : uint16_t {
  kWmDdeInitiate = 0x3E0,
  kWmDdeTerminate = 0x3E1,
  kWmDdeAck = 0x3E4,
  kWmDdeExecute = 0x3E8,
};
// The positive flag in the low word of an acknowledgement.
constexpr uint16_t kDdeAckPositive = 0x8000;

// A window that takes part in conversations. The parameter's two words are low and high.
class DdeWindow {
 public:
  virtual ~DdeWindow() = default;
  virtual void DdeMessage(uint16_t message, WindowHandle sender, uint16_t low, uint16_t high) = 0;
};

class DdeBus {
 public:
  DdeBus() = default;
  DdeBus(const DdeBus&) = delete;
  DdeBus& operator=(const DdeBus&) = delete;

  WindowHandle Register(DdeWindow* window);
  // The window is gone: messages still queued for it are dropped.
  void Unregister(WindowHandle handle);
  bool IsWindow(WindowHandle handle) const { return windows_.count(handle) != 0; }

  // Sends to every window but the sender, in the order they registered.
  void Broadcast(uint16_t message, WindowHandle sender, uint16_t low, uint16_t high);
  bool Send(WindowHandle to, uint16_t message, WindowHandle sender, uint16_t low, uint16_t high);
  // Queues the message; false when the receiver is no window.
  bool Post(WindowHandle to, uint16_t message, WindowHandle sender, uint16_t low, uint16_t high);
  // Delivers the queued messages, those posted meanwhile included.
  void DeliverPosted();
  size_t PostedCount() const { return queue_.size(); }

  // Global atoms: a name with a use count, compared without regard to case.
  uint16_t AddAtom(std::string_view name);
  void DeleteAtom(uint16_t atom);
  std::string AtomName(uint16_t atom) const;
  size_t AtomCount() const { return atoms_.size(); }

  // Shareable memory blocks; 0 is no block.
  uint16_t GlobalAlloc(size_t size);
  std::vector<uint8_t>* GlobalLock(uint16_t block);
  void GlobalFree(uint16_t block);
  size_t BlockCount() const { return blocks_.size(); }

 private:
  struct Posted {
    WindowHandle to, sender;
    uint16_t message, low, high;
  };
  struct Atom {
    std::string name;
    int uses = 0;
  };
  std::map<WindowHandle, DdeWindow*> windows_;
  std::vector<WindowHandle> order_;
  std::deque<Posted> queue_;
  std::map<uint16_t, Atom> atoms_;
  std::map<uint16_t, std::vector<uint8_t>> blocks_;
  WindowHandle nextWindow_ = 0x100;
  uint16_t nextAtom_ = 0xC000;
  uint16_t nextBlock_ = 1;
};

}  // namespace quend
