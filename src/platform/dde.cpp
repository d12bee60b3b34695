/*
 * Keeps windows, atoms and memory blocks in maps keyed by 16-bit numbers, which NextFree hands
 * out. Post only queues a message; DeliverPosted later passes it to Send, which looks the receiver
 * up at that moment and not when it was posted.
 */
#include "platform/dde.h"

#include <strings.h>
#include <algorithm>

namespace quend {

namespace {

// The next free handle after last, skipping 0 and the ones in use.
template <typename Map>
uint16_t NextFree(const Map& used, uint16_t& next, uint16_t first) {
  for (;;) {
    uint16_t h = next++;
    // After 0xFFFF the counter wraps to 0 and restarts at first, so atoms go on at 0xC000.
    if (next == 0) next = first;
    if (h != 0 && !used.count(h)) return h;
  }
}

}  // namespace

WindowHandle DdeBus::Register(DdeWindow* window) {
  WindowHandle h = NextFree(windows_, nextWindow_, 0x100);
  windows_[h] = window;
  order_.push_back(h);
  return h;
}

void DdeBus::Unregister(WindowHandle handle) {
  windows_.erase(handle);
  order_.erase(std::remove(order_.begin(), order_.end(), handle), order_.end());
}

void DdeBus::Broadcast(uint16_t message, WindowHandle sender, uint16_t low, uint16_t high) {
  // Copy: a receiver may register or leave while it answers.
  std::vector<WindowHandle> all = order_;
  // A window that left during the loop is still in the copy, but Send finds no entry for it and
  // does nothing.
  for (WindowHandle h : all)
    if (h != sender) Send(h, message, sender, low, high);
}

bool DdeBus::Send(WindowHandle to, uint16_t message, WindowHandle sender, uint16_t low,
                  uint16_t high) {
  auto it = windows_.find(to);
  if (it == windows_.end()) return false;
  it->second->DdeMessage(message, sender, low, high);
  return true;
}

bool DdeBus::Post(WindowHandle to, uint16_t message, WindowHandle sender, uint16_t low,
                  uint16_t high) {
  if (!IsWindow(to)) return false;
  queue_.push_back({to, sender, message, low, high});
  return true;
}

void DdeBus::DeliverPosted() {
  while (!queue_.empty()) {
    Posted p = queue_.front();
    // Taken off before sending, since the receiver may post again while it handles the message.
    queue_.pop_front();
    Send(p.to, p.message, p.sender, p.low, p.high);
  }
}

uint16_t DdeBus::AddAtom(std::string_view name) {
  for (auto& [id, atom] : atoms_) {
    // The sizes must agree first: strncasecmp stops at name.size(), so "Prog" would otherwise
    // match "Progman".
    if (atom.name.size() == name.size() &&
        strncasecmp(atom.name.data(), name.data(), name.size()) == 0) {
      ++atom.uses;
      return id;
    }
  }
  uint16_t id = NextFree(atoms_, nextAtom_, 0xC000);
  atoms_[id] = Atom{std::string(name), 1};
  return id;
}

void DdeBus::DeleteAtom(uint16_t atom) {
  auto it = atoms_.find(atom);
  // Each AddAtom of a name needs its own DeleteAtom; the entry goes with the last use.
  if (it != atoms_.end() && --it->second.uses <= 0) atoms_.erase(it);
}

std::string DdeBus::AtomName(uint16_t atom) const {
  auto it = atoms_.find(atom);
  return it == atoms_.end() ? std::string() : it->second.name;
}

uint16_t DdeBus::GlobalAlloc(size_t size) {
  uint16_t id = NextFree(blocks_, nextBlock_, 1);
  blocks_[id] = std::vector<uint8_t>(size, 0);
  return id;
}

// The pointer survives other allocations, as map entries do not move, but not the GlobalFree of
// this block.
std::vector<uint8_t>* DdeBus::GlobalLock(uint16_t block) {
  auto it = blocks_.find(block);
  return it == blocks_.end() ? nullptr : &it->second;
}

void DdeBus::GlobalFree(uint16_t block) {
  blocks_.erase(block);
}

}  // namespace quend
